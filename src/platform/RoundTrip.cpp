/*
 * Lays out a double in a stack buffer, whatever the locale.
 */
#include "platform/RoundTrip.h"

#include <charconv>

namespace Tarnwell::NumberText {

std::string ToRoundTrip(double x) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x);
    // to_chars writes no terminating null, so res.ptr marks the end.
    return std::string(buf, res.ptr);
}

}  // namespace Tarnwell::NumberText
