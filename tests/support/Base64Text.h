#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A plain Base64 encoder for tests and benchmarks of the decoder (the program itself only decodes),
// with a line break after every lineLength letters when lineLength is not 0.
namespace Tarnwell::Testing {

inline std::string Base64Text(const std::vector<std::uint8_t>& bytes, std::size_t lineLength = 0) {
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve(bytes.size() / 3 * 4 + 8 + (lineLength ? bytes.size() / lineLength * 2 : 0));
    std::size_t line = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += i + 1 < bytes.size() ? alphabet[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
        if (lineLength && (line += 4) >= lineLength) {
            out += "\r\n";
            line = 0;
        }
    }
    return out;
}

}  // namespace Tarnwell::Testing
