#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// Identity of one listener added to an Event; used to remove exactly that listener.
using ListenerId = std::uint64_t;

// A list of listeners raised together. Listeners added or removed while the event is being raised
// take effect from the next raise: removed ones are not called any more in the current one.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId Add(Listener listener) {
        ListenerId id = ++lastId_;
        listeners_.push_back({id, std::make_shared<Listener>(std::move(listener))});
        return id;
    }

    // Returns whether a listener with this identity was registered.
    bool Remove(ListenerId id) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it == listeners_.end()) return false;
        *it->fn = nullptr;  // a raise in progress skips it
        listeners_.erase(it);
        return true;
    }

    void Clear() {
        for (auto& e : listeners_)
            *e.fn = nullptr;
        listeners_.clear();
    }

    bool Contains(ListenerId id) const {
        return std::any_of(listeners_.begin(), listeners_.end(),
                           [id](const Entry& e) { return e.id == id; });
    }

    std::size_t Count() const { return listeners_.size(); }
    bool Empty() const { return listeners_.empty(); }

    void Raise(Args... args) const {
        if (listeners_.empty()) return;
        auto snapshot = listeners_;
        for (auto& e : snapshot) {
            if (*e.fn) (*e.fn)(args...);
        }
    }

private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Listener> fn;
    };
    std::vector<Entry> listeners_;
    ListenerId lastId_ = 0;
};

}  // namespace platform
