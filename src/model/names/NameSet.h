#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "model/names/INamed.h"
#include "model/names/NameChannels.h"
#include "model/names/NameWaiters.h"
#include "model/names/Unicode.h"

namespace Tarnwell::Names {

// An unordered set of named items that keeps its names unique: a newcomer whose name is taken
// is given the next free number of its family. Members are grouped by base identifier, so a
// lookup is two sorted-map lookups. The set does not own its members.
class NameSet : public virtual INameSet {
public:
    NameSet();
    NameSet(const NameSet&) = delete;
    NameSet& operator=(const NameSet&) = delete;
    ~NameSet() override;

    int Count() const override { return count_; }
    INamed* Find(const Name& name) const override;
    bool Contains(const Name& name) const { return Find(name) != nullptr; }
    // Families in culture order of their base, members by ascending number.
    void ForEach(const std::function<void(INamed*)>& fn) const override;
    const Events::Lifetime& Lifetime() const override { return lifetime_; }
    // The references that wait for a name to appear here; made on first use.
    NameWaiters& Waiters();

    void AddRange(const NameRange& range);
    void RemoveRange(const NameRange& range);
    void Add(INamed* item) { AddRange(NameRange{item}); }
    void Remove(INamed* item) { RemoveRange(NameRange{item}); }
    // Files one item, renumbering it when its name is taken. When the item refuses the new
    // number, InvalidOperationException and the set is unchanged.
    void Register(INamed* item);
    void Unregister(INamed* item);

    void AddNameProbing(const NameProbeHandler& h) override { nameProbing_ += h; }
    void RemoveNameProbing(const NameProbeHandler& h) override { nameProbing_ -= h; }
    void AddNameChanging(const NameChangeHandler& h) override { nameChanging_ += h; }
    void RemoveNameChanging(const NameChangeHandler& h) override { nameChanging_ -= h; }
    void AddNameChanged(const NameChangeHandler& h) override { nameChanged_ += h; }
    void RemoveNameChanged(const NameChangeHandler& h) override { nameChanged_ -= h; }
    void AddNameAdded(const NameEventHandler& h) override { nameAdded_ += h; }
    void RemoveNameAdded(const NameEventHandler& h) override { nameAdded_ -= h; }
    void AddNameRemoved(const NameEventHandler& h) override { nameRemoved_ += h; }
    void RemoveNameRemoved(const NameEventHandler& h) override { nameRemoved_ -= h; }
    void AddRangeAdded(const NameRangeEventHandler& h) override { rangeAdded_ += h; }
    void RemoveRangeAdded(const NameRangeEventHandler& h) override { rangeAdded_ -= h; }
    void AddRangeRemoved(const NameRangeEventHandler& h) override { rangeRemoved_ += h; }
    void RemoveRangeRemoved(const NameRangeEventHandler& h) override { rangeRemoved_ -= h; }

protected:
    virtual void OnNameProbing(NameProbeArgs& e) { nameProbing_.Invoke(e); }
    virtual void OnNameChanging(NameChangeArgs& e) { nameChanging_.Invoke(e); }
    virtual void OnNameChanged(NameChangeArgs& e) { nameChanged_.Invoke(e); }
    virtual void OnRangeAdded(NameRangeEventArgs& e) { rangeAdded_.Invoke(e); }
    virtual void OnRangeRemoved(NameRangeEventArgs& e) { rangeRemoved_.Invoke(e); }

private:
    // One family of names with the same base identifier.
    class NameSector {
    public:
        void Add(std::int64_t number, INamed* item);
        // Files the item unless the number is taken, in one walk of the family.
        bool TryAdd(std::int64_t number, INamed* item);
        void Remove(std::int64_t number);
        // The largest number, or 0 when there is none above 0.
        std::int64_t MaxIndex();
        INamed* Find(std::int64_t number) const;
        bool Empty() const { return items_.empty(); }
        const std::map<std::int64_t, INamed*>& Items() const { return items_; }

    private:
        std::map<std::int64_t, INamed*> items_;
        std::int64_t maxIndex_ = 0;
    };
    using Sectors = std::map<std::string, NameSector, Unicode::CultureLess>;

    void Subscribe(INamed* item);
    void Unsubscribe(INamed* item);
    void MemberProbing(NameProbeArgs& p);
    void MemberChanged(NameChangeArgs& c);

    Sectors sectors_;
    int count_ = 0;
    Events::Multicast<NameProbeArgs> nameProbing_;
    Events::Multicast<NameChangeArgs> nameChanging_, nameChanged_;
    NamePostEventChannel nameAdded_;
    NamePreEventChannel nameRemoved_;
    NameRangePostEventChannel rangeAdded_;
    NameRangePreEventChannel rangeRemoved_;
    NameProbeHandler memberProbing_;
    NameChangeHandler memberChanging_, memberChanged_;
    Events::Lifetime lifetime_;
    std::unique_ptr<NameWaiters> waiters_;
};

}  // namespace Tarnwell::Names
