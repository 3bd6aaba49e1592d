#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

namespace Tarnwell::Base64 {

// Decodes standard Base64 strictly: only the 64 letters of the alphabet, "=" only to pad the
// last group of four (at most two), and the groups complete. White space (space, tab, line
// breaks) may stand anywhere and is ignored. Anything else is a FormatException.
std::vector<std::uint8_t> Decode(std::string_view text);

}  // namespace Tarnwell::Base64
