/*
 * Joins names into dotted text and splits dotted text into names again. FromString lets Decode
 * check and cut the text, then makes a Name of each component; a bad character leaves through
 * Invalidate as an exception, so no partial result is returned.
 */
#include "model/names/NameConvert.h"

#include "model/names/FormatException.h"
#include "model/names/Unicode.h"
#include "platform/Excerpt.h"
#include "platform/NumberText.h"

namespace Tarnwell::Names::NameConvert {

std::string ToString(const Name& name) { return name.Code(); }

std::string ToString(const std::vector<Name>& names) {
    // One dot fewer than names, with zero names kept apart so that the unsigned size does not
    // wrap: "ab" and "c" need 1 + 2 + 1 = 4 bytes.
    std::size_t size = names.empty() ? 0 : names.size() - 1;
    for (const auto& n : names) size += n.Code().size();
    std::string out;
    out.reserve(size);
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i) out += '.';
        out += names[i].Code();
    }
    return out;
}

void Invalidate(std::string_view text, std::size_t index) {
    // At the end of the text there is no character to decode, so the brackets stay empty.
    std::size_t size = index < text.size() ? Unicode::DecodeAt(text, index).size : 0;
    std::string message = "Invalid symbol [";
    message.append(text.substr(index, size));
    message += "] at position ";
    message += NumberText::ToString(static_cast<std::int64_t>(Unicode::CodePointIndex(text, index) + 1));
    message += ": ";
    message += Excerpt(text);
    throw FormatException(message);
}

std::vector<std::string> Decode(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    bool open = false;
    for (std::size_t i = 0; i < text.size();) {
        Unicode::Decoded d = Unicode::DecodeAt(text, i);
        bool identifier = d.cp == '_' || Unicode::IsLetterOrDigit(d.cp);
        if (!open) {
            if (!identifier) Invalidate(text, i);
            open = true;
            start = i;
        } else if (d.cp == '.') {
            // A final dot has no component after it to fail on, so it is refused here. In "a..b"
            // the second dot, at index 2, fails as the start of a component.
            if (i + 1 == text.size()) Invalidate(text, i);
            parts.emplace_back(text.substr(start, i - start));
            open = false;
        } else if (!identifier) {
            Invalidate(text, i);
        }
        i += d.size;
    }
    // A trailing dot has already thrown, so open is false here for the empty text alone.
    if (open) parts.emplace_back(text.substr(start));
    return parts;
}

std::optional<std::vector<Name>> FromString(std::string_view text) {
    std::vector<std::string> parts = Decode(text);
    if (parts.empty()) return std::nullopt;
    std::vector<Name> names;
    names.reserve(parts.size());
    for (const auto& p : parts) names.push_back(Name::FromText(p));
    return names;
}

}  // namespace Tarnwell::Names::NameConvert
