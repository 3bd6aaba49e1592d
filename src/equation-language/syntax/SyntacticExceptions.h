/*
 * Gives syntax failures their own types above SyntacticException, so a handler can catch one kind
 * alone or the base for the whole family. The parser raises the Missed kinds through one template
 * that passes just the current location, so each of them must stay constructible from a location
 * alone. NumberFormatException and CompilationException differ in taking their message from the
 * thrower.
 */
#pragma once
#include <memory>
#include <string>

#include "equation-language/syntax/SyntacticException.h"
#include "equation-language/syntax/SyntacticToken.h"
#include "platform/Excerpt.h"

// The kinds of syntax error, each with its fixed message.
namespace Tarnwell::Lang::Syntaxis::Exceptions {

class IncompleteExpressionException : public SyntacticException {
public:
    explicit IncompleteExpressionException(SyntacticLocation location)
        : SyntacticException("Incomplete expression", std::move(location)) {}
};

class InvalidTokenException : public SyntacticException {
public:
    // The base is built before the member, so the text is read from the token before the last
    // initializer moves it away. A null token is accepted and leaves the message without a token
    // text.
    InvalidTokenException(Tokens::SyntacticTokenPtr token, SyntacticLocation location)
        : SyntacticException("Invalid token " + (token ? Excerpt(token->Text()) : std::string()) + " in the current context",
                             std::move(location)),
          Token(std::move(token)) {}

    const Tokens::SyntacticTokenPtr Token;
};

// Raised when neither a separator nor "]" follows an item of a subscript, an array literal or a
// comprehension.
class MissedBracketException : public SyntacticException {
public:
    explicit MissedBracketException(SyntacticLocation location)
        : SyntacticException("Expected the right bracket", std::move(location)) {}
};

class MissedElseException : public SyntacticException {
public:
    explicit MissedElseException(SyntacticLocation location)
        : SyntacticException("Expected the 'else' keyword", std::move(location)) {}
};

// Raised in the options of a preempt block, where the parser takes either an Equivalency or an
// Assignment token after the option name.
class MissedEquivalencyException : public SyntacticException {
public:
    explicit MissedEquivalencyException(SyntacticLocation location)
        : SyntacticException("Expected symbol =", std::move(location)) {}
};

class MissedLeftArrowException : public SyntacticException {
public:
    explicit MissedLeftArrowException(SyntacticLocation location)
        : SyntacticException("Expected the left arrow <-", std::move(location)) {}
};

// Raised for an unclosed argument or parenthesised list. The block constructs report the same text
// as a plain SyntacticException, so catching this type doesn't cover them.
class MissedParenthesisException : public SyntacticException {
public:
    explicit MissedParenthesisException(SyntacticLocation location)
        : SyntacticException("Expected the right parenthesis", std::move(location)) {}
};

class MissedThenException : public SyntacticException {
public:
    explicit MissedThenException(SyntacticLocation location)
        : SyntacticException("Expected the 'then' keyword", std::move(location)) {}
};

// A malformed number literal, with the format error it wraps.
class NumberFormatException : public SyntacticException {
public:
    NumberFormatException(const std::string& message, std::exception_ptr inner, SyntacticLocation location)
        : SyntacticException(message, std::move(inner), std::move(location)) {}
};

// Every error of the syntactic compiler.
class CompilationException : public SyntacticException {
public:
    CompilationException(const std::string& message, SyntacticLocation location)
        : SyntacticException(message, std::move(location)) {}
};

}  // namespace Tarnwell::Lang::Syntaxis::Exceptions
