#pragma once
#include <stdexcept>
#include <string>

namespace Tarnwell {

// Text that does not have the expected form: a name, a number, a point, Base64 data.
class FormatException : public std::runtime_error {
public:
    explicit FormatException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Tarnwell
