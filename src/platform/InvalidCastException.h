#pragma once
#include <stdexcept>
#include <string>

namespace Tarnwell {

// A value that is not of the class an operation needs.
class InvalidCastException : public std::logic_error {
public:
    InvalidCastException() : std::logic_error("Specified cast is not valid.") {}
    explicit InvalidCastException(const std::string& message) : std::logic_error(message) {}
};

}  // namespace Tarnwell
