#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "NumberText.h"

// Message formatting in the manner of formatted printing: "%s" takes a text, "%i" and "%d" an
// integer, "%A" the full text form of any value, "%%" a percent sign. Numbers are invariant.
namespace Tarnwell {

// The text form of a value for "%A" and for messages; types add overloads of ToText.
inline std::string ToText(const std::string& s) { return s; }
inline std::string ToText(std::string_view s) { return std::string(s); }
inline std::string ToText(const char* s) { return s; }
inline std::string ToText(bool b) { return b ? "true" : "false"; }
inline std::string ToText(double x) { return NumberText::ToShortest(x); }
template <typename I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
std::string ToText(I i) {
    if constexpr (std::is_signed_v<I>)
        return NumberText::ToString(static_cast<std::int64_t>(i));
    else
        return std::to_string(i);
}

namespace Detail {
inline void FormatInto(std::string& out, std::string_view fmt) {
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] == '%' && i + 1 < fmt.size() && fmt[i + 1] == '%') ++i;
        out += fmt[i];
    }
}

template <typename A, typename... Rest>
void FormatInto(std::string& out, std::string_view fmt, const A& a, const Rest&... rest) {
    for (std::size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%' || i + 1 >= fmt.size()) {
            out += fmt[i];
            continue;
        }
        char c = fmt[i + 1];
        if (c == '%') {
            out += '%';
            ++i;
            continue;
        }
        std::size_t skip = 2;
        if (c == '+' && i + 2 < fmt.size() && fmt[i + 2] == 'A') skip = 3;  // "%+A"
        else if (c != 's' && c != 'i' && c != 'd' && c != 'A') {
            out += fmt[i];
            continue;
        }
        out += ToText(a);
        FormatInto(out, fmt.substr(i + skip), rest...);
        return;
    }
}
}  // namespace Detail

template <typename... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    std::string out;
    out.reserve(fmt.size() + 16);
    Detail::FormatInto(out, fmt, args...);
    return out;
}

}  // namespace Tarnwell
