/*
 * Runs HTTP requests over one libcurl multi handle, driven entirely from the calling thread. Send
 * builds an Open record holding everything libcurl points into and hands the requester a shared
 * transfer; Poll moves the sockets, Finish copies the result into that transfer, and Abandon
 * releases the libcurl side. The records in open_ own the handles, while each holds its transfer
 * only weakly, so a requester that lets go ends its request. Offline requests pass through the
 * same list without a handle, so they too complete in Poll and not inside Send.
 */
#include "platform/net/HttpSystem.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <stdexcept>

#include "platform/core/World.h"

namespace platform::net {
namespace {

constexpr const char* kOfflineError = "offline: nothing is sent";

// libcurl's global set-up is per process, so all systems share this one flag. If the call throws,
// call_once leaves the flag unset and the next request tries again.
void GlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw std::runtime_error("libcurl could not be initialised");
        }
    });
}

CURLM* Multi(void* handle) {
    return static_cast<CURLM*>(handle);
}

}  // namespace

struct HttpSystem::Open {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    // libcurl reads the body from here while the transfer runs.
    std::string requestBody;
    std::string received;
    std::size_t maxBodyBytes = 0;
    // Set when the body passed maxBodyBytes, which libcurl only calls a write failure.
    bool tooLong = false;
    std::weak_ptr<HttpTransfer> transfer;
    // Offline requests never reach libcurl; they end at the next poll.
    bool offline = false;
    char error[CURL_ERROR_SIZE] = {};

    // libcurl may call this many times per answer, so the limit is checked against the running
    // total. With a limit of 10 and 8 bytes received, a chunk of 2 is kept, while a chunk of 3 is
    // refused whole.
    static size_t Write(char* data, size_t size, size_t count, void* self) {
        auto& open = *static_cast<Open*>(self);
        const size_t bytes = size * count;
        if (open.received.size() + bytes > open.maxBodyBytes) {
            open.tooLong = true;
            return 0;  // aborts the transfer
        }
        open.received.append(data, bytes);
        return bytes;
    }
};

HttpSystem::HttpSystem() = default;

// The listener goes first because it captures this object by reference. Easy handles must leave
// the multi handle before that is cleaned up. Transfers still open here are never marked done.
HttpSystem::~HttpSystem() {
    if (world_) world_->beforeUpdate.Remove(pollListener_);
    while (!open_.empty()) {
        Abandon(*open_.back());
        open_.pop_back();
    }
    if (multi_) curl_multi_cleanup(Multi(multi_));
}

HttpSystem& HttpSystem::Of(World& world) {
    if (auto* system = world.GetService<HttpSystem>()) return *system;
    HttpSystem& system = world.SetService(std::make_shared<HttpSystem>());
    // Only a system installed here has a world; one constructed directly must be polled by its
    // owner.
    system.world_ = &world;
    system.pollListener_ = world.beforeUpdate.Add([&system] { system.Poll(); });
    return system;
}

std::shared_ptr<const HttpTransfer> HttpSystem::Send(HttpRequest request) {
    auto transfer = std::make_shared<HttpTransfer>();
    auto open = std::make_unique<Open>();
    // The returned pointer is the only strong reference, which is how Poll can tell that the
    // requester has lost interest.
    open->transfer = transfer;
    // The mode is read once per request, so going offline later does not stop transfers already
    // started.
    if (offline_) {
        open->offline = true;
        open_.push_back(std::move(open));
        return transfer;
    }

    Start();
    open->easy = curl_easy_init();
    if (!open->easy) throw std::runtime_error("libcurl could not create a request");
    CURL* easy = open->easy;
    open->requestBody = std::move(request.body);
    open->maxBodyBytes = request.maxBodyBytes;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    // libcurl keeps raw pointers into the Open. They stay good when open_ grows, since only the
    // unique_ptr moves, not the record.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, open.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, open->error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Open::Write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, open.get());
    // Timers by signal would hit whatever thread the process happens to run.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    if (request.timeoutSeconds > 0.0) {
        // Rounded up because libcurl takes 0 as no time-out: 0.0004 s becomes 1 ms, not 0. The cap
        // keeps the value within a 32-bit long.
        const double ms = std::ceil(request.timeoutSeconds * 1000.0);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(std::min(ms, 2.0e9)));
    }
#if LIBCURL_VERSION_NUM >= 0x075700
    // Ending a run with a name look-up still going must not wait for the resolver thread.
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
#endif
    // An empty Expect header switches the 100-continue round trip off.
    open->headers = curl_slist_append(open->headers, "Expect:");
    if (!request.contentType.empty()) {
        open->headers =
            curl_slist_append(open->headers, ("Content-Type: " + request.contentType).c_str());
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, open->headers);
    if (request.method == HttpMethod::Post) {
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, open->requestBody.data());
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(open->requestBody.size()));
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    if (curl_multi_add_handle(Multi(multi_), easy) != CURLM_OK) {
        // Open has no destructor that frees its handle and headers, so they are released by hand
        // before the throw.
        Abandon(*open);
        throw std::runtime_error("libcurl could not queue a request");
    }
    open_.push_back(std::move(open));
    return transfer;
}

void HttpSystem::Start() {
    if (multi_) return;
    GlobalInit();
    multi_ = curl_multi_init();
    if (!multi_) throw std::runtime_error("libcurl could not create its request queue");
}

void HttpSystem::Poll() {
    std::vector<Open*> ended;
    if (multi_) {
        int running = 0;
        if (!open_.empty()) curl_multi_perform(Multi(multi_), &running);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(Multi(multi_), &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            void* privateData = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &privateData);
            auto* open = static_cast<Open*>(privateData);
            // Only the result is taken here. Removing the handle would invalidate the message and
            // erasing would disturb open_, so both wait until the loops are over.
            Finish(*open, static_cast<int>(message->data.result));
            ended.push_back(open);
        }
    }
    for (auto& open : open_) {
        if (open->offline) {
            // The code is a placeholder: Finish returns for offline requests before looking at it.
            Finish(*open, -1);
            ended.push_back(open.get());
        } else if (open->transfer.expired() &&
                   std::find(ended.begin(), ended.end(), open.get()) == ended.end()) {
            // Nobody waits for the answer any more.
            ended.push_back(open.get());
        }
    }
    std::erase_if(open_, [&](const std::unique_ptr<Open>& open) {
        if (std::find(ended.begin(), ended.end(), open.get()) == ended.end()) return false;
        Abandon(*open);
        return true;
    });
}

void HttpSystem::WaitForActivity(int maxMilliseconds) {
    // With nothing on the wire there is nothing to wait for: offline transfers end at the poll.
    const bool onTheWire =
        std::any_of(open_.begin(), open_.end(), [](const auto& open) { return open->easy; });
    // A record with an easy handle implies that Start has run, so multi_ is not null below.
    if (!onTheWire) return;
    curl_multi_poll(Multi(multi_), nullptr, 0, std::max(0, maxMilliseconds), nullptr);
}

void HttpSystem::Drain(int maxMilliseconds) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, maxMilliseconds));
    // Polling before looking at the clock lets offline and already completed transfers end even
    // with a limit of 0.
    Poll();
    while (!open_.empty()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return;
        // Waits in slices of at most 50 ms: with 120 ms left it waits up to 50, with 20 left up to
        // 20.
        WaitForActivity(static_cast<int>(std::min<long long>(left, 50)));
        Poll();
    }
}

void HttpSystem::Finish(Open& open, int curlCode) {
    auto transfer = open.transfer.lock();
    if (!transfer) return;
    transfer->done_ = true;
    if (open.offline) {
        transfer->networkError_ = true;
        transfer->error_ = kOfflineError;
        return;
    }
    long code = 0;
    curl_easy_getinfo(open.easy, CURLINFO_RESPONSE_CODE, &code);
    // An HTTP error status is not a network error: a 404 ends with CURLE_OK and keeps its code and
    // body.
    transfer->responseCode_ = code;
    if (curlCode != CURLE_OK && open.tooLong) {
        transfer->networkError_ = true;
        transfer->error_ =
            "the answer is longer than " + std::to_string(open.maxBodyBytes) + " bytes; aborted";
    } else if (curlCode != CURLE_OK) {
        transfer->networkError_ = true;
        transfer->error_ = open.error[0] != '\0'
                               ? std::string(open.error)
                               : std::string(curl_easy_strerror(static_cast<CURLcode>(curlCode)));
    }
    // Moved on failure as well, so a transfer cut off midway still carries the bytes that arrived.
    transfer->body_ = std::move(open.received);
}

void HttpSystem::Abandon(Open& open) {
    if (open.easy) {
        curl_multi_remove_handle(Multi(multi_), open.easy);
        curl_easy_cleanup(open.easy);
        open.easy = nullptr;
    }
    // The header list is freed after the easy handle, which refers to it until its clean-up.
    // Nulling both pointers makes a second call harmless.
    curl_slist_free_all(open.headers);
    open.headers = nullptr;
}

}  // namespace platform::net
