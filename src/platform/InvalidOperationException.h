#pragma once
#include <stdexcept>
#include <string>

namespace Tarnwell {

// A call made in a state that does not allow it.
class InvalidOperationException : public std::logic_error {
public:
    explicit InvalidOperationException(const std::string& message) : std::logic_error(message) {}
};

}  // namespace Tarnwell
