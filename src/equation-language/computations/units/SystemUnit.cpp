/*
 * Keeps units in doubly linked lists whose links live in the units themselves, so adding and
 * removing take constant time. Create enters a domain unit in its table, its domain's list and its
 * system's list; OnCollected moves it to the collected units, and Remove takes it from there, so
 * collection has to come before removal. List changes raise a version, which the domain enumerator
 * checks and the system enumerator does not. The computing hooks pass straight on to the system.
 */
#include "SystemUnit.h"

#include <memory>
#include <stdexcept>

#include "UnitInternals.h"
#include "equation-language/computations/graph/CompDomain.h"

namespace Tarnwell::Lang::Computations {

SystemUnit::ListLinks& SystemUnit::Links(int i) {
    if (i != 0 && i != 1) throw std::invalid_argument("The link index must be 0 or 1.");
    return links_[i];
}

const SystemUnit::ListLinks& SystemUnit::Links(int i) const {
    if (i != 0 && i != 1) throw std::invalid_argument("The link index must be 0 or 1.");
    return links_[i];
}

void SystemUnit::OnCollected() {
    if (IsCollected()) return;
    collected_ = true;
    // Leaving comes first: both lists use the same links, and Add throws for a unit that is still
    // in another list of its index.
    System()->UnitList().Remove(*this);
    System()->CollectedUnits().Add(*this);
}

void SystemUnit::OnForegroundComputing() { System()->SetForegroundComputing(); }
void SystemUnit::OnForegroundComputed() { System()->SetForegroundComputed(); }
void SystemUnit::OnBackgroundComputing() { System()->SetBackgroundComputing(); }
void SystemUnit::OnBackgroundComputed() { System()->SetBackgroundComputed(); }

// ---- domain units

void DomainUnit::Create() {
    // The unit is in its table and lists before OnCreated runs, so the hook can rely on them.
    AddToTable();
    Domain()->UnitList().Add(*this);
    System()->UnitList().Add(*this);
    SetCreated(true);
    OnCreated();
}

void DomainUnit::Remove() {
    if (!IsUtilized()) ThrowInvalidState();
    RemoveFromTable();
    Domain()->UnitList().Remove(*this);
    System()->CollectedUnits().Remove(*this);
    CompUnit::Remove();
}

// ---- system unit lists

void SystemUnitList::Add(SystemUnit& u) {
    SystemUnitList* current = u.GetList(linkIndex_);
    // Adding twice changes neither the unit's position nor the version.
    if (current == this) return;
    if (current) ThrowInvalidState();
    u.SetList(linkIndex_, this);
    u.SetPrecedent(linkIndex_, last_);
    u.SetSuccedent(linkIndex_, nullptr);
    if (last_) last_->SetSuccedent(linkIndex_, &u);
    else first_ = &u;
    last_ = &u;
    ++count_;
    ++version_;
}

void SystemUnitList::Remove(SystemUnit& u) {
    if (u.GetList(linkIndex_) != this) ThrowInvalidState();
    SystemUnit* prev = u.GetPrecedent(linkIndex_);
    SystemUnit* next = u.GetSuccedent(linkIndex_);
    if (prev) prev->SetSuccedent(linkIndex_, next);
    else first_ = next;
    if (next) next->SetPrecedent(linkIndex_, prev);
    else last_ = prev;
    // Clearing the list pointer is what lets another list of this index accept the unit.
    u.SetList(linkIndex_, nullptr);
    u.SetPrecedent(linkIndex_, nullptr);
    u.SetSuccedent(linkIndex_, nullptr);
    --count_;
    ++version_;
}

// Goes through Remove so that the units' links are reset too; clearing three units raises the
// version by 3.
void SystemUnitList::Clear() {
    while (first_) Remove(*first_);
}

namespace {

// Keeps the successor of the unit it hands out, so that unit may leave the list meanwhile.
class SystemUnitEnumerator final : public CompUnitEnumerator {
public:
    SystemUnitEnumerator(SystemUnit* first, int linkIndex) : next_(first), linkIndex_(linkIndex) {}
    bool MoveNext() override {
        current_ = next_;
        if (!current_) return false;
        // Read before the unit is handed out, because Remove clears its links. This covers the
        // current unit only: if the one in next_ left the list, it would still be handed out, and
        // its cleared link would end the walk.
        next_ = current_->GetSuccedent(linkIndex_);
        return true;
    }
    CompUnit* Current() const override { return current_; }

private:
    SystemUnit* next_;
    int linkIndex_;
    SystemUnit* current_ = nullptr;
};

// Unlike the system enumerator, this one tolerates no change at all, not even removal of the
// current unit.
class DomainUnitEnumerator final : public CompUnitEnumerator {
public:
    DomainUnitEnumerator(const DomainUnitList& list, DomainUnit* first, DomainUnit* (*next)(DomainUnit&))
        : list_(&list), version_(list.Version()), next_(first), step_(next) {}
    bool MoveNext() override {
        // Checked before next_ is followed, and also on the call that would report the end.
        if (list_->Version() != version_) ThrowInvalidState();
        current_ = next_;
        if (!current_) return false;
        next_ = step_(*current_);
        return true;
    }
    CompUnit* Current() const override { return current_; }

private:
    const DomainUnitList* list_;
    std::int32_t version_;
    DomainUnit* next_;
    DomainUnit* (*step_)(DomainUnit&);
    DomainUnit* current_ = nullptr;
};

}  // namespace

CompUnitEnumeratorPtr SystemUnitList::GetEnumerator() const {
    return std::make_shared<SystemUnitEnumerator>(first_, linkIndex_);
}

// ---- domain unit lists

void DomainUnitList::Add(DomainUnit& u) {
    if (u.domainList_ == this) return;
    if (u.domainList_) ThrowInvalidState();
    u.domainList_ = this;
    u.domainPrev_ = last_;
    u.domainNext_ = nullptr;
    if (last_) last_->domainNext_ = &u;
    else first_ = &u;
    last_ = &u;
    ++count_;
    ++version_;
}

void DomainUnitList::Remove(DomainUnit& u) {
    if (u.domainList_ != this) ThrowInvalidState();
    if (u.domainPrev_) u.domainPrev_->domainNext_ = u.domainNext_;
    else first_ = u.domainNext_;
    if (u.domainNext_) u.domainNext_->domainPrev_ = u.domainPrev_;
    else last_ = u.domainPrev_;
    u.domainList_ = nullptr;
    u.domainPrev_ = u.domainNext_ = nullptr;
    --count_;
    ++version_;
}

CompUnitEnumeratorPtr DomainUnitList::GetEnumerator() const {
    // The lambda is handed over because domainNext_ is private to DomainUnit and open to this
    // list, not to the enumerator.
    return std::make_shared<DomainUnitEnumerator>(*this, first_, [](DomainUnit& u) { return u.domainNext_; });
}

}  // namespace Tarnwell::Lang::Computations
