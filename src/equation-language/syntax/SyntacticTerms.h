/*
 * Declares the nodes that an equation's tree is made of: numbers and names as leaves, and above
 * them operators, lists, arrays, calls, conditionals and block statements. The classes are final,
 * keep their parts in const members and share children through pointers to const terms, so a
 * subtree can be handed on without copying. Code that walks the tree can tell the node kinds apart
 * by dynamic_cast, as the term helpers do, and then read the Code member where there is one.
 * Children are made first, since a parent's constructor reads their heights.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "equation-language/syntax/SyntacticNameCode.h"
#include "equation-language/syntax/SyntacticTerm.h"

// The node classes of the syntax tree.
namespace Tarnwell::Lang::Syntaxis::Terms {

// The values double as indexes into the operator texts of SyntacticBinaryOp::AppendTo, counted
// from 0 without gaps. Adding, removing or moving an entry needs the same change there, or
// operators are written with the wrong text.
enum class SyntacticBinaryOpCode : std::int32_t {
    Addition,
    Subtraction,
    Multiplication,
    Division,
    Assignment,  // never made by the parser; the compiler rejects it
    Equality,
    Inequality,
    Conjunction,
    Disjunction,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    ComposeBlock,
};

// Each code needs its own case in SyntacticUnaryOp::AppendTo, which throws
// InvalidOperationException for a value it does not list.
enum class SyntacticUnaryOpCode : std::int32_t {
    Negation,
    Inverse,  // logical not
};

enum class SyntacticMultiOpCode : std::int32_t {
    Pipe,
};

class SyntacticInteger final : public SyntacticTerm {
public:
    SyntacticInteger(SyntacticLocation location, std::int32_t value);
    void AppendTo(std::string& out) const override;
    const std::int32_t Value;
};

class SyntacticDouble final : public SyntacticTerm {
public:
    SyntacticDouble(SyntacticLocation location, double value);
    void AppendTo(std::string& out) const override;
    const double Value;
};

class SyntacticName final : public SyntacticTerm {
public:
    SyntacticName(SyntacticLocation location, std::string name, SyntacticNameCode code);
    void AppendTo(std::string& out) const override;
    const std::string Name;  // the word's text
    // Not part of the text form, which is Name alone.
    const SyntacticNameCode Code;
};

class SyntacticUnaryOp final : public SyntacticTerm {
public:
    SyntacticUnaryOp(SyntacticLocation location, SyntacticTermPtr operand, SyntacticUnaryOpCode code);
    void AppendTo(std::string& out) const override;
    const SyntacticTermPtr Operand;
    const SyntacticUnaryOpCode Code;
};

// The text form puts parentheses around each operation, so the tree's grouping shows without
// precedence rules: a plus the product of b and c is written "(a + (b * c))".
class SyntacticBinaryOp final : public SyntacticTerm {
public:
    SyntacticBinaryOp(SyntacticLocation location, SyntacticTermPtr left, SyntacticTermPtr right,
                      SyntacticBinaryOpCode code);
    void AppendTo(std::string& out) const override;
    const SyntacticTermPtr Left;
    const SyntacticTermPtr Right;
    const SyntacticBinaryOpCode Code;
};

// Holds a whole chain in one node: three piped items are three entries of Items and not two nested
// operations, so a longer chain does not make the tree deeper.
class SyntacticMultiOp final : public SyntacticTerm {
public:
    SyntacticMultiOp(SyntacticLocation location, SyntacticTermList items, SyntacticMultiOpCode code);
    void AppendTo(std::string& out) const override;
    const SyntacticTermList Items;
    const SyntacticMultiOpCode Code;
};

// Both ends must be present, as AppendTo follows them without a test.
class SyntacticRange final : public SyntacticTerm {
public:
    SyntacticRange(SyntacticLocation location, SyntacticTermPtr from, SyntacticTermPtr to);
    void AppendTo(std::string& out) const override;
    const SyntacticTermPtr From;
    const SyntacticTermPtr To;
};

// A parenthesised list, possibly empty.
class SyntacticVector final : public SyntacticTerm {
public:
    SyntacticVector(SyntacticLocation location, SyntacticTermList items);
    void AppendTo(std::string& out) const override;
    void AppendInnerTo(std::string& out) const override;
    const SyntacticTermList Items;
};

// A bracketed list of items.
class SyntacticInitArray final : public SyntacticTerm {
public:
    SyntacticInitArray(SyntacticLocation location, SyntacticTermList items);
    void AppendTo(std::string& out) const override;
    void AppendInnerTo(std::string& out) const override;
    // Must stay declared before Elements: the constructor counts Elements from this member, and
    // members are initialised in the order of their declaration.
    const SyntacticTermList Items;
    // The items that are no bracketed list themselves, at every level: the array's elements.
    const std::int64_t Elements;
};

// A bind "left <- right" of an array comprehension.
class SyntacticLeftArrow final : public SyntacticTerm {
public:
    SyntacticLeftArrow(SyntacticLocation location, SyntacticTermPtr left, SyntacticTermPtr right);
    void AppendTo(std::string& out) const override;
    const SyntacticTermPtr Left;
    const SyntacticTermPtr Right;
};

// An array comprehension [item | binds].
class SyntacticArray final : public SyntacticTerm {
public:
    // The binds come as a SyntacticVector even when there is just one, and must not be null, since
    // the text form reads them directly.
    SyntacticArray(SyntacticLocation location, SyntacticTermPtr item, std::shared_ptr<const SyntacticVector> binds);
    void AppendTo(std::string& out) const override;
    const SyntacticTermPtr Item;
    const std::shared_ptr<const SyntacticVector> Binds;  // of SyntacticLeftArrow
};

// A call; Arguments is the single argument itself, or a SyntacticVector otherwise.
class SyntacticFunctor final : public SyntacticTerm {
public:
    SyntacticFunctor(SyntacticLocation location, SyntacticTermPtr function, SyntacticTermPtr arguments);
    void AppendTo(std::string& out) const override;
    const SyntacticTermPtr Function;
    const SyntacticTermPtr Arguments;
};

// An indexing; Index is the single index itself, or a SyntacticVector otherwise.
class SyntacticSubscript final : public SyntacticTerm {
public:
    SyntacticSubscript(SyntacticLocation location, SyntacticTermPtr term, SyntacticTermPtr index);
    void AppendTo(std::string& out) const override;
    const SyntacticTermPtr Term;
    // SyntacticSubscriptHelper::GetIndex turns both forms into a list: the term i gives one item,
    // the vector (i, j) gives two.
    const SyntacticTermPtr Index;
};

// All three parts are required: the text form writes the else part without testing for null.
class SyntacticIfThenElse final : public SyntacticTerm {
public:
    SyntacticIfThenElse(SyntacticLocation location, SyntacticTermPtr condition, SyntacticTermPtr then,
                        SyntacticTermPtr otherwise);
    void AppendTo(std::string& out) const override;
    const SyntacticTermPtr Condition;
    const SyntacticTermPtr Then;
    const SyntacticTermPtr Else;
};

class SyntacticDoAction final : public SyntacticTerm {
public:
    SyntacticDoAction(SyntacticLocation location, SyntacticTermPtr action);
    void AppendTo(std::string& out) const override;
    const SyntacticTermPtr Action;
};

// The attribute is plain text and only the value is a term, so the height is that of the value
// plus 1.
class SyntacticAssignBlock final : public SyntacticTerm {
public:
    SyntacticAssignBlock(SyntacticLocation location, std::string attribute, SyntacticTermPtr value);
    void AppendTo(std::string& out) const override;
    const std::string Attribute;  // the part after "transact."
    const SyntacticTermPtr Value;
};

// Has the same parts as SyntacticIfThenElse but is a class of its own, so a dynamic_cast keeps the
// two apart.
class SyntacticSelectBlock final : public SyntacticTerm {
public:
    SyntacticSelectBlock(SyntacticLocation location, SyntacticTermPtr condition, SyntacticTermPtr then,
                         SyntacticTermPtr otherwise);
    void AppendTo(std::string& out) const override;
    const SyntacticTermPtr Condition;
    const SyntacticTermPtr Then;
    const SyntacticTermPtr Else;
};

// The options not given are null (none).
class SyntacticPreemptBlock final : public SyntacticTerm {
public:
    SyntacticPreemptBlock(SyntacticLocation location, SyntacticTermPtr facility, SyntacticTermPtr priorityMode,
                          SyntacticTermPtr removalMode, SyntacticTermPtr transfer,
                          std::optional<std::string> transferAttribute);
    void AppendTo(std::string& out) const override;
    const SyntacticTermPtr Facility;
    const SyntacticTermPtr PriorityMode;
    const SyntacticTermPtr RemovalMode;
    const SyntacticTermPtr Transfer;
    // A plain name and not a term, so "not given" is std::nullopt here, and it plays no part in
    // the height.
    const std::optional<std::string> TransferAttribute;
};

}  // namespace Tarnwell::Lang::Syntaxis::Terms
