#include "server/Store.h"

namespace server {

namespace {
thread_local std::optional<RequestDeadline::Clock::time_point> currentDeadline;
}  // namespace

RequestDeadline::RequestDeadline(Clock::duration budget) : outer_(currentDeadline) {
    const Clock::time_point mine = Clock::now() + budget;
    // A scope inside another keeps the earlier of the two.
    currentDeadline = outer_ && *outer_ < mine ? *outer_ : mine;
}

RequestDeadline::~RequestDeadline() {
    currentDeadline = outer_;
}

std::optional<RequestDeadline::Clock::time_point> RequestDeadline::Current() {
    return currentDeadline;
}

}  // namespace server
