// The code of the resource creations: the cell field, its start in Initialize, and the evaluators
// through which blocks and statistics reach the resource.
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/blocks/OperandEvaluators.h"
#include "equation-language/generators/codes/ResourceCodes.h"
#include "equation-language/generators/indices/IndexCode.h"
#include "equation-language/generators/random/GeneratorGenerators.h"
#include "equation-language/generators/resources/ResourceCreationCode.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using namespace Evaluators;
using Kind = ResourceCreationCode::Kind;

// Maps the creation expression's type to its kind at compile time, so callers can branch with if
// constexpr. The last branch takes every other type, so a further creation expression needs a
// branch of its own above it.
template <class X>
constexpr Kind KindOf() {
    if constexpr (std::is_same_v<X, Exprs::CreateQueueExpr>) return Kind::Queue;
    else if constexpr (std::is_same_v<X, Exprs::CreateFacilityExpr>) return Kind::Facility;
    else if constexpr (std::is_same_v<X, Exprs::CreateStorageExpr>) return Kind::Storage;
    else return Kind::MatchChain;
}

// The field's name and index both come from the unit, so nothing can be generated for an
// expression that has none.
const CompUnit& UnitOf(const CompUnit* unit) {
    if (unit == nullptr) throw InvalidOperationException("A resource creation is generated only for its unit");
    return *unit;
}


// The evaluator of a storage's capacity: its capacity unit's expression, at the index when given.
CompEvaluatorPtr CapacityEvaluator(CodeContext& context, const Exprs::CreateStorageExpr& expr,
                                   const HeldIndexArguments& arguments) {
    const CompExprPtr& capacity = expr.CapacityUnit().Resolvent();
    if (!capacity) throw InvalidOperationException("The capacity of " + expr.ToString() + " is not resolved");
    CompEvaluatorPtr evaluator = OperandEvaluator(context, *capacity, arguments);
    // The result is dropped on purpose: the call requires a scalar capacity here, when the
    // evaluator is made, and not only when the capacity is first read.
    EvaluatorAs<ScalarEvaluator>(evaluator);
    return evaluator;
}

// The reference to the cell, or to the element's cell of an arrayed unit at the index arguments;
// Value reads the resource out of it.
class ResourceReference {
public:
    // Index arguments are kept only when the unit itself is arrayed; a plain unit drops them and
    // reads as its single cell. The unused expression parameter gives all the derived evaluators
    // the same constructor call in MakeEvaluator.
    ResourceReference(CodeContext& context, const CompExpr&, const CompUnit& unit, const HeldIndexArguments& arguments)
        : context_(context), unit_(unit), arguments_(SpaceIndexOf(unit) ? arguments : std::nullopt) {}
    const Code::Expr* Reference() const {
        Code::CodeArena& a = context_.Arena();
        const Code::Expr* field = ResourceCreationCode::GetResultField(a, unit_);
        // Without arguments an arrayed unit yields the whole array of cells, and a plain unit its
        // one cell.
        if (!arguments_) return field;
        // The index can be dereferenced without a test, because the constructor leaves arguments_
        // empty when the unit has none.
        return Indices::IndexCode(a, *SpaceIndexOf(unit_)).ApplyIndex(*arguments_, field);
    }

protected:
    // Context and unit are held by reference, so both must outlive the evaluator. The index
    // arguments are a member of its own.
    CodeContext& context_;
    const CompUnit& unit_;
    HeldIndexArguments arguments_;
};

// The private base supplies the constructor and Reference; users of the evaluator see only the
// queue interface.
class QueueRefEvaluator final : public QueueEvaluator, ResourceReference {
public:
    using ResourceReference::ResourceReference;
    const Code::Expr* EvaluateQueueRef() const override { return Reference(); }
};

class MatchChainRefEvaluator final : public MatchChainEvaluator, ResourceReference {
public:
    using ResourceReference::ResourceReference;
    const Code::Expr* EvaluateMatchChainRef() const override { return Reference(); }
};

class FacilityRefEvaluator final : public FacilityEvaluator, ResourceReference {
public:
    using ResourceReference::ResourceReference;
    const Code::Expr* EvaluateFacilityRef() const override { return Reference(); }
    // A facility the model creates starts with one free place.
    const Code::Expr* EvaluateFacilityInitialCount() const override { return context_.Arena().Int(1); }
};

class StorageRefEvaluator final : public StorageEvaluator, ResourceReference {
public:
    // The capacity gets the arguments as they were passed, not the copy that the base may have
    // emptied. A plain storage read with index arguments therefore still hands them to its
    // capacity.
    StorageRefEvaluator(CodeContext& context, const Exprs::CreateStorageExpr& expr, const CompUnit& unit,
                        const HeldIndexArguments& arguments)
        : ResourceReference(context, expr, unit, arguments), capacity_(CapacityEvaluator(context, expr, arguments)) {}
    const Code::Expr* EvaluateStorageRef() const override { return Reference(); }
    const Code::Expr* EvaluateStorageCapacity() const override {
        // The cast repeats the check made in CapacityEvaluator, so it meets an evaluator already
        // known to be scalar. The integer code is requested anew on each call.
        return EvaluatorAs<ScalarEvaluator>(capacity_).EvaluateInteger();
    }

private:
    CompEvaluatorPtr capacity_;
};

// Both GetEvaluator overloads end here. The branch is chosen at compile time, so each expression
// type instantiates only its own evaluator, and the storage evaluator alone receives the concrete
// expression type it needs for the capacity.
template <class X>
CompEvaluatorPtr MakeEvaluator(CodeContext& context, const X& expr, const HeldIndexArguments& arguments) {
    const CompUnit& unit = UnitOf(expr.Unit());
    constexpr Kind kind = KindOf<X>();
    if constexpr (kind == Kind::Queue) return std::make_shared<QueueRefEvaluator>(context, expr, unit, arguments);
    else if constexpr (kind == Kind::Facility)
        return std::make_shared<FacilityRefEvaluator>(context, expr, unit, arguments);
    else if constexpr (kind == Kind::Storage) return std::make_shared<StorageRefEvaluator>(context, expr, unit, arguments);
    else return std::make_shared<MatchChainRefEvaluator>(context, expr, unit, arguments);
}

}  // namespace

// With no arguments, the evaluator of an arrayed unit stands for the array field as a whole.
template <class X>
CompEvaluatorPtr CreateResourceExprCode<X>::GetEvaluator(CodeContext& context, const X& expr) {
    return MakeEvaluator(context, expr, std::nullopt);
}

template <class X>
CompEvaluatorPtr CreateResourceExprCode<X>::GetEvaluator(CodeContext& context, const X& expr,
                                                         IndexArguments arguments) {
    // The evaluator keeps the arguments after this call returns, so they are first put into their
    // held form.
    return MakeEvaluator(context, expr, HoldArguments(arguments));
}

template <class X>
void CreateResourceExprCode<X>::AddDeclaratorTo(CodeContext& context, const X& expr, MemberList& members,
                                                CompMethod) {
    const CompUnit& unit = UnitOf(expr.Unit());
    Code::CodeArena& a = context.Arena();
    const Code::TypeRef* cell = ResourceCreationCode::CellType(a, KindOf<X>());
    // An arrayed unit declares an array of cells under the same field name. The element type is
    // the same cell type that the initiator passes to its loop nest, and the two must agree.
    if (const CompIndex* index = SpaceIndexOf(unit)) cell = Indices::IndexCode(a, *index).ArrayType(cell);
    members.push_back(a.Field(Code::Access::Private, cell, ResourceCreationCode::GetResultName(unit)));
}

// Emits the start of the field. A plain unit gets the three cell statements directly; an arrayed
// unit gets them inside a loop nest, once per element, with field and capacity both taken at the
// nest's index.
template <class X>
void CreateResourceExprCode<X>::AddInitiatorTo(CodeContext& context, const X& expr, StatementList& statements,
                                               CompMethod) {
    const CompUnit& unit = UnitOf(expr.Unit());
    Code::CodeArena& a = context.Arena();
    const Code::Expr* field = ResourceCreationCode::GetResultField(a, unit);
    // Each element's storage is made with the capacity at that element.
    auto capacity = [&](const HeldIndexArguments& at) -> const Code::Expr* {
        // CapacityEvaluator accepts only a storage expression, so this branch must be discarded at
        // compile time for the other kinds. They pass null, which Creation ignores for them.
        if constexpr (KindOf<X>() == Kind::Storage)
            return EvaluatorAs<ScalarEvaluator>(CapacityEvaluator(context, expr, at)).EvaluateInteger();
        else return nullptr;
    };
    const CompIndex* index = SpaceIndexOf(unit);
    if (index == nullptr) {
        // No index position exists here, so the capacity is evaluated without arguments.
        ResourceCreationCode::InnerInitiator(a, statements, unit, KindOf<X>(), field, capacity(std::nullopt));
        return;
    }
    const Indices::IndexCode code(a, *index);
    Indices::LoopNest nest = code.LoopInitiator(field, ResourceCreationCode::CellType(a, KindOf<X>()));
    // The cell statements go into the loop body, so each pass declares its own entityRef local and
    // its lambda captures that pass's cell. A local shared by the passes would not keep the cells
    // apart.
    ResourceCreationCode::InnerInitiator(a, nest.Body, unit, KindOf<X>(), code.ApplyIndex(nest.Index, field),
                                         capacity(nest.Index));
    // The nest is appended only after its body has been filled.
    nest.AppendTo(a, statements);
}

template <class X>
void CreateResourceExprCode<X>::AddValidatorTo(CodeContext& context, const X& expr, StatementList& statements,
                                               CompMethod) {
    const CompUnit& unit = UnitOf(expr.Unit());
    const CompIndex* index = SpaceIndexOf(unit);
    // Only an arrayed unit has an index to validate; a plain one adds no statements.
    if (index == nullptr) return;
    Code::CodeArena& a = context.Arena();
    for (const Code::Stmt* s : Indices::IndexCode(a, *index).ValidateIndex(ResourceCreationCode::GetResultField(a, unit)))
        statements.push_back(s);
}

// The member templates are defined in this source and not in a header, so each creation expression
// has to be instantiated here for other sources to link against it.
template struct CreateResourceExprCode<Exprs::CreateQueueExpr>;
template struct CreateResourceExprCode<Exprs::CreateFacilityExpr>;
template struct CreateResourceExprCode<Exprs::CreateStorageExpr>;
template struct CreateResourceExprCode<Exprs::CreateMatchChainExpr>;

}  // namespace Tarnwell::Lang::Computations::Generators
