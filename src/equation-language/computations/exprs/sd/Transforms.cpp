// Flow transforms: the descriptor with its space, the result's expression, the transform term
// and the flow terms.
#include "TransformDescriptor.h"
#include "TransformExpr.h"
#include "Simulation.Quendel/Computation.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/sd/FlowTerm.h"
#include "equation-language/computations/terms/sd/TransformTerm.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "model/events/NotSupportedException.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations {

namespace {

void Require(bool holds) {
    if (!holds) ThrowInvalidState();
}

// The unit whose initial unit u is, or u itself.
CompUnit& OwnerOf(CompUnit& u) { return u.IsInitialUnit() && u.InitialOwner() ? *u.InitialOwner() : u; }

// Only ever incremented, so names such as (transform-0) and (transform-1) do not repeat. It is a
// plain integer, which relies on the descriptors staying on one thread.
std::int64_t transformSpaces = 0;

}  // namespace

namespace Descriptors {

// ---- TransformDescriptor

std::int64_t TransformDescriptor::Counter() { return transformSpaces; }

// Builds the space, then the descriptor over its three units, and only then sets expressions. The
// descriptor must reach the space before that, since Operate does nothing while the space has
// none. The recipient gets no expression here; Operate supplies it once the argument is resolved.
std::shared_ptr<TransformDescriptor> TransformDescriptor::From(CompUnit& unit, CompTransformPtr transform,
                                                               const CompTermPtr& argument, bool initial) {
    // The transform is copied into the space here and moved into the descriptor in the next
    // statement, so the two must keep this order.
    auto* space = unit.System()->MakeSpace<SubSpace>(*unit.Space(), "(transform-" + NumberText::ToString(transformSpaces++) + ")",
                                                     transform);
    auto d = std::make_shared<TransformDescriptor>(std::move(transform), space->Argument(), space->Recipient(),
                                                   space->Result(), initial, nullptr);
    space->SetDescriptor(d);
    // A null argument stays null rather than becoming an InitTerm around nothing, and SetExpr then
    // clears the argument unit.
    CompTermPtr a = initial && argument ? Terms::InitTerm::Make(argument) : argument;
    d->SetExpr(d->Argument(), a ? Exprs::TermExpr::Make(nullptr, std::move(a)) : nullptr);
    d->SetExpr(d->Result(), Exprs::TransformExpr::Make(d->Map(d->Recipient()), d));
    return d;
}

TransformDescriptor::TransformDescriptor(CompTransformPtr transform, CompUnit& argument, CompUnit& recipient,
                                         CompUnit& result, bool initial, const TransformDescriptor* principal)
    : transform_(std::move(transform)), argument_(&argument), recipient_(&recipient), result_(&result),
      initialMode_(initial), principal_(principal) {}

const TransformDescriptor& TransformDescriptor::Initial() const { return *InitialPtr(); }

// Needs a descriptor owned by a shared_ptr, as From makes it. The twin is cached and owned by this
// descriptor, while its principal is a plain pointer back; an owning one would form a cycle that
// is never freed.
std::shared_ptr<const TransformDescriptor> TransformDescriptor::InitialPtr() const {
    if (initialMode_) return shared_from_this();
    if (!initial_)
        initial_ = std::make_shared<const TransformDescriptor>(transform_, *argument_->Initial(), *recipient_->Initial(),
                                                               *result_->Initial(), true, this);
    return initial_;
}

CompUnit& TransformDescriptor::Map(CompUnit& unit) const { return initialMode_ ? *unit.Initial() : unit; }

// A null expression clears the unit in both modes, without asking for its initial unit.
void TransformDescriptor::SetExpr(CompUnit& unit, const CompExprPtr& e) const {
    if (initialMode_) unit.SetRawExpr(e ? Exprs::ReferenceExpr::Make(*unit.Initial(), e) : nullptr);
    else unit.SetRawExpr(e);
}

CompTermPtr TransformDescriptor::ToTerm(CompUnit& unit) const {
    const CompExprPtr& e = Map(unit).Resolvent();
    return e ? e->ToTerm() : nullptr;
}

// With an argument a, the normal mode gives transform(a) and the initial mode
// init(transform(constant(a))).
CompTermPtr TransformDescriptor::ToTerm() const {
    if (initialMode_)
        return Terms::InitTerm::Make(Terms::TransformTerm::Make(transform_, Terms::ConstantTerm::Make(ToTerm(*argument_))));
    return Terms::TransformTerm::Make(transform_, ToTerm(*argument_));
}

// ---- its space

TransformDescriptor::SubSpace::SubSpace(CompSpace& parent, std::string name, CompTransformPtr transform)
    : TransformSpace(parent, std::move(name)), transform_(std::move(transform)) {}

// Allocates the hidden unit on first request and returns the same one afterwards. Until then the
// slot is null, so the handlers below compare against the slot and do not create a unit just by
// being notified.
CompUnit& TransformDescriptor::SubSpace::Take(CompUnit*& slot, const char* name) {
    if (!slot) slot = HiddenUnits().Allocate(name);
    return *slot;
}

CompUnit& TransformDescriptor::SubSpace::Argument() { return Take(argument_, "(arg)"); }
CompUnit& TransformDescriptor::SubSpace::Recipient() { return Take(recipient_, "(recipient)"); }
CompUnit& TransformDescriptor::SubSpace::Result() { return Take(result_, "(result)"); }

// Only the argument counts. Reacting to the recipient as well would let Operate trigger itself,
// because it changes the recipient's expression.
void TransformDescriptor::SubSpace::OnUnitSignalChanged(CompUnit& u) {
    TransformSpace::OnUnitSignalChanged(u);
    if (&u == argument_) Calibrate();
}

void TransformDescriptor::SubSpace::OnUnitTraced(CompUnit& u) {
    TransformSpace::OnUnitTraced(u);
    if (&u == argument_) Calibrate();
}

void TransformDescriptor::SubSpace::OnUnitUntraced(CompUnit& u) {
    TransformSpace::OnUnitUntraced(u);
    if (&u == argument_) Calibrate();
}

// The operation keeps a plain pointer to this space, so the space must outlive it. Several pending
// calibrations do no harm: each one works from the argument's state at the time it runs.
void TransformDescriptor::SubSpace::Calibrate() {
    CallOperationStarted();
    CallOperationCreated(std::make_shared<SubOperation>(*this));
    CallOperationCompleted();
}

// The early return leaves the recipient as it is. An argument that exists but is unresolved, or
// whose signal the transform turns into no term, falls through to the end instead and clears the
// recipient.
void TransformDescriptor::SubSpace::Operate() {
    if (!argument_ || !argument_->IsCreated() || !descriptor_) return;
    CompUnit& recipient = Recipient();
    if (argument_->IsResolved()) {
        const CompSignal& s = argument_->Signal();
        if (CompTermPtr t = transform_->Transform(s.Type, s.Dimension, argument_)) {
            // Goes through the descriptor so that in initial mode the formula lands in the
            // recipient's initial unit.
            descriptor_->SetExpr(recipient, Exprs::TermExpr::Make(nullptr, std::move(t)));
            return;
        }
    }
    // Removes a formula derived from an earlier signal. No descriptor is needed for this, since
    // clearing is the same in both modes.
    recipient.SetRawExpr(nullptr);
}

}  // namespace Descriptors

// ---- TransformExpr

namespace Exprs {

// The recipient has no formula until Operate has seen a resolved argument, so it cannot lead the
// graph to the argument by itself; the child link does that.
CompExprPtr TransformExpr::GetResolvent(CompUnit& u) const {
    const Descriptors::TransformDescriptor& d = *descriptor_;
    Require(&u == &d.Map(d.Result()));
    u.Inputs().Add(d.Map(d.Recipient()));
    // In initial mode the mapped argument is an initial unit, and OwnerOf leads back from it to
    // the unit that owns it.
    u.Children().Add(OwnerOf(d.Map(d.Argument())));
    return Self();
}

// Switches to the twin, which is this same descriptor when it is already in initial mode. The
// recipient is fetched before the twin is moved into the new expression.
CompExprPtr TransformExpr::GetInitial(CompUnit& u) const {
    std::shared_ptr<const Descriptors::TransformDescriptor> twin = descriptor_->InitialPtr();
    Require(&u == &twin->Map(twin->Result()));
    CompUnit& recipient = twin->Map(twin->Recipient());
    u.Inputs().Add(recipient);
    return Make(recipient, std::move(twin));
}

CompTermPtr TransformExpr::ToTerm() const { return descriptor_->ToTerm(); }

}  // namespace Exprs

// ---- TransformTerm and the flow terms

namespace Terms {

// Each call creates a new transform space, so resolving the same term twice gives two sets of
// hidden units. The term itself shrinks to a reference to the result.
CompTermPtr TransformTerm::GetResolvent(CompUnit& u) const {
    auto d = Descriptors::TransformDescriptor::From(u, transform_, argument_, false);
    CompUnit& target = d->Result();
    u.Inputs().Add(target);
    return ReferenceTerm::Make(target);
}

CompTermPtr TransformTerm::GetInitial(CompUnit& u) const {
    auto d = Descriptors::TransformDescriptor::From(u, transform_, argument_, true);
    // In initial mode From has put the TransformExpr on the result's initial unit, so that unit is
    // the target.
    CompUnit& target = *d->Result().Initial();
    u.Inputs().Add(target);
    return ReferenceTerm::Make(target);
}

namespace {
// Left undefined on purpose for the compiler: a flow kind without a name below fails to compile.
template <typename Kind>
struct Flow;
template <>
struct Flow<LeakageFlow> {
    static constexpr const char* Name = "leakflow";
};
template <>
struct Flow<MaxInflow> {
    static constexpr const char* Name = "maxinflow";
};
template <>
struct Flow<Outflow> {
    static constexpr const char* Name = "outflow";
};
template <>
struct Flow<Overflow> {
    static constexpr const char* Name = "overflow";
};
}  // namespace

// The flow reads its unit directly, so the unit is registered as an input of u besides whatever
// the argument brings in.
template <typename Kind>
CompTermPtr FlowTerm<Kind>::GetResolvent(CompUnit& u) const {
    u.Inputs().Add(*unit_);
    return Make(ResolventOf(argument_, u), *unit_);
}

template <typename Kind>
CompTermPtr FlowTerm<Kind>::GetInitial(CompUnit& u) const {
    CompUnit& initial = *unit_->Initial();
    u.Inputs().Add(initial);
    return Make(InitialOf(argument_, u), initial);
}

// Flows are defined on conveyors only. A missing type fails the cast like a wrong one and gives
// the error signal.
template <typename Kind>
CompSignal FlowTerm<Kind>::GetSignal() const {
    const bool conveyor = dynamic_cast<const Types::ConveyerType*>(TypeOf(argument_).get()) != nullptr;
    return conveyor ? CompSignal{CompType::DiscreteScalar(), CompDimension::Undefined()} : CompSignal::Error();
}

template <typename Kind>
CompTranslation FlowTerm<Kind>::GetTranslation(const CompTranslationMap&) const {
    throw NotSupportedException();
}

// A leakage flow over an argument written c prints as "leakflow (c)".
template <typename Kind>
std::string FlowTerm<Kind>::ToString() const {
    return Cat({Flow<Kind>::Name, " (", TextOf(argument_), ")"});
}

// FlowTerm's members are defined in this source file, so a new kind needs a line here besides its
// Flow name.
template class FlowTerm<LeakageFlow>;
template class FlowTerm<MaxInflow>;
template class FlowTerm<Outflow>;
template class FlowTerm<Overflow>;

}  // namespace Terms

}  // namespace Tarnwell::Lang::Computations
