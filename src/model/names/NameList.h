#pragma once
#include <memory>
#include <unordered_map>
#include <vector>

#include "model/names/INamed.h"
#include "model/names/Name.h"
#include "model/names/NameChannels.h"
#include "model/names/NameWaiters.h"

namespace Tarnwell::Names {

// An ordered list of uniquely named items. The list does not own its members; a member must be
// removed before it is destroyed. It follows its members' renames and re-announces them.
class NameList : public virtual INameList {
public:
    NameList();
    NameList(const NameList&) = delete;
    NameList& operator=(const NameList&) = delete;
    ~NameList() override;

    int Count() const override { return static_cast<int>(items_.size()); }
    INamed* Find(const Name& name) const override;
    void ForEach(const std::function<void(INamed*)>& fn) const override;
    const Events::Lifetime& Lifetime() const override { return lifetime_; }
    // The references that wait for a name to appear here; made on first use.
    NameWaiters& Waiters();
    const std::vector<INamed*>& Items() const { return items_; }

    INamed* At(int index) const;
    // Replaces a member, with a removal and an addition; no name check.
    void Set(int index, INamed* item);
    int IndexOf(const Name& name) const;
    int IndexOf(const INamed* item) const;
    bool Contains(const INamed* item) const { return IndexOf(item) >= 0; }
    int Add(INamed* item);
    void Insert(int index, INamed* item);
    void Remove(INamed* item);
    void RemoveAt(int index);
    void Clear();
    void Move(int from, int to);

    void AddNameAdded(const IndexedNameEventHandler& h) override { nameAdded_ += h; }
    void RemoveNameAdded(const IndexedNameEventHandler& h) override { nameAdded_ -= h; }
    void AddNameRemoved(const IndexedNameEventHandler& h) override { nameRemoved_ += h; }
    void RemoveNameRemoved(const IndexedNameEventHandler& h) override { nameRemoved_ -= h; }
    void AddNameMoved(const IndexedNameMoveHandler& h) override { nameMoved_ += h; }
    void RemoveNameMoved(const IndexedNameMoveHandler& h) override { nameMoved_ -= h; }
    void AddNameProbing(const IndexedNameProbeHandler& h) override { nameProbing_ += h; }
    void RemoveNameProbing(const IndexedNameProbeHandler& h) override { nameProbing_ -= h; }
    void AddNameChanging(const IndexedNameChangeHandler& h) override { nameChanging_ += h; }
    void RemoveNameChanging(const IndexedNameChangeHandler& h) override { nameChanging_ -= h; }
    void AddNameChanged(const IndexedNameChangeHandler& h) override { nameChanged_ += h; }
    void RemoveNameChanged(const IndexedNameChangeHandler& h) override { nameChanged_ -= h; }

protected:
    // Argument factories: derived lists hand out their own argument classes.
    virtual std::unique_ptr<IndexedNameEventArgs> GetNameEventArgs(INamed* item, int index);
    virtual std::unique_ptr<IndexedNameChangeArgs> GetNameChangeArgs(INamed* item, int index, const Name& oldName,
                                                                     const Name& newName);
    virtual std::unique_ptr<IndexedNameProbeArgs> GetNameProbeArgs(INamed* item, int index, const Name& oldName,
                                                                   const Name& newName);
    virtual std::unique_ptr<IndexedNameMoveArgs> GetNameMoveArgs(INamed* item, int oldIndex, int newIndex);
    virtual void OnClearing(EventArgs&) {}
    virtual void OnCleared(EventArgs&) {}
    virtual void OnNameProbing(IndexedNameProbeArgs& e) { nameProbing_.Invoke(e); }
    virtual void OnNameChanging(IndexedNameChangeArgs& e) { nameChanging_.Invoke(e); }
    virtual void OnNameChanged(IndexedNameChangeArgs& e) { nameChanged_.Invoke(e); }
    virtual void OnNameMoved(IndexedNameMoveArgs& e) { nameMoved_.Invoke(e); }
    virtual void OnNameAdded(IndexedNameEventArgs& e);
    virtual void OnNameRemoved(IndexedNameEventArgs& e);

private:
    void CheckIndex(int index, bool allowEnd) const;
    void MemberProbing(NameProbeArgs& p);
    void MemberChanging(NameChangeArgs& c);
    void MemberChanged(NameChangeArgs& c);

    // The lookups that adding and renaming make are hashed, so that a list of many members
    // stays linear to build and to rename through.
    int LinearIndexOf(const Name& name) const;
    void Forget(INamed* item, std::size_t from);

    std::vector<INamed*> items_;
    // Every member under its name as last announced; a hit is checked against the member's name.
    std::unordered_map<Name, INamed*, NameHash> byName_;
    // Members between the announcements of a rename.
    std::vector<INamed*> renaming_;
    // The index of each member, exact for the indices below validPositions_.
    mutable std::unordered_map<const INamed*, std::size_t> positions_;
    mutable std::size_t validPositions_ = 0;
    Events::Multicast<IndexedNameProbeArgs> nameProbing_;
    Events::Multicast<IndexedNameChangeArgs> nameChanging_, nameChanged_;
    Events::Multicast<IndexedNameMoveArgs> nameMoved_;
    IndexedNamePostEventChannel nameAdded_;
    IndexedNamePreEventChannel nameRemoved_;
    NameProbeHandler memberProbing_;
    NameChangeHandler memberChanging_, memberChanged_;
    Events::Lifetime lifetime_;
    std::unique_ptr<NameWaiters> waiters_;
};

}  // namespace Tarnwell::Names
