#pragma once
#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "equation-language/syntax/SyntacticToken.h"

namespace Tarnwell::Lang::Syntaxis {

// The scanner: cuts a text into tokens, one per MoveNext, in one left-to-right pass. With
// comments off the tokens join back into the text byte for byte. A malformed number raises
// Names::FormatException and an integer beyond 32 bits std::overflow_error; neither is caught
// here. A byte that is not valid UTF-8 becomes a one-character None delimiter holding that byte.
class SyntacticTokenEnumerator {
public:
    SyntacticTokenEnumerator(std::shared_ptr<const std::string> text, bool skipComments);

    // Scans the next token; false at the end of the text.
    bool MoveNext();
    // The last token scanned.
    const Tokens::SyntacticTokenPtr& Current() const { return current_; }

private:
    friend class SyntacticTokenEnumeration;

    std::shared_ptr<const std::string> text_;
    std::size_t pos_ = 0;
    bool skipComments_;
    Tokens::SyntacticTokenPtr current_;
};

// An equation text to be scanned; every enumeration starts afresh.
class SyntacticTokenEnumeration {
public:
    explicit SyntacticTokenEnumeration(std::string text, bool skipComments = false)
        : text_(std::make_shared<const std::string>(std::move(text))), skipComments_(skipComments) {}
    SyntacticTokenEnumeration(std::shared_ptr<const std::string> text, bool skipComments)
        : text_(std::move(text)), skipComments_(skipComments) {}

    const std::string& Text() const { return *text_; }
    const std::shared_ptr<const std::string>& SharedText() const { return text_; }
    bool SkipComments() const { return skipComments_; }

    SyntacticTokenEnumerator GetEnumerator() const { return SyntacticTokenEnumerator(text_, skipComments_); }
    // All tokens of the text.
    std::vector<Tokens::SyntacticTokenPtr> ToList() const;

    // Single-pass input iteration for range-for; copies of an iterator share their enumerator.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Tokens::SyntacticTokenPtr;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        Iterator() = default;
        explicit Iterator(std::shared_ptr<SyntacticTokenEnumerator> e) : e_(std::move(e)) { Advance(); }
        reference operator*() const { return e_->Current(); }
        pointer operator->() const { return &e_->Current(); }
        Iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.e_ == b.e_; }

    private:
        void Advance() {
            if (!e_->MoveNext()) e_.reset();
        }
        std::shared_ptr<SyntacticTokenEnumerator> e_;
    };

    Iterator begin() const { return Iterator(std::make_shared<SyntacticTokenEnumerator>(GetEnumerator())); }
    Iterator end() const { return Iterator(); }

private:
    std::shared_ptr<const std::string> text_;
    bool skipComments_;
};

namespace SyntacticTokenConvert {

// The texts of the tokens joined in order: the equation text a token list stands for.
std::string ToString(std::span<const Tokens::SyntacticTokenPtr> tokens);

}  // namespace SyntacticTokenConvert

}  // namespace Tarnwell::Lang::Syntaxis
