#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace Tarnwell {

// The first characters of a text that an error message quotes: the whole text when it has at most
// limit characters, else its first limit characters and "...". Characters are UTF-8 code points
// (a byte that is no valid part of one counts as one), so a cut never splits a character. A user's
// text may be megabytes long; a message is read on one line.
inline std::string Excerpt(std::string_view text, std::size_t limit = 80) {
    std::size_t at = 0;
    for (std::size_t chars = 0; at < text.size(); ++chars) {
        if (chars == limit) return std::string(text.substr(0, at)) + "...";
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t size = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        std::size_t k = 1;
        while (k < size && at + k < text.size() && (static_cast<unsigned char>(text[at + k]) & 0xC0) == 0x80) ++k;
        at += k;
    }
    return std::string(text);
}

}  // namespace Tarnwell
