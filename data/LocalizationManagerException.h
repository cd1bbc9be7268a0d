#pragma once

#include <exception>
#include <stdexcept>
#include <string>

// The failure type of the localization manager.
class LocalizationManagerException : public std::runtime_error {
public:
    LocalizationManagerException() : std::runtime_error("") {}
    explicit LocalizationManagerException(const std::string& message)
        : std::runtime_error(message) {}
    LocalizationManagerException(const std::string& message, std::exception_ptr inner)
        : std::runtime_error(message), inner_(std::move(inner)) {}

    // The failure that caused this one, if any.
    const std::exception_ptr& inner() const { return inner_; }

private:
    std::exception_ptr inner_;
};
