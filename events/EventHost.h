#pragma once

#include <optional>
#include <string>

#include "events/EventsServerException.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/TypeName.h"

// Keeps the listeners of one event class T. One host per event class sits on the bus's object;
// the scene configuration may attach listeners to it before it is created.
template <typename T>
class EventHost : public platform::Component {
public:
    // Every listener gets the same event object, so one that changes it changes it for the rest.
    using Listeners = platform::Event<T&>;

    Listeners listeners;
    // Who raises the event: a note for the reader of the configuration. A host without it
    // refuses to start.
    std::optional<std::string> invoker;

protected:
    void OnCreate() override {
        if (!invoker) {
            throw EventsServerException("Invoker is not defined for event '" +
                                        platform::TypeName<T>() + "'");
        }
    }
};
