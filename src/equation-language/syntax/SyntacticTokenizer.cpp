/*
 * Walks a token sequence, from a scanner or a ready list, and tracks where the current token
 * stands in the text. MoveNext draws tokens through Take and passes each one, spacers too, to
 * Advance, so that positions count the spacers the caller doesn't see. Advance works one token
 * behind: it first applies the length and line movement stored for the previous token, then
 * measures the new one. PushBack only sets a flag, which the next MoveNext clears without touching
 * the source or the location.
 */
#include "equation-language/syntax/SyntacticTokenizer.h"

#include <stdexcept>

#include "equation-language/syntax/SyntacticExceptions.h"
#include "model/names/FormatException.h"
#include "model/names/Unicode.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Syntaxis {

using namespace Tokens;

namespace {

// Positions saturate instead of overflowing on a text beyond 2^31 characters.
std::int32_t Clamp(std::size_t n) { return n > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(n); }
std::int32_t Add(std::int32_t a, std::int32_t b) { return a > INT32_MAX - b ? INT32_MAX : a + b; }

// Characters (code points) of a text; an invalid byte counts as one.
std::size_t CharCount(std::string_view s) {
    // Plain ASCII is counted by bytes; decoding begins at the first byte with its high bit set,
    // and the i characters before it are added.
    const char* p = s.data();
    for (std::size_t i = 0, n = s.size(); i < n; ++i)
        if (static_cast<signed char>(p[i]) < 0) return i + Names::Unicode::CodePointIndex(s.substr(i), n - i);
    return s.size();
}

}  // namespace

SyntacticTokenizer::SyntacticTokenizer(std::shared_ptr<const std::string> text, SyntacticTokenEnumerator source)
    : source_(std::move(source)), text_(std::move(text)) {}

SyntacticTokenizer::SyntacticTokenizer(std::shared_ptr<const std::string> text, std::span<const SyntacticTokenPtr> source)
    : source_(ListSource{source}), text_(std::move(text)) {}

// The pointer leads into the source itself. With a scanner it is the one slot that the scanner's
// next MoveNext overwrites, so a token needed longer must be copied out.
const SyntacticTokenPtr* SyntacticTokenizer::Take() {
    if (auto* list = std::get_if<ListSource>(&source_))
        return list->next < list->tokens.size() ? &list->tokens[list->next++] : nullptr;
    auto& scanner = std::get<SyntacticTokenEnumerator>(source_);
    try {
        return scanner.MoveNext() ? &scanner.Current() : nullptr;
    } catch (const Names::FormatException& e) {
        throw Exceptions::NumberFormatException(e.what(), std::current_exception(), Location());
    } catch (const std::overflow_error& e) {
        throw SyntacticException(e.what(), std::current_exception(), Location());
    }
}

void SyntacticTokenizer::Advance(const SyntacticToken* token, SyntacticTokenCode code) {
    // Past the previous token.
    index_ = Add(index_, 1);
    offset_ = Add(offset_, length_);
    if (lineAdvance_ > 0) {
        line_ = Add(line_, lineAdvance_);
        column_ = columnAfter_;
    } else {
        column_ = Add(column_, length_);
    }
    length_ = lineAdvance_ = 0;
    if (!token) return;

    const std::string& t = token->Text();
    if (code != SyntacticTokenCode::Spacer) {
        length_ = t.size() == 1 ? 1 : Clamp(CharCount(t));
        return;
    }
    length_ = Clamp(CharCount(t));
    // CR LF and LF CR count as one break, paired from the left; so do a lone CR or LF.
    std::int32_t breaks = 0;
    std::size_t afterLast = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c != '\r' && c != '\n') continue;
        if (i + 1 < t.size() && (t[i + 1] == '\r' || t[i + 1] == '\n') && t[i + 1] != c) ++i;
        breaks = Add(breaks, 1);
        afterLast = i + 1;
    }
    if (breaks > 0) {
        // For two spaces, CR LF, LF and two spaces, breaks is 2 and afterLast is 5; two characters
        // remain, so the next token starts two lines down at column 3.
        lineAdvance_ = breaks;
        columnAfter_ = Add(1, Clamp(CharCount(std::string_view(t).substr(afterLast))));
    }
}

bool SyntacticTokenizer::MoveNext() {
    if (pushedBack_) {
        pushedBack_ = false;
        return true;
    }
    // Past the end the location stays just after the last token.
    if (exhausted_) return false;
    for (;;) {
        const SyntacticTokenPtr* token = Take();
        // A null entry in a list ends the sequence just as running out of tokens does.
        if (!token || !*token) {
            Advance(nullptr, SyntacticTokenCode::None);
            exhausted_ = true;
            current_ = nullptr;
            currentCode_ = SyntacticTokenCode::None;
            return false;
        }
        SyntacticTokenCode code = (*token)->Code();
        Advance(token->get(), code);
        if (code != SyntacticTokenCode::Spacer) {
            current_ = token;
            currentCode_ = code;
            return true;
        }
    }
}

void SyntacticTokenizer::PushBack() {
    // current_ is null before the first MoveNext and after the end, and the flag holds one token,
    // so a second PushBack in a row throws.
    if (pushedBack_ || !current_) throw InvalidOperationException("Nothing to push back");
    pushedBack_ = true;
}

void SyntacticTokenizer::AssertNext() {
    if (!MoveNext()) throw Exceptions::IncompleteExpressionException(Location());
}

}  // namespace Tarnwell::Lang::Syntaxis
