#pragma once
#include <memory>
#include <vector>

#include "model/names/INamed.h"
#include "model/names/NamePath.h"

namespace Tarnwell::Names {

// A name space and a path read from it.
struct NameLocation {
    INameSpace* NameSpace = nullptr;
    NamePathPtr Path;
};

// A live reference from a context name space to the item that a path addresses. It rewrites its
// path when an item on the way is renamed, and finds its target again (or loses it) when the
// target is added, removed, moved or renamed into or out of the path. One agent watches each
// name of the path; only the part of the chain behind a change is rebuilt.
//
// The reference does not own the tree: clear its path (or destroy it) before the items it
// follows are destroyed.
class NameReference {
public:
    explicit NameReference(INameSpace* context);
    NameReference(const NameReference&) = delete;
    NameReference& operator=(const NameReference&) = delete;
    virtual ~NameReference();

    INameSpace* Context() const { return context_; }
    const NamePathPtr& Path() const { return path_; }
    void SetPath(const NamePathPtr& path);
    INamed* Target() const { return target_; }
    bool IsActive() const { return inactiveCount_ == 0; }
    NameLocation GetLocation() const { return NameLocation{context_, path_}; }

    // Counted: only the outermost pair stops and restarts following the tree.
    virtual void Inactivate();
    virtual void Reactivate();

    void AddPathAssigning(const EventHandler& h) { pathAssigning_ += h; }
    void RemovePathAssigning(const EventHandler& h) { pathAssigning_ -= h; }
    void AddPathAssigned(const EventHandler& h) { pathAssigned_ += h; }
    void RemovePathAssigned(const EventHandler& h) { pathAssigned_ -= h; }
    void AddPathChanging(const EventHandler& h) { pathChanging_ += h; }
    void RemovePathChanging(const EventHandler& h) { pathChanging_ -= h; }
    void AddPathChanged(const EventHandler& h) { pathChanged_ += h; }
    void RemovePathChanged(const EventHandler& h) { pathChanged_ -= h; }
    void AddTargetChanging(const EventHandler& h) { targetChanging_ += h; }
    void RemoveTargetChanging(const EventHandler& h) { targetChanging_ -= h; }
    void AddTargetChanged(const EventHandler& h) { targetChanged_ += h; }
    void RemoveTargetChanged(const EventHandler& h) { targetChanged_ -= h; }
    const Events::Lifetime& Lifetime() const { return lifetime_; }

protected:
    virtual void OnPathAssigning(EventArgs& e) { pathAssigning_.Invoke(e); }
    virtual void OnPathAssigned(EventArgs& e) { pathAssigned_.Invoke(e); }
    virtual void OnPathChanging(EventArgs& e) { pathChanging_.Invoke(e); }
    virtual void OnPathChanged(EventArgs& e) { pathChanged_.Invoke(e); }
    virtual void OnTargetChanging(EventArgs& e) { targetChanging_.Invoke(e); }
    virtual void OnTargetChanged(EventArgs& e) { targetChanged_.Invoke(e); }
    // Around a rename that supplies an awaited name: before the change, and after the chain has
    // taken the renamed item.
    virtual void SimulateReactivation() {}
    virtual void SimulateInactivation() {}

private:
    class NameAgent;
    class ReverseAgent;
    class DirectAgent;
    class TargetAgent;
    class Level;

    void BuildChain(int count);
    void AnnouncePath();
    void AnnounceTarget();
    void CheckActive() const;

    INameSpace* context_;
    INamed* currentTarget_ = nullptr;
    INamed* target_ = nullptr;
    std::vector<std::unique_ptr<NameAgent>> agents_;
    std::vector<Name> names_;
    NamePathPtr path_;
    int inactiveCount_ = 0;
    int updateLevel_ = 0;
    Events::Multicast<EventArgs> pathAssigning_, pathAssigned_, pathChanging_, pathChanged_, targetChanging_,
        targetChanged_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Names
