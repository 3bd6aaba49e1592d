/*
 * Generates the fields and statements of units backed by random generators or by an adapter's
 * expressions. GeneratorGenerator stores a generator and its latest value, GeneratorBlockGenerator
 * stores the generator alone and takes a value wherever the unit is evaluated, and
 * EntityPropertyDynamicsGenerator stores a value that its adapter computes. Declarators add the
 * fields, initiators create arrays and give first values, iterators run in phase 0, and validators
 * check array lengths. The shared helpers hide whether a unit is scalar or arrayed: the same
 * per-element code is emitted once or placed in a loop nest over the index.
 */
#include "equation-language/generators/random/GeneratorGenerators.h"

#include "equation-language/computations/Invariant.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/evaluators/ScalarKinds.h"
#include "equation-language/generators/indices/IndexCode.h"
#include "model/events/NotSupportedException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Generators {

using Code::Expr;
using Code::TypeRef;
using Evaluators::EvaluatorAs;
using Evaluators::RandomEvaluator;
using Evaluators::ScalarEvaluator;
using Indices::IndexCode;
using Indices::LoopNest;

// A null result marks a scalar unit, and the helpers below branch on it. A unit without a space is
// a broken invariant, not a scalar.
const CompIndex* SpaceIndexOf(const CompUnit& unit) {
    CompSpace* space = unit.Space();
    Invariant(space != nullptr, "a unit without a space");
    return space->Index();
}

namespace {

const Expr* FieldOf(CodeContext& c, const char* prefix, const CompUnit& unit) {
    Code::CodeArena& a = c.Arena();
    // The name comes from UnitName with the same prefix and unit as in Declare, so that references
    // match the declared member. A change to one must be made in the other.
    return a.Field(a.This(), UnitName(prefix, unit));
}

// The field itself (scalar unit) or its element at the arguments (arrayed unit).
const Expr* Element(CodeContext& c, const Expr* field, const CompUnit& unit, IndexArguments index) {
    const CompIndex* space = SpaceIndexOf(unit);
    // The index is ignored for a scalar unit, which lets the initiators and iterators call this
    // without telling the two cases apart.
    if (!space) return field;
    return IndexCode(c.Arena(), *space).ApplyIndex(index, field);
}

const Expr* ScalarField(CodeContext& c, const char* prefix, const CompUnit& unit) {
    // Reading an arrayed unit without arguments would yield the whole nested array where one
    // element is expected, so it is stopped here. ArrayedField holds the opposite condition.
    Invariant(SpaceIndexOf(unit) == nullptr, "a whole field read of an arrayed unit");
    return FieldOf(c, prefix, unit);
}

const Expr* ArrayedField(CodeContext& c, const char* prefix, IndexArguments arguments, const CompUnit& unit) {
    const CompIndex* space = SpaceIndexOf(unit);
    Invariant(space != nullptr, "an element read of a unit that is not arrayed");
    return IndexCode(c.Arena(), *space).ApplyIndex(arguments, FieldOf(c, prefix, unit));
}

const TypeRef* FieldType(CodeContext& c, const CompUnit& unit, const TypeRef* element) {
    const CompIndex* space = SpaceIndexOf(unit);
    // An arrayed unit gets one array layer per dimension: double over an index of rank 2 becomes
    // double[][].
    return space ? IndexCode(c.Arena(), *space).ArrayType(element) : element;
}

void Declare(CodeContext& c, MemberList& members, const char* prefix, const CompUnit& unit, const TypeRef* element) {
    members.push_back(c.Arena().Field(Code::Access::Private, FieldType(c, unit, element), UnitName(prefix, unit)));
}

// The initial companion that gives the unit its generator and value, if it has one of its own.
const CompUnit* CompanionOf(const CompUnit& unit) {
    const CompUnit* companion = unit.InitialField();
    // A unit that is its own initial field counts as having no companion. Otherwise its initiator
    // would read the unit's own resolvent instead of creating a generator.
    return companion && companion != &unit ? companion : nullptr;
}

CompEvaluatorPtr CompanionEvaluator(CodeContext& c, const CompUnit& companion, IndexArguments index) {
    const CompExprPtr& expr = companion.Resolvent();
    // The companion's value can only be generated from its resolved expression, so resolution has
    // to come before the initiator is generated.
    if (!expr) throw InvalidOperationException("An initial companion without a resolved expression");
    // An empty index is what PerElement passes for a scalar unit, and it selects the overload
    // without arguments.
    return index.empty() ? Computations::GetEvaluator(c, *expr) : Computations::GetEvaluator(c, *expr, index);
}

// Runs inner per element: directly for a scalar unit, else in the body of the index's loop nest.
template <class Inner>
void PerElement(CodeContext& c, StatementList& statements, const LoopNest* created, const CompUnit& unit,
                Inner inner) {
    const CompIndex* space = SpaceIndexOf(unit);
    if (!space) {
        // A scalar unit gets its statements directly in the caller's list, with no loop and an
        // empty index.
        inner(statements, IndexArguments{});
        return;
    }
    // An initiator passes a nest that also creates the arrays; without one, a plain nest visits
    // the elements that already exist. The nest is copied because its Body is about to be filled.
    LoopNest nest = created ? *created : IndexCode(c.Arena(), *space).LoopIterator();
    // Inner has to fill Body before AppendTo runs, since the loop nodes are made there from what
    // Body then holds. Statements added to Body afterwards would not reach the generated code.
    inner(nest.Body, IndexArguments(nest.Index));
    nest.AppendTo(c.Arena(), statements);
}

template <class Inner>
void PerCreatedElement(CodeContext& c, StatementList& statements, const CompUnit& unit,
                       const std::vector<const Expr*>& fields, const std::vector<const TypeRef*>& types, Inner inner) {
    const CompIndex* space = SpaceIndexOf(unit);
    // A scalar field needs no array creation, and there is no index to build a nest from.
    if (!space) {
        inner(statements, IndexArguments{});
        return;
    }
    // One nest creates and visits all the fields together. Fields and types are paired by
    // position, and LoopInitiator requires lists of equal length.
    const LoopNest nest = IndexCode(c.Arena(), *space).LoopInitiator(fields, types);
    PerElement(c, statements, &nest, unit, inner);
}

void Validate(CodeContext& c, StatementList& statements, const CompUnit& unit, const std::vector<const Expr*>& fields) {
    const CompIndex* space = SpaceIndexOf(unit);
    // A scalar field has no length that could differ from the index, so no check is emitted.
    if (!space) return;
    const StatementList checks = IndexCode(c.Arena(), *space).ValidateIndex(fields);
    statements.insert(statements.end(), checks.begin(), checks.end());
}

}  // namespace

// ---- GeneratorGenerator

const Expr* GeneratorGenerator::EvaluateDouble(CodeContext& c, const CompUnit& unit) {
    // Reads the stored value, so several references between two iterations see the same number.
    return ScalarField(c, "var", unit);
}

const Expr* GeneratorGenerator::EvaluateDouble(CodeContext& c, IndexArguments arguments, const CompUnit& unit) {
    return ArrayedField(c, "var", arguments, unit);
}

const Expr* GeneratorGenerator::EvaluateRandomizer(CodeContext& c, const CompUnit& unit) {
    // Refers to the generator object itself and takes no new value from it, so the unit's stored
    // value is unaffected.
    return ScalarField(c, "gen", unit);
}

const Expr* GeneratorGenerator::EvaluateRandomizer(CodeContext& c, IndexArguments arguments, const CompUnit& unit) {
    return ArrayedField(c, "gen", arguments, unit);
}

void GeneratorGenerator::AddDeclaratorTo(CodeContext& c, MemberList& members, CompMethod, const CompUnit& unit,
                                         const Adapter& adapter) {
    // Both fields get the shape of the unit's index, which allows one loop nest to serve them
    // together.
    Declare(c, members, "gen", unit, adapter.TypeGenerator());
    Declare(c, members, "var", unit, c.Arena().Type(Generators::TypeNames::Double));
}

std::vector<const Expr*> GeneratorGenerator::GetFields(CodeContext& c, const CompUnit& unit) {
    // The order, value first and generator second, must match GetPrototypes. If only one list were
    // reordered, the arrays would be created with each other's element type.
    return {FieldOf(c, "var", unit), FieldOf(c, "gen", unit)};
}

std::vector<const TypeRef*> GeneratorGenerator::GetPrototypes(CodeContext& c, const Adapter& adapter) {
    return {c.Arena().Type(Generators::TypeNames::Double), adapter.TypeGenerator()};
}

void GeneratorGenerator::InnerInitiator(CodeContext& c, StatementList& statements, const CompUnit& unit,
                                        const Adapter& adapter, IndexArguments index) {
    Code::CodeArena& a = c.Arena();
    // The left sides of the assignments below: the fields themselves for a scalar unit, else their
    // elements at the loop variables.
    const Expr* generator = Element(c, FieldOf(c, "gen", unit), unit, index);
    const Expr* value = Element(c, FieldOf(c, "var", unit), unit, index);
    if (const CompUnit* companion = CompanionOf(unit)) {
        // With a companion, both generator and value are taken from its expression and the adapter
        // creates nothing. The companion is evaluated at the same index, so each element starts
        // from its counterpart.
        statements.push_back(a.Assign(
            generator, EvaluatorAs<RandomEvaluator>(CompanionEvaluator(c, *companion, index)).EvaluateRandomizer()));
        statements.push_back(
            a.Assign(value, EvaluatorAs<ScalarEvaluator>(CompanionEvaluator(c, *companion, index)).EvaluateDouble()));
        return;
    }
    // The generator is assigned ahead of the first value, and both are set here so that the unit
    // can be read before an iterator has run.
    statements.push_back(a.Assign(generator, adapter.CreateGenerator()));
    statements.push_back(a.Assign(value, adapter.NextGenerator()));
}

void GeneratorGenerator::InnerIterator(CodeContext& c, StatementList& statements, const CompUnit& unit,
                                       const Adapter& adapter, IndexArguments index) {
    // Only the value is replaced; the generator assigned by the initiator stays in its field from
    // one iteration to the next.
    statements.push_back(c.Arena().Assign(Element(c, FieldOf(c, "var", unit), unit, index), adapter.NextGenerator()));
}

void GeneratorGenerator::AddInitiatorTo(CodeContext& c, StatementList& statements, CompMethod, const CompUnit& unit,
                                        const Adapter& adapter) {
    // PerCreatedElement decides where body points, either the caller's statements or the innermost
    // loop, and supplies the matching index.
    PerCreatedElement(c, statements, unit, GetFields(c, unit), GetPrototypes(c, adapter),
                      [&](StatementList& body, IndexArguments index) { InnerInitiator(c, body, unit, adapter, index); });
}

void GeneratorGenerator::AddIteratorTo(CodeContext& c, StatementList& statements, CompMethod, std::int32_t phase,
                                       const CompUnit& unit, const Adapter& adapter) {
    // Other phases emit nothing, so a step made of several phases still replaces the value once.
    if (phase != 0) return;
    PerElement(c, statements, nullptr, unit,
               [&](StatementList& body, IndexArguments index) { InnerIterator(c, body, unit, adapter, index); });
}

void GeneratorGenerator::AddCorrectorTo(CodeContext&, StatementList&, CompMethod, const CompUnit&) {
    throw NotSupportedException();
}

void GeneratorGenerator::InnerValidator(CodeContext& c, StatementList& statements, CompMethod, const CompUnit& unit) {
    // Covers the value array and the generator array alike, as both are indexed by the same loops.
    Validate(c, statements, unit, GetFields(c, unit));
}

// ---- GeneratorBlockGenerator

namespace {

using Evaluators::ScalarKind;

// Converts from the scalar kind of the unit's signal type to the kind the caller asked for. An
// integer unit read through EvaluateDouble, for example, goes from Integer to Double.
const Expr* Convert(CodeContext& c, const CompUnit& unit, const Expr* drawn, ScalarKind asked) {
    return Evaluators::ConvertScalar(c.Arena(), drawn, Evaluators::ScalarKindOf(unit.Signal().Type.get()), asked);
}

}  // namespace

const Expr* GeneratorBlockGenerator::EvaluateDouble(CodeContext& c, const CompUnit& unit, const Adapter& adapter) {
    // There is no stored value: each reference puts its own NextGenerator expression into the
    // generated code, so two references to the unit can give different numbers.
    // GeneratorGenerator, by contrast, reads a field.
    return Convert(c, unit, adapter.NextGenerator(), ScalarKind::Double);
}

const Expr* GeneratorBlockGenerator::EvaluateInteger(CodeContext& c, const CompUnit& unit, const Adapter& adapter) {
    return Convert(c, unit, adapter.NextGenerator(), ScalarKind::Integer);
}

const Expr* GeneratorBlockGenerator::EvaluateBoolean(CodeContext& c, const CompUnit& unit, const Adapter& adapter) {
    return Convert(c, unit, adapter.NextGenerator(), ScalarKind::Boolean);
}

const Expr* GeneratorBlockGenerator::EvaluateRandomizer(CodeContext& c, const CompUnit& unit) {
    return ScalarField(c, "gen", unit);
}

const Expr* GeneratorBlockGenerator::EvaluateRandomizer(CodeContext& c, IndexArguments arguments,
                                                        const CompUnit& unit) {
    return ArrayedField(c, "gen", arguments, unit);
}

void GeneratorBlockGenerator::AddDeclaratorTo(CodeContext& c, MemberList& members, CompMethod, const CompUnit& unit,
                                              const Adapter& adapter) {
    // Only the generator is declared, since values are taken at the point of use.
    Declare(c, members, "gen", unit, adapter.TypeGenerator());
}

std::vector<const Expr*> GeneratorBlockGenerator::GetFields(CodeContext& c, const CompUnit& unit) {
    return {FieldOf(c, "gen", unit)};
}

void GeneratorBlockGenerator::InnerInitiator(CodeContext& c, StatementList& statements, const CompUnit& unit,
                                             const Adapter& adapter, IndexArguments index) {
    const Expr* generator = Element(c, FieldOf(c, "gen", unit), unit, index);
    const CompUnit* companion = CompanionOf(unit);
    // One assignment is enough, as there is no value field to fill. The companion, if there is
    // one, takes precedence over creating a new generator.
    statements.push_back(c.Arena().Assign(
        generator, companion ? EvaluatorAs<RandomEvaluator>(CompanionEvaluator(c, *companion, index)).EvaluateRandomizer()
                             : adapter.CreateGenerator()));
}

void GeneratorBlockGenerator::AddInitiatorTo(CodeContext& c, StatementList& statements, CompMethod,
                                             const CompUnit& unit, const Adapter& adapter) {
    // The single type here pairs with the single field from GetFields; a field added there needs
    // its type added here at the same position.
    PerCreatedElement(c, statements, unit, GetFields(c, unit), {adapter.TypeGenerator()},
                      [&](StatementList& body, IndexArguments index) { InnerInitiator(c, body, unit, adapter, index); });
}

void GeneratorBlockGenerator::AddIteratorTo(CodeContext& c, StatementList& statements, CompMethod, std::int32_t phase,
                                            const CompUnit& unit, const Adapter&) {
    // Kept as it is: the loops visit every element and do nothing there.
    if (phase != 0 || !SpaceIndexOf(unit)) return;
    PerElement(c, statements, nullptr, unit, [](StatementList&, IndexArguments) {});
}

void GeneratorBlockGenerator::AddCorrectorTo(CodeContext&, StatementList&, CompMethod, const CompUnit&) {
    throw NotSupportedException();
}

void GeneratorBlockGenerator::InnerValidator(CodeContext& c, StatementList& statements, CompMethod,
                                             const CompUnit& unit) {
    Validate(c, statements, unit, GetFields(c, unit));
}

// ---- EntityPropertyDynamicsGenerator

const Expr* EntityPropertyDynamicsGenerator::GetReference(CodeContext& c, const CompUnit& unit) {
    // Names the whole field, which for an arrayed unit is the nested array. Creation and
    // validation need this form, while assignments go through EvaluateReference.
    return FieldOf(c, "var", unit);
}

const Expr* EntityPropertyDynamicsGenerator::EvaluateReference(CodeContext& c, const CompUnit& unit) {
    const CompIndex* space = SpaceIndexOf(unit);
    if (!space) return GetReference(c, unit);
    // Uses the current loop variables instead of passed arguments, so the result is meaningful
    // only inside loops over this unit's index. Those loops name their variables by dimension in
    // the same way.
    return IndexCode(c.Arena(), *space).ApplyIndexTo(GetReference(c, unit));
}

void EntityPropertyDynamicsGenerator::AddDeclaratorTo(CodeContext& c, MemberList& members, CompMethod,
                                                      const CompUnit& unit, const Adapter& adapter) {
    Declare(c, members, "var", unit, adapter.GetTypeReference());
}

void EntityPropertyDynamicsGenerator::InnerInitiator(CodeContext& c, StatementList& statements, const CompUnit& unit,
                                                     const Adapter& adapter) {
    // The adapter's initial expression is used only here; from the first iteration on,
    // InnerIterator overwrites the element with EvaluateExpression.
    statements.push_back(c.Arena().Assign(EvaluateReference(c, unit), adapter.GetInitialExpresson()));
}

void EntityPropertyDynamicsGenerator::InnerIterator(CodeContext& c, StatementList& statements, const CompUnit& unit,
                                                    const Adapter& adapter) {
    statements.push_back(c.Arena().Assign(EvaluateReference(c, unit), adapter.EvaluateExpression()));
}

void EntityPropertyDynamicsGenerator::AddInitiatorTo(CodeContext& c, StatementList& statements, CompMethod,
                                                     const CompUnit& unit, const Adapter& adapter) {
    // The index handed to the lambda is dropped because EvaluateReference works out the loop
    // variables itself.
    PerCreatedElement(c, statements, unit, {GetReference(c, unit)}, {adapter.GetTypeReference()},
                      [&](StatementList& body, IndexArguments) { InnerInitiator(c, body, unit, adapter); });
}

void EntityPropertyDynamicsGenerator::AddIteratorTo(CodeContext& c, StatementList& statements, CompMethod,
                                                    std::int32_t phase, const CompUnit& unit, const Adapter& adapter) {
    // As with the generators above, the new value is assigned in phase 0 alone.
    if (phase != 0) return;
    PerElement(c, statements, nullptr, unit,
               [&](StatementList& body, IndexArguments) { InnerIterator(c, body, unit, adapter); });
}

void EntityPropertyDynamicsGenerator::AddCorrectorTo(CodeContext&, StatementList&, CompMethod, const CompUnit&) {
    throw NotSupportedException();
}

void EntityPropertyDynamicsGenerator::InnerValidator(CodeContext& c, StatementList& statements, CompMethod,
                                                     const CompUnit& unit, const Adapter&) {
    // The field reference is passed without an index, because ValidateIndex adds the accesses to
    // the inner arrays itself.
    Validate(c, statements, unit, {GetReference(c, unit)});
}

}  // namespace Tarnwell::Lang::Computations::Generators
