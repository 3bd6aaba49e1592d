/*
 * Builds a message's English text: ToString fills the pattern through FillPattern, calls itself
 * for each following sentence, and puts the place last.
 */
#include "platform/TextError.h"

#include "platform/NumberText.h"

namespace Tarnwell {

std::string FillPattern(const std::string& pattern, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto k = static_cast<std::size_t>(pattern[i + 1] - '1');
            // "%3" gives k = 2; with only two arguments the "%" is copied as plain text.
            if (k < arguments.size()) {
                out += arguments[k];
                // With the loop's own step, this passes both characters of the marker.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string MessageText::ToString() const {
    std::string text = FillPattern(pattern, arguments);
    for (const MessageText& s : sentences) {
        MessageText alone = s;
        // Clearing the copy's line keeps a place from appearing in mid-text.
        alone.line = 0;
        text += ' ';
        text += alone.ToString();
    }
    if (line > 0)
        text += " Line " + NumberText::ToString(static_cast<std::int32_t>(line)) + ", position " +
                NumberText::ToString(static_cast<std::int32_t>(position)) + ".";
    return text;
}

}  // namespace Tarnwell
