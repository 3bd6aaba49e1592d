#pragma once
#include <stdexcept>
#include <string>

namespace Tarnwell {

// An argument that the called operation cannot take.
class ArgumentException : public std::invalid_argument {
public:
    explicit ArgumentException(const std::string& message) : std::invalid_argument(message) {}
};

}  // namespace Tarnwell
