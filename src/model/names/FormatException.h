#pragma once
#include <stdexcept>
#include <string>

namespace Tarnwell::Names {

// Text that does not have the expected form.
class FormatException : public std::runtime_error {
public:
    explicit FormatException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Tarnwell::Names
