#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Base64.h"

// Base64 text for tests and benchmarks of the decoder, with a line break after every lineLength
// letters (rounded up to whole groups of four) when lineLength is not 0.
namespace Tarnwell::Testing {

inline std::string Base64Text(const std::vector<std::uint8_t>& bytes, std::size_t lineLength = 0) {
    std::string plain = Base64::Encode(bytes);
    if (!lineLength) return plain;
    const std::size_t run = (lineLength + 3) / 4 * 4;
    std::string out;
    out.reserve(plain.size() + plain.size() / run * 2 + 2);
    for (std::size_t i = 0; i < plain.size(); i += run) {
        out.append(plain, i, run);
        if (i + run <= plain.size()) out += "\r\n";
    }
    return out;
}

}  // namespace Tarnwell::Testing
