#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tarnwell::Base64 {

// Decodes standard Base64 strictly: only the 64 letters of the alphabet, "=" only to pad the
// last group of four (at most two), and the groups complete. White space (space, tab, line
// breaks) may stand anywhere and is ignored. Anything else is a FormatException.
std::vector<std::uint8_t> Decode(std::string_view text);
// Standard Base64 with padding and no line breaks.
std::string Encode(std::span<const std::uint8_t> bytes);

}  // namespace Tarnwell::Base64
