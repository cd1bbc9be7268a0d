#pragma once

#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>

// One public field of an event class, for tracing: its name and a pointer to it.
template <typename Class, typename Member>
struct EventField {
    const char* name;
    Member Class::*member;
};

template <typename Class, typename Member>
constexpr EventField<Class, Member> EventFieldOf(const char* name, Member Class::*member) {
    return {name, member};
}

// Base of every event. Each event class lists its public fields once, in declaration order, in
// a static `Fields()` returning a tuple of EventField; derived classes append to their base's
// list with std::tuple_cat.
struct GameEvent {
    virtual ~GameEvent() = default;
    static std::tuple<> Fields() { return {}; }
};

// Raised by the profile when the server reports the player's level.
struct PlayerEvent : GameEvent {
    enum class EventName { NewLevel = 0 };

    EventName name = EventName::NewLevel;
    std::int32_t level = 0;

    static auto Fields() {
        return std::tuple_cat(GameEvent::Fields(),
                              std::make_tuple(EventFieldOf("name", &PlayerEvent::name),
                                              EventFieldOf("level", &PlayerEvent::level)));
    }
};

std::string_view EventValueName(PlayerEvent::EventName name);

struct TestEvent : GameEvent {
    std::string phase = "began";

    static auto Fields() {
        return std::tuple_cat(GameEvent::Fields(),
                              std::make_tuple(EventFieldOf("phase", &TestEvent::phase)));
    }
};

// The text of one field value in a trace: enumerations by their value's name (found through
// EventValueName), none as nothing.
template <typename Value>
std::string EventValueText(const Value& value) {
    if constexpr (std::is_same_v<Value, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<Value, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_enum_v<Value>) {
        return std::string(EventValueName(value));
    } else if constexpr (requires {
                             value.has_value();
                             *value;
                         }) {
        return value.has_value() ? EventValueText(*value) : std::string();
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
