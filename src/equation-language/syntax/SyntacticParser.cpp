#include "equation-language/syntax/SyntacticParser.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <typeinfo>
#include <string_view>
#include <utility>

#include "Simulation.Quendel/RunLimits.h"
#include "equation-language/syntax/SyntacticExceptions.h"
#include "equation-language/syntax/SyntacticNameRegistry.h"
#include "equation-language/syntax/SyntacticTerms.h"
#include "equation-language/syntax/SyntacticTokenizer.h"
#include "platform/UiCulture.h"

namespace Tarnwell::Lang::Syntaxis {

using namespace Terms;
using namespace Exceptions;
using Tokens::SyntacticTokenPtr;
using C = SyntacticTokenCode;

namespace {

constexpr std::string_view TransactPrefix = "transact.";

[[noreturn]] void Fail(const char* message, SyntacticLocation location) {
    throw SyntacticException(message, std::move(location));
}

std::optional<SyntacticBinaryOpCode> ComparisonOf(C code) {
    switch (code) {
        case C::Equality: return SyntacticBinaryOpCode::Equality;
        case C::Inequality: return SyntacticBinaryOpCode::Inequality;
        case C::Less: return SyntacticBinaryOpCode::Less;
        case C::Greater: return SyntacticBinaryOpCode::Greater;
        case C::LessOrEqual: return SyntacticBinaryOpCode::LessOrEqual;
        case C::GreaterOrEqual: return SyntacticBinaryOpCode::GreaterOrEqual;
        default: return std::nullopt;
    }
}

bool IsSeparator(C code) { return code == C::Comma || code == C::Semicolon; }

// A call, a parenthesised list or a subscript takes no more items than an array literal takes
// elements. Unlike a literal, it fails at the limit: nothing after it could change the verdict.
std::string TooManyItemsMessage() {
    const std::string limit = std::to_string(::Simulation::Quendel::ElementLimit);
    if (::Tarnwell::GetUiCulture() == ::Tarnwell::UiCulture::Russian)
        return "Слишком много аргументов: допускается не более " + limit + ".";
    return "Too many arguments: at most " + limit + " are allowed.";
}

// Functions on the recursion path stay out of line and keep few locals: a nesting level costs
// one frame of each, and MaxDepth levels must fit the editing thread's stack with room to spare,
// also in sanitizer builds. Node building and error paths live in functions of their own.
#define OUT_OF_LINE [[gnu::noinline]]

// One parse: every level starts on its first token as the current token and leaves the
// tokenizer on its last one, pushing back a token it read ahead and did not use.
class Parser {
public:
    explicit Parser(SyntacticTokenizer& t) : t_(t) {}

    SyntacticTermPtr Parse() {
        if (!t_.MoveNext()) return nullptr;
        SyntacticTermPtr term = Expression();
        if (t_.MoveNext()) InvalidToken();
        return term;
    }

private:
    using Position = SyntacticTokenizer::Position;

    // Counts the constructs open on the stack; recursion goes through one of these at each level.
    class Nesting {
    public:
        explicit Nesting(Parser& p) : p_(p) {
            if (p_.depth_ >= SyntacticParser::MaxDepth) p_.TooDeep(p_.Here());
            ++p_.depth_;
        }
        ~Nesting() { --p_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& p_;
    };

    [[noreturn]] OUT_OF_LINE void TooDeep(Position at) {
        Fail("The expression is nested too deeply", t_.LocationAt(at));
    }

    // A node at a position, refused when it makes the tree too deep (long operator chains are
    // built in loops, not by recursion).
    template <typename T, typename... A>
    OUT_OF_LINE SyntacticTermPtr Make(Position at, A... args) {
        auto node = std::make_shared<const T>(t_.LocationAt(at), std::move(args)...);
        if (node->Height() > SyntacticParser::MaxDepth) TooDeep(at);
        return node;
    }

    OUT_OF_LINE SyntacticTermPtr Binary(Position at, SyntacticTermPtr left, SyntacticTermPtr right,
                                        SyntacticBinaryOpCode code) {
        return Make<SyntacticBinaryOp>(at, std::move(left), std::move(right), code);
    }

    C Code() const { return t_.CurrentCode(); }
    Position Here() const { return t_.CurrentPosition(); }
    SyntacticLocation Loc() const { return t_.Location(); }
    void Next() { t_.AssertNext(); }

    // Reads ahead: true and on that token when the next token has the code, else pushed back.
    bool NextIs(C code) {
        if (!t_.MoveNext()) return false;
        if (Code() == code) return true;
        t_.PushBack();
        return false;
    }

    [[noreturn]] OUT_OF_LINE void InvalidToken() { throw InvalidTokenException(t_.Current(), Loc()); }
    template <typename E>
    [[noreturn]] OUT_OF_LINE void Missed() {
        throw E(Loc());
    }
    [[noreturn]] OUT_OF_LINE void FailHere(const char* message) { Fail(message, Loc()); }

    // The functions on the recursion path build their result in the variable they return, so
    // that it lives in the caller's return slot; the loops after a first operand are functions of
    // their own that update it in place.

    OUT_OF_LINE SyntacticTermPtr Expression() {
        Nesting nesting(*this);
        switch (Code()) {
            case C::If: return IfThenElse();
            case C::DoAction: return DoAction();
            default: return Or();
        }
    }

    OUT_OF_LINE SyntacticTermPtr DoAction() {
        Position at = Here();
        Next();
        return Make<SyntacticDoAction>(at, Expression());
    }

    OUT_OF_LINE SyntacticTermPtr IfThenElse() {
        Position at = Here();
        Next();
        SyntacticTermPtr condition = Or();
        Next();
        if (Code() != C::Then) Missed<MissedThenException>();
        Next();
        SyntacticTermPtr then = Or();
        Next();
        if (Code() != C::Else) Missed<MissedElseException>();
        Next();
        return Make<SyntacticIfThenElse>(at, std::move(condition), std::move(then), Or());
    }

    // The operator a token stands for at one level of left-associative chains, if any.
    using OperatorOf = std::optional<SyntacticBinaryOpCode> (*)(C);
    using Level = SyntacticTermPtr (Parser::*)();

    static std::optional<SyntacticBinaryOpCode> OrOf(C c) {
        return c == C::Or ? std::optional(SyntacticBinaryOpCode::Disjunction) : std::nullopt;
    }
    static std::optional<SyntacticBinaryOpCode> AndOf(C c) {
        return c == C::And ? std::optional(SyntacticBinaryOpCode::Conjunction) : std::nullopt;
    }
    static std::optional<SyntacticBinaryOpCode> ComposeOf(C c) {
        return c == C::ComposeBlock ? std::optional(SyntacticBinaryOpCode::ComposeBlock) : std::nullopt;
    }
    static std::optional<SyntacticBinaryOpCode> AdditiveOf(C c) {
        if (c == C::Plus) return SyntacticBinaryOpCode::Addition;
        if (c == C::Minus) return SyntacticBinaryOpCode::Subtraction;
        return std::nullopt;
    }
    static std::optional<SyntacticBinaryOpCode> MultiplicativeOf(C c) {
        if (c == C::Star) return SyntacticBinaryOpCode::Multiplication;
        if (c == C::Slash) return SyntacticBinaryOpCode::Division;
        return std::nullopt;
    }

    // On the token after a first operand: joins the operators of a level and their operands to it,
    // left-associative, and pushes back the first token that is not such an operator.
    OUT_OF_LINE void Chain(SyntacticTermPtr& left, OperatorOf operatorOf, Level operand) {
        do {
            auto op = operatorOf(Code());
            if (!op) {
                t_.PushBack();
                return;
            }
            Position at = Here();
            Next();
            left = Binary(at, std::move(left), (this->*operand)(), *op);
        } while (t_.MoveNext());
    }

    OUT_OF_LINE SyntacticTermPtr Or() {
        SyntacticTermPtr left = And();
        if (t_.MoveNext()) Chain(left, OrOf, &Parser::And);
        return left;
    }

    OUT_OF_LINE SyntacticTermPtr And() {
        SyntacticTermPtr left = NotOrComparison();
        if (t_.MoveNext()) Chain(left, AndOf, &Parser::NotOrComparison);
        return left;
    }

    SyntacticTermPtr NotOrComparison() { return Code() == C::Not ? Not() : Comparison(); }

    OUT_OF_LINE SyntacticTermPtr Not() {
        Position at = Here();
        Next();
        return Make<SyntacticUnaryOp>(at, Comparison(), SyntacticUnaryOpCode::Inverse);
    }

    // One comparison, or a chain of ">>>"; neither chains with the other.
    OUT_OF_LINE SyntacticTermPtr Comparison() {
        SyntacticTermPtr left = Range();
        if (t_.MoveNext()) ComparisonRest(left);
        return left;
    }

    OUT_OF_LINE void ComparisonRest(SyntacticTermPtr& left) {
        if (auto op = ComparisonOf(Code())) {
            Position at = Here();
            Next();
            left = Binary(at, std::move(left), Range(), *op);
        } else {
            Chain(left, ComposeOf, &Parser::Range);
        }
    }

    OUT_OF_LINE SyntacticTermPtr Range() {
        SyntacticTermPtr from = Pipe();
        if (NextIs(C::Range)) RangeRest(from);
        return from;
    }

    OUT_OF_LINE void RangeRest(SyntacticTermPtr& from) {
        Position at = Here();
        Next();
        from = Make<SyntacticRange>(at, std::move(from), Pipe());
    }

    OUT_OF_LINE SyntacticTermPtr Pipe() {
        Position at = Here();
        SyntacticTermPtr first = Additive();
        if (NextIs(C::PlusPipe)) PipeRest(at, first);
        return first;
    }

    OUT_OF_LINE void PipeRest(Position at, SyntacticTermPtr& first) {
        SyntacticTermList items;
        items.reserve(4);
        items.push_back(std::move(first));
        do {
            Next();
            items.push_back(Additive());
        } while (NextIs(C::PlusPipe));
        first = Make<SyntacticMultiOp>(at, std::move(items), SyntacticMultiOpCode::Pipe);
    }

    // A leading minus covers the whole first product: -a*b is -(a*b). A leading plus is skipped.
    OUT_OF_LINE SyntacticTermPtr Additive() {
        const bool negated = Code() == C::Minus;
        if (Code() == C::Plus) Next();
        SyntacticTermPtr left = negated ? Negation() : Multiplicative();
        if (t_.MoveNext()) Chain(left, AdditiveOf, &Parser::Multiplicative);
        return left;
    }

    OUT_OF_LINE SyntacticTermPtr Negation() {
        Position at = Here();
        Next();
        return Make<SyntacticUnaryOp>(at, Multiplicative(), SyntacticUnaryOpCode::Negation);
    }

    OUT_OF_LINE SyntacticTermPtr Multiplicative() {
        SyntacticTermPtr left = Power();
        if (t_.MoveNext()) Chain(left, MultiplicativeOf, &Parser::Power);
        return left;
    }

    // a ^ b is the call power(a, b), right-associative; all three nodes stand at "^".
    OUT_OF_LINE SyntacticTermPtr Power() {
        SyntacticTermPtr base = Postfix();
        if (NextIs(C::Power)) PowerRest(base);
        return base;
    }

    OUT_OF_LINE void PowerRest(SyntacticTermPtr& base) {
        Position at = Here();
        Next();
        Nesting nesting(*this);
        SyntacticTermPtr exponent = Power();
        static const std::string power(*SyntacticNameRegistry::ToName(SyntacticNameCode::Power));
        SyntacticTermPtr function = Make<SyntacticName>(at, power, SyntacticNameCode::Power);
        SyntacticTermPtr arguments = Make<SyntacticVector>(at, SyntacticTermList{std::move(base), std::move(exponent)});
        base = Make<SyntacticFunctor>(at, std::move(function), std::move(arguments));
    }

    static bool TakesPostfix(const SyntacticTermPtr& term) {
        const SyntacticTerm* t = term.get();
        return dynamic_cast<const SyntacticName*>(t) || dynamic_cast<const SyntacticFunctor*>(t) ||
               dynamic_cast<const SyntacticSubscript*>(t);
    }

    static bool IsName(C code) { return code == C::Word || (code >= C::Module && code <= C::From); }

    OUT_OF_LINE SyntacticTermPtr Postfix() {
        // A name takes calls and subscripts, and so does a parenthesised single name or call.
        const C first = Code();
        SyntacticTermPtr term = Primary();
        if (IsName(first) || (first == C::LeftParenthesis && TakesPostfix(term))) PostfixRest(term);
        return term;
    }

    // Calls and subscripts after a name, a call or a subscript.
    OUT_OF_LINE void PostfixRest(SyntacticTermPtr& term) {
        while (t_.MoveNext()) {
            Position at = Here();
            if (Code() == C::LeftParenthesis) term = Make<SyntacticFunctor>(at, std::move(term), Arguments());
            else if (Code() == C::LeftBracket) term = Make<SyntacticSubscript>(at, std::move(term), Indices());
            else {
                t_.PushBack();
                return;
            }
        }
    }

    OUT_OF_LINE SyntacticTermPtr Primary() {
        switch (Code()) {
            case C::LeftParenthesis: return Arguments();
            case C::LeftBracket: return Bracket();
            case C::Integer:
            case C::Double: return Number();
            case C::AssignBlock: return AssignBlock();
            case C::SelectBlock: return SelectBlock();
            case C::PreemptBlock: return PreemptBlock();
            default:
                if (IsName(Code())) return Name();
                InvalidToken();
        }
    }

    template <typename Token>
    static const Token* As(const Tokens::SyntacticToken& token) {
        if (typeid(token) == typeid(Token)) return static_cast<const Token*>(&token);  // the usual case, cheaply
        return dynamic_cast<const Token*>(&token);
    }

    OUT_OF_LINE SyntacticTermPtr Number() {
        const Tokens::SyntacticToken& token = *t_.Current();
        if (Code() == C::Integer) {
            if (auto* n = As<Tokens::SyntacticInteger>(token)) return Make<SyntacticInteger>(Here(), n->Value);
        } else if (auto* n = As<Tokens::SyntacticDouble>(token)) {
            return Make<SyntacticDouble>(Here(), n->Value);
        }
        InvalidToken();
    }

    OUT_OF_LINE SyntacticTermPtr Name() {
        const std::string& text = t_.Current()->Text();
        return Make<SyntacticName>(Here(), text, SyntacticNameRegistry::ToCode(text));
    }

    OUT_OF_LINE SyntacticTermPtr EmptyVector(Position at) { return Make<SyntacticVector>(at, SyntacticTermList{}); }

    // After "(": an empty vector, the single expression itself, or a vector of them.
    OUT_OF_LINE SyntacticTermPtr Arguments() {
        Position at = Here();
        Next();
        const bool empty = Code() == C::RightParenthesis;
        SyntacticTermPtr term = empty ? EmptyVector(at) : Expression();
        if (!empty) {
            Next();
            if (Code() != C::RightParenthesis) ListRest<MissedParenthesisException>(at, term, C::RightParenthesis);
        }
        return term;
    }

    // After "[" of a subscript: the single index itself, or a vector of them.
    OUT_OF_LINE SyntacticTermPtr Indices() {
        Position at = Here();
        Next();
        SyntacticTermPtr term = Expression();
        Next();
        if (Code() != C::RightBracket) ListRest<MissedBracketException>(at, term, C::RightBracket);
        return term;
    }

    // The items after the first one of a list, from the token after it up to the closing token.
    template <typename Missing>
    OUT_OF_LINE void Items(Position at, SyntacticTermList& items, C close) {
        while (Code() != close) {
            if (!IsSeparator(Code())) Missed<Missing>();
            if (items.size() >= static_cast<std::size_t>(::Simulation::Quendel::ElementLimit)) TooManyItems(at);
            Next();
            items.push_back(Expression());
            Next();
        }
    }

    // Turns a first item into a vector of it and the items after it.
    template <typename Missing>
    OUT_OF_LINE void ListRest(Position at, SyntacticTermPtr& first, C close) {
        SyntacticTermList items;
        items.reserve(4);
        items.push_back(std::move(first));
        Items<Missing>(at, items, close);
        first = Make<SyntacticVector>(at, std::move(items));
    }

    // After "[" in primary position: an array comprehension [e | binds] or an array [e, ...].
    OUT_OF_LINE SyntacticTermPtr Bracket() {
        Position at = Here();
        Next();
        SyntacticTermPtr term = Expression();
        Next();
        if (Code() == C::VerticalLine) Comprehension(at, term);
        else ArrayRest(at, term);
        return term;
    }

    static std::int64_t ElementsOf(const SyntacticTermPtr& item) {
        const auto* nested = dynamic_cast<const SyntacticInitArray*>(item.get());
        return nested ? nested->Elements : 1;
    }

    // The elements of an array literal, nested ones included, count against the limit of every
    // array: past it the items are still read, to tell how many there are, but no longer kept.
    OUT_OF_LINE void ArrayRest(Position at, SyntacticTermPtr& first) {
        SyntacticTermList items;
        items.reserve(4);
        std::int64_t elements = ElementsOf(first);
        items.push_back(std::move(first));
        while (Code() != C::RightBracket) {
            if (!IsSeparator(Code())) Missed<MissedBracketException>();
            Next();
            SyntacticTermPtr item = Expression();
            elements += ElementsOf(item);
            if (elements <= ::Simulation::Quendel::ElementLimit) items.push_back(std::move(item));
            else if (!items.empty()) SyntacticTermList().swap(items);
            Next();
        }
        if (elements > ::Simulation::Quendel::ElementLimit) TooLarge(at, elements);
        first = Make<SyntacticInitArray>(at, std::move(items));
    }

    [[noreturn]] OUT_OF_LINE void TooManyItems(Position at) {
        throw SyntacticException(TooManyItemsMessage(), t_.LocationAt(at));
    }

    [[noreturn]] OUT_OF_LINE void TooLarge(Position at, std::int64_t elements) {
        throw SyntacticException(::Simulation::Quendel::ArrayTooLargeMessage(elements), t_.LocationAt(at));
    }

    OUT_OF_LINE void Comprehension(Position at, SyntacticTermPtr& item) {
        Position bar = Here();
        SyntacticTermList binds;
        for (;;) {
            Next();
            binds.push_back(Bind());
            Next();
            if (Code() == C::RightBracket) break;
            if (!IsSeparator(Code())) Missed<MissedBracketException>();
        }
        auto vector = std::static_pointer_cast<const SyntacticVector>(Make<SyntacticVector>(bar, std::move(binds)));
        item = Make<SyntacticArray>(at, std::move(item), std::move(vector));
    }

    OUT_OF_LINE SyntacticTermPtr Bind() {
        Position at = Here();
        SyntacticTermPtr left = Expression();
        Next();
        if (Code() != C::LeftArrow) Missed<MissedLeftArrowException>();
        Next();
        return Make<SyntacticLeftArrow>(at, std::move(left), Expression());
    }

    // The block constructs read only plain words where they expect a name.
    const std::string& PlainWord() {
        if (Code() != C::Word) InvalidToken();
        return t_.Current()->Text();
    }

    void ExpectLeftParenthesis() {
        Next();
        if (Code() != C::LeftParenthesis) FailHere("Expected the left parenthesis");
    }

    void ExpectRightParenthesis() {
        Next();
        if (Code() != C::RightParenthesis) FailHere("Expected the right parenthesis");
    }

    OUT_OF_LINE SyntacticTermPtr AssignBlock() {
        Position at = Here();
        ExpectLeftParenthesis();
        Next();
        const std::string& word = PlainWord();
        if (!word.starts_with(TransactPrefix)) FailHere("Expected the transact attribute name");
        std::string attribute = word.substr(TransactPrefix.size());
        Next();
        if (Code() != C::LeftArrow) Missed<MissedLeftArrowException>();
        Next();
        SyntacticTermPtr value = Expression();
        ExpectRightParenthesis();
        return Make<SyntacticAssignBlock>(at, std::move(attribute), std::move(value));
    }

    OUT_OF_LINE SyntacticTermPtr SelectBlock() {
        Position at = Here();
        ExpectLeftParenthesis();
        Next();
        if (Code() != C::If) FailHere("Expected the if expression");
        SyntacticTermPtr conditional;
        {
            Nesting nesting(*this);
            conditional = IfThenElse();
        }
        ExpectRightParenthesis();
        const auto& c = static_cast<const SyntacticIfThenElse&>(*conditional);
        return Make<SyntacticSelectBlock>(at, c.Condition, c.Then, c.Else);
    }

    [[noreturn]] OUT_OF_LINE void TransferExpected() {
        FailHere("Expected the expression like: \"transfer(Block) via transact.Attibute\"");
    }

    OUT_OF_LINE SyntacticTermPtr PreemptBlock() {
        Position at = Here();
        ExpectLeftParenthesis();
        Next();
        SyntacticTermPtr facility = Expression();
        SyntacticTermPtr priorityMode, removalMode, transfer;
        std::optional<std::string> transferAttribute;
        Next();
        while (Code() != C::RightParenthesis) {
            if (Code() != C::Comma) InvalidToken();
            Next();
            const std::string option = PlainWord();
            if (option == "priorityMode" || option == "removalMode") {
                SyntacticTermPtr& slot = option == "priorityMode" ? priorityMode : removalMode;
                if (slot) InvalidToken();
                Next();
                if (Code() != C::Equivalency && Code() != C::Assignment) Missed<MissedEquivalencyException>();
                Next();
                slot = Expression();
            } else if (option == "transfer") {
                if (transfer) InvalidToken();
                Next();
                if (Code() != C::LeftParenthesis) TransferExpected();
                Next();
                transfer = Expression();
                Next();
                if (Code() != C::RightParenthesis) TransferExpected();
                Next();
                if (PlainWord() != "via") TransferExpected();
                Next();
                const std::string& word = PlainWord();
                if (!word.starts_with(TransactPrefix) || word.size() == TransactPrefix.size()) TransferExpected();
                transferAttribute = word.substr(TransactPrefix.size());
            } else {
                InvalidToken();
            }
            Next();
        }
        return Make<SyntacticPreemptBlock>(at, std::move(facility), std::move(priorityMode), std::move(removalMode),
                                           std::move(transfer), std::move(transferAttribute));
    }

    SyntacticTokenizer& t_;
    std::int32_t depth_ = 0;
};

#undef OUT_OF_LINE

}  // namespace

SyntacticTermPtr SyntacticParser::ParseExpression(std::shared_ptr<const std::string> text,
                                                  std::span<const SyntacticTokenPtr> tokens) {
    SyntacticTokenizer tokenizer(std::move(text), tokens);
    return Parser(tokenizer).Parse();
}

SyntacticTermPtr SyntacticParser::ParseExpression(const std::string& text, std::span<const SyntacticTokenPtr> tokens) {
    return ParseExpression(std::make_shared<const std::string>(text), tokens);
}

SyntacticTermPtr SyntacticParser::ParseExpression(const SyntacticTokenEnumeration& tokens) {
    SyntacticTokenizer tokenizer(tokens.SharedText(), tokens.GetEnumerator());
    return Parser(tokenizer).Parse();
}

}  // namespace Tarnwell::Lang::Syntaxis
