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

// A listener's place in an Event, held by whoever listens: destroying it (or Reset) removes the
// listener. Safe in either order: once the event is gone, there is nothing left to remove.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> remove) : remove_(std::move(remove)) {}
    Subscription(Subscription&& other) noexcept : remove_(std::exchange(other.remove_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            remove_ = std::exchange(other.remove_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    void Reset() {
        if (remove_) std::exchange(remove_, nullptr)();
    }
    bool active() const { return static_cast<bool>(remove_); }

private:
    std::function<void()> remove_;
};

// A list of listeners raised together. Listeners added or removed while the event is being raised
// take effect from the next raise: removed ones are not called any more in the current one.
template <typename... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // Listeners belong to one event: a copy would raise them twice and outlive their removal.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    ~Event() { *self_ = nullptr; }

    // Adds a listener that stays until the returned subscription is destroyed.
    Subscription Subscribe(Listener listener) {
        const ListenerId id = Add(std::move(listener));
        return Subscription([self = std::weak_ptr<Event*>(self_), id] {
            if (const auto event = self.lock(); event && *event) (*event)->Remove(id);
        });
    }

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
    // Lets a subscription find out whether its event is still there.
    std::shared_ptr<Event*> self_ = std::make_shared<Event*>(this);
};

}  // namespace platform
