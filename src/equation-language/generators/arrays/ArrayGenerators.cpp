/*
 * Generates the C# for vectors, integer ranges and array comprehensions. Vectors and ranges are
 * stored in fields: a declarator adds them, the initiator creates the arrays and fills them, and
 * the iterator and corrector assign them again. Comprehensions and their indices have no fields
 * here; reading one leads to the element unit's evaluator or to a loop index. Subscripts may
 * arrive in several steps, so evaluators keep the indices received so far and join later ones
 * behind them. SubIndexBound closes the circle by giving the index code the bounds it needs for
 * loops over a comprehension.
 */
#include "equation-language/generators/arrays/ArrayGenerators.h"

#include <string>

#include "equation-language/computations/Invariant.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/codes/GenericCodes.h"
#include "equation-language/generators/evaluators/ScalarConvert.h"
#include "equation-language/generators/evaluators/ScalarKinds.h"
#include "equation-language/generators/indices/IndexCode.h"
#include "equation-language/generators/random/GeneratorGenerators.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Generators {

using Code::Expr;
using Code::TypeRef;
using Evaluators::EvaluatorAs;
using Evaluators::RangeEvaluator;
using Evaluators::ScalarEvaluator;
using Evaluators::SubscriptEvaluator;
using Indices::IndexCode;
using Indices::LoopNest;

namespace {

// Indices already held come first, because they belong to the outer dimensions. Held [i] joined
// with [j, k] gives [i, j, k]; with nothing held the result is [j, k].
std::vector<const Expr*> Joined(const HeldIndexArguments& held, IndexArguments more) {
    std::vector<const Expr*> all;
    if (held) all = *held;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// Copies the expression pointers, so the evaluator doesn't depend on the caller's list staying
// alive. The result is set even for an empty list, which is not the same as having no arguments:
// EvaluatorOf then still takes the overload with arguments.
HeldIndexArguments Hold(IndexArguments arguments) {
    return std::vector<const Expr*>(arguments.begin(), arguments.end());
}

// Reads the unit through its resolved expression, so a unit that was not resolved earlier stops
// generation here. The choice of overload matters, since some expressions, such as an array index,
// have a value only when arguments are given.
CompEvaluatorPtr EvaluatorOf(CodeContext& c, const CompUnit& unit, const HeldIndexArguments& arguments) {
    const CompExprPtr& expr = unit.Resolvent();
    if (!expr) throw InvalidOperationException("A unit read by the model has no resolved expression");
    return arguments ? Computations::GetEvaluator(c, *expr, *arguments) : Computations::GetEvaluator(c, *expr);
}

void Append(StatementList& statements, const StatementList& more) {
    statements.insert(statements.end(), more.begin(), more.end());
}

// ---- vectors

const Types::ArrayType& VectorType(const CompUnit& unit) {
    // The cast of a null type gives null, so a unit without a type fails the same check as one
    // that is not an array.
    const auto* type = dynamic_cast<const Types::ArrayType*>(unit.Signal().Type.get());
    Invariant(type != nullptr && type->Index() != nullptr, "a vector without an index");
    return *type;
}

using Evaluators::ScalarKind;
using Scalar = ScalarKind;

Scalar ScalarOf(const CompType* type) { return Evaluators::ScalarKindOf(type); }

// Takes the kind the value is stored in and the kind the reader wants, in that order; swapping
// them would convert in the wrong direction.
const Expr* Converted(CodeContext& c, const Expr* value, Scalar own, Scalar asked) {
    return Evaluators::ConvertScalar(c.Arena(), value, own, asked);
}

// One element of a stored vector, with all its indices fixed. Each scalar form reads the same
// array element and differs only in the conversion put around it. The unit is held by reference
// and must outlive the evaluator.
class VectorItemEvaluator final : public ScalarEvaluator {
public:
    VectorItemEvaluator(CodeContext& c, const CompUnit& unit, std::vector<const Expr*> arguments)
        : c_(c), unit_(unit), arguments_(std::move(arguments)) {}
    const Expr* EvaluateDouble() const override { return VectorGenerator::EvaluateDouble(c_, arguments_, unit_); }
    const Expr* EvaluateInteger() const override { return VectorGenerator::EvaluateInteger(c_, arguments_, unit_); }
    const Expr* EvaluateBoolean() const override { return VectorGenerator::EvaluateBoolean(c_, arguments_, unit_); }

private:
    CodeContext& c_;
    const CompUnit& unit_;
    std::vector<const Expr*> arguments_;
};

// A vector as a whole has no scalar value; it must be subscripted first. In an arrayed unit the
// held arguments are the outer indices, and the subscript supplies the rest.
class VectorEvaluator final : public SubscriptEvaluator {
public:
    VectorEvaluator(CodeContext& c, const CompUnit& unit) : c_(c), unit_(unit) {}
    VectorEvaluator(CodeContext& c, const CompUnit& unit, HeldIndexArguments arguments)
        : c_(c), unit_(unit), arguments_(std::move(arguments)) {}
    CompEvaluatorPtr EvaluateSubscript(IndexArguments arguments) const override {
        return std::make_shared<VectorItemEvaluator>(c_, unit_, Joined(arguments_, arguments));
    }

private:
    CodeContext& c_;
    const CompUnit& unit_;
    HeldIndexArguments arguments_;
};

const CompUnit& VectorUnit(const Exprs::VectorExpr& expr) {
    Invariant(expr.Unit() != nullptr, "a vector expression without its unit");
    return *expr.Unit();
}

// ---- ranges

struct RangeUnits {
    // The result unit names the fields and decides whether the range is arrayed, while start and
    // last only supply the bound formulas. The members are references, so this is a short-lived
    // view and does not own the units.
    const CompUnit& result;
    const CompUnit& start;
    const CompUnit& last;
};

RangeUnits UnitsOf(const Exprs::RangeExpr& expr) {
    const Descriptors::RangeDescriptor& d = expr.Descriptor();
    return {d.Map(d.Result()), d.Map(d.Start()), d.Map(d.Last())};
}

// Both bounds are named after the result unit and differ only in the prefix. The declarator builds
// the names with the same prefix and suffix; a change in one place alone would make the generated
// code use an undeclared field.
const Expr* BoundField(CodeContext& c, const Exprs::RangeExpr& expr, const char* prefix) {
    Code::CodeArena& a = c.Arena();
    return a.Field(a.This(), UnitName(prefix, UnitsOf(expr).result, "D"));
}

const Expr* BoundElement(CodeContext& c, IndexArguments arguments, const Exprs::RangeExpr& expr, const char* prefix) {
    const CompIndex* space = SpaceIndexOf(UnitsOf(expr).result);
    Invariant(space != nullptr, "an element read of a range that is not arrayed");
    return IndexCode(c.Arena(), *space).ApplyIndex(arguments, BoundField(c, expr, prefix));
}

// Bounds are asked for as integers whatever the scalar type of their formula, to match the Int32
// fields they are assigned to.
const Expr* BoundValue(CodeContext& c, const CompUnit& bound, const HeldIndexArguments& arguments) {
    return EvaluatorAs<ScalarEvaluator>(EvaluatorOf(c, bound, arguments)).EvaluateInteger();
}

// Offers each bound in two forms: the formula, generated anew, or with field set to true the value
// stored by the last bound assignment. The versions without a flag give the formula.
class RangeValueEvaluator final : public RangeEvaluator {
public:
    RangeValueEvaluator(CodeContext& c, const Exprs::RangeExpr& expr) : c_(c), expr_(expr) {}
    RangeValueEvaluator(CodeContext& c, const Exprs::RangeExpr& expr, HeldIndexArguments arguments)
        : c_(c), expr_(expr), arguments_(std::move(arguments)) {}

    const Expr* EvaluateStart() const override {
        // For an arrayed range this is the same code as the field form with false; the plain case
        // goes through the overload below.
        return Indexed() ? BoundValue(c_, UnitsOf(expr_).start, arguments_) : EvaluateStart(false);
    }
    const Expr* EvaluateStart(bool field) const override {
        return Indexed() ? RangeGenerator::GetStartExpression(c_, *arguments_, expr_, field)
                         : RangeGenerator::GetStartExpression(c_, expr_, field);
    }
    const Expr* EvaluateLast() const override {
        return Indexed() ? BoundValue(c_, UnitsOf(expr_).last, arguments_) : EvaluateLast(false);
    }
    const Expr* EvaluateLast(bool field) const override {
        return Indexed() ? RangeGenerator::GetLastExpression(c_, *arguments_, expr_, field)
                         : RangeGenerator::GetLastExpression(c_, expr_, field);
    }

private:
    // Both conditions are needed. A range that is not arrayed can still be read inside the loops
    // of another unit; the arguments it gets there are dropped, because it has a single pair of
    // bounds and no array to index.
    bool Indexed() const { return arguments_ && SpaceIndexOf(UnitsOf(expr_).result) != nullptr; }

    CodeContext& c_;
    const Exprs::RangeExpr& expr_;
    HeldIndexArguments arguments_;
};

// ---- array comprehensions

const CompUnit& ElementUnit(const Descriptors::ArrayDescriptor& d) { return d.Map(d.Element()); }

// Subscripting a comprehension gives the evaluator of its element unit with the indices filled in,
// so no array is stored for the comprehension itself. Held outer indices go in front of the new
// ones.
class ArrayEvaluator final : public SubscriptEvaluator {
public:
    ArrayEvaluator(CodeContext& c, const Exprs::ArrayExpr& expr) : c_(c), expr_(expr) {}
    ArrayEvaluator(CodeContext& c, const Exprs::ArrayExpr& expr, HeldIndexArguments arguments)
        : c_(c), expr_(expr), arguments_(std::move(arguments)) {}
    CompEvaluatorPtr EvaluateSubscript(IndexArguments arguments) const override {
        return EvaluatorOf(c_, ElementUnit(expr_.Descriptor()), Joined(arguments_, arguments));
    }

private:
    CodeContext& c_;
    const Exprs::ArrayExpr& expr_;
    HeldIndexArguments arguments_;
};

// The value of a comprehension's index is the loop variable at that index's position in the
// element unit's space. It is an integer by nature, and the other two forms convert that integer.
class IndexValueEvaluator final : public ScalarEvaluator {
public:
    IndexValueEvaluator(CodeContext& c, const Exprs::ArrayIndexExpr& expr) : c_(c), expr_(expr) {}
    const Expr* EvaluateInteger() const override {
        const CompIndex* index = SpaceIndexOf(ElementUnit(expr_.Descriptor()));
        Invariant(index != nullptr, "an array element without an index");
        return IndexCode(c_.Arena(), *index).EvaluateSubIndex(expr_.Position());
    }
    const Expr* EvaluateDouble() const override {
        return Evaluators::ScalarConvert::ToDouble(c_.Arena(), EvaluateInteger());
    }
    const Expr* EvaluateBoolean() const override {
        return Evaluators::ScalarConvert::ToBoolean(c_.Arena(), EvaluateInteger());
    }

private:
    CodeContext& c_;
    const Exprs::ArrayIndexExpr& expr_;
};

// The bounds of an index's range, asked of the range term anew for every operation.
class IndexRangeEvaluator final : public RangeEvaluator {
public:
    IndexRangeEvaluator(CodeContext& c, const Exprs::ArrayIndexExpr& expr) : c_(c), expr_(expr) {}
    const Expr* EvaluateStart() const override { return Range()->EvaluateStart(); }
    const Expr* EvaluateStart(bool field) const override { return Range()->EvaluateStart(field); }
    const Expr* EvaluateLast() const override { return Range()->EvaluateLast(); }
    const Expr* EvaluateLast(bool field) const override { return Range()->EvaluateLast(field); }

private:
    // Owns the evaluator while one bound is read. The arrow operator returns a plain pointer into
    // the evaluator, and the temporary lives to the end of the calling expression, so the pointer
    // stays valid during the call. Returning the pointer from Range directly would leave it
    // dangling if nothing else held the evaluator.
    struct Held {
        CompEvaluatorPtr evaluator;
        const RangeEvaluator* operator->() const { return &EvaluatorAs<RangeEvaluator>(evaluator); }
    };
    Held Range() const { return {Computations::GetEvaluator(c_, *expr_.Term())}; }

    CodeContext& c_;
    const Exprs::ArrayIndexExpr& expr_;
};

}  // namespace

// ---- VectorGenerator

const Expr* VectorGenerator::GetField(CodeContext& c, const CompUnit& unit) {
    Code::CodeArena& a = c.Arena();
    return a.Field(a.This(), UnitName("var", unit));
}

// Gives the element type of the generated array, which has to agree with the kind that
// EvaluateScalar picks for the assigned values. Both fall back to double.
const TypeRef* VectorGenerator::GetPrototype(CodeContext& c, const CompUnit& unit) {
    switch (ScalarOf(VectorType(unit).Element().get())) {
    case Scalar::Boolean: return c.Arena().Type(TypeNames::Boolean);
    case Scalar::Integer: return c.Arena().Type(TypeNames::Int32);
    case Scalar::Double: break;
    }
    return c.Arena().Type(TypeNames::Double);
}

// Loops over the index of the vector's type, which covers the outer dimensions of an arrayed unit
// as well as the vector's own. One creation therefore serves the complete array.
void VectorGenerator::AddCreatorTo(CodeContext& c, StatementList& statements, CompMethod, const CompUnit& unit) {
    Append(statements, IndexCode(c.Arena(), *VectorType(unit).Index()).LoopCreator(GetField(c, unit), GetPrototype(c, unit)));
}

// The outer dimensions become run-time loops, whereas the vector's own elements are written out
// one by one inside them. A plain vector has no outer indices, so its assignments go directly into
// the given list.
void VectorGenerator::AddEvaluatorTo(CodeContext& c, StatementList& statements, CompMethod method,
                                     const CompUnit& unit, const Terms::VectorTerm& term) {
    const CompIndex* space = SpaceIndexOf(unit);
    if (!space) {
        InnerEvaluator(c, statements, method, unit, term, {});
        return;
    }
    LoopNest nest = IndexCode(c.Arena(), *space).LoopIterator();
    InnerEvaluator(c, nest.Body, method, unit, term, nest.Index);
    nest.AppendTo(c.Arena(), statements);
}

// Writes one assignment for each element of the vector term. In the full index, outer loop
// variables take the leading places and the term's own positions the trailing ones. For rank 3
// with own sizes {2, 3}, place 0 holds outer[0], and places 1 and 2 hold constants. The positions
// run (0,0), (1,0), (0,1), (1,1), (0,2), (1,2), which makes six statements.
void VectorGenerator::InnerEvaluator(CodeContext& c, StatementList& statements, CompMethod, const CompUnit& unit,
                                     const Terms::VectorTerm& term, IndexArguments outer) {
    Code::CodeArena& a = c.Arena();
    const Types::ArrayType& type = VectorType(unit);
    const std::int32_t rank = type.Index()->Rank();
    const std::vector<std::int32_t>& sizes = term.GetRange();
    const std::size_t own = sizes.size();
    const bool spaced = SpaceIndexOf(unit) != nullptr;
    std::vector<const Expr*> index(static_cast<std::size_t>(rank));
    // Fills only the places in front of the vector's own dimensions. With rank 3 and two own
    // dimensions the loop stops after d = 0, even if more outer indices were passed.
    for (std::size_t d = 0; d + own < index.size() && d < outer.size(); ++d) index[d] = outer[d];
    std::vector<std::int32_t> counter(own, 0);
    // The first own dimension varies fastest; every element gets its own statement.
    for (bool more = own > 0; more;) {
        for (std::size_t i = 0; i < own; ++i) index[index.size() - own + i] = a.Int(counter[i]);
        const CompTermPtr item = term.GetItem(counter, 0);
        // The item's formula gets only the outer indices. The vector's own position is already
        // settled by choosing the item, so passing the full index would shift the formula's
        // arguments.
        const CompEvaluatorPtr evaluator =
            spaced ? Computations::GetEvaluator(c, *item, outer) : Computations::GetEvaluator(c, *item);
        statements.push_back(
            a.Assign(EvaluateReference(c, index, unit), EvaluateScalar(*evaluator, type.Element().get())));
        // Advances the counter like an odometer whose first digit moves first. A digit that
        // reaches its size returns to zero and carries into the next: with sizes {2, 3}, {1, 0}
        // becomes {0, 1}. When the last digit also wraps, more stays false and the loop ends.
        more = false;
        for (std::size_t i = 0; i < own; ++i) {
            if (++counter[i] < sizes[i]) {
                more = true;
                break;
            }
            counter[i] = 0;
        }
    }
}

// The arguments must cover the whole rank of the vector's type, outer dimensions included. The
// result serves both as an assignment target and as a value to read.
const Expr* VectorGenerator::EvaluateReference(CodeContext& c, IndexArguments arguments, const CompUnit& unit) {
    return IndexCode(c.Arena(), *VectorType(unit).Index()).ApplyIndex(arguments, GetField(c, unit));
}

const Expr* VectorGenerator::EvaluateDouble(CodeContext& c, IndexArguments arguments, const CompUnit& unit) {
    return Converted(c, EvaluateReference(c, arguments, unit), ScalarOf(VectorType(unit).Element().get()),
                     Scalar::Double);
}

const Expr* VectorGenerator::EvaluateInteger(CodeContext& c, IndexArguments arguments, const CompUnit& unit) {
    return Converted(c, EvaluateReference(c, arguments, unit), ScalarOf(VectorType(unit).Element().get()),
                     Scalar::Integer);
}

const Expr* VectorGenerator::EvaluateBoolean(CodeContext& c, IndexArguments arguments, const CompUnit& unit) {
    return Converted(c, EvaluateReference(c, arguments, unit), ScalarOf(VectorType(unit).Element().get()),
                     Scalar::Boolean);
}

// Asks the item for its value in the vector's element kind, so the assigned expression fits the
// array. An integer item in a double vector is thus requested as a double from the start.
const Expr* VectorGenerator::EvaluateScalar(const CompEvaluator& evaluator, const CompType* itemType) {
    const ScalarEvaluator& scalar = EvaluatorAs<ScalarEvaluator>(evaluator);
    switch (ScalarOf(itemType)) {
    case Scalar::Boolean: return scalar.EvaluateBoolean();
    case Scalar::Integer: return scalar.EvaluateInteger();
    case Scalar::Double: break;
    }
    return scalar.EvaluateDouble();
}

// ---- VectorExpr

CompEvaluatorPtr VectorExprCode::GetEvaluator(CodeContext& c, const Exprs::VectorExpr& expr) {
    return std::make_shared<VectorEvaluator>(c, VectorUnit(expr));
}

CompEvaluatorPtr VectorExprCode::GetEvaluator(CodeContext& c, const Exprs::VectorExpr& expr, IndexArguments arguments) {
    return std::make_shared<VectorEvaluator>(c, VectorUnit(expr), Hold(arguments));
}

void VectorExprCode::AddDeclaratorTo(CodeContext& c, const Exprs::VectorExpr& expr, MemberList& members, CompMethod) {
    const CompUnit& unit = VectorUnit(expr);
    const TypeRef* type = IndexCode(c.Arena(), *VectorType(unit).Index()).ArrayType(VectorGenerator::GetPrototype(c, unit));
    members.push_back(c.Arena().Field(Code::Access::Private, type, UnitName("var", unit)));
}

// Creation has to come before the values, because the assignments index into the new array. The
// later hooks assign only and keep using the array made here.
void VectorExprCode::AddInitiatorTo(CodeContext& c, const Exprs::VectorExpr& expr, StatementList& statements,
                                    CompMethod method) {
    VectorGenerator::AddCreatorTo(c, statements, method, VectorUnit(expr));
    VectorGenerator::AddEvaluatorTo(c, statements, method, VectorUnit(expr), expr.Term());
}

void VectorExprCode::AddIteratorTo(CodeContext& c, const Exprs::VectorExpr& expr, StatementList& statements,
                                   CompMethod method, std::int32_t phase) {
    // A discrete vector is assigned in phase 0 only and keeps that value through the later phases
    // of the step. Any other vector is calculated again in every phase.
    if (phase != 0 && CompType::IsDiscrete(VectorUnit(expr).Signal().Type.get())) return;
    VectorGenerator::AddEvaluatorTo(c, statements, method, VectorUnit(expr), expr.Term());
}

void VectorExprCode::AddCorrectorTo(CodeContext& c, const Exprs::VectorExpr& expr, StatementList& statements,
                                    CompMethod method) {
    VectorGenerator::AddEvaluatorTo(c, statements, method, VectorUnit(expr), expr.Term());
}

void VectorExprCode::AddValidatorTo(CodeContext& c, const Exprs::VectorExpr& expr, StatementList& statements,
                                    CompMethod) {
    const CompUnit& unit = VectorUnit(expr);
    // Only an arrayed unit is checked, and only against its outer space; the vector's own sizes
    // are constants taken from the term.
    if (const CompIndex* space = SpaceIndexOf(unit))
        Append(statements, IndexCode(c.Arena(), *space).ValidateIndex(VectorGenerator::GetField(c, unit)));
}

// ---- RangeGenerator

const Expr* RangeGenerator::GetStartReference(CodeContext& c, const Exprs::RangeExpr& expr) {
    return BoundField(c, expr, "start");
}

const Expr* RangeGenerator::GetLastReference(CodeContext& c, const Exprs::RangeExpr& expr) {
    return BoundField(c, expr, "last");
}

const Expr* RangeGenerator::GetStartReference(CodeContext& c, IndexArguments arguments, const Exprs::RangeExpr& expr) {
    return BoundElement(c, arguments, expr, "start");
}

const Expr* RangeGenerator::GetLastReference(CodeContext& c, IndexArguments arguments, const Exprs::RangeExpr& expr) {
    return BoundElement(c, arguments, expr, "last");
}

// With field set, the code reads the stored bound, so the field must have been assigned before
// that point in the generated method. Otherwise the formula is generated in place with no index
// arguments.
const Expr* RangeGenerator::GetStartExpression(CodeContext& c, const Exprs::RangeExpr& expr, bool field) {
    return field ? GetStartReference(c, expr) : BoundValue(c, UnitsOf(expr).start, std::nullopt);
}

const Expr* RangeGenerator::GetLastExpression(CodeContext& c, const Exprs::RangeExpr& expr, bool field) {
    return field ? GetLastReference(c, expr) : BoundValue(c, UnitsOf(expr).last, std::nullopt);
}

// The arrayed counterpart: the indices select the stored element, or else go into the bound's
// formula. They are copied for the formula, which may be read through evaluators that keep them.
const Expr* RangeGenerator::GetStartExpression(CodeContext& c, IndexArguments arguments, const Exprs::RangeExpr& expr,
                                               bool field) {
    return field ? GetStartReference(c, arguments, expr) : BoundValue(c, UnitsOf(expr).start, Hold(arguments));
}

const Expr* RangeGenerator::GetLastExpression(CodeContext& c, IndexArguments arguments, const Exprs::RangeExpr& expr,
                                              bool field) {
    return field ? GetLastReference(c, arguments, expr) : BoundValue(c, UnitsOf(expr).last, Hold(arguments));
}

// ---- RangeExpr

namespace {

// The bound assignments; create makes the arrays of an arrayed range first.
void AddBounds(CodeContext& c, const Exprs::RangeExpr& expr, StatementList& statements, bool create) {
    Code::CodeArena& a = c.Arena();
    const RangeUnits units = UnitsOf(expr);
    const CompIndex* space = SpaceIndexOf(units.result);
    // A plain range has two scalar fields and nothing to create, so the create flag makes no
    // difference here.
    if (!space) {
        statements.push_back(a.Assign(RangeGenerator::GetStartReference(c, expr), RangeGenerator::GetStartExpression(c, expr, false)));
        statements.push_back(a.Assign(RangeGenerator::GetLastReference(c, expr), RangeGenerator::GetLastExpression(c, expr, false)));
        return;
    }
    const IndexCode code(a, *space);
    const Code::TypeRef* integer = a.Type(TypeNames::Int32);
    const std::vector<const Expr*> fields{RangeGenerator::GetStartReference(c, expr), RangeGenerator::GetLastReference(c, expr)};
    const std::vector<const Code::TypeRef*> types{integer, integer};
    // The initiator form creates both arrays before looping, while the iterator form loops over
    // arrays that already exist. Using the first form in a later hook would replace the arrays at
    // each call.
    LoopNest nest = create ? code.LoopInitiator(fields, types) : code.LoopIterator();
    // Both bounds are assigned in one loop body with the same indices, so each element gets its
    // start and last together.
    nest.Body.push_back(a.Assign(RangeGenerator::GetStartReference(c, nest.Index, expr), BoundValue(c, units.start, nest.Index)));
    nest.Body.push_back(a.Assign(RangeGenerator::GetLastReference(c, nest.Index, expr), BoundValue(c, units.last, nest.Index)));
    nest.AppendTo(a, statements);
}

}  // namespace

CompEvaluatorPtr RangeExprCode::GetEvaluator(CodeContext& c, const Exprs::RangeExpr& expr) {
    return std::make_shared<RangeValueEvaluator>(c, expr);
}

CompEvaluatorPtr RangeExprCode::GetEvaluator(CodeContext& c, const Exprs::RangeExpr& expr, IndexArguments arguments) {
    return std::make_shared<RangeValueEvaluator>(c, expr, Hold(arguments));
}

// Adds two fields of the same type, one for each bound. In an arrayed unit both become arrays over
// the same space, which lets AddBounds fill them in a single loop nest.
void RangeExprCode::AddDeclaratorTo(CodeContext& c, const Exprs::RangeExpr& expr, MemberList& members, CompMethod) {
    Code::CodeArena& a = c.Arena();
    const CompUnit& result = UnitsOf(expr).result;
    const Code::TypeRef* type = a.Type(TypeNames::Int32);
    if (const CompIndex* space = SpaceIndexOf(result)) type = IndexCode(a, *space).ArrayType(type);
    members.push_back(a.Field(Code::Access::Private, type, UnitName("start", result, "D")));
    members.push_back(a.Field(Code::Access::Private, type, UnitName("last", result, "D")));
}

void RangeExprCode::AddInitiatorTo(CodeContext& c, const Exprs::RangeExpr& expr, StatementList& statements, CompMethod) {
    AddBounds(c, expr, statements, true);
}

void RangeExprCode::AddIteratorTo(CodeContext& c, const Exprs::RangeExpr& expr, StatementList& statements, CompMethod,
                                  std::int32_t phase) {
    // Bounds are assigned at the start of a step and stay fixed for its remaining phases, so code
    // that reads the fields sees the same range throughout.
    if (phase == 0) AddBounds(c, expr, statements, false);
}

void RangeExprCode::AddCorrectorTo(CodeContext& c, const Exprs::RangeExpr& expr, StatementList& statements, CompMethod) {
    AddBounds(c, expr, statements, false);
}

void RangeExprCode::AddValidatorTo(CodeContext& c, const Exprs::RangeExpr& expr, StatementList& statements, CompMethod) {
    const CompIndex* space = SpaceIndexOf(UnitsOf(expr).result);
    if (!space) return;
    const IndexCode code(c.Arena(), *space);
    // Each bound has an array of its own, so both are checked against the space.
    Append(statements, code.ValidateIndex(RangeGenerator::GetStartReference(c, expr)));
    Append(statements, code.ValidateIndex(RangeGenerator::GetLastReference(c, expr)));
}

// ---- ArrayExpr and its index units

CompEvaluatorPtr ArrayExprCode::GetEvaluator(CodeContext& c, const Exprs::ArrayExpr& expr) {
    return std::make_shared<ArrayEvaluator>(c, expr);
}

CompEvaluatorPtr ArrayExprCode::GetEvaluator(CodeContext& c, const Exprs::ArrayExpr& expr, IndexArguments arguments) {
    return std::make_shared<ArrayEvaluator>(c, expr, Hold(arguments));
}

// Without loop arguments there is no current position to return, so reading an index outside its
// array fails during generation and not in the generated program.
CompEvaluatorPtr ArrayIndexExprCode::GetEvaluator(CodeContext&, const Exprs::ArrayIndexExpr&) {
    throw InvalidOperationException("An array index has a value only inside the array's loops");
}

// The arguments only show that the read takes place inside loops. The loop variable itself is
// found from the element unit's index and the expression's position, so their values aren't
// needed.
CompEvaluatorPtr ArrayIndexExprCode::GetEvaluator(CodeContext& c, const Exprs::ArrayIndexExpr& expr, IndexArguments) {
    return std::make_shared<IndexValueEvaluator>(c, expr);
}

// Gives the bounds of the range the index runs over and not its current value, so unlike
// GetEvaluator it also works outside the loops.
CompEvaluatorPtr ArrayIndexExprCode::GetInnerEvaluator(CodeContext& c, const Exprs::ArrayIndexExpr& expr) {
    return std::make_shared<IndexRangeEvaluator>(c, expr);
}

}  // namespace Tarnwell::Lang::Computations::Generators

namespace Tarnwell::Lang::Computations::Indices {

// Finds the bounds of dimension k by going from the index to its k-th index unit, then to that
// unit's index expression and its range term. Only a comprehension's sub-index is accepted. An
// out-of-range k makes at() throw, and an index unit whose source is something else fails the
// check below.
const Code::Expr* SubIndexBound(Code::CodeArena& arena, const CompIndex& index, std::int32_t k, bool last) {
    const auto* sub = dynamic_cast<const Descriptors::ArrayDescriptor::LowSpace::SubIndex*>(&index);
    if (!sub) throw InvalidOperationException("An index of this kind has no generated bounds");
    const CompExpr& expr = Generators::ValueSource(*sub->IndexUnits().at(static_cast<std::size_t>(k)));
    const auto* indexExpr = dynamic_cast<const Exprs::ArrayIndexExpr*>(&expr);
    Invariant(indexExpr != nullptr, "an array dimension without its index expression");
    // The context is local, but it is built on the caller's arena, so the returned expression does
    // not depend on the context's lifetime.
    CodeContext context(arena);
    const CompEvaluatorPtr range = Generators::ArrayIndexExprCode::GetInnerEvaluator(context, *indexExpr);
    const auto& bounds = Evaluators::EvaluatorAs<Evaluators::RangeEvaluator>(range);
    // Takes the form without a field flag. For a range expression that is the bound's formula and
    // not its stored field, so the result doesn't rely on the field having been assigned earlier.
    // The range variable keeps the evaluator alive up to this point.
    return last ? bounds.EvaluateLast() : bounds.EvaluateStart();
}

}  // namespace Tarnwell::Lang::Computations::Indices
