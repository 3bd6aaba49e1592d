/*
 * Keeps the variable graph in step with a tree of names. On activation a space or the system first
 * subscribes to its name collection and then mirrors the names already there, so later events and
 * the first fill run through the same add functions. Deactivation goes the other way:
 * subscriptions end first, then the mirrored objects are removed. Subscriptions are kept as lists
 * of undo calls, which the destructors also run, because the handlers hold a raw pointer to their
 * owner.
 */
#include "model/variables/whole/Resultant.h"

#include "model/names/NameEvents.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/graph/Construction.h"
#include "model/variables/submodels/Submodel.h"

namespace Tarnwell::Names::Variables {

namespace {

// Subscribes fn-s to a name collection, whichever kind it is, and returns the undoing calls.
struct CollectionHandlers {
    // Follow wraps each function in a handler that calls it unchecked, so all must be set: an
    // empty std::function throws std::bad_function_call when called.
    std::function<void(INamed&)> added;
    std::function<void(INamed&)> removed;
    std::function<void(INamed&)> renamed;
    // Used only for sets; the list branch of Follow subscribes no range handlers.
    std::function<void(std::span<INamed* const>)> rangeAdded;
    std::function<void(std::span<INamed* const>)> rangeRemoved;
};

// The functions are copied into the handlers, so h may die after the call, but whatever they
// capture must outlive the subscription. A collection that is neither a set nor a list gets no
// subscription and an empty result.
std::vector<std::function<void()>> Follow(INameCollection& names, const CollectionHandlers& h) {
    std::vector<std::function<void()>> undo;
    if (auto* set = dynamic_cast<INameSet*>(&names)) {
        NameEventHandler added([a = h.added](NameEventArgs& e) { a(*e.Item); });
        NameEventHandler removed([r = h.removed](NameEventArgs& e) { r(*e.Item); });
        NameChangeHandler renamed([n = h.renamed](NameChangeArgs& e) { n(*e.Item); });
        NameRangeEventHandler rangeAdded([a = h.rangeAdded](NameRangeEventArgs& e) { a(e.Range); });
        NameRangeEventHandler rangeRemoved([r = h.rangeRemoved](NameRangeEventArgs& e) { r(e.Range); });
        set->AddNameAdded(added);
        set->AddNameRemoved(removed);
        set->AddNameChanged(renamed);
        set->AddRangeAdded(rangeAdded);
        set->AddRangeRemoved(rangeRemoved);
        // The undo call holds the collection as a raw pointer. This token lets it return without
        // touching a collection that has already gone.
        std::weak_ptr<const char> alive = set->Lifetime().Watch();
        undo.push_back([=] {
            if (alive.expired()) return;
            set->RemoveNameAdded(added);
            set->RemoveNameRemoved(removed);
            set->RemoveNameChanged(renamed);
            set->RemoveRangeAdded(rangeAdded);
            set->RemoveRangeRemoved(rangeRemoved);
        });
    } else if (auto* list = dynamic_cast<INameList*>(&names)) {
        // The indexed events are reduced to their item, so the position in the list plays no part
        // in the mirroring.
        IndexedNameEventHandler added([a = h.added](IndexedNameEventArgs& e) { a(*e.Item); });
        IndexedNameEventHandler removed([r = h.removed](IndexedNameEventArgs& e) { r(*e.Item); });
        IndexedNameChangeHandler renamed([n = h.renamed](IndexedNameChangeArgs& e) { n(*e.Item); });
        list->AddNameAdded(added);
        list->AddNameRemoved(removed);
        list->AddNameChanged(renamed);
        std::weak_ptr<const char> alive = list->Lifetime().Watch();
        undo.push_back([=] {
            if (alive.expired()) return;
            list->RemoveNameAdded(added);
            list->RemoveNameRemoved(removed);
            list->RemoveNameChanged(renamed);
        });
    }
    return undo;
}

}  // namespace

// ---- variables

std::unique_ptr<VariableArgument> ResultantVariable::CreateArgument() {
    return std::make_unique<ResultantArgument>(*this);
}

// ---- spaces

ResultantSpace::~ResultantSpace() { Unsubscribe(); }

std::unique_ptr<Variable> ResultantSpace::CreateVariable(INamed& item) {
    return std::make_unique<ResultantVariable>(*this, item);
}

// Overwrites unsubscribe_ without running it, so an earlier subscription must be undone first or
// its undo calls are lost.
void ResultantSpace::Subscribe() {
    CollectionHandlers h;
    h.added = [this](INamed& item) { SubActivate(item); };
    h.removed = [this](INamed& item) { SubDeactivate(item); };
    h.renamed = [this](INamed& item) { SubRename(item); };
    h.rangeAdded = [this](std::span<INamed* const> r) { SubActivateRange(r); };
    h.rangeRemoved = [this](std::span<INamed* const> r) { SubDeactivateRange(r); };
    unsubscribe_ = Follow(Named().Subnames(), h);
}

void ResultantSpace::Unsubscribe() {
    // Emptying the member before running the calls makes a second Unsubscribe do nothing, as when
    // the destructor follows OnDeactivating.
    auto undo = std::move(unsubscribe_);
    unsubscribe_.clear();
    for (auto& f : undo) f();
}

void ResultantSpace::OnActivating() {
    ComputableSpace::OnActivating();
    Subscribe();
    std::vector<INamed*> names = Named().Subnames().ToVector();
    if (!names.empty()) SubActivateRange(names);
}

// Unsubscribing comes first so that name events no longer reach this space while it is being
// emptied. The base is deactivated last, the reverse of OnActivating.
void ResultantSpace::OnDeactivating() {
    Unsubscribe();
    // The whole space goes: its own name units let go first, so that no variable leaving below
    // hands them on to wait for another and recompute, one reader at a time.
    ReleaseUnits();
    std::vector<INamed*> names = Named().Subnames().ToVector();
    SubDeactivateRange(names);
    ComputableSpace::OnDeactivating();
}

// The kind of object made decides its owner: a space is moved into the graph, a variable into this
// space. The scope lasts until the return, so both creation and adding fall inside it.
void ResultantSpace::SubActivate(INamed& item) {
    ChangeScope scope(System());
    NewSpaceItem made = CreateItem(item);
    if (auto* s = std::get_if<std::unique_ptr<VariableSpace>>(&made)) Graph().AddSpace(std::move(*s));
    else AddVariable(std::move(std::get<std::unique_ptr<Variable>>(made)));
}

// Adds the whole range between one UnsetComplete and one SetComplete, variables before spaces. A
// range that yields only variables makes a single AddVariableRange call and no call to the graph.
void ResultantSpace::SubActivateRange(std::span<INamed* const> items) {
    if (items.empty()) return;
    ChangeScope scope(System());
    System().UnsetComplete();
    NewSpaceItems made = CreateItemRange(items);
    if (!made.Members.empty()) AddVariableRange(std::move(made.Members));
    if (!made.Spaces.empty()) Graph().AddSpaceRange(std::move(made.Spaces));
    System().SetComplete();
}

// An item for which the lookup gives neither a space nor a variable is passed over silently.
void ResultantSpace::SubDeactivate(INamed& item) {
    ChangeScope scope(System());
    SpaceItem found = GetItem(item);
    if (auto* s = std::get_if<VariableSpace*>(&found)) Graph().RemoveSpace(**s);
    else if (auto* v = std::get_if<Variable*>(&found)) RemoveVariable(**v);
}

// Follows the order of SubActivateRange, variables before spaces, and works from what the lookup
// finds for the names.
void ResultantSpace::SubDeactivateRange(std::span<INamed* const> items) {
    if (items.empty()) return;
    ChangeScope scope(System());
    System().UnsetComplete();
    SpaceItems found = GetItemRange(items);
    if (!found.Members.empty()) RemoveVariableRange(found.Members);
    if (!found.Spaces.empty()) Graph().RemoveSpaceRange(found.Spaces);
    System().SetComplete();
}

// Only reports the new name: the space or variable found stays in place and is not made again.
void ResultantSpace::SubRename(INamed& item) {
    SpaceItem found = GetItem(item);
    if (auto* s = std::get_if<VariableSpace*>(&found)) Graph().OnSpaceRenamed(**s);
    else if (auto* v = std::get_if<Variable*>(&found)) OnVariableRenamed(**v);
}

// ---- the system

ResultantSystem::ResultantSystem(INameSystem& item) : ComputableSystem(item) {}

// Ends the subscriptions of a system that was not deactivated. After OnDeactivating both members
// are empty and nothing runs twice.
ResultantSystem::~ResultantSystem() {
    for (auto& f : std::exchange(subdomains_, {})) f();
    if (renamed_) std::exchange(renamed_, nullptr)();
}

std::unique_ptr<VariableSpace> ResultantSystem::CreateSpace(INameSpace& item) { return New<ResultantSpace>(*this, item); }

std::unique_ptr<VariableDomain> ResultantSystem::CreateDomain(INameDomain& item) {
    return New<ResultantDomain>(*this, item);
}

// The root space is made from the system's own name item, which is why a rename of the system is
// passed on as a rename of that space.
void ResultantSystem::OnActivating() {
    ComputableSystem::OnActivating();
    root_ = &AddSpace(CreateSpace(NameSystem()));
    ActivateSubdomains();
    NameChangeHandler renamed([this](NameChangeArgs&) {
        if (root_) OnSpaceRenamed(*root_);
    });
    NameSystem().AddNameChanged(renamed);
    INameSystem* names = &NameSystem();
    std::weak_ptr<const char> alive = names->Lifetime().Watch();
    // Captures the name system and the token but not this, so the call needs nothing from the
    // variable system.
    renamed_ = [names, renamed, alive] {
        if (!alive.expired()) names->RemoveNameChanged(renamed);
    };
}

void ResultantSystem::OnDeactivating() {
    if (renamed_) std::exchange(renamed_, nullptr)();
    DeactivateSubdomains();
    DeactivateSubnames();
    ComputableSystem::OnDeactivating();
}

void ResultantSystem::ActivateSubdomains() {
    CollectionHandlers h;
    h.added = [this](INamed& item) {
        // The span needs an array to point at; this local serves as an array of one and is valid
        // only during the call.
        INamed* one = &item;
        SubdomainsAdded({&one, 1});
    };
    h.removed = [this](INamed& item) {
        INamed* one = &item;
        SubdomainsRemoved({&one, 1});
    };
    h.renamed = [this](INamed& item) {
        if (auto* d = dynamic_cast<INameDomain*>(&item))
            if (VariableDomain* vd = Domains().Item(d)) OnDomainRenamed(*vd);
    };
    h.rangeAdded = [this](std::span<INamed* const> r) { SubdomainsAdded(r); };
    h.rangeRemoved = [this](std::span<INamed* const> r) { SubdomainsRemoved(r); };
    subdomains_ = Follow(NameSystem().Subdomains(), h);
    std::vector<INamed*> all = NameSystem().Subdomains().ToVector();
    SubdomainsAdded(all);
}

// Names that are not domains are dropped: a range of a domain, another name and a domain creates
// two variable domains in one call.
void ResultantSystem::SubdomainsAdded(std::span<INamed* const> items) {
    std::vector<INameDomain*> domains;
    for (INamed* n : items)
        if (auto* d = dynamic_cast<INameDomain*>(n)) domains.push_back(d);
    if (domains.empty()) return;
    AddDomainRange(CreateDomainRange(domains));
}

void ResultantSystem::SubdomainsRemoved(std::span<INamed* const> items) {
    std::vector<INameDomain*> domains;
    for (INamed* n : items)
        if (auto* d = dynamic_cast<INameDomain*>(n)) domains.push_back(d);
    std::vector<VariableDomain*> found = GetDomainRange(domains);
    if (!found.empty()) RemoveDomainRange(found);
}

void ResultantSystem::DeactivateSubdomains() {
    for (auto& f : std::exchange(subdomains_, {})) f();
    // Copied because removal changes the collection being walked. It takes the domains the system
    // holds, whatever the names now say.
    std::vector<VariableDomain*> all(Domains().begin(), Domains().end());
    if (!all.empty()) RemoveDomainRange(all);
}

void ResultantSystem::DeactivateSubnames() {
    if (!root_) return;
    // Cleared before the removal, so RootSpace() already answers null while the space goes, and a
    // second call returns at once.
    VariableSpace* root = std::exchange(root_, nullptr);
    RemoveSpace(*root);
}

}  // namespace Tarnwell::Names::Variables
