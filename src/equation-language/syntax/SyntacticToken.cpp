/*
 * Finds the codes of words and delimiters, hands out delimiter and spacer tokens, and gives tokens
 * a readable form. Words are matched against the keywords by length and then by text; delimiters
 * are looked up by a packed number in a table sorted at compile time. SyntacticDelimiter::GetCode
 * and Create both go through FindDelimiter, whose index fits the table and the array of ready-made
 * tokens alike. Delimiters of the table and the single blank are shared objects, while other texts
 * get a new token.
 */
#include "equation-language/syntax/SyntacticToken.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "platform/NumberText.h"

namespace Tarnwell::Lang::Syntaxis::Tokens {

using Code = SyntacticTokenCode;

std::string SyntacticSpacer::ToString() const { return "Spacer"; }

std::string SyntacticInteger::ToString() const { return "(Integer: " + NumberText::ToString(Value) + ")"; }

std::string SyntacticDouble::ToString() const { return "(Double: " + NumberText::ToShortest(Value) + ")"; }

std::string SyntacticWord::ToString() const { return "(Word: " + Text() + ")"; }

std::string SyntacticDelimiter::ToString() const { return "(Delimeter: '" + Text() + "')"; }

// Matching is exact and case-sensitive: "if" gives Code::If, while "If" ends as Code::Word. A new
// keyword must go under the case of its own length, or it is never found.
SyntacticTokenCode SyntacticWord::GetCode(std::string_view t) {
    // Runs on every word: dispatch on the length, then compare whole texts.
    switch (t.size()) {
        case 2:
            if (t == "or") return Code::Or;
            if (t == "if") return Code::If;
            if (t == "of") return Code::Of;
            break;
        case 3:
            if (t == "and") return Code::And;
            if (t == "not") return Code::Not;
            if (t == "do!") return Code::DoAction;
            break;
        case 4:
            if (t == "then") return Code::Then;
            if (t == "else") return Code::Else;
            if (t == "oven") return Code::Oven;
            if (t == "from") return Code::From;
            break;
        case 5:
            if (t == "queue") return Code::Queue;
            break;
        case 6:
            if (t == "module") return Code::Module;
            if (t == "inflow") return Code::Inflow;
            if (t == "series") return Code::Series;
            break;
        case 7:
            if (t == "outflow") return Code::Outflow;
            if (t == "seriesX") return Code::SeriesX;
            if (t == "seriesY") return Code::SeriesY;
            break;
        case 8:
            if (t == "conveyor") return Code::Conveyor;
            if (t == "overflow") return Code::Overflow;
            if (t == "leakflow") return Code::LeakageFlow;
            break;
        case 9:
            if (t == "reservoir") return Code::Reservoir;
            break;
        case 10:
            if (t == "experiment") return Code::Experiment;
            break;
        case 11:
            if (t == "unknownFlow") return Code::UnknownFlow;
            break;
        case 12:
            if (t == "Block.assign") return Code::AssignBlock;
            if (t == "Block.select") return Code::SelectBlock;
            break;
        case 13:
            if (t == "Block.preempt") return Code::PreemptBlock;
            break;
        default:
            break;
    }
    return Code::Word;
}

namespace {

// A delimiter text of up to three bytes packed into one number, for a cheap exact lookup.
constexpr std::uint32_t Pack(std::string_view t) {
    // The length goes in first, so texts of different lengths never share a key. For "<=" the key
    // grows from 0x02 to 0x023C and then to 0x023C3D. The length and three bytes just fill the 32
    // bits.
    std::uint32_t key = static_cast<std::uint32_t>(t.size());
    // The cast to unsigned char keeps a byte of 0x80 or more from being sign-extended over the
    // bytes already packed.
    for (char c : t) key = (key << 8) | static_cast<unsigned char>(c);
    return key;
}

struct DelimiterEntry {
    std::uint32_t key;
    std::string_view text;
    SyntacticTokenCode code;
};

// The delimiter table, sorted by key when the program is compiled.
constexpr auto Delimiters = [] {
    // The keys start at 0 and are filled in below, so entries may be listed in any order. The
    // array size must equal the number of entries: a larger one would leave an entry with an empty
    // text.
    std::array<DelimiterEntry, 28> t{{
        {0, "(", Code::LeftParenthesis}, {0, "[", Code::LeftBracket}, {0, "{", Code::LeftBrace},
        {0, "+", Code::Plus},           {0, "-", Code::Minus},       {0, "*", Code::Star},
        {0, "/", Code::Slash},          {0, "^", Code::Power},       {0, ":+:", Code::PlusPipe},
        {0, ")", Code::RightParenthesis}, {0, "]", Code::RightBracket}, {0, "}", Code::RightBrace},
        {0, "<", Code::Less},           {0, ">", Code::Greater},     {0, ":=", Code::Assignment},
        {0, "=", Code::Equivalency},    {0, "==", Code::Equality},   {0, "!=", Code::Inequality},
        {0, "<=", Code::LessOrEqual},   {0, ">=", Code::GreaterOrEqual}, {0, ",", Code::Comma},
        {0, ";", Code::Semicolon},      {0, ":", Code::Colon},       {0, "|", Code::VerticalLine},
        {0, "..", Code::Range},         {0, "->", Code::RightArrow}, {0, "<-", Code::LeftArrow},
        {0, ">>>", Code::ComposeBlock},
    }};
    for (auto& e : t) e.key = Pack(e.text);
    // The binary search in FindDelimiter depends on this order, which puts shorter texts first.
    std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    return t;
}();

// The index of a text in the table, or -1.
int FindDelimiter(std::string_view text) {
    // Longer texts must stop here: Pack would shift their length out and could give them the key
    // of another text.
    if (text.empty() || text.size() > 3) return -1;
    const std::uint32_t key = Pack(text);
    auto it = std::lower_bound(Delimiters.begin(), Delimiters.end(), key,
                               [](const DelimiterEntry& e, std::uint32_t k) { return e.key < k; });
    // The search stops at the first key that is not less than the one sought, so an unknown text
    // lands on a neighbour or the end; only an equal key is a match.
    return it != Delimiters.end() && it->key == key ? static_cast<int>(it - Delimiters.begin()) : -1;
}

}  // namespace

SyntacticTokenCode SyntacticDelimiter::GetCode(std::string_view text) {
    int i = FindDelimiter(text);
    return i < 0 ? Code::None : Delimiters[static_cast<std::size_t>(i)].code;
}

SyntacticTokenPtr SyntacticDelimiter::Create(std::string_view text) {
    // One token per delimiter of the table, made on first use and only read afterwards.
    static const std::array<SyntacticTokenPtr, Delimiters.size()> shared = [] {
        // Slot i matches Delimiters[i], so one index serves both arrays.
        std::array<SyntacticTokenPtr, Delimiters.size()> t;
        for (std::size_t i = 0; i < t.size(); ++i)
            t[i] = SyntacticTokenPtr(new SyntacticDelimiter(Delimiters[i].code, std::string(Delimiters[i].text)));
        return t;
    }();
    int i = FindDelimiter(text);
    if (i >= 0) return shared[static_cast<std::size_t>(i)];
    // A text outside the table, such as "&", gets a new token at each call.
    return std::make_shared<SyntacticDelimiter>(std::string(text));
}

SyntacticTokenPtr SyntacticSpacer::Create(std::string_view text) {
    // Only the single blank is shared; a tab or a run of blanks gets a new token each time.
    static const SyntacticTokenPtr space = std::make_shared<SyntacticSpacer>(" ");
    if (text == " ") return space;
    return std::make_shared<SyntacticSpacer>(std::string(text));
}

}  // namespace Tarnwell::Lang::Syntaxis::Tokens
