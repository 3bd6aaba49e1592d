// Index ranges: the shared unit helpers of the descriptors, the range descriptor, the range
// expression, the range term and the range properties.
#include "RangeDescriptor.h"
#include "RangeExpr.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/Arrays/ArrayOptions.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/exprs/ReferenceExpr.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/spaces/CompSubSpace.h"
#include "equation-language/computations/terms/arrays/RangePropertyTerm.h"
#include "equation-language/computations/terms/arrays/RangeTerm.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations {

namespace Options = Translations::TranslationOptionModule;
using Translations::TranslationOption;

namespace Descriptors {

// Throws the invalid-state error when the condition fails. The range expression uses it to check
// that the unit it is asked to work on is the mapped result unit of its own descriptor.
void Require(bool holds) {
    if (!holds) ThrowInvalidState();
}

// Goes back one step at most. An initial unit with no recorded owner is returned unchanged, so the
// caller gets a usable reference in either case.
CompUnit& OwnerOf(CompUnit& u) { return u.IsInitialUnit() && u.InitialOwner() ? *u.InitialOwner() : u; }

// The twin made by InitialPtr already holds initial units and is itself in initial mode, so there
// Map asks an initial unit for its own Initial().
CompUnit& DescriptorUnits::Map(CompUnit& unit) const { return initialMode ? *unit.Initial() : unit; }

// The raw expression goes on the unit itself, not on the mapped one. In initial mode the unit only
// refers to its initial unit, and that one computes e. A null e sets a null raw expression in both
// modes.
void DescriptorUnits::SetExpr(CompUnit& unit, const CompExprPtr& e) const {
    if (initialMode) unit.SetRawExpr(e ? Exprs::ReferenceExpr::Make(*unit.Initial(), e) : nullptr);
    else unit.SetRawExpr(e);
}

// Reads the resolved expression of the mapped unit. A bound that was left out has none and comes
// back as a null term.
CompTermPtr DescriptorUnits::ToTerm(CompUnit& unit) const {
    const CompExprPtr& e = Map(unit).Resolvent();
    return e ? e->ToTerm() : nullptr;
}

// ---- RangeDescriptor

namespace {
// Each From call takes the current value and then adds one, so the first range space is named
// (range-0) and the next (range-1). The counter is a plain integer without locking.
std::int64_t rangeSpaces = 0;
}

std::int64_t RangeDescriptor::Counter() { return rangeSpaces; }

// The order matters here: the three units come first, then the descriptor over them, then the
// expressions, because the result's expression needs the finished descriptor.
std::shared_ptr<RangeDescriptor> RangeDescriptor::From(CompUnit& unit, const CompTermPtr& start, const CompTermPtr& last,
                                                       bool initial) {
    CompSubSpace& space = Terms::MakeHiddenSpace(Terms::HiddenSpaceKind::Dependent, *unit.Space(),
                                                 "(range-" + NumberText::ToString(rangeSpaces++) + ")");
    CompUnit& s = *space.HiddenUnits().Allocate("(start)");
    CompUnit& l = *space.HiddenUnits().Allocate("(last)");
    CompUnit& r = *space.HiddenUnits().Allocate("(result)");
    auto d = std::make_shared<RangeDescriptor>(s, l, r, initial, nullptr);
    // Turns a bound's term into an expression. A null term gives a null expression, and in initial
    // mode the term is first wrapped in an InitTerm.
    auto bound = [initial](const CompTermPtr& t) -> CompExprPtr {
        if (!t) return nullptr;
        return Exprs::TermExpr::Make(nullptr, initial ? Terms::InitTerm::Make(t) : t);
    };
    d->SetExpr(s, bound(start));
    d->SetExpr(l, bound(last));
    // The range expression shares ownership of the descriptor, so the descriptor lives on after
    // the local pointer here is gone.
    d->SetExpr(r, Exprs::RangeExpr::Make(d));
    return d;
}

// The units are kept by address and not owned, so they must outlive the descriptor. The principal
// is null for a descriptor made by From and points to the maker for a twin.
RangeDescriptor::RangeDescriptor(CompUnit& start, CompUnit& last, CompUnit& result, bool initial,
                                 const RangeDescriptor* principal)
    : start_(&start), last_(&last), result_(&result), units_{initial}, principal_(principal) {}

// In initial mode this relies on shared_from_this, so the descriptor must already be owned by a
// shared_ptr. Since the twin is in initial mode, asking it for its own twin returns the twin
// itself.
std::shared_ptr<const RangeDescriptor> RangeDescriptor::InitialPtr() const {
    if (units_.initialMode) return shared_from_this();
    // The twin is kept after the first call, so later calls give the same object.
    if (!initial_)
        initial_ = std::make_shared<const RangeDescriptor>(*start_->Initial(), *last_->Initial(), *result_->Initial(), true, this);
    return initial_;
}

// With bounds that resolve to a and b, the normal form is RangeTerm(a, b). The initial form is
// InitTerm(RangeTerm(ConstantTerm(a), ConstantTerm(b))).
CompTermPtr RangeDescriptor::ToTerm() const {
    if (units_.initialMode)
        return Terms::InitTerm::Make(Terms::RangeTerm::Make(Terms::ConstantTerm::Make(ToTerm(*start_)),
                                                            Terms::ConstantTerm::Make(ToTerm(*last_))));
    return Terms::RangeTerm::Make(ToTerm(*start_), ToTerm(*last_));
}

}  // namespace Descriptors

// ---- RangeExpr

namespace Exprs {

// Registers both bound units as inputs of u, which ties the result to them. The expression holds
// no operands beyond the descriptor, so it can return itself.
CompExprPtr RangeExpr::GetResolvent(CompUnit& u) const {
    const Descriptors::RangeDescriptor& d = *descriptor_;
    Descriptors::Require(&u == &d.Map(d.Result()));
    u.Inputs().Add(d.Map(d.Start()));
    u.Inputs().Add(d.Map(d.Last()));
    return Self();
}

// Works like GetResolvent but on the twin. Here u must be the twin's result unit, and the inputs
// are the initial units of the bounds.
CompExprPtr RangeExpr::GetInitial(CompUnit& u) const {
    std::shared_ptr<const Descriptors::RangeDescriptor> twin = descriptor_->InitialPtr();
    Descriptors::Require(&u == &twin->Map(twin->Result()));
    u.Inputs().Add(twin->Map(twin->Start()));
    u.Inputs().Add(twin->Map(twin->Last()));
    return Make(std::move(twin));
}

CompSignal RangeExpr::GetSignal() const {
    const Descriptors::RangeDescriptor& d = *descriptor_;
    CompSignal error{Types::InstructionType::Error(), CompDimension::Undefined()};
    // A range may not be defined inside an array.
    if (d.Map(d.Result()).Space()->Index()) return error;
    CompTypePtr r = CompType::DiscreteInteger();
    for (CompUnit* bound : {&d.Map(d.Start()), &d.Map(d.Last())}) {
        // A bound that has no type yet makes the whole range an Error.
        const CompTypePtr& t = bound->Signal().Type;
        if (!t) return error;
        // The common type starts as a discrete integer and is reduced with each bound in turn. The
        // check after each step stops at the first bound that takes it out of the integers.
        r = r->Reduce(*t);
        if (!CompType::IsInteger(r.get())) return error;
    }
    // The range type was created with the expression, so repeated calls do not build a new one.
    // Its discrete form is used only if the common type is still discrete after both bounds.
    return CompSignal{CompType::IsDiscrete(r.get()) ? type_->Discrete() : CompTypePtr(type_), CompDimension::Undefined()};
}

// The bounds are looked up in env as entries of their units, and Lift2 then combines the two
// results into one range option.
CompTranslation RangeExpr::GetTranslation(const CompTranslationMap& env) const {
    const Descriptors::RangeDescriptor& d = *descriptor_;
    CompTranslation start = UnitEntry(env, d.Map(d.Start()));
    CompTranslation last = UnitEntry(env, d.Map(d.Last()));
    return ::Simulation::Quendel::SimulationModule::Lift2(
        [](const TranslationOption& s, const TranslationOption& l) { return Options::FromRange(s, l); }, std::move(start),
        std::move(last));
}

}  // namespace Exprs

// ---- the terms

namespace Terms {

namespace {
// Every call builds a new hidden space through From. The caller's unit gets the result unit as an
// input and a reference to it as its term. In initial mode both point to the initial unit of the
// result.
CompTermPtr ExpandRange(CompUnit& u, const CompTermPtr& low, const CompTermPtr& high, bool initial) {
    auto d = Descriptors::RangeDescriptor::From(u, low, high, initial);
    CompUnit& target = initial ? *d->Result().Initial() : d->Result();
    u.Inputs().Add(target);
    return ReferenceTerm::Make(target);
}
}  // namespace

CompTermPtr RangeTerm::GetResolvent(CompUnit& u) const { return ExpandRange(u, low_, high_, false); }
CompTermPtr RangeTerm::GetInitial(CompUnit& u) const { return ExpandRange(u, low_, high_, true); }

// For an array of rank 2, length without a dimension is a discrete integer, while low without one
// is an Error, because it needs rank 1. Dimensions 0 and 1 are accepted and 2 is an Error.
CompSignal RangePropertyTerm::GetSignal() const {
    CompTypePtr t = TypeOf(argument_);
    CompTypePtr result = Types::InstructionType::Error();
    if (auto* array = dynamic_cast<const Types::ArrayType*>(t.get())) {
        // An array type without an index counts as rank 0, so no dimension is valid for it.
        const std::int32_t rank = array->Index() ? array->Index()->SubRank() : 0;
        if (dimension_) {
            if (*dimension_ >= 0 && *dimension_ < rank) result = CompType::DiscreteInteger();
        } else if (code_ == 0 || rank == 1) {
            result = CompType::DiscreteInteger();
        }
    } else if (CompType::IsRange(t.get()) && (!dimension_ || *dimension_ == 0)) {
        // A range behaves as a single dimension, so only dimension 0 or none is accepted. The
        // result stays discrete only for a discrete range.
        result = CompType::IsDiscrete(t.get()) ? CompType::DiscreteInteger() : CompType::Integer();
    }
    return CompSignal{result, CompDimension::Undefined()};
}

// The code and the dimension are copied into locals so that the function passed to Map does not
// refer back to this term.
CompTranslation RangePropertyTerm::GetTranslation(const CompTranslationMap& map) const {
    if (code_ < 0 || code_ > 2) ThrowInvalidState();
    const std::int32_t code = code_;
    const std::optional<std::int32_t> dim = dimension_;
    return ::Simulation::Quendel::SimulationModule::Map(
        [code, dim](const TranslationOption& x) {
            // The range check on entry leaves only 0, 1 and 2, so the last branch can take
            // whatever is neither 0 nor 1 as high.
            if (dim) return code == 0 ? Options::LengthByDim(x, *dim) : code == 1 ? Options::LowByDim(x, *dim) : Options::HighByDim(x, *dim);
            return code == 0 ? Options::Length(x) : code == 1 ? Options::Low(x) : Options::High(x);
        },
        TranslationOf(argument_, map));
}

// Code 1 with an argument shown as x and dimension 0 gives "low (x, 0)". The code is checked first
// because it indexes the table of names.
std::string RangePropertyTerm::ToString() const {
    static const char* const names[] = {"length (", "low (", "high ("};
    if (code_ < 0 || code_ > 2) ThrowInvalidState();
    std::string text = names[code_] + TextOf(argument_);
    if (dimension_) text += ", " + NumberText::ToString(*dimension_);
    return text + ")";
}

}  // namespace Terms

}  // namespace Tarnwell::Lang::Computations
