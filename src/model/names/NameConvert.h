#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/names/Name.h"

namespace Tarnwell::Names {

// Dotted text of identifier forms and back.
namespace NameConvert {

std::string ToString(const Name& name);
// The identifier forms joined with "."; the empty text for no names.
std::string ToString(const std::vector<Name>& names);
// The names of dotted text; none for the empty text. FormatException on a bad character.
std::optional<std::vector<Name>> FromString(std::string_view text);
// The components of dotted text, in order.
std::vector<std::string> Decode(std::string_view text);
// Throws the FormatException for the character that starts at byte index.
[[noreturn]] void Invalidate(std::string_view text, std::size_t index);

}  // namespace NameConvert
}  // namespace Tarnwell::Names
