#pragma once

#include <exception>
#include <stdexcept>
#include <string>

// The failure type of the event bus.
class EventsServerException : public std::runtime_error {
public:
    EventsServerException() : std::runtime_error("") {}
    explicit EventsServerException(const std::string& message) : std::runtime_error(message) {}
    EventsServerException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner_(std::move(inner)) {}

    // The failure that caused this one, if any.
    const std::exception_ptr& inner() const { return inner_; }

private:
    std::exception_ptr inner_;
};
