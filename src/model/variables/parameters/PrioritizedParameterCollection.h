#pragma once
#include <cstdint>
#include <unordered_map>

#include "model/variables/parameters/ParameterCollectionCore.h"

namespace Tarnwell::Names::Parameters {

// Parameters kept sorted by priority, then by name. A rename or a priority change moves the
// entry to its new place and reports a conflict when another entry already has the new key.
class PrioritizedParameterCollection : public ParameterCollectionCore,
                                       public virtual IPrioritizedParameterCollection {
public:
    ~PrioritizedParameterCollection() override;

    // The first index found with that name, searching ranges of equal priority; -1 when absent.
    int IndexOf(const NamePathPtr& name) const override;
    // By the parameter's current priority and name, then the object; -1 for none or for a
    // parameter without a priority.
    int IndexOf(const IParameter* parameter) const override;

    void AddParameterPriorityChanged(const IndexedParameterReprioritizeHandler& h) override { reprioritized_ += h; }
    void RemoveParameterPriorityChanged(const IndexedParameterReprioritizeHandler& h) override {
        reprioritized_ -= h;
    }

protected:
    struct Key {
        std::int32_t priority;
        NamePathPtr name;
    };
    static int Compare(const Key& a, const Key& b);

    virtual void OnParameterPriorityChanged(const IParameterPtr& parameter, std::int32_t oldPriority,
                                            std::int32_t newPriority, int oldIndex, int newIndex);
    virtual void OnParameterConflicted(const IParameterPtr&, const IParameterPtr&, int, int) {}
    virtual std::unique_ptr<IndexedParameterReprioritizeArgs> GetParameterReprioritizeArgs(
        const IParameterPtr& parameter, std::int32_t oldPriority, std::int32_t newPriority, int oldIndex,
        int newIndex);
    void ParameterRenamed(ParameterRenameArgs& e) override;

    // Binary search for key: the index of an equal entry, else the complement of the insertion
    // point.
    int Search(const Key& key) const;
    // Watches the parameter's priority and stores it at index (no notification).
    void InsertPrioritized(int index, std::shared_ptr<IPrioritizedParameter> parameter);
    // Stops watching the entry's priority and removes it (no notification).
    IParameterPtr RemovePrioritized(int index);

private:
    Key KeyAt(int index) const;
    int Find(const IParameter* parameter, const Key& key) const;
    int SearchName(const NamePathPtr& name, int lo, int hi) const;
    void PriorityChanged(ParameterReprioritizeArgs& e);
    // Repositions after a key change and reports it; rename is false for a priority change.
    void KeyChanged(const IParameter* parameter, const Key& oldKey, const Key& newKey, bool rename);

    std::unordered_multimap<const IParameter*, Events::Subscription> priorityWatches_;
    Events::Multicast<IndexedParameterReprioritizeArgs> reprioritized_;
};

// A prioritized list with its changing operations.
class PrioritizedParameterList : public PrioritizedParameterCollection, public virtual IPrioritizedParameterList {
public:
    int Add(std::shared_ptr<IPrioritizedParameter> parameter) override;
    void Remove(const IParameter* parameter) override;
};

}  // namespace Tarnwell::Names::Parameters
