/*
 * Builds the nodes of an equation's syntax tree and writes them back as text. Each constructor
 * hands a location and a height to SyntacticTerm, then moves in its parts. The text comes from a
 * walk starting at the root: ToString makes one string, and each AppendTo adds its own punctuation
 * and passes the same string down to its children. AppendInnerTo serves parents that write the
 * brackets themselves, as calls and subscripts do. Trees grow from the leaves up, since a height
 * is read from finished children.
 */
#include "equation-language/syntax/SyntacticTerms.h"

#include <algorithm>

#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Syntaxis {

std::string SyntacticTerm::ToString() const {
    std::string out;
    AppendTo(out);
    return out;
}

// A vector of 1 and 2 gives "1, 2" here and "(1, 2)" from ToString; a node that does not override
// AppendInnerTo gives the same text from both.
std::string SyntacticTerm::ToInnerString() const {
    std::string out;
    AppendInnerTo(out);
    return out;
}

// Reads the heights the children stored when they were built, so nothing recurses here. Null
// children are skipped, which lets nodes with optional parts pass them untested. Children of
// heights 1 and 3 give 4.
std::int32_t SyntacticTerm::HeightOver(std::initializer_list<const SyntacticTerm*> children) {
    std::int32_t h = 0;
    for (const SyntacticTerm* c : children)
        if (c) h = std::max(h, c->Height());
    return h + 1;
}

// The same rule for list nodes; an empty list leaves h at 0 and gives 1, the height of a leaf.
std::int32_t SyntacticTerm::HeightOver(const SyntacticTermList& children) {
    std::int32_t h = 0;
    for (const auto& c : children)
        if (c) h = std::max(h, c->Height());
    return h + 1;
}

namespace Terms {
namespace {

// Needs a term that is not null: optional children are tested before the call, as in
// SyntacticPreemptBlock.
void Append(std::string& out, const SyntacticTermPtr& term) { term->AppendTo(out); }

void AppendJoined(std::string& out, const SyntacticTermList& items, std::string_view separator) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes before each item but the first, so one item stands alone and an empty
        // list adds nothing.
        if (i > 0) out += separator;
        items[i]->AppendTo(out);
    }
}

}  // namespace

SyntacticInteger::SyntacticInteger(SyntacticLocation location, std::int32_t value)
    : SyntacticTerm(std::move(location), 1), Value(value) {}

void SyntacticInteger::AppendTo(std::string& out) const {
    // The parentheses keep the sign apart from an operator before it: subtracting the integer -5
    // from a gives "(a - (-5))".
    if (Value < 0) out += '(';
    out += NumberText::ToString(Value);
    if (Value < 0) out += ')';
}

SyntacticDouble::SyntacticDouble(SyntacticLocation location, double value)
    : SyntacticTerm(std::move(location), 1), Value(value) {}

void SyntacticDouble::AppendTo(std::string& out) const {
    // Negative zero and NaN do not compare below 0, so they get no parentheses.
    if (Value < 0) out += '(';
    out += NumberText::ToShortest(Value);
    if (Value < 0) out += ')';
}

SyntacticName::SyntacticName(SyntacticLocation location, std::string name, SyntacticNameCode code)
    : SyntacticTerm(std::move(location), 1), Name(std::move(name)), Code(code) {}

void SyntacticName::AppendTo(std::string& out) const { out += Name; }

// The base class is initialised before the members, so HeightOver reads the raw pointer while
// operand still holds it, and the move into Operand comes after. The other constructors here that
// move children rely on the same order.
SyntacticUnaryOp::SyntacticUnaryOp(SyntacticLocation location, SyntacticTermPtr operand, SyntacticUnaryOpCode code)
    : SyntacticTerm(std::move(location), HeightOver({operand.get()})), Operand(std::move(operand)), Code(code) {}

void SyntacticUnaryOp::AppendTo(std::string& out) const {
    switch (Code) {
        // The blank after the sign tells a negated operand from a negative number: the negation of
        // 5 gives "(- 5)", the integer -5 gives "(-5)".
        case SyntacticUnaryOpCode::Negation: out += "(- "; break;
        case SyntacticUnaryOpCode::Inverse: out += "(not "; break;
        default: throw InvalidOperationException("Unknown unary operator code");
    }
    Append(out, Operand);
    out += ')';
}

SyntacticBinaryOp::SyntacticBinaryOp(SyntacticLocation location, SyntacticTermPtr left, SyntacticTermPtr right,
                                     SyntacticBinaryOpCode code)
    : SyntacticTerm(std::move(location), HeightOver({left.get(), right.get()})),
      Left(std::move(left)),
      Right(std::move(right)),
      Code(code) {}

void SyntacticBinaryOp::AppendTo(std::string& out) const {
    // Indexed by the numeric value of SyntacticBinaryOpCode, so the texts must keep the order of
    // that enumeration: Less is 9 and ops[9] is " < ".
    static constexpr std::string_view ops[] = {" + ",  " - ", " * ",   " / ",  " := ", " == ", " != ",
                                               " and ", " or ", " < ", " <= ", " > ",  " >= ", " >>> "};
    // A negative code becomes a huge unsigned value, so the one comparison below refuses codes on
    // both sides of the table.
    auto code = static_cast<std::size_t>(Code);
    if (code >= std::size(ops)) throw InvalidOperationException("Unknown binary operator code");
    out += '(';
    Append(out, Left);
    out += ops[code];
    Append(out, Right);
    out += ')';
}

SyntacticMultiOp::SyntacticMultiOp(SyntacticLocation location, SyntacticTermList items, SyntacticMultiOpCode code)
    : SyntacticTerm(std::move(location), HeightOver(items)), Items(std::move(items)), Code(code) {}

void SyntacticMultiOp::AppendTo(std::string& out) const {
    // The separator below fits Pipe only. With fewer than two items no separator is written, so
    // the code is not checked then.
    if (Items.size() > 1 && Code != SyntacticMultiOpCode::Pipe) throw InvalidOperationException("Unknown multi-operator code");
    AppendJoined(out, Items, " | ");
}

SyntacticRange::SyntacticRange(SyntacticLocation location, SyntacticTermPtr from, SyntacticTermPtr to)
    : SyntacticTerm(std::move(location), HeightOver({from.get(), to.get()})), From(std::move(from)), To(std::move(to)) {}

void SyntacticRange::AppendTo(std::string& out) const {
    Append(out, From);
    out += " .. ";
    Append(out, To);
}

SyntacticVector::SyntacticVector(SyntacticLocation location, SyntacticTermList items)
    : SyntacticTerm(std::move(location), HeightOver(items)), Items(std::move(items)) {}

void SyntacticVector::AppendTo(std::string& out) const {
    out += '(';
    AppendInnerTo(out);
    out += ')';
}

void SyntacticVector::AppendInnerTo(std::string& out) const { AppendJoined(out, Items, ", "); }

namespace {
std::int64_t ElementsOf(const SyntacticTermList& items) {
    std::int64_t n = 0;
    for (const SyntacticTermPtr& item : items) {
        const auto* nested = dynamic_cast<const SyntacticInitArray*>(item.get());
        // A nested array already holds its own count, so only direct items are visited: [1, [2,
        // 3]] adds 1 and 2 for 3, and an empty nested array adds 0.
        n += nested ? nested->Elements : 1;
    }
    return n;
}
}  // namespace

// Elements is counted from the member Items, since the parameter has been moved from by then.
SyntacticInitArray::SyntacticInitArray(SyntacticLocation location, SyntacticTermList items)
    : SyntacticTerm(std::move(location), HeightOver(items)), Items(std::move(items)), Elements(ElementsOf(Items)) {}

void SyntacticInitArray::AppendTo(std::string& out) const {
    out += '[';
    AppendInnerTo(out);
    out += ']';
}

void SyntacticInitArray::AppendInnerTo(std::string& out) const { AppendJoined(out, Items, ", "); }

SyntacticLeftArrow::SyntacticLeftArrow(SyntacticLocation location, SyntacticTermPtr left, SyntacticTermPtr right)
    : SyntacticTerm(std::move(location), HeightOver({left.get(), right.get()})),
      Left(std::move(left)),
      Right(std::move(right)) {}

void SyntacticLeftArrow::AppendTo(std::string& out) const {
    Append(out, Left);
    out += " <- ";
    Append(out, Right);
}

SyntacticArray::SyntacticArray(SyntacticLocation location, SyntacticTermPtr item,
                               std::shared_ptr<const SyntacticVector> binds)
    : SyntacticTerm(std::move(location), HeightOver({item.get(), binds.get()})),
      Item(std::move(item)),
      Binds(std::move(binds)) {}

// The binds come first and then the item, both in their inner form: a bind of i to 1 .. 3 with the
// item i gives "[i <- 1 .. 3 -> i]".
void SyntacticArray::AppendTo(std::string& out) const {
    out += '[';
    Binds->AppendInnerTo(out);
    out += " -> ";
    Item->AppendInnerTo(out);
    out += ']';
}

SyntacticFunctor::SyntacticFunctor(SyntacticLocation location, SyntacticTermPtr function, SyntacticTermPtr arguments)
    : SyntacticTerm(std::move(location), HeightOver({function.get(), arguments.get()})),
      Function(std::move(function)),
      Arguments(std::move(arguments)) {}

void SyntacticFunctor::AppendTo(std::string& out) const {
    Append(out, Function);
    out += " (";
    // The inner form keeps a SyntacticVector from doubling the parentheses: arguments a and b give
    // "f (a, b)" and not "f ((a, b))".
    Arguments->AppendInnerTo(out);
    out += ')';
}

SyntacticSubscript::SyntacticSubscript(SyntacticLocation location, SyntacticTermPtr term, SyntacticTermPtr index)
    : SyntacticTerm(std::move(location), HeightOver({term.get(), index.get()})),
      Term(std::move(term)),
      Index(std::move(index)) {}

void SyntacticSubscript::AppendTo(std::string& out) const {
    Append(out, Term);
    out += " [";
    Index->AppendInnerTo(out);
    out += ']';
}

namespace {
// Shared by SyntacticIfThenElse and SyntacticSelectBlock; all three terms must be present, as none
// is tested.
void AppendConditional(std::string& out, const SyntacticTermPtr& c, const SyntacticTermPtr& a,
                       const SyntacticTermPtr& b) {
    out += "if ";
    Append(out, c);
    out += " then ";
    Append(out, a);
    out += " else ";
    Append(out, b);
}
}  // namespace

SyntacticIfThenElse::SyntacticIfThenElse(SyntacticLocation location, SyntacticTermPtr condition, SyntacticTermPtr then,
                                         SyntacticTermPtr otherwise)
    : SyntacticTerm(std::move(location), HeightOver({condition.get(), then.get(), otherwise.get()})),
      Condition(std::move(condition)),
      Then(std::move(then)),
      Else(std::move(otherwise)) {}

void SyntacticIfThenElse::AppendTo(std::string& out) const { AppendConditional(out, Condition, Then, Else); }

SyntacticDoAction::SyntacticDoAction(SyntacticLocation location, SyntacticTermPtr action)
    : SyntacticTerm(std::move(location), HeightOver({action.get()})), Action(std::move(action)) {}

void SyntacticDoAction::AppendTo(std::string& out) const {
    out += "do! ";
    Append(out, Action);
}

SyntacticAssignBlock::SyntacticAssignBlock(SyntacticLocation location, std::string attribute, SyntacticTermPtr value)
    : SyntacticTerm(std::move(location), HeightOver({value.get()})),
      Attribute(std::move(attribute)),
      Value(std::move(value)) {}

void SyntacticAssignBlock::AppendTo(std::string& out) const {
    out += "Block.assign (";
    out += Attribute;
    out += " <- ";
    Append(out, Value);
    out += ')';
}

SyntacticSelectBlock::SyntacticSelectBlock(SyntacticLocation location, SyntacticTermPtr condition,
                                           SyntacticTermPtr then, SyntacticTermPtr otherwise)
    : SyntacticTerm(std::move(location), HeightOver({condition.get(), then.get(), otherwise.get()})),
      Condition(std::move(condition)),
      Then(std::move(then)),
      Else(std::move(otherwise)) {}

void SyntacticSelectBlock::AppendTo(std::string& out) const {
    out += "Block.select (";
    AppendConditional(out, Condition, Then, Else);
    out += ')';
}

SyntacticPreemptBlock::SyntacticPreemptBlock(SyntacticLocation location, SyntacticTermPtr facility,
                                             SyntacticTermPtr priorityMode, SyntacticTermPtr removalMode,
                                             SyntacticTermPtr transfer, std::optional<std::string> transferAttribute)
    : SyntacticTerm(std::move(location),
                    HeightOver({facility.get(), priorityMode.get(), removalMode.get(), transfer.get()})),
      Facility(std::move(facility)),
      PriorityMode(std::move(priorityMode)),
      RemovalMode(std::move(removalMode)),
      Transfer(std::move(transfer)),
      TransferAttribute(std::move(transferAttribute)) {}

// The options keep a fixed order and each is written only when given: a facility f with just a
// removal mode m gives "Block.preempt(f, removalMode=m)".
void SyntacticPreemptBlock::AppendTo(std::string& out) const {
    out += "Block.preempt(";
    Append(out, Facility);
    if (PriorityMode) {
        out += ", priorityMode=";
        Append(out, PriorityMode);
    }
    if (RemovalMode) {
        out += ", removalMode=";
        Append(out, RemovalMode);
    }
    if (Transfer) {
        out += ", transfer(";
        Append(out, Transfer);
        out += ')';
    }
    // Continues the transfer option, so it starts without a comma: ", transfer(x) via transact.p".
    if (TransferAttribute) {
        out += " via transact.";
        out += *TransferAttribute;
    }
    out += ')';
}

}  // namespace Terms
}  // namespace Tarnwell::Lang::Syntaxis
