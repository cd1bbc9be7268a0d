#pragma once

#include <algorithm>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "events/EventHost.h"
#include "events/EventsServerException.h"
#include "events/GameEvent.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TypeName.h"

// The event bus: delivers an event to the listeners kept by the host of its class. The hosts
// are components on the bus's own object.
class EventsServer : public platform::Component {
public:
    // When set, every invoked event is written to the debug log before its listeners run.
    bool debugTrace = false;
    // Developer machines on which the noisy route events are not traced.
    std::vector<std::string> developerDeviceIds;
    // The device's unique identifier, set by the configuration from the platform.
    std::string deviceId;

    // Returns the listener's identity, the handle to remove exactly this listener with.
    template <typename T>
    platform::ListenerId AddListener(typename EventHost<T>::Listeners::Listener call) {
        return Host<T>().listeners.Add(std::move(call));
    }

    // Removing a listener that is not registered changes nothing.
    template <typename T>
    void RemoveListener(platform::ListenerId call) {
        Host<T>().listeners.Remove(call);
    }

    template <typename T>
    void Invoke(T& eventObject) {
        EventHost<T>& host = Host<T>();
        if (debugTrace) TraceEvent(eventObject);
        host.listeners.Raise(eventObject);
    }
    template <typename T>
    requires(!std::is_lvalue_reference_v<T>) void Invoke(T&& eventObject) {
        Invoke<T>(static_cast<T&>(eventObject));
    }

    // One debug line: "EVENT: " and the class name, a line break, then every field of the class
    // as "name: value" followed by three spaces.
    template <typename T>
    void TraceEvent(const T& ev) const {
        std::string text = "EVENT: " + platform::TypeName<T>() + "\n";
        std::apply(
            [&](const auto&... field) {
                ((text +=
                  std::string(field.name) + ": " + EventValueText(ev.*(field.member)) + "   "),
                 ...);
            },
            T::Fields());
        if (!TraceSuppressed(platform::TypeName<T>())) platform::log::Write(text);
    }

private:
    template <typename T>
    EventHost<T>& Host() const {
        auto* host = object().GetComponent<EventHost<T>>();
        if (!host) {
            throw EventsServerException("Event host of " + platform::TypeName<T>() +
                                        " is not detected");
        }
        return *host;
    }

    bool TraceSuppressed(const std::string& className) const;
};
