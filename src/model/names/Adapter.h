/*
 * Declares the adapters that mirror named items for a server, the collections that hold their
 * children and the arguments of the events about them. Ownership runs downwards: a collection
 * shares ownership of its adapters, while the links to the parent, the server and the item are
 * plain pointers that keep nothing alive. Event arguments carry plain pointers too.
 */
#pragma once
#include <any>
#include <memory>
#include <vector>

#include "model/names/INamed.h"

namespace Tarnwell::Names {

class Adapter;
class AdapterServer;
using AdapterRange = std::vector<Adapter*>;

struct AdapterEventArgs {
    explicit AdapterEventArgs(Names::Adapter* adapter) : Adapter(adapter) {}
    virtual ~AdapterEventArgs() = default;
    // The member has the same name as the class and hides it here, so the type has to be written
    // Names::Adapter.
    Names::Adapter* Adapter;
};

struct AdapterRenameArgs : AdapterEventArgs {
    AdapterRenameArgs(Names::Adapter* adapter, Name oldName, Name newName)
        : AdapterEventArgs(adapter), OldName(std::move(oldName)), NewName(std::move(newName)) {}
    Name OldName;
    Name NewName;
};

struct AdapterProbeArgs : AdapterRenameArgs {
    using AdapterRenameArgs::AdapterRenameArgs;
    // Starts true, so a probe that no handler touches stays accepted.
    bool Accepted = true;
};

struct AdapterReIndexArgs : AdapterEventArgs {
    AdapterReIndexArgs(Names::Adapter* adapter, int oldIndex, int newIndex)
        : AdapterEventArgs(adapter), OldIndex(oldIndex), NewIndex(newIndex) {}
    int OldIndex;
    int NewIndex;
};

// Not derived from AdapterEventArgs, since one parent and many children are concerned. The range
// holds plain pointers and does not extend the life of an adapter.
struct AdapterRangeEventArgs {
    AdapterRangeEventArgs(Names::Adapter* adapter, AdapterRange range) : Adapter(adapter), Range(std::move(range)) {}
    Names::Adapter* Adapter;  // the parent
    AdapterRange Range;      // its child adapters concerned
};

using AdapterEventHandler = Events::Handler<AdapterEventArgs>;
using AdapterRenameHandler = Events::Handler<AdapterRenameArgs>;
using AdapterProbeHandler = Events::Handler<AdapterProbeArgs>;
using AdapterReIndexHandler = Events::Handler<AdapterReIndexArgs>;
using AdapterRangeEventHandler = Events::Handler<AdapterRangeEventArgs>;

// The children of an adapter, in the order of its item's subnames: a list keeps the list's
// order, a set keeps its children sorted by name.
class AdapterCollection {
public:
    explicit AdapterCollection(Adapter* owner) : owner_(owner) {}
    virtual ~AdapterCollection() = default;
    int Count() const { return static_cast<int>(list_.size()); }
    // No range check: i must lie between 0 and Count() - 1, and -1 would turn into a huge index.
    // The caller gets a plain pointer and no share in the ownership.
    Adapter* At(int i) const { return list_[static_cast<std::size_t>(i)].get(); }
    AdapterRange ToRange() const;

    virtual int Add(Adapter* adapter) = 0;
    virtual void AddRange(const AdapterRange& range) = 0;
    virtual void Insert(int index, Adapter* adapter) = 0;
    virtual void ReIndex(Adapter* adapter) = 0;
    virtual void ReIndex(int oldIndex, int newIndex) = 0;
    virtual Adapter* Remove(Adapter* adapter) = 0;
    virtual AdapterRange RemoveRange(const AdapterRange& range) = 0;

protected:
    std::vector<std::shared_ptr<Adapter>> list_;
    Adapter* owner_;
};

// One item of a server's mirror of a name tree. The adapter is kept in its item's attached
// data under the server, and in its parent's children.
class Adapter : public std::enable_shared_from_this<Adapter> {
public:
    // shared_from_this needs a shared_ptr that already owns the adapter, so it cannot be used
    // while this constructor runs.
    Adapter(AdapterServer* server, INamed* named);
    virtual ~Adapter();
    Adapter(const Adapter&) = delete;
    Adapter& operator=(const Adapter&) = delete;

    static Adapter* ToAdapter(const AdapterServer* server, INamed* named);

    INamed* Target() const { return named_; }
    AdapterServer* Server() const { return server_; }
    Adapter* Parent() const { return parent_; }
    int Index() const { return index_; }
    // Dereferences children_ without a check, so MakeChildren has to have run before.
    AdapterCollection& Children() const { return *children_; }
    // Per-viewer data: each navigator keeps its view object here under itself.
    NameContext& ViewData() { return viewData_; }

    // Virtual because a root adapter takes its collection from the server instead of its item. A
    // call made during Adapter's own constructor would not reach that override, so the children
    // have to be made later.
    virtual INameCollection* GetSubnames() const;

    // Life of the adapters below this one.
    Adapter* Create(INamed* named);
    AdapterRange CreateRange(const NameRange& names);
    AdapterRange SelectRange(const NameRange& names);
    void Activate();
    void ActivateRange(const AdapterRange& range);
    void Deactivate();
    void DeactivateRange(const AdapterRange& range);
    void Release();
    void ReleaseRange(const AdapterRange& range);
    bool OnProbing(Adapter* adapter, const Name& oldName, const Name& newName);

    // Declared here without their bodies: users of this header work with children through the
    // AdapterCollection interface.
    class InternalCollection;
    class InternalList;
    class InternalSet;

protected:
    // Makes the children collection: call once the adapter can answer GetSubnames.
    void MakeChildren();
    void Register();
    void Unregister();
    void Enter();
    void Leave();

private:
    friend class AdapterServer;
    void MakeHandlers();
    void Subscribe(INameCollection* s);
    void Unsubscribe(INameCollection* s);
    void OnAdded(INamed* item, int index, bool list);
    void OnRemoved(INamed* item);

    INamed* named_;
    NameContext viewData_;
    AdapterServer* server_;
    std::unique_ptr<AdapterCollection> children_;
    Adapter* parent_ = nullptr;
    // -1 as long as no position has been given.
    int index_ = -1;
    bool registered_ = false;
    INameCollection* followed_ = nullptr;

    // Kept as members so that the handler given to a collection's add can be given again to its
    // remove. Lists have the indexed kinds, as their order is their own; a set's children are
    // placed by name.
    IndexedNameEventHandler listAdded_, listRemoved_;
    IndexedNameMoveHandler listMoved_;
    IndexedNameProbeHandler listProbing_;
    IndexedNameChangeHandler listChanging_, listChanged_;
    NameEventHandler setAdded_, setRemoved_;
    NameRangeEventHandler rangeAdded_, rangeRemoved_;
    NameChangeHandler resort_;
    NameProbeHandler probing_;
    NameChangeHandler changing_, changed_;

    // Friendship is not inherited by classes that derive from AdapterCollection; the nested
    // Internal classes have access because they are members of Adapter.
    friend class AdapterCollection;
};

}  // namespace Tarnwell::Names
