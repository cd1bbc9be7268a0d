#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>

// The one failure type of the data stores.
class DataManagerException : public std::runtime_error {
public:
    DataManagerException() : std::runtime_error("") {}
    explicit DataManagerException(const std::string& message) : std::runtime_error(message) {}
    DataManagerException(const std::string& message, std::exception_ptr innerException)
        : std::runtime_error(message), inner(std::move(innerException)) {}
    DataManagerException(const std::string& message, std::int32_t row)
        : std::runtime_error(message), rowID(row) {}

    // Set only by a database read that found no row with this id.
    std::int32_t rowID = 0;
    std::exception_ptr inner;
};
