#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Tarnwell::Lang::Syntaxis {

// Where a token or a syntactic term stands in its equation. Offsets, columns and lengths count
// characters (code points); a byte that is not valid UTF-8 counts as one character. Copied by
// value into every term and error, so each keeps the values of the moment it was made; the text
// is shared, not copied.
struct SyntacticLocation {
    std::shared_ptr<const std::string> Text;  // the whole equation text
    std::int32_t Offset = 0;                  // characters of all tokens before this one
    std::int32_t Line = 1;                    // 1-based
    std::int32_t Column = 1;                  // 1-based
    std::int32_t TokenIndex = -1;             // 0-based, spacers counted

    std::string_view TextView() const { return Text ? std::string_view(*Text) : std::string_view(); }
};

}  // namespace Tarnwell::Lang::Syntaxis
