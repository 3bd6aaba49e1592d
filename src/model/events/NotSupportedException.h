#pragma once
#include <stdexcept>
#include <string>

namespace Tarnwell {

// An operation that this kind of object does not offer.
class NotSupportedException : public std::logic_error {
public:
    NotSupportedException() : std::logic_error("Specified method is not supported.") {}
    explicit NotSupportedException(const std::string& message) : std::logic_error(message) {}
};

}  // namespace Tarnwell
