/*
 * Turns element text into values for the layers' readers, with a FormatException for text that is
 * no boolean.
 */
#include "diagram-nodes/layers/LayerXml.h"

#include "platform/FormatException.h"

namespace Tarnwell::Layers::LayerXml {

std::string ReadText(PullReader& reader) { return reader.ReadElementText(); }

bool ToBoolean(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    std::string_view t = text;
    const auto first = t.find_first_not_of(blanks);
    // Text of blanks alone becomes empty and so ends at the throw below.
    t = first == std::string_view::npos ? std::string_view() : t.substr(first, t.find_last_not_of(blanks) - first + 1);
    if (t == "true" || t == "1") return true;
    if (t == "false" || t == "0") return false;
    throw FormatException("String '" + std::string(text) + "' was not recognized as a valid Boolean.");
}

}  // namespace Tarnwell::Layers::LayerXml
