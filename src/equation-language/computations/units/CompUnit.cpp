/*
 * Holds the behaviour that units of each kind share: entering and leaving the system's order,
 * relaying link hooks to the channel, and changing expression, level, parameter and counter.
 * AssignRawExpr is the centre: it drops the old inputs, resolves the new expression, gives the
 * initial companion its start form, announces both units and then hands derived expressions to the
 * partial copies. The other setters return when nothing changes and otherwise write the field
 * between a "changing" and a "changed" hook. Once Remove has cleared the system pointer, setting
 * an expression, level or counter throws.
 */
#include "CompUnit.h"

#include <atomic>
#include <exception>

#include "UnitInternals.h"
#include "equation-language/computations/exprs/InitExpr.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "model/events/NotSupportedException.h"

namespace Tarnwell::Lang::Computations {

namespace {
// Units are numbered from 1, process-wide.
std::atomic<std::int64_t> unitCounter{0};
}  // namespace

CompUnit::CompUnit(CompSpace& space)
    : number_(++unitCounter),
      system_(space.System()),
      domain_(space.Domain()),
      space_(&space),
      signal_(CompSignal::None()),
      syncedSignal_(CompSignal::None()) {
    // Each ring is circular and ends in a sentinel inside the unit. An empty ring points at
    // itself, so a walk from Next stops at once without a null check.
    ring_.Input = ring_.Owner = this;
    ring_.NextIn = ring_.PrevIn = ring_.NextOut = ring_.PrevOut = &ring_;
    childRing_.Parent = childRing_.Child = this;
    childRing_.Next = childRing_.Prev = &childRing_;
    partRing_.Principal = partRing_.Partial = this;
    partRing_.Next = partRing_.Prev = &partRing_;
    system_->Order().Place(*this);
}

// A unit freed while still in the order (its system going, or a failed construction) leaves it.
CompUnit::~CompUnit() {
    // Remove has already left the order and cleared system_, so a tombstone does not touch the
    // order again.
    if (listed_ && system_) system_->Order().Forget(*this);
}

std::string CompUnit::ToString() const {
    std::string text;
    ToStringBuilder(text);
    return text;
}

std::string CompUnit::GetEncodedName() const {
    std::string name;
    // Both builders append to the same string, so an override that returns false after appending
    // would leave its fragment in front of the text.
    if (!EncodedNameBuilder(name)) ToStringBuilder(name);
    return name;
}

bool CompUnit::EncodedNameBuilder(std::string&) const { return false; }

CompTagPtr CompUnit::GetTag(const void*) const { return nullptr; }

// AssignRawExpr calls this for activated and deactivated copies, so a kind whose copies reach
// those states must override it.
CompExprPtr CompUnit::GetPartialExpr(bool) const { throw NotSupportedException(); }

CompUnit* CompUnit::GetPartial(CompDomain& domain) {
    CompSpace* partialSpace = space_->GetPartial(*this, domain);
    return &Initialization::TakeUnit(*partialSpace, "(value)");
}

void CompUnit::Remove() {
    if (!utilized_) ThrowInvalidState();
    system_->Order().Forget(*this);
    // Closes both slot rings on the sentinel, so a walk over the tombstone's inputs or outputs
    // ends immediately.
    ring_.NextIn = ring_.PrevIn = ring_.NextOut = ring_.PrevOut = &ring_;
    created_ = false;
    // Raised before the pointers below are cleared, so the hook can still reach the system, domain
    // and space.
    OnRemoved();
    system_ = nullptr;
    domain_ = nullptr;
    space_ = nullptr;
}

void CompUnit::OnOutputAdded(CompUnit& output) {
    CompUnitChannel::Invoke(channel_, CompUnitEvent::OutputAdded, this, *this, output);
}
void CompUnit::OnOutputRemoved(CompUnit& output) {
    CompUnitChannel::Invoke(channel_, CompUnitEvent::OutputRemoved, this, *this, output);
}
void CompUnit::OnParentAssigned(CompUnit& parent) {
    CompUnitChannel::Invoke(channel_, CompUnitEvent::ParentAssigned, this, *this, parent);
}
void CompUnit::OnParentDeassigned(CompUnit& parent) {
    CompUnitChannel::Invoke(channel_, CompUnitEvent::ParentDeassigned, this, *this, parent);
}
void CompUnit::OnPrincipalAssigned(CompUnit& principal) {
    CompUnitChannel::Invoke(channel_, CompUnitEvent::PrincipalAssigned, this, *this, principal);
}
void CompUnit::OnPrincipalDeassigned(CompUnit& principal) {
    CompUnitChannel::Invoke(channel_, CompUnitEvent::PrincipalDeassigned, this, *this, principal);
}

void CompUnit::OnPartialCollected(CompUnit& partial) {
    if (collected_) return;
    if (UnitPart* part = Partials().PartOf(partial)) Partials().RemoveAt(part);
}

// ---- expression

const CompExprPtr& CompUnit::RawExpr() {
    // An initial unit is its own initial_. Its raw expression is built on first request and
    // cached; AssignRawExpr on the owner clears the cache, so the next request wraps the new
    // expression.
    if (!rawExpr_ && initial_ == this && initialOwner_ && Parent() == initialOwner_ && initialOwner_->rawExpr_)
        rawExpr_ = std::make_shared<const Exprs::InitExpr>(initialOwner_->rawExpr_);
    return rawExpr_;
}

void CompUnit::SetRawExpr(const CompExprPtr& e) {
    if (initial_ == this || principalPart_.Principal) ThrowInvalidState();
    AssignRawExpr(e);
}

void CompUnit::AssignRawExpr(const CompExprPtr& e) {
    if (!system_) ThrowInvalidState();
    // Compares pointers, not content: an equal expression in another object is resolved anew.
    if (e == rawExpr_) return;
    GCSuspension gc(*system_);
    bool indexed = space_->Index() != nullptr;
    // A failing resolution leaves the unit (and its companion) undefined and without inputs; the
    // unit is still announced and resolved, so that the graph stays consistent, and the error
    // then reaches the caller.
    std::exception_ptr failure;
    auto resolve = [&](CompUnit& unit, auto&& make) {
        // Resolving adds inputs, which is allowed only while the unit is unlocked; the scope also
        // covers the Clear in the handler below.
        UnlockScope open(unit);
        try {
            unit.resolvent_ = make();
            if (unit.resolvent_ && indexed) Initialization::AddIndexUnits(unit);
        } catch (...) {
            unit.resolvent_ = nullptr;
            unit.Inputs().Clear();
            if (!failure) failure = std::current_exception();
        }
    };

    OnExprChanging();
    {
        UnlockScope open(*this);
        Inputs().Clear();
    }
    // Reset directly, without the signal hooks; a pending recalculation for the old expression is
    // dropped too.
    signal_ = CompSignal::None();
    signalDirty_ = false;
    rawExpr_ = e;
    resolvent_ = nullptr;
    if (e) resolve(*this, [&] { return e->GetResolvent(*this); });
    // Taken after resolving: the resolution may have made the companion (through a unit that
    // reaches this one) while this unit was still undefined, and so left it without a formula.
    CompUnit* i = initial_ && initial_ != this ? initial_ : nullptr;
    // Null for an initial unit, which has no companion besides itself.
    if (i) {
        if (resolvent_) {
            UnlockScope open(*this);
            // The Clear above also dropped the link to the companion, so a defined unit takes it
            // up again; an undefined one stays without inputs.
            Inputs().Add(*i);
        }
        i->OnExprChanging();
        {
            UnlockScope open(*i);
            i->Inputs().Clear();
        }
        i->signal_ = CompSignal::None();
        i->signalDirty_ = false;
        i->rawExpr_ = nullptr;
        i->resolvent_ = nullptr;
        if (resolvent_) {
            initializing_ = true;
            struct Done {
                bool& flag;
                ~Done() { flag = false; }
            } done{initializing_};
            resolve(*i, [&] { return resolvent_->GetInitial(*i); });
        }
    }
    // Both units are announced only after both are resolved, so a handler of the first event
    // already sees the companion's new state.
    OnExprChanged();
    if (i) i->OnExprChanged();
    if (postInitializable_) Resolution::DefineBranch(*this);
    if (i && i->postInitializable_) Resolution::DefineBranch(*i);
    auto parameterOf = [&](const CompUnit& u) -> std::optional<CompParameter> {
        // Clearing the expression, a failed resolution or an indexed space yields no parameter,
        // which removes an earlier one.
        if (!e || indexed || !u.resolvent_) return std::nullopt;
        return u.resolvent_->GetParameter();
    };
    SetParameter(parameterOf(*this));
    if (i) i->SetParameter(parameterOf(*i));
    // Goes through AssignRawExpr because SetRawExpr refuses partial copies. Copies in a state
    // other than these two keep their expression.
    for (UnitPart* part = FirstPart(); part != PartEnd(); part = part->Next) {
        if (part->State == UnitPartState::Activated) part->Partial->AssignRawExpr(GetPartialExpr(true));
        else if (part->State == UnitPartState::Deactivated) part->Partial->AssignRawExpr(GetPartialExpr(false));
    }
    // Thrown only here, after the hooks, branches, parameters and copies have caught up with the
    // undefined state.
    if (failure) std::rethrow_exception(failure);
    gc.Resume();
}

void CompUnit::SetLevel(CompLevel level) {
    if (!system_) ThrowInvalidState();
    // Tested before the check below, so repeating the current level is accepted even on a defined
    // unit that would refuse a new one.
    if (level_ == level) return;
    if (postInitializable_ && IsDefined()) ThrowInvalidState();
    OnLevelChanging();
    level_ = level;
    OnLevelChanged();
}

CompSignal CompUnit::CalculateSignal() const { return resolvent_ ? resolvent_->GetSignal() : CompSignal::None(); }

void CompUnit::SetParameter(const std::optional<CompParameter>& p) {
    if (p == parameter_) return;
    OnParameterChanging();
    parameter_ = p;
    OnParameterChanged();
}

void CompUnit::SetCounter(std::int32_t value) {
    if (initial_ == this) throw InvalidOperationException("The counter of an initial unit is never set.");
    if (!system_) ThrowInvalidState();
    // The checks above come first, so an initial or removed unit throws even when the value would
    // not change.
    if (counter_ == value) return;
    GCSuspension gc(*system_);
    OnCounterChanging();
    counter_ = value;
    OnCounterChanged();
    gc.Resume();
}

void CompUnit::CheckForRemoval() {
    // SetCounter ignores an equal value, so a real change is needed to raise the hooks: a counter
    // of 0 goes to 1 and back to 0.
    SetCounter(counter_ + 1);
    SetCounter(counter_ - 1);
}

CompUnit* CompUnit::Initial() {
    if (!initial_) {
        if (!system_) ThrowInvalidState();
        GCSuspension gc(*system_);
        Initialization::CreateInitial(*this);
        // Kept alive while the collection that the creation allowed runs.
        ++counter_;
        // The counter is changed directly, without the counter hooks, and is lowered even if
        // Resume throws.
        struct Lower {
            std::int32_t& c;
            ~Lower() { --c; }
        } lower{counter_};
        gc.Resume();
    }
    return initial_;
}

CompExprPtr CompUnit::GetDefaultExpr(bool asIs) const {
    // Yields null for an undefined unit or a resolvent without a term, so callers must expect it.
    if (!resolvent_) return nullptr;
    CompTermPtr t = resolvent_->ToTerm();
    if (!t) return nullptr;
    if (!asIs) t = Terms::InitTerm::Make(std::move(t));
    return Exprs::TermExpr::Make(nullptr, std::move(t));
}

std::map<const void*, std::any>& CompUnit::Annotations() {
    if (!annotations_) annotations_ = std::make_unique<std::map<const void*, std::any>>();
    return *annotations_;
}

}  // namespace Tarnwell::Lang::Computations
