/*
 * Files items under base identifier and number and keeps those keys in step as items come, go and
 * are renamed. AddRange and RemoveRange work through Register and Unregister, then raise one event
 * for the whole range. While an item is a member, its naming events run through the set: a probe
 * is checked for a clash, and a finished rename moves the item to its new key before listeners
 * hear of it.
 */
#include "model/names/NameSet.h"

#include <algorithm>
#include <stdexcept>

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Names {

void NameSet::NameSector::Add(std::int64_t number, INamed* item) {
    if (!items_.emplace(number, item).second)
        throw std::invalid_argument("An item with the same key has already been added.");
    // A negative maxIndex_ means the largest number is unknown, and one new number cannot settle
    // it.
    if (maxIndex_ >= 0) maxIndex_ = std::max(maxIndex_, number);
}

bool NameSet::NameSector::TryAdd(std::int64_t number, INamed* item) {
    if (!items_.try_emplace(number, item).second) return false;
    if (maxIndex_ >= 0) maxIndex_ = std::max(maxIndex_, number);
    return true;
}

void NameSet::NameSector::Remove(std::int64_t number) {
    // Losing the largest number only marks the cache as unknown; MaxIndex finds the next largest
    // when asked.
    if (number == maxIndex_) maxIndex_ = -1;
    items_.erase(number);
}

std::int64_t NameSet::NameSector::MaxIndex() {
    // The map is ordered, so its last key is the largest. A family holding only -3 stays at -1 and
    // yields 0.
    if (maxIndex_ < 0) maxIndex_ = items_.empty() ? -1 : std::max<std::int64_t>(-1, items_.rbegin()->first);
    return maxIndex_ < 0 ? 0 : maxIndex_;
}

INamed* NameSet::NameSector::Find(std::int64_t number) const {
    auto it = items_.find(number);
    return it == items_.end() ? nullptr : it->second;
}

NameSet::NameSet()
    : memberProbing_(Bind<NameProbeArgs>(static_cast<INameCollection*>(this), [this](NameProbeArgs& p) { MemberProbing(p); })),
      memberChanging_(Bind<NameChangeArgs>(static_cast<INameCollection*>(this), [this](NameChangeArgs& c) { OnNameChanging(c); })),
      memberChanged_(Bind<NameChangeArgs>(static_cast<INameCollection*>(this), [this](NameChangeArgs& c) { MemberChanged(c); })) {}

// Members must still exist here, as each is asked to drop handlers that point to this set.
NameSet::~NameSet() {
    ForEach([this](INamed* item) { Unsubscribe(item); });
}

INamed* NameSet::Find(const Name& name) const {
    auto s = sectors_.find(name.BaseCode());
    return s == sectors_.end() ? nullptr : s->second.Find(name.Number());
}

// fn must not remove or rename members: that can erase the map node the loop stands on.
void NameSet::ForEach(const std::function<void(INamed*)>& fn) const {
    for (const auto& [base, sector] : sectors_)
        for (const auto& [number, item] : sector.Items()) fn(item);
}

void NameSet::Subscribe(INamed* item) {
    item->AddNameProbing(memberProbing_);
    item->AddNameChanging(memberChanging_);
    item->AddNameChanged(memberChanged_);
}

void NameSet::Unsubscribe(INamed* item) {
    item->RemoveNameProbing(memberProbing_);
    item->RemoveNameChanging(memberChanging_);
    item->RemoveNameChanged(memberChanged_);
}

void NameSet::Register(INamed* item) {
    Name n = item->GetName();
    auto s = sectors_.find(n.BaseCode());
    if (s == sectors_.end()) s = sectors_.emplace(n.BaseCode(), NameSector()).first;
    // A large family is a deep tree whose nodes lie apart in memory: look the number up once.
    if (!s->second.TryAdd(n.Number(), item)) {
        // One past the largest, gaps left alone, and at least 2: with 1 and 5 filed, a second 1
        // becomes 6; with only 0 filed, a second 0 becomes 2. A newcomer is not subscribed yet, so
        // this rename does not reach MemberChanged.
        Name renumbered = Name::FromSample(n, std::max<std::int64_t>(s->second.MaxIndex() + 1, 2));
        item->SetName(renumbered);
        // A probing handler of the item may refuse the free number; filing the item under a
        // number it does not carry would corrupt the set.
        if (!(item->GetName() == renumbered))
            throw InvalidOperationException("The name \"" + n.Text() + "\" is taken and the item refused to be renumbered.");
        n = renumbered;
        // The rename handlers may have changed the set; look the family up again.
        s = sectors_.find(n.BaseCode());
        if (s == sectors_.end()) s = sectors_.emplace(n.BaseCode(), NameSector()).first;
        s->second.Add(n.Number(), item);
    }
    ++count_;
    Subscribe(item);
}

void NameSet::Unregister(INamed* item) {
    Unsubscribe(item);
    const Name& n = item->GetName();
    auto s = sectors_.find(n.BaseCode());
    if (s == sectors_.end()) return;
    // The key may belong to another item of the same name, which must stay filed.
    if (s->second.Find(n.Number()) != item) return;
    s->second.Remove(n.Number());
    --count_;
    if (s->second.Empty()) sectors_.erase(s);
}

void NameSet::AddRange(const NameRange& range) {
    std::size_t done = 0;
    try {
        for (; done < range.size(); ++done) Register(range[done]);
    } catch (...) {
        // Leave the set as it was: take out the members this call filed.
        while (done > 0) Unregister(range[--done]);
        throw;
    }
    NameRangeEventArgs e(range);
    OnRangeAdded(e);
}

void NameSet::RemoveRange(const NameRange& range) {
    for (INamed* item : range) Unregister(item);
    NameRangeEventArgs e(range);
    OnRangeRemoved(e);
}

// An unchanged name would find the item itself, so it is not looked up. Listeners are asked only
// about a probe that is still accepted.
void NameSet::MemberProbing(NameProbeArgs& p) {
    bool accepted = p.Accepted;
    if (accepted && !(p.NewName == p.OldName)) {
        auto s = sectors_.find(p.NewName.BaseCode());
        accepted = s == sectors_.end() || !s->second.Find(p.NewName.Number());
    }
    p.Accepted = accepted;
    if (accepted) OnNameProbing(p);
}

void NameSet::MemberChanged(NameChangeArgs& c) {
    auto oldSector = sectors_.find(c.OldName.BaseCode());
    auto newSector = c.OldName.BaseCode() == c.NewName.BaseCode() ? oldSector : sectors_.find(c.NewName.BaseCode());
    if (oldSector != sectors_.end()) {
        oldSector->second.Remove(c.OldName.Number());
        --count_;
    }
    if (newSector != sectors_.end()) {
        newSector->second.Add(c.NewName.Number(), c.Item);
    } else {
        newSector = sectors_.emplace(c.NewName.BaseCode(), NameSector()).first;
        newSector->second.Add(c.NewName.Number(), c.Item);
    }
    ++count_;
    // Emptiness is tested only after refiling: when a family's sole member goes from 2 to 5, both
    // iterators mean the same family, which must survive the move. Inserting into a std::map
    // leaves oldSector valid.
    if (oldSector != sectors_.end() && oldSector->second.Empty()) sectors_.erase(oldSector);
    OnNameChanged(c);
}

NameWaiters& NameSet::Waiters() {
    if (!waiters_) waiters_ = std::make_unique<NameWaiters>(*this);
    return *waiters_;
}

}  // namespace Tarnwell::Names
