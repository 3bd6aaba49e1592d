/*
 * Expands the reserved-name list into an array indexed by code and derives from it a second array
 * sorted by text. Lookups from a code index the first array directly, after a range check; lookups
 * from a text run a binary search over the second. A compile-time check keeps index and code
 * equal, which the direct lookups depend on.
 */
#include "equation-language/syntax/SyntacticNameRegistry.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "platform/NumberText.h"

namespace Tarnwell::Lang::Syntaxis::Terms {
namespace {

struct Entry {
    std::int32_t code;
    std::string_view member;
    std::string_view text;
};

// Indexed by code; entry 0 is Custom.
constexpr std::array<Entry, SyntacticNameCodeCount> Entries{{
    {0, "Custom", {}},
#define TARNWELL_NAME_ENTRY(code, member, text) {code, #member, text},
    TARNWELL_SYNTACTIC_NAMES(TARNWELL_NAME_ENTRY)
#undef TARNWELL_NAME_ENTRY
}};

// A list one row short also fails here: the last entry would be zero-filled, so index 171 would
// hold code 0.
constexpr bool CodesInOrder() {
    for (std::size_t i = 0; i < Entries.size(); ++i)
        if (Entries[i].code != static_cast<std::int32_t>(i)) return false;
    return true;
}
static_assert(CodesInOrder(), "the reserved-name table must list the codes 1..171 in order");

using ByText = std::array<std::pair<std::string_view, SyntacticNameCode>, SyntacticNameCodeCount - 1>;

// Shorter texts first, then ordinal order: most comparisons of a search are of lengths alone.
bool Before(std::string_view a, std::string_view b) { return a.size() != b.size() ? a.size() < b.size() : a < b; }

// The texts in that order, for a binary search.
const ByText& SortedTexts() {
    // Initialization of a local static runs once even when several threads make the first call
    // together.
    static const ByText sorted = [] {
        ByText t;
        // Starts at 1 to leave out Custom, so code 1 lands in slot 0.
        for (std::size_t i = 1; i < Entries.size(); ++i)
            t[i - 1] = {Entries[i].text, static_cast<SyntacticNameCode>(Entries[i].code)};
        std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return Before(a.first, b.first); });
        return t;
    }();
    return sorted;
}

// The enumeration can hold any 32-bit value, so a cast code may lie outside the array: 171 passes,
// -1 and 172 don't.
bool InRange(SyntacticNameCode code) {
    auto c = static_cast<std::int32_t>(code);
    return c >= 0 && c < SyntacticNameCodeCount;
}

}  // namespace

std::string ToString(SyntacticNameCode code) {
    if (InRange(code)) return std::string(Entries[static_cast<std::size_t>(code)].member);
    return NumberText::ToString(static_cast<std::int32_t>(code));
}

namespace SyntacticNameRegistry {

SyntacticNameCode ToCode(std::string_view text) {
    const ByText& t = SortedTexts();
    // The search must use the same order as the sort. It yields the first entry not before the
    // text, which may be another name, hence the equality test: "Time" stops no later than "time",
    // differs from what it finds and gives Custom.
    auto it = std::lower_bound(t.begin(), t.end(), text, [](const auto& e, std::string_view s) { return Before(e.first, s); });
    return it != t.end() && it->first == text ? it->second : SyntacticNameCode::Custom;
}

std::optional<std::string_view> ToName(SyntacticNameCode code) {
    // Custom is in range but has an empty text, so it is turned away separately.
    if (!InRange(code) || code == SyntacticNameCode::Custom) return std::nullopt;
    return Entries[static_cast<std::size_t>(code)].text;
}

}  // namespace SyntacticNameRegistry

}  // namespace Tarnwell::Lang::Syntaxis::Terms
