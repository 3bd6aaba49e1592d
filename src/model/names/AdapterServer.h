/*
 * Connects a mirrored name tree to the views that show it. A change is announced through one of
 * the server's public Raise methods, passes the matching virtual hook and reaches the handlers in
 * that event's list. A navigator keeps handlers for the events it follows and leaves the actual
 * display to pure virtual operations, which a concrete view supplies. The server owns the root
 * adapter, and through it the adapters below; the navigator owns neither server nor adapters.
 */
#pragma once
#include "model/names/Adapter.h"

namespace Tarnwell::Names {

// Mirrors a name tree as a tree of adapters, keeps the mirror in step with every addition,
// removal, move and rename, and announces each change of the mirror.
class AdapterServer {
public:
    explicit AdapterServer(INameSpace* root);
    // A root and the collection mirrored below it (the project's sub-models).
    AdapterServer(INamed* root, INameCollection* subnames);
    virtual ~AdapterServer();
    // Adapters point back to their server, so a copied server would share a root adapter that
    // still belongs to the first one.
    AdapterServer(const AdapterServer&) = delete;
    AdapterServer& operator=(const AdapterServer&) = delete;

    INamed* Root() const { return root_; }
    INameCollection* Subnames() const { return subnames_; }
    // The server keeps the ownership; the pointer is good only as long as the server holds this
    // root.
    Adapter* RootAdapter() const { return rootAdapter_.get(); }
    bool IsActive() const { return active_; }
    const Events::Lifetime& Lifetime() const { return lifetime_; }
    void Activate();
    void Deactivate();

// Each use defines three methods: EntryChanged gives AddEntryChanged, RemoveEntryChanged and
// RaiseEntryChanged. Raise goes through the On hook and not straight to the list, so a deriving
// server sees the event first. The macro declares neither hook nor list: a new event also needs an
// On method and a Multicast whose name ends in an underscore, both added by hand below.
#define TARNWELL_ADAPTER_EVENT(name, handler, args)                   \
    void Add##name(const handler& h) { name##_ += h; }                \
    void Remove##name(const handler& h) { name##_ -= h; }             \
    void Raise##name(args& e) { On##name(e); }
    TARNWELL_ADAPTER_EVENT(EntryChanging, EventHandler, EventArgs)
    TARNWELL_ADAPTER_EVENT(EntryChanged, EventHandler, EventArgs)
    TARNWELL_ADAPTER_EVENT(AdapterReIndexed, AdapterReIndexHandler, AdapterReIndexArgs)
    TARNWELL_ADAPTER_EVENT(AdapterProbing, AdapterProbeHandler, AdapterProbeArgs)
    TARNWELL_ADAPTER_EVENT(AdapterRenaming, AdapterRenameHandler, AdapterRenameArgs)
    TARNWELL_ADAPTER_EVENT(AdapterRenamed, AdapterRenameHandler, AdapterRenameArgs)
    TARNWELL_ADAPTER_EVENT(AdapterInitiated, AdapterEventHandler, AdapterEventArgs)
    TARNWELL_ADAPTER_EVENT(AdapterReleased, AdapterEventHandler, AdapterEventArgs)
    TARNWELL_ADAPTER_EVENT(AdapterActivated, AdapterEventHandler, AdapterEventArgs)
    TARNWELL_ADAPTER_EVENT(AdapterDeactivated, AdapterEventHandler, AdapterEventArgs)
    TARNWELL_ADAPTER_EVENT(RangeInitiated, AdapterRangeEventHandler, AdapterRangeEventArgs)
    TARNWELL_ADAPTER_EVENT(RangeReleased, AdapterRangeEventHandler, AdapterRangeEventArgs)
    TARNWELL_ADAPTER_EVENT(RangeActivated, AdapterRangeEventHandler, AdapterRangeEventArgs)
    TARNWELL_ADAPTER_EVENT(RangeDeactivated, AdapterRangeEventHandler, AdapterRangeEventArgs)
#undef TARNWELL_ADAPTER_EVENT

    class SubAdapter;

protected:
    // In these hooks the base call is what reaches the handlers: an override that leaves it out
    // withholds the event from them.
    virtual void OnEntryChanging(EventArgs& e) { EntryChanging_.Invoke(e); }
    virtual void OnEntryChanged(EventArgs& e) { EntryChanged_.Invoke(e); }
    virtual void OnAdapterReIndexed(AdapterReIndexArgs& e) { AdapterReIndexed_.Invoke(e); }
    // The arguments come by reference, so that an answer left in Accepted can be read by whoever
    // raised the probe.
    virtual void OnAdapterProbing(AdapterProbeArgs& e) { AdapterProbing_.Invoke(e); }
    virtual void OnAdapterRenaming(AdapterRenameArgs& e) { AdapterRenaming_.Invoke(e); }
    virtual void OnAdapterRenamed(AdapterRenameArgs& e) { AdapterRenamed_.Invoke(e); }
    virtual void OnAdapterInitiated(AdapterEventArgs& e) { AdapterInitiated_.Invoke(e); }
    virtual void OnAdapterReleased(AdapterEventArgs& e) { AdapterReleased_.Invoke(e); }
    virtual void OnAdapterActivated(AdapterEventArgs& e) { AdapterActivated_.Invoke(e); }
    virtual void OnAdapterDeactivated(AdapterEventArgs& e) { AdapterDeactivated_.Invoke(e); }
    virtual void OnRangeInitiated(AdapterRangeEventArgs& e) { RangeInitiated_.Invoke(e); }
    virtual void OnRangeReleased(AdapterRangeEventArgs& e) { RangeReleased_.Invoke(e); }
    virtual void OnRangeActivated(AdapterRangeEventArgs& e) { RangeActivated_.Invoke(e); }
    virtual void OnRangeDeactivated(AdapterRangeEventArgs& e) { RangeDeactivated_.Invoke(e); }

private:
    // Plain pointers: the root item and the collection are not kept alive by the server.
    INamed* root_;
    INameCollection* subnames_;
    // Owned here because the root has no parent whose children could hold it. Members are
    // destroyed in reverse order, so the event lists below are gone before this pointer lets go:
    // an adapter that dies with it must not raise events any more.
    std::shared_ptr<Adapter> rootAdapter_;
    bool active_ = false;
    Events::Lifetime lifetime_;
    Events::Multicast<EventArgs> EntryChanging_, EntryChanged_;
    Events::Multicast<AdapterReIndexArgs> AdapterReIndexed_;
    Events::Multicast<AdapterProbeArgs> AdapterProbing_;
    Events::Multicast<AdapterRenameArgs> AdapterRenaming_, AdapterRenamed_;
    Events::Multicast<AdapterEventArgs> AdapterInitiated_, AdapterReleased_, AdapterActivated_, AdapterDeactivated_;
    Events::Multicast<AdapterRangeEventArgs> RangeInitiated_, RangeReleased_, RangeActivated_, RangeDeactivated_;
};

// The root adapter of a server: it mirrors the server's collection and follows the root item's
// own renames.
class AdapterServer::SubAdapter final : public Adapter {
public:
    SubAdapter(AdapterServer* server, INamed* root);
    ~SubAdapter() override;
    // Asks the server and not the root item, so that a root can be paired with a collection given
    // separately. The server's subnames_ must therefore be set before the root's children are
    // made.
    INameCollection* GetSubnames() const override { return Server()->Subnames(); }
    void Start();
    void Stop();

private:
    // The other adapters stand for items of a mirrored collection, whose events tell of their
    // renames; the root is in none, so it needs handlers of its own.
    NameProbeHandler rootProbing_;
    NameChangeHandler rootChanging_, rootChanged_;
    bool started_ = false;
};

// The view side of a server: it replays the whole mirror when the server becomes active and
// turns each change of the mirror into a call of one of its operations.
class AdapterNavigator {
public:
    AdapterNavigator();
    virtual ~AdapterNavigator();
    // Adapters file view objects under the navigator they belong to, so a copy would not find
    // those of the first.
    AdapterNavigator(const AdapterNavigator&) = delete;
    AdapterNavigator& operator=(const AdapterNavigator&) = delete;

    AdapterServer* GetAdapterServer() const { return server_; }
    void SetAdapterServer(AdapterServer* server);

    void AddAdapterServerChanging(const EventHandler& h) { serverChanging_ += h; }
    void RemoveAdapterServerChanging(const EventHandler& h) { serverChanging_ -= h; }
    void AddAdapterServerChanged(const EventHandler& h) { serverChanged_ += h; }
    void RemoveAdapterServerChanged(const EventHandler& h) { serverChanged_ -= h; }
    void AddEntryChanging(const EventHandler& h) { entryChanging_ += h; }
    void RemoveEntryChanging(const EventHandler& h) { entryChanging_ -= h; }
    void AddEntryChanged(const EventHandler& h) { entryChanged_ += h; }
    void RemoveEntryChanged(const EventHandler& h) { entryChanged_ -= h; }

protected:
    virtual void OnAdapterServerChanging(EventArgs& e);
    virtual void OnAdapterServerChanged(EventArgs& e);
    // Raises the navigator's own event, not the server's: listeners attached here are in a
    // separate list and do not depend on which server is set.
    virtual void OnEntryChanging(EventArgs& e) { entryChanging_.Invoke(e); }
    virtual void OnEntryChanged(EventArgs& e) { entryChanged_.Invoke(e); }
    // These operations exist only while the deriving view does. Neither the constructor nor the
    // destructor of AdapterNavigator can reach them, so a view that needs the calls on detaching
    // has to detach in its own destructor.
    virtual void ReIndex(Adapter* adapter, int oldIndex, int newIndex) = 0;
    virtual void Rename(Adapter* adapter, const Name& oldName, const Name& newName) = 0;
    virtual void Initiate(Adapter* adapter) = 0;
    // One call covers children of a single parent, which is why the parent is passed once beside
    // the range.
    virtual void InitiateRange(Adapter* parent, const AdapterRange& range) = 0;
    virtual void Release(Adapter* adapter) = 0;
    virtual void ReleaseRange(Adapter* parent, const AdapterRange& range) = 0;
    virtual void Activate(Adapter* adapter) = 0;
    virtual void ActivateRange(Adapter* parent, const AdapterRange& range) = 0;
    virtual void Deactivate(Adapter* adapter) = 0;
    virtual void DeactivateRange(Adapter* parent, const AdapterRange& range) = 0;

private:
    void EntryChangingStep();
    void EntryChangedStep();
    void Follow(bool on);
    void Register(Adapter* adapter);
    void RegisterRange(Adapter* parent, const AdapterRange& range);
    void Unregister(Adapter* adapter);
    void UnregisterRange(Adapter* parent, const AdapterRange& range);
    static AdapterRange SelectAdapters(Adapter* adapter);

    // Not owned, and null at first.
    AdapterServer* server_ = nullptr;
    bool following_ = false;
    Events::Multicast<EventArgs> serverChanging_, serverChanged_, entryChanging_, entryChanged_;
    EventHandler onEntryChanging_, onEntryChanged_;
    AdapterReIndexHandler onReIndexed_;
    // There is a handler for a finished rename but none for probing or renaming, so the navigator
    // takes no part in accepting a name.
    AdapterRenameHandler onRenamed_;
    AdapterEventHandler onInitiated_, onReleased_, onActivated_, onDeactivated_;
    AdapterRangeEventHandler onRangeInitiated_, onRangeReleased_, onRangeActivated_, onRangeDeactivated_;
};

}  // namespace Tarnwell::Names
