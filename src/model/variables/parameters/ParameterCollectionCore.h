#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/variables/parameters/IParameterCollection.h"

namespace Tarnwell::Names::Parameters {

// Storage, notifications and rename watching shared by the plain and the sorted collections.
// Each parameter held is watched for renames while it is held; the subscription is dropped with
// its entry. Rename handling, which differs between the two, is left to the derived class.
class ParameterCollectionCore : public virtual IParameterCollection {
public:
    ParameterCollectionCore() = default;
    ParameterCollectionCore(const ParameterCollectionCore&) = delete;
    ParameterCollectionCore& operator=(const ParameterCollectionCore&) = delete;
    ~ParameterCollectionCore() override;

    int Count() const override { return static_cast<int>(items_.size()); }
    const IParameterPtr& Item(int index) const override;
    void CopyTo(std::vector<IParameterPtr>& array, int index) const override;
    const std::vector<IParameterPtr>& Items() const override { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    // The names' texts joined with ", ".
    std::string ToString() const;

    void AddParameterAdded(const IndexedParameterEventHandler& h) override { added_ += h; }
    void RemoveParameterAdded(const IndexedParameterEventHandler& h) override { added_ -= h; }
    void AddParameterRemoved(const IndexedParameterEventHandler& h) override { removed_ += h; }
    void RemoveParameterRemoved(const IndexedParameterEventHandler& h) override { removed_ -= h; }
    void AddParameterRenamed(const IndexedParameterRenameHandler& h) override { renamed_ += h; }
    void RemoveParameterRenamed(const IndexedParameterRenameHandler& h) override { renamed_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }

protected:
    template <class>
    friend class ParameterActionScope;

    // Bracket a compound change of the changing lists; they do nothing here, logging lists make
    // them one undo group.
    virtual void StartAction(const std::string&) {}
    virtual void CompleteAction() {}
    // Leaves a group that an exception interrupted; must not throw.
    virtual void CancelAction() noexcept {}
    virtual void OnParameterAdded(const IParameterPtr& parameter, int index);
    virtual void OnParameterRemoved(const IParameterPtr& parameter, int index);
    virtual void OnParameterRenamed(const IParameterPtr& parameter, const NamePathPtr& oldName,
                                    const NamePathPtr& newName, int oldIndex, int newIndex);
    virtual std::unique_ptr<IndexedParameterEventArgs> GetParameterEventArgs(const IParameterPtr& parameter,
                                                                             int index);
    virtual std::unique_ptr<IndexedParameterRenameArgs> GetParameterRenameArgs(const IParameterPtr& parameter,
                                                                               const NamePathPtr& oldName,
                                                                               const NamePathPtr& newName,
                                                                               int oldIndex, int newIndex);
    // A watched parameter was renamed.
    virtual void ParameterRenamed(ParameterRenameArgs& e) = 0;

    void CheckIndex(int index, bool allowEnd) const;
    // Watches the parameter and stores it at index (no notification).
    void InsertEntry(int index, IParameterPtr parameter);
    // Stops watching the entry and removes it (no notification); the caller's copy keeps it alive.
    IParameterPtr RemoveEntry(int index);
    // Takes the entry at from and puts it at to, shifting those between (no notification).
    void MoveEntry(int from, int to);
    // InsertEntry, then OnParameterAdded.
    void InsertParameter(int index, IParameterPtr parameter);
    // RemoveEntry, then OnParameterRemoved.
    void RemoveParameter(int index);
    // Binary search of [lo, hi] by compare(i), the key at i against the key sought: the index of
    // an equal key, else the complement of the insertion point.
    // A template, not a std::function: the searches' comparers hold more than a std::function
    // keeps in place, and each search would allocate one.
    template <class Compare>
    static int BinarySearch(int lo, int hi, const Compare& compare) {
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            const int c = compare(mid);
            if (c == 0) return mid;
            if (c < 0)
                lo = mid + 1;
            else
                hi = mid - 1;
        }
        return ~lo;
    }
    // Where a key change took a parameter, and the entry that already has the new key (-1 for
    // none).
    struct Repositioned {
        int oldIndex, newIndex, conflict;
    };
    // Moves the run of entries holding parameter around index past the entries whose keys now
    // sort on its other side. order: the new key against the old one; compare(i): entry i's key
    // against the new key.
    Repositioned Reposition(const IParameter* parameter, int index, int order,
                            const std::function<int(int)>& compare);
    // The first index holding that very object, or -1.
    int FindObject(const IParameter* parameter) const;

private:
    // Declared first so that the watches are dropped while their parameters are still held.
    std::vector<IParameterPtr> items_;
    std::vector<Events::Subscription> watches_;
    Events::Multicast<IndexedParameterEventArgs> added_, removed_;
    Events::Multicast<IndexedParameterRenameArgs> renamed_;
    Events::Lifetime lifetime_;
};

// Pairs StartAction with CompleteAction; an exception in between leaves through CancelAction,
// so that no group stays open for later edits to land in.
template <class L>
class ParameterActionScope {
public:
    ParameterActionScope(L& list, const std::string& description) : list_(list) { list_.StartAction(description); }
    ~ParameterActionScope() {
        if (!completed_) list_.CancelAction();
    }
    ParameterActionScope(const ParameterActionScope&) = delete;
    ParameterActionScope& operator=(const ParameterActionScope&) = delete;
    void Complete() {
        completed_ = true;
        list_.CompleteAction();
    }

private:
    L& list_;
    bool completed_ = false;
};

}  // namespace Tarnwell::Names::Parameters
