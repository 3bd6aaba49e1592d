#include <memory>

#include "CompUnit.h"
#include "UnitInternals.h"
#include "equation-language/computations/graph/CompDomain.h"

namespace Tarnwell::Lang::Computations {

namespace {

void RequireInputUnlocked(const CompUnit& owner) {
    if (!owner.System()) ThrowInvalidState();
    if (owner.UnlockCount() <= 0) throw InvalidOperationException("The input of " + owner.ToString() + " is locked");
}

void RequireChildrenUnlocked(const CompUnit& parent) {
    if (!parent.System()) ThrowInvalidState();
    if (parent.UnlockCount() <= 0)
        throw InvalidOperationException("The child set of " + parent.ToString() + " is locked");
}

// The slot that makes owner depend on input, searched over the owner's input ring or the input's
// output ring.
UnitSlot* FindSlot(const CompUnit& owner, const CompUnit& input, bool overInputs) {
    if (overInputs) {
        for (UnitSlot* s = owner.FirstInputSlot(); s != owner.InputEnd(); s = s->NextIn)
            if (s->Input == &input) return s;
    } else {
        for (UnitSlot* s = input.FirstOutputSlot(); s != input.OutputEnd(); s = s->NextOut)
            if (s->Owner == &owner) return s;
    }
    return nullptr;
}

// Walks a ring of slots; the next slot is taken before the current unit is handed out, so the
// caller may take that unit's link away.
class SlotEnumerator final : public CompUnitEnumerator {
public:
    SlotEnumerator(UnitSlot* first, const UnitSlot* end, bool inputs) : next_(first), end_(end), inputs_(inputs) {}
    bool MoveNext() override {
        if (next_ == end_) return false;
        current_ = inputs_ ? next_->Input : next_->Owner;
        next_ = inputs_ ? next_->NextIn : next_->NextOut;
        return true;
    }
    CompUnit* Current() const override { return current_; }

private:
    UnitSlot* next_;
    const UnitSlot* end_;
    bool inputs_;
    CompUnit* current_ = nullptr;
};

class ChildEnumerator final : public CompUnitEnumerator {
public:
    ChildEnumerator(UnitRelation* first, const UnitRelation* end) : next_(first), end_(end) {}
    bool MoveNext() override {
        if (next_ == end_) return false;
        current_ = next_->Child;
        next_ = next_->Next;
        return true;
    }
    CompUnit* Current() const override { return current_; }

private:
    UnitRelation* next_;
    const UnitRelation* end_;
    CompUnit* current_ = nullptr;
};

class PartEnumerator final : public CompUnitEnumerator {
public:
    PartEnumerator(UnitPart* first, const UnitPart* end) : next_(first), end_(end) {}
    bool MoveNext() override {
        if (next_ == end_) return false;
        current_ = next_->Partial;
        next_ = next_->Next;
        return true;
    }
    CompUnit* Current() const override { return current_; }

private:
    UnitPart* next_;
    const UnitPart* end_;
    CompUnit* current_ = nullptr;
};

// Deactivates a partial copy that Resolve made, once deferred operations run.
class SubDeactivation final : public CompOperation {
public:
    explicit SubDeactivation(CompUnit& partial) : partial_(&partial) {}
    void Operate() override;
    std::string ToString() const override { return "Deactivation"; }

private:
    CompUnit* partial_;
};

}  // namespace

// ---- the link of a dependency, shared by both sets

struct UnitLinks {
    static void Link(CompUnit& owner, CompUnit& input, bool overInputs) {
        RequireInputUnlocked(owner);
        if (FindSlot(owner, input, overInputs)) return;
        UnitSlot* s = owner.system_->AllocateSlot();
        s->Input = &input;
        s->Owner = &owner;
        s->Leads = s->Apart = false;
        try {
            owner.system_->Order().Insert(*s);
        } catch (...) {
            owner.system_->FreeSlot(s);
            throw;
        }
        s->NextIn = owner.ring_.NextIn;
        s->PrevIn = &owner.ring_;
        owner.ring_.NextIn->PrevIn = s;
        owner.ring_.NextIn = s;
        s->NextOut = input.ring_.NextOut;
        s->PrevOut = &input.ring_;
        input.ring_.NextOut->PrevOut = s;
        input.ring_.NextOut = s;
        ++owner.inputCount_;
        ++input.outputCount_;
        owner.OnInputAdded(input);
        input.OnOutputAdded(owner);
    }

    static void Unlink(UnitSlot* s) {
        CompUnit& owner = *s->Owner;
        CompUnit& input = *s->Input;
        RequireInputUnlocked(owner);
        owner.system_->Order().Erase(*s);
        s->PrevIn->NextIn = s->NextIn;
        s->NextIn->PrevIn = s->PrevIn;
        s->PrevOut->NextOut = s->NextOut;
        s->NextOut->PrevOut = s->PrevOut;
        --owner.inputCount_;
        --input.outputCount_;
        // Keep the owner's resolution state free of the slot that goes: the next resolution of
        // the owner recomputes it anyway.
        if (s->Counted()) --owner.resolvedInputCount_;
        if (owner.leadingSlot_ == s) {
            owner.leadingSlot_ = nullptr;
            owner.leadingBranch_ = nullptr;
        }
        if (owner.traceSlot_ == s) owner.traceSlot_ = &owner.ring_;
        owner.system_->FreeSlot(s);
        owner.OnInputRemoved(input);
        input.OnOutputRemoved(owner);
    }

    // A copy that Resolve made and nobody activated meanwhile is deactivated.
    static void Deactivate(CompUnit& q) {
        UnitPart& part = q.principalPart_;
        if (!q.created_ || !part.Principal || part.State != UnitPartState::Deactivating) return;
        // Kept alive while the change of state collects.
        ++q.counter_;
        struct Lower {
            CompUnit& q;
            ~Lower() { --q.counter_; }
        } lower{q};
        part.Principal->Partials().SetState(&part, UnitPartState::Deactivated);
    }
};

// ---- inputs

void CompUnit::InputUnitSet::Add(CompUnit& x) { UnitLinks::Link(*u_, x, u_->inputCount_ <= x.outputCount_); }

void CompUnit::InputUnitSet::AddRange(const CompUnitEnumeration& units) {
    for (CompUnit* x : units) Add(*x);
}

bool CompUnit::InputUnitSet::Remove(CompUnit& x) {
    RequireInputUnlocked(*u_);
    UnitSlot* s = SlotOf(x);
    if (!s) return false;
    UnitLinks::Unlink(s);
    return true;
}

void CompUnit::InputUnitSet::RemoveAt(UnitSlot* slot) { UnitLinks::Unlink(slot); }

void CompUnit::InputUnitSet::Clear() {
    RequireInputUnlocked(*u_);
    while (u_->ring_.NextIn != &u_->ring_) UnitLinks::Unlink(u_->ring_.NextIn);
}

UnitSlot* CompUnit::InputUnitSet::SlotOf(const CompUnit& x) const {
    return FindSlot(*u_, x, u_->inputCount_ <= x.outputCount_);
}

CompUnitEnumeratorPtr CompUnit::InputUnitSet::GetEnumerator() const {
    return std::make_shared<SlotEnumerator>(u_->ring_.NextIn, &u_->ring_, true);
}

// ---- outputs

void CompUnit::OutputUnitSet::Add(CompUnit& y) { UnitLinks::Link(y, *x_, y.inputCount_ < x_->outputCount_); }

bool CompUnit::OutputUnitSet::Remove(CompUnit& y) {
    RequireInputUnlocked(y);
    UnitSlot* s = SlotOf(y);
    if (!s) return false;
    UnitLinks::Unlink(s);
    return true;
}

void CompUnit::OutputUnitSet::RemoveAt(UnitSlot* slot) { UnitLinks::Unlink(slot); }

void CompUnit::OutputUnitSet::Clear() {
    while (x_->ring_.NextOut != &x_->ring_) UnitLinks::Unlink(x_->ring_.NextOut);
}

UnitSlot* CompUnit::OutputUnitSet::SlotOf(const CompUnit& y) const {
    return FindSlot(y, *x_, y.inputCount_ < x_->outputCount_);
}

CompUnitEnumeratorPtr CompUnit::OutputUnitSet::GetEnumerator() const {
    return std::make_shared<SlotEnumerator>(x_->ring_.NextOut, &x_->ring_, false);
}

// ---- children

void CompUnit::ChildUnitSet::Add(CompUnit& c) {
    RequireChildrenUnlocked(*p_);
    if (CompUnit* current = c.parentRelation_.Parent) {
        if (current == p_) return;
        throw InvalidOperationException("The parent unit for " + c.ToString() + " is already defined as " +
                                        current->ToString() + " instead of " + p_->ToString());
    }
    UnitRelation& r = c.parentRelation_;
    r.Parent = p_;
    r.Child = &c;
    r.Prev = p_->childRing_.Prev;
    r.Next = &p_->childRing_;
    p_->childRing_.Prev->Next = &r;
    p_->childRing_.Prev = &r;
    ++p_->childCount_;
    p_->OnChildAdded(c);
    c.OnParentAssigned(*p_);
}

bool CompUnit::ChildUnitSet::Remove(CompUnit& c) {
    RequireChildrenUnlocked(*p_);
    UnitRelation& r = c.parentRelation_;
    if (r.Parent != p_) return false;
    r.Prev->Next = r.Next;
    r.Next->Prev = r.Prev;
    r = UnitRelation{};
    --p_->childCount_;
    p_->OnChildRemoved(c);
    c.OnParentDeassigned(*p_);
    return true;
}

UnitRelation* CompUnit::ChildUnitSet::RelationOf(const CompUnit& c) const {
    return c.parentRelation_.Parent == p_ ? const_cast<UnitRelation*>(&c.parentRelation_) : nullptr;
}

CompUnitEnumeratorPtr CompUnit::ChildUnitSet::GetEnumerator() const {
    return std::make_shared<ChildEnumerator>(p_->childRing_.Next, &p_->childRing_);
}

// ---- partial copies

UnitPart* CompUnit::PartialUnitSet::Add(CompUnit& q) {
    if (q.principalPart_.Principal) {
        if (q.principalPart_.Principal == p_) return &q.principalPart_;
        ThrowInvalidState();
    }
    UnitPart& part = q.principalPart_;
    part.Principal = p_;
    part.Partial = &q;
    part.State = UnitPartState::Deactivating;
    part.Next = p_->partRing_.Next;
    part.Prev = &p_->partRing_;
    p_->partRing_.Next->Prev = &part;
    p_->partRing_.Next = &part;
    ++p_->partialCount_;
    p_->OnPartialAdded(q);
    q.OnPrincipalAssigned(*p_);
    return &part;
}

void CompUnit::PartialUnitSet::RemoveAt(UnitPart* part) {
    if (!part || part->Principal != p_) ThrowInvalidState();
    CompUnit& q = *part->Partial;
    part->Prev->Next = part->Next;
    part->Next->Prev = part->Prev;
    *part = UnitPart{};
    --p_->partialCount_;
    p_->OnPartialRemoved(q);
    q.OnPrincipalDeassigned(*p_);
}

UnitPart* CompUnit::PartialUnitSet::PartOf(const CompDomain& domain) const {
    for (UnitPart* part = p_->partRing_.Next; part != &p_->partRing_; part = part->Next)
        if (part->Partial->domain_ == &domain) return part;
    return nullptr;
}

UnitPart* CompUnit::PartialUnitSet::PartOf(const CompUnit& partial) const {
    return partial.principalPart_.Principal == p_ ? const_cast<UnitPart*>(&partial.principalPart_) : nullptr;
}

CompUnit* CompUnit::PartialUnitSet::operator[](const CompDomain& domain) const {
    UnitPart* part = PartOf(domain);
    return part ? part->Partial : nullptr;
}

UnitPart* CompUnit::PartialUnitSet::Request(CompDomain& domain) {
    if (UnitPart* part = PartOf(domain)) return part;
    return Add(*p_->GetPartial(domain));
}

CompUnit* CompUnit::PartialUnitSet::Resolve(CompDomain& domain) {
    if (CompUnit* existing = (*this)[domain]) return existing;
    CompUnit& q = *Request(domain)->Partial;
    OperationScope bracket(q);
    q.OnOperationCreated(std::make_shared<SubDeactivation>(q));
    bracket.Complete();
    return &q;
}

void CompUnit::PartialUnitSet::PreActivate(CompDomain& domain) { SetState(Request(domain), UnitPartState::Activating); }
void CompUnit::PartialUnitSet::Activate(CompDomain& domain) { SetState(Request(domain), UnitPartState::Activated); }

void CompUnit::PartialUnitSet::PreDeactivate(CompDomain& domain) {
    if (UnitPart* part = PartOf(domain)) SetState(part, UnitPartState::Deactivating);
}

void CompUnit::PartialUnitSet::Deactivate(CompDomain& domain) {
    if (UnitPart* part = PartOf(domain)) SetState(part, UnitPartState::Deactivated);
}

void CompUnit::PartialUnitSet::SetState(UnitPart* part, UnitPartState target) {
    using S = UnitPartState;
    if (!part || part->Principal != p_) ThrowInvalidState();
    S from = part->State;
    if (from == target) return;
    CompUnit& q = *part->Partial;
    CompUnit& p = *p_;
    GCSuspension gc(*p.system_);
    auto adopt = [&] {
        UnlockScope open(p);
        p.Children().Add(q);
    };
    auto release = [&] {
        UnlockScope open(p);
        p.Children().Remove(q);
    };
    switch (target) {
    case S::Deactivating:
        if (from == S::Deactivated || from == S::Activated) q.AssignRawExpr(nullptr);
        if (from == S::Activating || from == S::Activated) release();
        break;
    case S::Deactivated:
        q.AssignRawExpr(p.GetPartialExpr(false));
        if (from == S::Activating || from == S::Activated) release();
        break;
    case S::Activating:
        if (from == S::Deactivating || from == S::Deactivated) adopt();
        if (from == S::Deactivated || from == S::Activated) q.AssignRawExpr(nullptr);
        break;
    case S::Activated:
        if (from == S::Deactivating || from == S::Deactivated) adopt();
        q.AssignRawExpr(p.GetPartialExpr(true));
        break;
    }
    part->State = target;
    switch (target) {
    case S::Deactivating: p.OnPartialDeactivating(q); break;
    case S::Deactivated: p.OnPartialDeactivated(q); break;
    case S::Activating: p.OnPartialActivating(q); break;
    case S::Activated: p.OnPartialActivated(q); break;
    }
    gc.Resume();
}

CompUnitEnumeratorPtr CompUnit::PartialUnitSet::GetEnumerator() const {
    return std::make_shared<PartEnumerator>(p_->partRing_.Next, &p_->partRing_);
}

void SubDeactivation::Operate() { UnitLinks::Deactivate(*partial_); }

}  // namespace Tarnwell::Lang::Computations
