/*
 * Sends each line to standard error, when enabled, and then to the registered sinks in the order
 * they were added. One process-wide registry holds the sinks and numbers them. Capture is itself a
 * sink, registered for exactly as long as it lives.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace platform::log {
namespace {

struct Registry {
    std::vector<std::pair<SinkId, Sink>> sinks;
    SinkId next = 1;
    bool toStderr = true;
};

Registry& registry() {
    // Built on first use, so logging during static initialisation finds it ready.
    static Registry r;
    return r;
}

}  // namespace

void Write(std::string_view line) {
    Registry& r = registry();
    if (r.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    // A sink may add or remove sinks while it runs; iterate over a copy.
    auto sinks = r.sinks;
    for (auto& [id, sink] : sinks)
        sink(line);
}

SinkId AddSink(Sink sink) {
    Registry& r = registry();
    SinkId id = r.next++;
    r.sinks.emplace_back(id, std::move(sink));
    return id;
}

void RemoveSink(SinkId id) {
    auto& sinks = registry().sinks;
    std::erase_if(sinks, [id](const auto& entry) { return entry.first == id; });
}

void SetStderrEnabled(bool enabled) {
    registry().toStderr = enabled;
}

Capture::Capture() {
    // The sink stores this, so the destructor has to remove it before lines_ goes away.
    id_ = AddSink([this](std::string_view line) { lines_.emplace_back(line); });
}

Capture::~Capture() {
    RemoveSink(id_);
}

bool Capture::Contains(std::string_view fragment) const {
    return std::any_of(lines_.begin(), lines_.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    });
}

}  // namespace platform::log
