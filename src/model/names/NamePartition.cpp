/*
 * Tracks which names of a tree are active, selected and included in a partition, and moves whole
 * subtrees between these states in paired before and after steps. The state sits in one agent per
 * name, kept in the storage under the partition's key, so a name counts as known here while its
 * agent is registered. Selecting or deactivating opens an action, finds the ancestor where the
 * change stops, and lets the agents run the steps along the chain and through the subtree. Agents
 * of name spaces also listen to their subnames collection and feed additions and removals through
 * the same steps. Activation comes before selection and deselection before deactivation.
 */
#include "model/names/NamePartition.h"

#include <algorithm>
#include <stdexcept>

#include "model/events/NotSupportedException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Names {

namespace {

using Op = NamePartition::NameOperation;
using AgentPtr = std::shared_ptr<NamePartition::NameAgent>;

const char* const InvalidState = "Operation is not valid due to the current state of the object.";
const char* const ArgumentMessage = "Value does not fall within the expected range.";

// Raised when the stored agents do not fit the step being run, for example when a name that should
// have an agent has none. NotInTree is for the other case, a name whose chain of parents never
// reaches the root.
[[noreturn]] void Inconsistent() { throw InvalidOperationException(InvalidState); }
[[noreturn]] void NotInTree() { throw std::invalid_argument(ArgumentMessage); }

// Takes a shared reference so that the agent outlives its own removal from the storage, where
// Unregister may drop the last other reference. The agent must already be owned by a shared
// pointer; null stays null.
AgentPtr Keep(NamePartition::NameAgent* a) { return a ? a->shared_from_this() : nullptr; }

}  // namespace

// ----- agents --------------------------------------------------------------------------------

// The agent of a name that is not a name space: every subname step is refused.
class NamePartition::ItemAgent final : public NameAgent {
public:
    using NameAgent::NameAgent;
};

// The agent of a name space: it carries the steps of its subnames and follows its subnames
// collection while registered.
class NamePartition::SpaceAgent final : public NameAgent {
public:
    SpaceAgent(NamePartition& p, INameSpace* ns);

    void OnSubnameActivating(SubnameEventArgs& e, NameAgent* sub) override;
    void OnSubnameActivated(SubnameEventArgs& e, NameAgent* sub) override;
    void OnSubnameDeactivating(SubnameEventArgs& e, NameAgent* sub) override;
    void OnSubnameDeactivated(SubnameEventArgs& e, NameAgent* sub) override;
    void OnSubnameSelecting(SubnameEventArgs& e, NameAgent* sub) override;
    void OnSubnameSelected(SubnameEventArgs& e, NameAgent* sub) override;
    void OnSubnameDeselecting(SubnameEventArgs& e, NameAgent* sub) override;
    void OnSubnameDeselected(SubnameEventArgs& e, NameAgent* sub) override;
    void OnSubnameIncluding(SubnameEventArgs& e, NameAgent* sub) override;
    void OnSubnameIncluded(SubnameEventArgs& e, NameAgent* sub) override;
    void OnSubnameExcluding(SubnameEventArgs& e, NameAgent* sub) override;
    void OnSubnameExcluded(SubnameEventArgs& e, NameAgent* sub) override;
    void OnSubrangeActivating(SubnameRangeEventArgs& r) override;
    void OnSubrangeActivated(SubnameRangeEventArgs& r) override;
    void OnSubrangeDeactivating(SubnameRangeEventArgs& r) override;
    void OnSubrangeDeactivated(SubnameRangeEventArgs& r) override;
    void OnSubrangeSelecting(SubnameRangeEventArgs& r) override;
    void OnSubrangeSelected(SubnameRangeEventArgs& r) override;
    void OnSubrangeDeselecting(SubnameRangeEventArgs& r) override;
    void OnSubrangeDeselected(SubnameRangeEventArgs& r) override;
    void OnSubrangeIncluding(SubnameRangeEventArgs& r) override;
    void OnSubrangeIncluded(SubnameRangeEventArgs& r) override;
    void OnSubrangeExcluding(SubnameRangeEventArgs& r) override;
    void OnSubrangeExcluded(SubnameRangeEventArgs& r) override;
    void PropagateSubrangeActivating(SubnameRangeEventArgs& r, Op op) override;
    void PropagateSubrangeActivated(SubnameRangeEventArgs& r, Op op) override;
    void PropagateSubrangeDeactivating(SubnameRangeEventArgs& r, Op op) override;
    void PropagateSubrangeDeactivated(SubnameRangeEventArgs& r, Op op) override;
    void PropagateSubrangeSelecting(SubnameRangeEventArgs& r, Op op) override;
    void PropagateSubrangeSelected(SubnameRangeEventArgs& r, Op op) override;
    void PropagateSubrangeDeselecting(SubnameRangeEventArgs& r, Op op) override;
    void PropagateSubrangeDeselected(SubnameRangeEventArgs& r, Op op) override;
    void PropagateSubrangeIncluding(SubnameRangeEventArgs& r, Op op) override;
    void PropagateSubrangeIncluded(SubnameRangeEventArgs& r, Op op) override;
    void PropagateSubrangeExcluding(SubnameRangeEventArgs& r, Op op) override;
    void PropagateSubrangeExcluded(SubnameRangeEventArgs& r, Op op) override;
    void BackPropagateSubnameActivating(SubnameEventArgs& e) override;
    void BackPropagateSubnameActivated(SubnameEventArgs& e) override;
    void BackPropagateSubnameDeactivating(SubnameEventArgs& e) override;
    void BackPropagateSubnameDeactivated(SubnameEventArgs& e) override;
    void BackPropagateSubnameDeselecting(SubnameEventArgs& e) override;
    void BackPropagateSubnameDeselected(SubnameEventArgs& e) override;
    void Register() override;
    void Unregister() override;
    int CountSubrangeActivated() const override { return activatedCount_; }
    OptionalRange GetSubrange(const NameRange* names) override;
    OptionalRange GetSubrange() override;
    OptionalRange GetSubrangeActivated(const NameRange* names, Op op) override;
    OptionalRange GetSubrangeActivated(Op op) override;
    OptionalRange GetSubrangeDeactivated(const NameRange* names, Op op) override;
    OptionalRange GetSubrangeSelected(const NameRange* names, Op op) override;
    OptionalRange GetSubrangeDeselected(Op op) override;
    OptionalRange GetSubrangeIncluding(const NameRange* names, Op op) override;
    OptionalRange GetSubrangeIncluding(Op op) override;
    OptionalRange GetSubrangeIncluded(const NameRange* names, Op op) override;
    OptionalRange GetSubrangeIncluded(Op op) override;
    void SubtraceIncluding(INameTracer& t) override;
    void SubtraceIncluded(INameTracer& t) override;

private:
    // Returned by value, so the filters and steps work on a fixed list even if an event handler
    // changes the collection meanwhile.
    NameRange Subnames() const { return nameSpace_->Subnames().ToVector(); }
    // Uses the agent handed in when there is one and otherwise looks it up in the storage. The
    // result can be null, so the steps test it before touching any state.
    AgentPtr Sub(INamed* x, NameAgent* given) const { return given ? Keep(given) : partition_.SharedAgentOf(x); }
    bool IsSubagentIncluding(NameAgent* sub) const;
    template <class Pred>
    std::optional<NameRange> Pass(const NameRange& names, Pred pass, int capacity) const;
    std::optional<NameRange> GetSubdomainActivated(const NameRange* names, Op op) const;
    std::optional<NameRange> GetSubdomainDeactivated(const NameRange* names, Op op) const;
    std::optional<NameRange> GetSubdomainSelected(const NameRange* names, Op op) const;
    std::optional<NameRange> GetSubdomainDeselected(const NameRange* names, Op op) const;
    std::optional<NameRange> GetSubdomainIncluding(const NameRange* names, Op op) const;
    std::optional<NameRange> GetSubdomainIncluded(const NameRange* names, Op op) const;
    int GetDeactiveCapacity(const NameRange& names) const;
    int GetDeselectiveCapacity(const NameRange& names) const;
    // Each subspace among the names, in order, with its agent.
    template <class F>
    void ForEachSubspace(const NameRange& names, F f);
    template <class F>
    void BackPropagateDown(SubnameEventArgs& e, F step);
    template <class F>
    void BackPropagateUp(SubnameEventArgs e, F step);
    SubnameEventArgs ArgsFor(INamed* x) const { return SubnameEventArgs(x, nameSpace_); }
    void OnSubnameAdded(INamed* x);
    void OnSubnameRemoved(INamed* x);
    void OnSubrangeAdded(const NameRange& names);
    void OnSubrangeRemoved(const NameRange& names);
    void CheckRelease();

    // The same object as name_ in the base class, kept with its space type so that the subnames
    // can be reached without a cast.
    INameSpace* nameSpace_;
    // Number of direct subnames marked selected. It moves together with their selected_ flags and
    // serves as a size hint in the filters, whereas activatedCount_ also decides when a space is
    // released.
    int selectedCount_ = 0;
    // The handlers are kept as members because Unregister must pass the same handlers that
    // Register added.
    NameEventHandler setAdded_, setRemoved_;
    IndexedNameEventHandler listAdded_, listRemoved_;
    NameRangeEventHandler rangeAdded_, rangeRemoved_;
};

// Replica brackets are closed whatever happens inside them.
class NamePartition::ReplicaScope {
public:
    ReplicaScope(NamePartition& p, bool semi) : p_(p), semi_(semi) {
        if (semi_) p_.StartSemiReplica();
        else p_.StartReplica();
    }
    // Closing can raise events and therefore throw, so the destructor is allowed to throw on a
    // normal exit. During unwinding a second exception would end the program, so there it is
    // swallowed and the first one goes on.
    ~ReplicaScope() noexcept(false) {
        if (std::uncaught_exceptions() > uncaught_) {
            try {
                Close();
            } catch (...) {
            }
        } else {
            Close();
        }
    }
    ReplicaScope(const ReplicaScope&) = delete;
    ReplicaScope& operator=(const ReplicaScope&) = delete;

private:
    void Close() {
        if (semi_) p_.CompleteSemiReplica();
        else p_.CompleteReplica();
    }
    NamePartition& p_;
    bool semi_;
    // The count at construction is the baseline for the destructor. A scope built while one
    // exception is already in flight stores 1; if it still reads 1 at the end, the scope ended
    // normally, and if it reads 2, its own body threw.
    int uncaught_ = std::uncaught_exceptions();
};

// ----- NameAgent -----------------------------------------------------------------------------

void NamePartition::NameAgent::Register() { partition_.storage_->AddValue(*name_, partition_.Key(), shared_from_this()); }

// Drops the storage's reference to this agent. Callers hold a shared pointer across this call,
// since they go on using the agent or its events afterwards.
void NamePartition::NameAgent::Unregister() { partition_.storage_->RemoveValue(*name_, partition_.Key()); }

// The log entry comes before the event here and after it in OnActivated, so the two entries
// enclose everything that happens between them. Registration comes before the inclusion event, so
// from then on lookups by name find this agent.
void NamePartition::NameAgent::OnActivating(NameEventArgs& e) {
    partition_.LogNameActivating(e);
    partition_.OnNameActivating(e);
    Register();
    // An agent that is already included keeps its state and raises no second inclusion event.
    // including_ marks the time from this step on; included_ follows in OnActivated.
    if (!included_) {
        partition_.OnNameIncluding(e);
        including_ = true;
    }
}

void NamePartition::NameAgent::OnActivated(NameEventArgs& e) {
    // Inclusion is finished inside the activation, so the included event comes before the
    // activated one, just as its counterpart began after the activating event.
    if (!included_) {
        included_ = true;
        partition_.OnNameIncluded(e);
    }
    activated_ = true;
    partition_.OnNameActivated(e);
    partition_.LogNameActivated(e);
}

void NamePartition::NameAgent::OnDeactivating(NameEventArgs& e) {
    partition_.LogNameDeactivating(e);
    partition_.OnNameDeactivating(e);
    // included_ stays set until OnDeactivated, because the excluded half there tests it. Clearing
    // it here would lose that event.
    if (included_) {
        partition_.OnNameExcluding(e);
        including_ = false;
    }
}

void NamePartition::NameAgent::OnDeactivated(NameEventArgs& e) {
    // Unregister below removes the reference held by the storage, and name_, partition_ and the
    // flags belong to this object, so it must be kept alive to the end of the method.
    AgentPtr self = shared_from_this();
    if (included_) {
        included_ = false;
        partition_.OnNameExcluded(e);
    }
    activated_ = false;
    // The agent leaves the storage before the deactivated event, so handlers that ask the
    // partition about the name already find it gone.
    Unregister();
    partition_.OnNameDeactivated(e);
    partition_.LogNameDeactivated(e);
}

void NamePartition::NameAgent::TraceIncluding(INameTracer& t) {
    if (!included_) return;
    NameEventArgs e(name_);
    t.NameTraced(partition_, e);
}

// A single name has no order of its own, so both traces report it alike. The difference between
// them lies in whether the subnames come after it or before it.
void NamePartition::NameAgent::TraceIncluded(INameTracer& t) { TraceIncluding(t); }

// These macros write the base class versions of the subname steps, which throw. SpaceAgent
// overrides them, so a call that reaches one of these bodies was made on the agent of a name
// without subnames.
#define TARNWELL_ITEM_REFUSES_SUBNAME(step) \
    void NamePartition::NameAgent::step(SubnameEventArgs&, NameAgent*) { throw NotSupportedException(); }
#define TARNWELL_ITEM_REFUSES_RANGE(step) \
    void NamePartition::NameAgent::step(SubnameRangeEventArgs&) { throw NotSupportedException(); }
#define TARNWELL_ITEM_REFUSES_PROPAGATE(step) \
    void NamePartition::NameAgent::step(SubnameRangeEventArgs&, NameOperation) { throw NotSupportedException(); }
#define TARNWELL_ITEM_REFUSES_BACK(step) \
    void NamePartition::NameAgent::step(SubnameEventArgs&) { throw NotSupportedException(); }
// Applies X to the twelve step names formed from a prefix: with OnSubname it gives
// OnSubnameActivating, OnSubnameActivated and so on to OnSubnameExcluded. A step added here must
// also be declared in the class for each prefix used below.
#define TARNWELL_STEPS(X, prefix)                                                                        \
    X(prefix##Activating) X(prefix##Activated) X(prefix##Deactivating) X(prefix##Deactivated)            \
        X(prefix##Selecting) X(prefix##Selected) X(prefix##Deselecting) X(prefix##Deselected)            \
            X(prefix##Including) X(prefix##Included) X(prefix##Excluding) X(prefix##Excluded)
// Three prefixes with twelve steps each and six back steps give 42 refusing methods.
TARNWELL_STEPS(TARNWELL_ITEM_REFUSES_SUBNAME, OnSubname)
TARNWELL_STEPS(TARNWELL_ITEM_REFUSES_RANGE, OnSubrange)
TARNWELL_STEPS(TARNWELL_ITEM_REFUSES_PROPAGATE, PropagateSubrange)
TARNWELL_ITEM_REFUSES_BACK(BackPropagateSubnameActivating)
TARNWELL_ITEM_REFUSES_BACK(BackPropagateSubnameActivated)
TARNWELL_ITEM_REFUSES_BACK(BackPropagateSubnameDeactivating)
TARNWELL_ITEM_REFUSES_BACK(BackPropagateSubnameDeactivated)
TARNWELL_ITEM_REFUSES_BACK(BackPropagateSubnameDeselecting)
TARNWELL_ITEM_REFUSES_BACK(BackPropagateSubnameDeselected)
#undef TARNWELL_STEPS
#undef TARNWELL_ITEM_REFUSES_SUBNAME
#undef TARNWELL_ITEM_REFUSES_RANGE
#undef TARNWELL_ITEM_REFUSES_PROPAGATE
#undef TARNWELL_ITEM_REFUSES_BACK

// ----- SpaceAgent: registration and tree handlers ---------------------------------------------

NamePartition::SpaceAgent::SpaceAgent(NamePartition& p, INameSpace* ns) : NameAgent(p, ns), nameSpace_(ns) {
    // The handlers capture this, and the agent is registered on the collection later, in Register.
    // Set and single list events lead to the same two methods, since just the item matters and the
    // index is not used.
    setAdded_ = Bind<NameEventArgs>(this, [this](NameEventArgs& e) { OnSubnameAdded(e.Item); });
    setRemoved_ = Bind<NameEventArgs>(this, [this](NameEventArgs& e) { OnSubnameRemoved(e.Item); });
    listAdded_ = Bind<IndexedNameEventArgs>(this, [this](IndexedNameEventArgs& e) { OnSubnameAdded(e.Item); });
    listRemoved_ = Bind<IndexedNameEventArgs>(this, [this](IndexedNameEventArgs& e) { OnSubnameRemoved(e.Item); });
    rangeAdded_ = Bind<NameRangeEventArgs>(this, [this](NameRangeEventArgs& e) { OnSubrangeAdded(e.Range); });
    rangeRemoved_ = Bind<NameRangeEventArgs>(this, [this](NameRangeEventArgs& e) { OnSubrangeRemoved(e.Range); });
}

// Stores the agent first and then follows the collection. A set reports single and range changes,
// a list single ones only, and a collection that is neither is not followed, so later changes to
// it do not reach the partition.
void NamePartition::SpaceAgent::Register() {
    NameAgent::Register();
    INameCollection& c = nameSpace_->Subnames();
    if (auto* set = dynamic_cast<INameSet*>(&c)) {
        set->AddNameAdded(setAdded_);
        set->AddNameRemoved(setRemoved_);
        set->AddRangeAdded(rangeAdded_);
        set->AddRangeRemoved(rangeRemoved_);
    } else if (auto* list = dynamic_cast<INameList*>(&c)) {
        list->AddNameAdded(listAdded_);
        list->AddNameRemoved(listRemoved_);
    }
}

// Undoes Register in the opposite order: the handlers go first, so that no collection event
// reaches an agent that is no longer in the storage.
void NamePartition::SpaceAgent::Unregister() {
    INameCollection& c = nameSpace_->Subnames();
    if (auto* set = dynamic_cast<INameSet*>(&c)) {
        set->RemoveNameAdded(setAdded_);
        set->RemoveNameRemoved(setRemoved_);
        set->RemoveRangeAdded(rangeAdded_);
        set->RemoveRangeRemoved(rangeRemoved_);
    } else if (auto* list = dynamic_cast<INameList*>(&c)) {
        list->RemoveNameAdded(listAdded_);
        list->RemoveNameRemoved(listRemoved_);
    }
    NameAgent::Unregister();
}

// Brings a newly added subname into the partition. In interactive mode it is activated and
// selected with its whole subtree as one action; otherwise just its inclusion is brought up to
// date.
void NamePartition::SpaceAgent::OnSubnameAdded(INamed* x) {
    AgentPtr self = shared_from_this();
    NamePartition& P = partition_;
    SubnameEventArgs e = ArgsFor(x);
    if (P.IsInteractive()) {
        // Selecting a space covers all its subnames, so an addition joins a selected space. A
        // space that is merely active, because something below it is selected, ignores the new
        // name.
        if (!selected_) return;
        AgentPtr sub = P.CreateAgent(x);
        ActionScope bracket(P, "Add a subname to the partition", true);
        {
            // The inner block makes the replica bracket close before the action is completed, so
            // its closing events and log entries still belong to the action.
            ReplicaScope replica(P, false);
            if (!sub->activated_) OnSubnameActivating(e, sub.get());
            // The range is asked for again before each pass. sub stays unselected until
            // OnSubnameSelected at the end, so the filter keeps testing the agents of its subnames
            // one by one and yields the unselected ones until PropagateSubrangeSelected marks
            // them.
            if (auto y = sub->GetSubrangeDeselected(Op::Addition)) sub->PropagateSubrangeActivating(*y, Op::Addition);
            if (auto y = sub->GetSubrangeDeselected(Op::Addition)) sub->PropagateSubrangeActivated(*y, Op::Addition);
            if (!sub->activated_) OnSubnameActivated(e, sub.get());
            P.LogSubnameSelecting(e);
            P.OnSubnameSelecting(e);
            if (auto y = sub->GetSubrangeDeselected(Op::Addition)) sub->PropagateSubrangeSelecting(*y, Op::Addition);
            if (auto y = sub->GetSubrangeDeselected(Op::Addition)) sub->PropagateSubrangeSelected(*y, Op::Addition);
            OnSubnameSelected(e, sub.get());
        }
        bracket.Complete();
        return;
    }
    // Outside interactive mode the activated and selected flags and the counts stay as they are. A
    // name without an agent here is passed over, as IsSubagentIncluding refuses null.
    if (!including_) return;
    AgentPtr sub = P.SharedAgentOf(x);
    if (!IsSubagentIncluding(sub.get())) return;
    P.OnSubnameIncluding(e);
    sub->including_ = true;
    if (auto y = sub->GetSubrangeIncluding(Op::Selection)) sub->PropagateSubrangeIncluding(*y, Op::Selection);
    if (auto y = sub->GetSubrangeIncluding(Op::Selection)) sub->PropagateSubrangeIncluded(*y, Op::Selection);
    sub->included_ = true;
    P.OnSubnameIncluded(e);
}

void NamePartition::SpaceAgent::OnSubrangeAdded(const NameRange& names) {
    AgentPtr self = shared_from_this();
    NamePartition& P = partition_;
    if (P.IsInteractive()) {
        if (!selected_) return;
        SubnameRangeEventArgs r(names, nameSpace_);
        ActionScope bracket(P, "Add a subrange to the partition", true);
        {
            ReplicaScope replica(P, false);
            // No range is filtered here because Addition tells the filters how to read a selected
            // space: the added names count as not yet active and not yet selected, so
            // GetSubrangeDeactivated returns them all.
            PropagateSubrangeActivating(r, Op::Addition);
            PropagateSubrangeActivated(r, Op::Addition);
            PropagateSubrangeSelecting(r, Op::Addition);
            PropagateSubrangeSelected(r, Op::Addition);
        }
        bracket.Complete();
        return;
    }
    if (!including_) return;
    if (auto y = GetSubrangeIncluding(&names, Op::Selection)) {
        PropagateSubrangeIncluding(*y, Op::Selection);
        PropagateSubrangeIncluded(*y, Op::Selection);
    }
}

// Takes a removed subname out again with its subtree, in the reverse order of an addition:
// deselect, then deactivate. The agent is looked up once and held, since it leaves the storage on
// the way.
void NamePartition::SpaceAgent::OnSubnameRemoved(INamed* x) {
    AgentPtr self = shared_from_this();
    NamePartition& P = partition_;
    SubnameEventArgs e = ArgsFor(x);
    AgentPtr sub = P.SharedAgentOf(x);
    if (P.IsInteractive()) {
        // A name without an agent was no part of the partition, so no action is opened for it.
        if (!sub) return;
        ActionScope bracket(P, "Remove a subname from the partition", true);
        {
            ReplicaScope replica(P, true);
            if (sub->selected_) {
                P.LogSubnameDeselecting(e);
                P.OnSubnameDeselecting(e);
            }
            if (auto y = sub->GetSubrangeActivated(Op::Removal)) sub->PropagateSubrangeDeselecting(*y, Op::Removal);
            if (auto y = sub->GetSubrangeActivated(Op::Removal)) sub->PropagateSubrangeDeselected(*y, Op::Removal);
            // The flag of sub is cleared only after its subtree is done. While it is set, the
            // filters take all its subnames as active and selected; afterwards
            // GetSubrangeActivated tests each one by its own agent.
            if (sub->selected_) OnSubnameDeselected(e, sub.get());
            OnSubnameDeactivating(e, sub.get());
            if (auto y = sub->GetSubrangeActivated(Op::Removal)) sub->PropagateSubrangeDeactivating(*y, Op::Removal);
            if (auto y = sub->GetSubrangeActivated(Op::Removal)) sub->PropagateSubrangeDeactivated(*y, Op::Removal);
            OnSubnameDeactivated(e, sub.get());
        }
        bracket.Complete();
        // Runs after the removal has been completed, since it opens an action of its own and needs
        // the count that OnSubnameDeactivated has lowered.
        CheckRelease();
        return;
    }
    // Outside interactive mode a removal just excludes the name and its subtree. The agents stay
    // registered with their activated and selected flags, so a later addition can include them
    // again.
    if (!included_ || !sub || !sub->included_) return;
    P.OnSubnameExcluding(e);
    sub->including_ = false;
    if (auto y = sub->GetSubrangeIncluded(Op::Deactivation)) sub->PropagateSubrangeExcluding(*y, Op::Deactivation);
    if (auto y = sub->GetSubrangeIncluded(Op::Deactivation)) sub->PropagateSubrangeExcluded(*y, Op::Deactivation);
    sub->included_ = false;
    P.OnSubnameExcluded(e);
}

void NamePartition::SpaceAgent::OnSubrangeRemoved(const NameRange& names) {
    AgentPtr self = shared_from_this();
    NamePartition& P = partition_;
    if (P.IsInteractive()) {
        // For a selected space this is the whole range, for any other the names that are active.
        // If nothing is left, the removal does not concern the partition and no action is opened.
        auto y = GetSubrangeActivated(&names, Op::Removal);
        if (!y) return;
        ActionScope bracket(P, "Remove a subrange from the partition", true);
        {
            ReplicaScope replica(P, true);
            PropagateSubrangeDeselecting(*y, Op::Removal);
            PropagateSubrangeDeselected(*y, Op::Removal);
            PropagateSubrangeDeactivating(*y, Op::Removal);
            PropagateSubrangeDeactivated(*y, Op::Removal);
        }
        bracket.Complete();
        CheckRelease();
        return;
    }
    if (!included_) return;
    if (auto y = GetSubrangeIncluded(&names, Op::Deactivation)) {
        PropagateSubrangeExcluding(*y, Op::Deactivation);
        PropagateSubrangeExcluded(*y, Op::Deactivation);
    }
}

// Deactivates this space when the last thing that kept it in the partition has gone: it is not
// selected itself and no subname is active. A selected space stays, even when it is empty.
void NamePartition::SpaceAgent::CheckRelease() {
    NamePartition& P = partition_;
    if (!P.IsInteractive() || selected_ || activatedCount_ != 0) return;
    AgentPtr self = shared_from_this();
    ActionScope bracket(P, "Release a name for the partition", true);
    {
        ReplicaScope replica(P, true);
        // Deactivate opens a further action inside this one and also releases ancestors that were
        // active only for the sake of this space.
        P.Deactivate(nameSpace_, this);
    }
    bracket.Complete();
}

// ----- SpaceAgent: filters ---------------------------------------------------------------------

template <class Pred>
std::optional<NameRange> NamePartition::SpaceAgent::Pass(const NameRange& names, Pred pass, int capacity) const {
    // The list is made only when the first name passes.
    std::optional<NameRange> out;
    // Keeps the order of the names. The predicate gets a null agent for names unknown to the
    // partition and must decide about them itself.
    for (INamed* x : names) {
        if (!pass(partition_.AgentOf(x), x)) continue;
        if (!out) {
            out.emplace();
            // Capacity is only a hint and is held between zero and the number of names. With a
            // hint of 3 and 5 names it reserves 3; with a hint of 8 and 5 names it reserves 5.
            out->reserve(std::min(static_cast<std::size_t>(std::max(capacity, 0)), names.size()));
        }
        out->push_back(x);
    }
    return out;
}

int NamePartition::SpaceAgent::GetDeactiveCapacity(const NameRange&) const {
    // With 10 subnames of which 7 are active, 3 can be inactive. The collection may already have
    // lost names that are still counted, so 2 subnames and a count of 3 give 0 and not -1.
    return std::max(0, nameSpace_->Subnames().Count() - activatedCount_);
}

int NamePartition::SpaceAgent::GetDeselectiveCapacity(const NameRange&) const {
    return std::max(0, nameSpace_->Subnames().Count() - selectedCount_);
}

// A selected space is answered without looking at the agents. During an addition the names are
// new, so none is active; for every other operation all of them are. An unselected space is
// filtered by the activated_ flag of each agent.
std::optional<NameRange> NamePartition::SpaceAgent::GetSubdomainActivated(const NameRange* names, Op op) const {
    if (!names || names->empty()) return std::nullopt;
    if (selected_) return op == Op::Addition ? std::nullopt : std::optional<NameRange>(*names);
    return Pass(*names, [](NameAgent* a, INamed*) { return a && a->activated_; }, activatedCount_);
}

// The opposite of GetSubdomainActivated: under a selected space all names are inactive during an
// addition and none otherwise. In an unselected space a name without an agent counts as inactive,
// which is how names get picked for their first activation.
std::optional<NameRange> NamePartition::SpaceAgent::GetSubdomainDeactivated(const NameRange* names, Op op) const {
    if (!names || names->empty()) return std::nullopt;
    if (selected_) return op == Op::Addition ? std::optional<NameRange>(*names) : std::nullopt;
    return Pass(*names, [](NameAgent* a, INamed*) { return !a || !a->activated_; }, GetDeactiveCapacity(*names));
}

// Follows the same rule for a selected space, so during deselection its names are all returned as
// long as its own flag is still set.
std::optional<NameRange> NamePartition::SpaceAgent::GetSubdomainSelected(const NameRange* names, Op op) const {
    if (!names || names->empty()) return std::nullopt;
    if (selected_) return op == Op::Addition ? std::nullopt : std::optional<NameRange>(*names);
    return Pass(*names, [](NameAgent* a, INamed*) { return a && a->selected_; }, selectedCount_);
}

// A selected space yields nothing here outside an addition, so a walk that descends through this
// filter skips subtrees that are already selected.
std::optional<NameRange> NamePartition::SpaceAgent::GetSubdomainDeselected(const NameRange* names, Op op) const {
    if (!names || names->empty()) return std::nullopt;
    if (selected_) return op == Op::Addition ? std::optional<NameRange>(*names) : std::nullopt;
    return Pass(*names, [](NameAgent* a, INamed*) { return !a || !a->selected_; }, GetDeselectiveCapacity(*names));
}

// The operation is ignored: inclusion is read from each agent, whether the space is selected or
// not.
std::optional<NameRange> NamePartition::SpaceAgent::GetSubdomainIncluding(const NameRange* names, Op) const {
    if (!names || names->empty()) return std::nullopt;
    return Pass(*names, [this](NameAgent* a, INamed*) { return IsSubagentIncluding(a); },
                static_cast<int>(names->size()));
}

std::optional<NameRange> NamePartition::SpaceAgent::GetSubdomainIncluded(const NameRange* names, Op) const {
    if (!names || names->empty()) return std::nullopt;
    return Pass(*names, [](NameAgent* a, INamed*) { return a && a->included_; }, static_cast<int>(names->size()));
}

// A subname can be included if it has an agent, is not included yet and itself gives this space as
// its parent. including_ is not tested, so the names that passed for the before step pass again
// for the after step.
bool NamePartition::SpaceAgent::IsSubagentIncluding(NameAgent* sub) const {
    return sub && !sub->included_ && sub->name_->NameSpace() == nameSpace_;
}

OptionalRange NamePartition::SpaceAgent::GetSubrange(const NameRange* names) {
    if (!names || names->empty()) return std::nullopt;
    return SubnameRangeEventArgs(*names, nameSpace_);
}

namespace {
// Turns a missing and an empty list into the same empty result, so callers test one thing and no
// event is raised for a range without names.
OptionalRange Wrap(std::optional<NameRange> names, INameSpace* ns) {
    if (!names || names->empty()) return std::nullopt;
    return SubnameRangeEventArgs(std::move(*names), ns);
}
}  // namespace

// Takes all subnames without a filter. It suits a space whose agent has just been made, as none of
// its subnames can be active yet.
OptionalRange NamePartition::SpaceAgent::GetSubrange() {
    NameRange all = Subnames();
    return GetSubrange(&all);
}
OptionalRange NamePartition::SpaceAgent::GetSubrangeActivated(const NameRange* names, Op op) {
    return Wrap(GetSubdomainActivated(names, op), nameSpace_);
}
OptionalRange NamePartition::SpaceAgent::GetSubrangeActivated(Op op) {
    NameRange all = Subnames();
    return GetSubrangeActivated(&all, op);
}
OptionalRange NamePartition::SpaceAgent::GetSubrangeDeactivated(const NameRange* names, Op op) {
    return Wrap(GetSubdomainDeactivated(names, op), nameSpace_);
}
OptionalRange NamePartition::SpaceAgent::GetSubrangeSelected(const NameRange* names, Op op) {
    return Wrap(GetSubdomainSelected(names, op), nameSpace_);
}
OptionalRange NamePartition::SpaceAgent::GetSubrangeDeselected(Op op) {
    NameRange all = Subnames();
    return Wrap(GetSubdomainDeselected(&all, op), nameSpace_);
}
OptionalRange NamePartition::SpaceAgent::GetSubrangeIncluding(const NameRange* names, Op op) {
    return Wrap(GetSubdomainIncluding(names, op), nameSpace_);
}
OptionalRange NamePartition::SpaceAgent::GetSubrangeIncluding(Op op) {
    NameRange all = Subnames();
    return GetSubrangeIncluding(&all, op);
}
OptionalRange NamePartition::SpaceAgent::GetSubrangeIncluded(const NameRange* names, Op op) {
    return Wrap(GetSubdomainIncluded(names, op), nameSpace_);
}
OptionalRange NamePartition::SpaceAgent::GetSubrangeIncluded(Op op) {
    NameRange all = Subnames();
    return GetSubrangeIncluded(&all, op);
}

// ----- SpaceAgent: subname steps ---------------------------------------------------------------

void NamePartition::SpaceAgent::OnSubnameActivating(SubnameEventArgs& e, NameAgent* given) {
    NamePartition& P = partition_;
    AgentPtr sub = given ? Keep(given) : P.CreateAgent(e.Item);
    P.LogSubnameActivating(e);
    P.OnSubnameActivating(e);
    sub->Register();
    if (including_ && IsSubagentIncluding(sub.get())) {
        P.OnSubnameIncluding(e);
        sub->including_ = true;
    }
}

void NamePartition::SpaceAgent::OnSubnameActivated(SubnameEventArgs& e, NameAgent* given) {
    NamePartition& P = partition_;
    AgentPtr sub = Sub(e.Item, given);
    if (!sub) Inconsistent();
    // Completes the inclusion begun in OnSubnameActivating before the name is marked active. The
    // condition still holds then, because included_ is set only here.
    if (including_ && IsSubagentIncluding(sub.get())) {
        sub->included_ = true;
        P.OnSubnameIncluded(e);
    }
    // The count must change exactly once for each change of the flag, because GetDeactivationRoot
    // and CheckRelease decide by it whether the space stays active.
    ++activatedCount_;
    sub->activated_ = true;
    P.OnSubnameActivated(e);
    P.LogSubnameActivated(e);
}

void NamePartition::SpaceAgent::OnSubnameDeactivating(SubnameEventArgs& e, NameAgent* given) {
    NamePartition& P = partition_;
    AgentPtr sub = Sub(e.Item, given);
    if (!sub) Inconsistent();
    P.LogSubnameDeactivating(e);
    P.OnSubnameDeactivating(e);
    if (included_ && sub->included_) {
        P.OnSubnameExcluding(e);
        sub->including_ = false;
    }
}

void NamePartition::SpaceAgent::OnSubnameDeactivated(SubnameEventArgs& e, NameAgent* given) {
    NamePartition& P = partition_;
    // Holds the agent through Unregister below, which removes the storage's reference to it.
    AgentPtr sub = Sub(e.Item, given);
    if (!sub) Inconsistent();
    // The exclusion must be finished before the agent is unregistered, while the name can still be
    // found through the storage.
    if (included_ && sub->included_) {
        sub->included_ = false;
        P.OnSubnameExcluded(e);
    }
    sub->activated_ = false;
    sub->Unregister();
    --activatedCount_;
    P.OnSubnameDeactivated(e);
    P.LogSubnameDeactivated(e);
}

// Announces the selection without changing state; flag and count move in OnSubnameSelected. The
// agent is not needed, so it has no name.
void NamePartition::SpaceAgent::OnSubnameSelecting(SubnameEventArgs& e, NameAgent*) {
    partition_.LogSubnameSelecting(e);
    partition_.OnSubnameSelecting(e);
}

void NamePartition::SpaceAgent::OnSubnameSelected(SubnameEventArgs& e, NameAgent* given) {
    AgentPtr sub = Sub(e.Item, given);
    if (!sub) Inconsistent();
    ++selectedCount_;
    sub->selected_ = true;
    partition_.OnSubnameSelected(e);
    partition_.LogSubnameSelected(e);
}

void NamePartition::SpaceAgent::OnSubnameDeselecting(SubnameEventArgs& e, NameAgent*) {
    partition_.LogSubnameDeselecting(e);
    partition_.OnSubnameDeselecting(e);
}

void NamePartition::SpaceAgent::OnSubnameDeselected(SubnameEventArgs& e, NameAgent* given) {
    AgentPtr sub = Sub(e.Item, given);
    if (!sub) Inconsistent();
    // Flag and count are changed before the event, so handlers already see the name as unselected.
    sub->selected_ = false;
    --selectedCount_;
    partition_.OnSubnameDeselected(e);
    partition_.LogSubnameDeselected(e);
}

void NamePartition::SpaceAgent::OnSubnameIncluding(SubnameEventArgs& e, NameAgent* given) {
    AgentPtr sub = Sub(e.Item, given);
    if (!sub) Inconsistent();
    partition_.OnSubnameIncluding(e);
    sub->including_ = true;
}

void NamePartition::SpaceAgent::OnSubnameIncluded(SubnameEventArgs& e, NameAgent* given) {
    AgentPtr sub = Sub(e.Item, given);
    if (!sub) Inconsistent();
    sub->included_ = true;
    partition_.OnSubnameIncluded(e);
}

void NamePartition::SpaceAgent::OnSubnameExcluding(SubnameEventArgs& e, NameAgent* given) {
    AgentPtr sub = Sub(e.Item, given);
    if (!sub) Inconsistent();
    partition_.OnSubnameExcluding(e);
    sub->including_ = false;
}

void NamePartition::SpaceAgent::OnSubnameExcluded(SubnameEventArgs& e, NameAgent* given) {
    AgentPtr sub = Sub(e.Item, given);
    if (!sub) Inconsistent();
    sub->included_ = false;
    partition_.OnSubnameExcluded(e);
}

// ----- SpaceAgent: range steps -----------------------------------------------------------------

namespace {
// Collects the agents of a whole range up front. A missing one throws before the caller's loop has
// changed any flag, and the shared references keep the agents alive while the loop unregisters
// them.
std::vector<AgentPtr> AgentsOf(const NamePartition& p, const NameRange& names) {
    std::vector<AgentPtr> agents;
    agents.reserve(names.size());
    for (INamed* x : names) {
        NamePartition::NameAgent* a = p.AgentOf(x);
        if (!a) Inconsistent();
        agents.push_back(Keep(a));
    }
    return agents;
}
}  // namespace

// The range form of OnSubnameActivating. It replaces the agent of every name in the range, so the
// caller must pass inactive names only, as PropagateSubrangeActivating does by filtering first.
void NamePartition::SpaceAgent::OnSubrangeActivating(SubnameRangeEventArgs& r) {
    NamePartition& P = partition_;
    P.LogSubrangeActivating(r);
    P.OnSubrangeActivating(r);
    // The temporary pointer may go at the end of the statement, because Register has put a shared
    // one into the storage.
    for (INamed* x : r.Range) P.CreateAgent(x)->Register();
    if (including_)
        if (auto i = GetSubrangeIncluding(&r.Range, Op::Selection)) OnSubrangeIncluding(*i);
}

void NamePartition::SpaceAgent::OnSubrangeActivated(SubnameRangeEventArgs& r) {
    NamePartition& P = partition_;
    if (including_)
        if (auto i = GetSubrangeIncluding(&r.Range, Op::Selection)) OnSubrangeIncluded(*i);
    // Adds the full size of the range, which is right only if none of its names was active: a
    // count of 2 and a range of 3 give 5. A name that was already active would be counted twice.
    activatedCount_ += static_cast<int>(r.Range.size());
    for (auto& a : AgentsOf(P, r.Range)) a->activated_ = true;
    P.OnSubrangeActivated(r);
    P.LogSubrangeActivated(r);
}

void NamePartition::SpaceAgent::OnSubrangeDeactivating(SubnameRangeEventArgs& r) {
    NamePartition& P = partition_;
    P.LogSubrangeDeactivating(r);
    P.OnSubrangeDeactivating(r);
    if (included_)
        if (auto x = GetSubrangeIncluded(&r.Range, Op::Deactivation)) OnSubrangeExcluding(*x);
}

void NamePartition::SpaceAgent::OnSubrangeDeactivated(SubnameRangeEventArgs& r) {
    NamePartition& P = partition_;
    // Must precede the loop below, since the filter finds the included names through agents that
    // the loop unregisters.
    if (included_)
        if (auto x = GetSubrangeIncluded(&r.Range, Op::Deactivation)) OnSubrangeExcluded(*x);
    for (auto& a : AgentsOf(P, r.Range)) {
        a->activated_ = false;
        a->Unregister();
    }
    activatedCount_ -= static_cast<int>(r.Range.size());
    P.OnSubrangeDeactivated(r);
    P.LogSubrangeDeactivated(r);
}

void NamePartition::SpaceAgent::OnSubrangeSelecting(SubnameRangeEventArgs& r) {
    partition_.LogSubrangeSelecting(r);
    partition_.OnSubrangeSelecting(r);
}

void NamePartition::SpaceAgent::OnSubrangeSelected(SubnameRangeEventArgs& r) {
    selectedCount_ += static_cast<int>(r.Range.size());
    for (auto& a : AgentsOf(partition_, r.Range)) a->selected_ = true;
    partition_.OnSubrangeSelected(r);
    partition_.LogSubrangeSelected(r);
}

void NamePartition::SpaceAgent::OnSubrangeDeselecting(SubnameRangeEventArgs& r) {
    partition_.LogSubrangeDeselecting(r);
    partition_.OnSubrangeDeselecting(r);
}

void NamePartition::SpaceAgent::OnSubrangeDeselected(SubnameRangeEventArgs& r) {
    // The range must hold selected names only, because the count falls by its full size;
    // PropagateSubrangeDeselected filters with GetSubrangeSelected for this reason.
    for (auto& a : AgentsOf(partition_, r.Range)) a->selected_ = false;
    selectedCount_ -= static_cast<int>(r.Range.size());
    partition_.OnSubrangeDeselected(r);
    partition_.LogSubrangeDeselected(r);
}

void NamePartition::SpaceAgent::OnSubrangeIncluding(SubnameRangeEventArgs& r) {
    partition_.OnSubrangeIncluding(r);
    // The before step sets including_ after its event and the after step sets included_ before its
    // event. Between the two events the names are on their way in but not yet reported as
    // included.
    for (auto& a : AgentsOf(partition_, r.Range)) a->including_ = true;
}

void NamePartition::SpaceAgent::OnSubrangeIncluded(SubnameRangeEventArgs& r) {
    for (auto& a : AgentsOf(partition_, r.Range)) a->included_ = true;
    partition_.OnSubrangeIncluded(r);
}

void NamePartition::SpaceAgent::OnSubrangeExcluding(SubnameRangeEventArgs& r) {
    partition_.OnSubrangeExcluding(r);
    for (auto& a : AgentsOf(partition_, r.Range)) a->including_ = false;
}

void NamePartition::SpaceAgent::OnSubrangeExcluded(SubnameRangeEventArgs& r) {
    for (auto& a : AgentsOf(partition_, r.Range)) a->included_ = false;
    partition_.OnSubrangeExcluded(r);
}

// ----- SpaceAgent: propagation down a subtree --------------------------------------------------

template <class F>
void NamePartition::SpaceAgent::ForEachSubspace(const NameRange& names, F f) {
    // Names that are not spaces have nothing below them, and spaces without an agent are unknown
    // to the partition, so both are skipped. The shared pointer keeps the agent alive while f
    // runs, even if f unregisters it.
    for (INamed* x : names) {
        if (!dynamic_cast<INameSpace*>(x)) continue;
        if (AgentPtr a = partition_.SharedAgentOf(x)) f(*a);
    }
}

// This level goes first, because OnSubrangeActivating registers the agents that ForEachSubspace
// looks up to go further down.
void NamePartition::SpaceAgent::PropagateSubrangeActivating(SubnameRangeEventArgs& r, Op op) {
    if (auto d = GetSubrangeDeactivated(&r.Range, op)) OnSubrangeActivating(*d);
    ForEachSubspace(r.Range, [op](NameAgent& a) {
        // The walk goes down through unselected names, not just inactive ones. If a space has an
        // active but unselected subspace and an inactive name, only the latter is activated at
        // this level, but the subspace is entered too, since inactive names may lie below it.
        if (auto y = a.GetSubrangeDeselected(op)) a.PropagateSubrangeActivating(*y, op);
    });
}

// Subspaces go first, so a space is marked active after everything below it. The filter then still
// returns the names that the before step registered, as their activated_ flags are not set yet.
void NamePartition::SpaceAgent::PropagateSubrangeActivated(SubnameRangeEventArgs& r, Op op) {
    ForEachSubspace(r.Range, [op](NameAgent& a) {
        if (auto y = a.GetSubrangeDeselected(op)) a.PropagateSubrangeActivated(*y, op);
    });
    if (auto d = GetSubrangeDeactivated(&r.Range, op)) OnSubrangeActivated(*d);
}

void NamePartition::SpaceAgent::PropagateSubrangeSelecting(SubnameRangeEventArgs& r, Op op) {
    partition_.LogSubrangeSelecting(r);
    partition_.OnSubrangeSelecting(r);
    ForEachSubspace(r.Range, [op](NameAgent& a) {
        if (auto y = a.GetSubrangeDeselected(op)) a.PropagateSubrangeSelecting(*y, op);
    });
}

// Subspaces must go before this level. OnSubrangeSelected marks them selected, and outside an
// addition GetSubrangeDeselected yields nothing for a selected space, so with the order turned
// round the names below would never be marked.
void NamePartition::SpaceAgent::PropagateSubrangeSelected(SubnameRangeEventArgs& r, Op op) {
    ForEachSubspace(r.Range, [op](NameAgent& a) {
        if (auto y = a.GetSubrangeDeselected(op)) a.PropagateSubrangeSelected(*y, op);
    });
    OnSubrangeSelected(r);
}

// The events get the selected names only, but the walk goes down through all active ones, because
// a selected name can lie below a space that is active without being selected.
void NamePartition::SpaceAgent::PropagateSubrangeDeselecting(SubnameRangeEventArgs& r, Op op) {
    if (auto s = GetSubrangeSelected(&r.Range, op)) {
        partition_.LogSubrangeDeselecting(*s);
        partition_.OnSubrangeDeselecting(*s);
    }
    ForEachSubspace(r.Range, [op](NameAgent& a) {
        if (auto y = a.GetSubrangeActivated(op)) a.PropagateSubrangeDeselecting(*y, op);
    });
}

// Subspaces go first, while their own selected_ flags are still set and the filters therefore
// still count their names as selected. The last line then clears the flags at this level.
void NamePartition::SpaceAgent::PropagateSubrangeDeselected(SubnameRangeEventArgs& r, Op op) {
    ForEachSubspace(r.Range, [op](NameAgent& a) {
        if (auto y = a.GetSubrangeActivated(op)) a.PropagateSubrangeDeselected(*y, op);
    });
    if (auto s = GetSubrangeSelected(&r.Range, op)) OnSubrangeDeselected(*s);
}

void NamePartition::SpaceAgent::PropagateSubrangeDeactivating(SubnameRangeEventArgs& r, Op op) {
    OnSubrangeDeactivating(r);
    ForEachSubspace(r.Range, [op](NameAgent& a) {
        if (auto y = a.GetSubrangeActivated(op)) a.PropagateSubrangeDeactivating(*y, op);
    });
}

// Subspaces go first because OnSubrangeDeactivated unregisters the agents of this level, after
// which ForEachSubspace could no longer find the spaces among them.
void NamePartition::SpaceAgent::PropagateSubrangeDeactivated(SubnameRangeEventArgs& r, Op op) {
    ForEachSubspace(r.Range, [op](NameAgent& a) {
        if (auto y = a.GetSubrangeActivated(op)) a.PropagateSubrangeDeactivated(*y, op);
    });
    OnSubrangeDeactivated(r);
}

void NamePartition::SpaceAgent::PropagateSubrangeIncluding(SubnameRangeEventArgs& r, Op op) {
    OnSubrangeIncluding(r);
    ForEachSubspace(r.Range, [op](NameAgent& a) {
        if (auto y = a.GetSubrangeIncluding(op)) a.PropagateSubrangeIncluding(*y, op);
    });
}

// The after steps run from the bottom up, so a space is reported as included once its included
// subtree is complete. The excluding pair below keeps the same order, with the included names as
// its filter.
void NamePartition::SpaceAgent::PropagateSubrangeIncluded(SubnameRangeEventArgs& r, Op op) {
    ForEachSubspace(r.Range, [op](NameAgent& a) {
        if (auto y = a.GetSubrangeIncluding(op)) a.PropagateSubrangeIncluded(*y, op);
    });
    OnSubrangeIncluded(r);
}

void NamePartition::SpaceAgent::PropagateSubrangeExcluding(SubnameRangeEventArgs& r, Op op) {
    OnSubrangeExcluding(r);
    ForEachSubspace(r.Range, [op](NameAgent& a) {
        if (auto y = a.GetSubrangeIncluded(op)) a.PropagateSubrangeExcluding(*y, op);
    });
}

void NamePartition::SpaceAgent::PropagateSubrangeExcluded(SubnameRangeEventArgs& r, Op op) {
    ForEachSubspace(r.Range, [op](NameAgent& a) {
        if (auto y = a.GetSubrangeIncluded(op)) a.PropagateSubrangeExcluded(*y, op);
    });
    OnSubrangeExcluded(r);
}

// ----- SpaceAgent: propagation up a chain -------------------------------------------------------

// Pre-steps top-down: from this agent's child to the name.
template <class F>
void NamePartition::SpaceAgent::BackPropagateDown(SubnameEventArgs& e, F step) {
    // Reaching a null parent means the name does not lie below this agent's space, so the chain is
    // refused.
    INameSpace* s = e.NameSpace;
    if (!s) Inconsistent();
    if (s == nameSpace_) {
        step(static_cast<NameAgent&>(*this), e);
        return;
    }
    SubnameEventArgs up(s, s->NameSpace());
    // For R/A/B/x with this agent at R, the calls go from (x, B) to (B, A) to (A, R). The steps
    // then run as the calls return: R steps A, A steps B, and B steps x.
    BackPropagateDown(up, step);
    // Looked up only after the recursion, because during activation the agent of s is registered
    // by the step one level higher. An earlier lookup would find nothing.
    AgentPtr a = partition_.SharedAgentOf(s);
    if (!a) Inconsistent();
    step(*a, e);
}

// Post-steps bottom-up: from the name to this agent's child.
template <class F>
void NamePartition::SpaceAgent::BackPropagateUp(SubnameEventArgs e, F step) {
    // For R/A/B/x the steps run as B for x, A for B and R for A. This order suits deactivation,
    // where each step unregisters the item: B must still have its agent when x is handled and
    // loses it in the next round.
    for (;;) {
        INameSpace* s = e.NameSpace;
        if (!s) Inconsistent();
        if (s == nameSpace_) {
            step(static_cast<NameAgent&>(*this), e);
            return;
        }
        AgentPtr a = partition_.SharedAgentOf(s);
        if (!a) Inconsistent();
        step(*a, e);
        // Overwrites the arguments to climb one level, which is why e is taken by value and the
        // caller's event stays unchanged.
        e = SubnameEventArgs(s, s->NameSpace());
    }
}

void NamePartition::SpaceAgent::BackPropagateSubnameActivating(SubnameEventArgs& e) {
    // Null makes OnSubnameActivating create an agent at each level, so the chain must start at the
    // lowest ancestor that already has one, or at the root. GetInitiationRoot supplies that agent.
    BackPropagateDown(e, [](NameAgent& a, SubnameEventArgs& x) { a.OnSubnameActivating(x, nullptr); });
}
void NamePartition::SpaceAgent::BackPropagateSubnameActivated(SubnameEventArgs& e) {
    BackPropagateUp(e, [](NameAgent& a, SubnameEventArgs& x) { a.OnSubnameActivated(x, nullptr); });
}
void NamePartition::SpaceAgent::BackPropagateSubnameDeactivating(SubnameEventArgs& e) {
    BackPropagateDown(e, [](NameAgent& a, SubnameEventArgs& x) { a.OnSubnameDeactivating(x, nullptr); });
}
void NamePartition::SpaceAgent::BackPropagateSubnameDeactivated(SubnameEventArgs& e) {
    BackPropagateUp(e, [](NameAgent& a, SubnameEventArgs& x) { a.OnSubnameDeactivated(x, nullptr); });
}
void NamePartition::SpaceAgent::BackPropagateSubnameDeselecting(SubnameEventArgs& e) {
    BackPropagateDown(e, [](NameAgent& a, SubnameEventArgs& x) { a.OnSubnameDeselecting(x, nullptr); });
}
void NamePartition::SpaceAgent::BackPropagateSubnameDeselected(SubnameEventArgs& e) {
    BackPropagateUp(e, [](NameAgent& a, SubnameEventArgs& x) { a.OnSubnameDeselected(x, nullptr); });
}

// ----- SpaceAgent: tracing ------------------------------------------------------------------

void NamePartition::SpaceAgent::SubtraceIncluding(INameTracer& t) {
    auto y = GetSubrangeIncluded(Op::Tracing);
    if (!y) return;
    t.SubrangeTraced(partition_, *y);
    ForEachSubspace(y->Range, [&t](NameAgent& a) { a.SubtraceIncluding(t); });
}

// The same range with the subspaces first, so a tracer meets the names below a space before the
// space itself.
void NamePartition::SpaceAgent::SubtraceIncluded(INameTracer& t) {
    auto y = GetSubrangeIncluded(Op::Tracing);
    if (!y) return;
    ForEachSubspace(y->Range, [&t](NameAgent& a) { a.SubtraceIncluded(t); });
    t.SubrangeTraced(partition_, *y);
}

// ----- NamePartition ---------------------------------------------------------------------

NamePartition::NamePartition(INamed* root, NameStorage* storage) : root_(root), storage_(storage) {}

// Deactivates what is left unless Dispose has already succeeded. The storage and the root are held
// as plain pointers and are used here, so they must outlive the partition. An exception must not
// leave a destructor, hence the catch.
NamePartition::~NamePartition() {
    try {
        Dispose();
    } catch (...) {
        // A partition torn down in the middle of a failing change: nothing more can be done.
    }
}

NamePartition::ActionScope::ActionScope(NamePartition& p, const std::string& text, bool append) : p_(p) {
    if (append) p_.StartAction(text, true);
    else p_.StartAction(text);
}

// A scope left without Complete cancels its action, which covers both exceptions and early
// returns.
NamePartition::ActionScope::~ActionScope() {
    if (!open_) return;
    open_ = false;
    try {
        p_.CancelAction();
    } catch (...) {
        // Leaving the scope through an exception; that one is reported.
    }
}

void NamePartition::ActionScope::Complete() {
    if (!open_) return;
    // Cleared before the call, so that if CompleteAction throws, the destructor does not try to
    // cancel the same action as well.
    open_ = false;
    p_.CompleteAction();
}

std::shared_ptr<NamePartition::NameAgent> NamePartition::SharedAgentOf(INamed* name) const {
    if (!name) return nullptr;
    std::any* v = storage_->GetValue(*name, Key());
    if (!v) return nullptr;
    // The pointer form of any_cast gives null for a value of another type instead of throwing, so
    // such a value is treated as no agent.
    auto* a = std::any_cast<std::shared_ptr<NameAgent>>(v);
    return a ? *a : nullptr;
}

// The pointer does not keep the agent alive; it is good while the storage holds its reference.
// Code that may unregister the agent should use SharedAgentOf or Keep.
NamePartition::NameAgent* NamePartition::AgentOf(INamed* name) const { return SharedAgentOf(name).get(); }

NamePartition::NameAgent& NamePartition::RequireAgent(INamed* name) const {
    NameAgent* a = AgentOf(name);
    if (!a) Inconsistent();
    return *a;
}

// The new agent is not in the storage yet, so lookups do not find it until Register runs. If
// nobody keeps or registers the result, it is destroyed.
std::shared_ptr<NamePartition::NameAgent> NamePartition::CreateAgent(INamed* name) {
    if (auto* ns = dynamic_cast<INameSpace*>(name)) return std::make_shared<SpaceAgent>(*this, ns);
    return std::make_shared<ItemAgent>(*this, name);
}

NamePartitionResult NamePartition::Contains(INamed* name) const {
    NameAgent* a = AgentOf(name);
    // A null name or one without an agent gives the default result. A registered agent reports its
    // flags as they stand, so a query during a change can see a name that has an agent but is not
    // active yet.
    if (!a) return {};
    return {a->activated_, a->selected_, a->included_};
}

// Finds where the activation of a name has to begin: the nearest ancestor with an agent. If only
// the root of root/A/B/x is active, the climb passes B and A and returns the root's agent.
AgentPtr NamePartition::GetInitiationRoot(INamed* name) {
    for (INamed* s = name->NameSpace(); s; s = s->NameSpace()) {
        if (NameAgent* a = AgentOf(s)) {
            if (!a->activated_) Inconsistent();
            return Keep(a);
        }
        // Nothing on the chain is active yet, not even the root, so a new agent is made for it. It
        // is not registered here; OnActivating does that, called because GetInitiationArgs finds
        // it inactive.
        if (s == root_) return CreateAgent(root_);
    }
    NotInTree();
}

// A selected space stands for all its subnames, so when one goes, the selected ancestors must be
// deselected as well. The climb stops at the first unselected ancestor or at the root, and every
// ancestor passed must be active.
AgentPtr NamePartition::GetDeselectionRoot(INamed* name) {
    for (INamed* s = name->NameSpace(); s; s = s->NameSpace()) {
        NameAgent* a = AgentOf(s);
        if (!a || !a->activated_) Inconsistent();
        if (s == root_ || !a->selected_) return Keep(a);
    }
    NotInTree();
}

// Finds the nearest ancestor that stays active: one that is selected or has another active
// subname. In root/A/B/x, if A has 2 active subnames and B has 1, the result is A, and B and x go.
// With 1 in A as well, the climb ends at the root.
AgentPtr NamePartition::GetDeactivationRoot(INamed* name) {
    for (INamed* s = name->NameSpace(); s; s = s->NameSpace()) {
        NameAgent* a = AgentOf(s);
        if (!a || !a->activated_) Inconsistent();
        if (s == root_ || a->selected_ || a->CountSubrangeActivated() > 1) return Keep(a);
    }
    NotInTree();
}

std::optional<NameEventArgs> NamePartition::GetInitiationArgs(const NameAgent& r) const {
    // An active ancestor needs no steps of its own, so the result is empty and the caller skips
    // them.
    if (r.activated_) return std::nullopt;
    return NameEventArgs(r.name_);
}

std::optional<NameEventArgs> NamePartition::GetDeselectionArgs(const NameAgent& r) const {
    // The deselection root can be selected only if it is the root of the tree, as the climb passes
    // over any other selected space. The root has to be deselected separately, since no parent
    // does it in the chain.
    if (!r.selected_) return std::nullopt;
    return NameEventArgs(r.name_);
}

std::optional<NameEventArgs> NamePartition::GetDeactivationArgs(const NameAgent& r) const {
    // The root goes too if it is not selected and the only active subname is the one about to
    // leave: a count of 1 gives the arguments, a count of 2 keeps it. This must be asked before
    // the count is lowered.
    if (r.name_ != root_ || r.selected_ || r.CountSubrangeActivated() != 1) return std::nullopt;
    return NameEventArgs(root_);
}

// Selects a name with its whole subtree in one action, or does nothing if it is already selected.
// given must be the agent the name has here, or null if it has none, because it alone decides
// between starting afresh and extending an active name.
void NamePartition::Select(INamed* name, NameAgent* given) {
    AgentPtr agent = Keep(given);
    if (agent && agent->selected_) return;
    ActionScope bracket(*this, "Select a name for the partition");
    // The root is handled by name events, as there is no parent agent in the partition to keep its
    // flags. Every other name is stepped by the agent of its space.
    if (name == root_) {
        NameEventArgs e(name);
        if (agent) CallNameSelect(e, *agent);
        else CallNameInitiate(e);
    } else {
        SubnameEventArgs e(name, name->NameSpace());
        if (agent) CallSubnameSelect(e, *agent);
        else CallSubnameInitiate(e);
    }
    bracket.Complete();
}

void NamePartition::CallNameInitiate(NameEventArgs& e) {
    AgentPtr a = CreateAgent(root_);
    // Taken once and used for all four passes. The root was not active before, so the unfiltered
    // subnames are the right range.
    OptionalRange r = a->GetSubrange();
    a->OnActivating(e);
    if (r) {
        a->PropagateSubrangeActivating(*r, Op::Selection);
        a->PropagateSubrangeActivated(*r, Op::Selection);
    }
    a->OnActivated(e);
    LogNameSelecting(e);
    OnNameSelecting(e);
    if (r) {
        a->PropagateSubrangeSelecting(*r, Op::Selection);
        a->PropagateSubrangeSelected(*r, Op::Selection);
    }
    // Set after the subtree is done, because GetSubrangeDeselected and GetSubrangeDeactivated
    // yield nothing for a selected space during a selection.
    a->selected_ = true;
    OnNameSelected(e);
    LogNameSelected(e);
}

void NamePartition::CallNameSelect(NameEventArgs& e, NameAgent& a) {
    // The name is active but not selected, so some of its subnames may already be selected and are
    // left out. Activation does not change the selected flags, so the same range also serves the
    // selection passes.
    OptionalRange r = a.GetSubrangeDeselected(Op::Selection);
    if (r) {
        a.PropagateSubrangeActivating(*r, Op::Selection);
        a.PropagateSubrangeActivated(*r, Op::Selection);
    }
    LogNameSelecting(e);
    OnNameSelecting(e);
    if (r) {
        a.PropagateSubrangeSelecting(*r, Op::Selection);
        a.PropagateSubrangeSelected(*r, Op::Selection);
    }
    a.selected_ = true;
    OnNameSelected(e);
    LogNameSelected(e);
}

void NamePartition::CallSubnameInitiate(SubnameEventArgs& e) {
    AgentPtr R = GetInitiationRoot(e.Item);
    std::optional<NameEventArgs> re = GetInitiationArgs(*R);
    if (re) R->OnActivating(*re);
    // Creates and registers agents from below R down to the name, which is why n is looked up only
    // afterwards.
    R->BackPropagateSubnameActivating(e);
    AgentPtr n = SharedAgentOf(e.Item);
    if (!n) Inconsistent();
    OptionalRange r = n->GetSubrange();
    if (r) {
        n->PropagateSubrangeActivating(*r, Op::Selection);
        n->PropagateSubrangeActivated(*r, Op::Selection);
    }
    R->BackPropagateSubnameActivated(e);
    if (re) R->OnActivated(*re);
    // From here on only the name and its subtree are selected. The spaces above it become active
    // but keep selected_ false, even if the name is the only subname of its space.
    NameAgent& p = RequireAgent(e.Item->NameSpace());
    p.OnSubnameSelecting(e, n.get());
    if (r) {
        n->PropagateSubrangeSelecting(*r, Op::Selection);
        n->PropagateSubrangeSelected(*r, Op::Selection);
    }
    p.OnSubnameSelected(e, n.get());
}

void NamePartition::CallSubnameSelect(SubnameEventArgs& e, NameAgent& agent) {
    // The parent of an active name must be registered too, and its agent keeps the flag and count
    // of this name. The chain above is already active, so no steps are run for it.
    NameAgent& p = RequireAgent(e.Item->NameSpace());
    OptionalRange r = agent.GetSubrangeDeselected(Op::Selection);
    if (r) {
        agent.PropagateSubrangeActivating(*r, Op::Selection);
        agent.PropagateSubrangeActivated(*r, Op::Selection);
    }
    p.OnSubnameSelecting(e, &agent);
    if (r) {
        agent.PropagateSubrangeSelecting(*r, Op::Selection);
        agent.PropagateSubrangeSelected(*r, Op::Selection);
    }
    p.OnSubnameSelected(e, &agent);
}

// Removes a name and its subtree in one action, first from the selection and then from the active
// names. Without an agent there is nothing to remove and no action is opened.
void NamePartition::Deactivate(INamed* name, NameAgent* given) {
    // Held to the end, because the steps below unregister this agent while later lines still use
    // it by reference.
    AgentPtr agent = Keep(given);
    if (!agent) return;
    ActionScope bracket(*this, "Deactivate a name from the partition");
    if (name == root_) {
        NameEventArgs e(name);
        CallNameDeselect(e, *agent);
        CallNameDeactivate(e, *agent);
    } else {
        SubnameEventArgs e(name, name->NameSpace());
        CallSubnameDeselect(e, *agent);
        CallSubnameDeactivate(e, *agent);
    }
    bracket.Complete();
}

void NamePartition::CallNameDeselect(NameEventArgs& e, NameAgent& agent) {
    // All active subnames, whether selected or not, so that selected names deep below an
    // unselected space are reached as well. The name's own events are raised only if it was
    // selected itself.
    OptionalRange r = agent.GetSubrangeActivated(Op::Deactivation);
    bool selected = agent.selected_;
    if (selected) {
        LogNameDeselecting(e);
        OnNameDeselecting(e);
    }
    if (r) {
        agent.PropagateSubrangeDeselecting(*r, Op::Deactivation);
        agent.PropagateSubrangeDeselected(*r, Op::Deactivation);
    }
    if (selected) {
        // Cleared after the passes, since GetSubrangeSelected returns the whole range only while
        // this flag is set.
        agent.selected_ = false;
        OnNameDeselected(e);
        LogNameDeselected(e);
    }
}

void NamePartition::CallNameDeactivate(NameEventArgs& e, NameAgent& agent) {
    // Asked for again after the deselection: the name is no longer selected, so the range now
    // comes from the activated_ flags of the subnames.
    OptionalRange r = agent.GetSubrangeActivated(Op::Deactivation);
    agent.OnDeactivating(e);
    if (r) {
        agent.PropagateSubrangeDeactivating(*r, Op::Deactivation);
        agent.PropagateSubrangeDeactivated(*r, Op::Deactivation);
    }
    agent.OnDeactivated(e);
}

void NamePartition::CallSubnameDeselect(SubnameEventArgs& e, NameAgent& agent) {
    OptionalRange r = agent.GetSubrangeActivated(Op::Deactivation);
    // Must be found before any flag is cleared, because the climb follows selected_. If x, B and A
    // are selected in root/A/B/x and the root is not, the root is returned, and x, B and A are
    // deselected while their siblings stay selected.
    AgentPtr R = GetDeselectionRoot(e.Item);
    std::optional<NameEventArgs> re = GetDeselectionArgs(*R);
    if (re) {
        LogNameDeselecting(*re);
        OnNameDeselecting(*re);
    }
    // Remembered because the back step at the end clears the flag. An unselected name skips the
    // chain, but its subtree is still searched for selected names.
    bool selected = agent.selected_;
    if (selected) R->BackPropagateSubnameDeselecting(e);
    if (r) {
        agent.PropagateSubrangeDeselecting(*r, Op::Deactivation);
        agent.PropagateSubrangeDeselected(*r, Op::Deactivation);
    }
    if (selected) R->BackPropagateSubnameDeselected(e);
    if (re) {
        R->selected_ = false;
        OnNameDeselected(*re);
        LogNameDeselected(*re);
    }
}

void NamePartition::CallSubnameDeactivate(SubnameEventArgs& e, NameAgent& agent) {
    OptionalRange r = agent.GetSubrangeActivated(Op::Deactivation);
    // Runs after CallSubnameDeselect, so spaces that lost their selection there no longer stop the
    // climb. It must also come before the steps that lower the counts it reads.
    AgentPtr R = GetDeactivationRoot(e.Item);
    std::optional<NameEventArgs> re = GetDeactivationArgs(*R);
    if (re) R->OnDeactivating(*re);
    R->BackPropagateSubnameDeactivating(e);
    if (r) {
        agent.PropagateSubrangeDeactivating(*r, Op::Deactivation);
        agent.PropagateSubrangeDeactivated(*r, Op::Deactivation);
    }
    R->BackPropagateSubnameDeactivated(e);
    // The root's own agent goes last, once the chain has unregistered everything below it.
    if (re) R->OnDeactivated(*re);
}

// Brackets may nest, and only the outermost one logs and raises events. In a start, start,
// complete, complete sequence the depth goes 0, 1, 2, 1, 0, with events at the first and last
// call. Each start needs its matching complete.
void NamePartition::StartReplica() {
    if (replicaDepth_++ == 0) {
        LogReplicaStarted(EventArgs::Empty());
        OnReplicaStarted(EventArgs::Empty());
    }
}

void NamePartition::CompleteReplica() {
    if (--replicaDepth_ == 0) {
        OnReplicaCompleted(EventArgs::Empty());
        LogReplicaCompleted(EventArgs::Empty());
    }
}

// Shares the depth with the full replica and raises the same events, differing just in what is
// logged. Nested inside a full replica it is silent, so the kind of the outermost bracket decides
// the log entries.
void NamePartition::StartSemiReplica() {
    if (replicaDepth_++ == 0) {
        LogSemiReplicaStarted(EventArgs::Empty());
        OnReplicaStarted(EventArgs::Empty());
    }
}

void NamePartition::CompleteSemiReplica() {
    if (--replicaDepth_ == 0) {
        OnReplicaCompleted(EventArgs::Empty());
        LogSemiReplicaCompleted(EventArgs::Empty());
    }
}

// Runs a single step by itself, without a new action and without walking the subtree. This one
// makes a new agent, which OnActivating registers; the next three need that agent and throw if it
// is missing, so activating must come first.
void NamePartition::FireNameActivating(NameEventArgs& e) { CreateAgent(e.Item)->OnActivating(e); }
void NamePartition::FireNameActivated(NameEventArgs& e) { Keep(&RequireAgent(e.Item))->OnActivated(e); }
void NamePartition::FireNameDeactivating(NameEventArgs& e) { Keep(&RequireAgent(e.Item))->OnDeactivating(e); }
void NamePartition::FireNameDeactivated(NameEventArgs& e) { Keep(&RequireAgent(e.Item))->OnDeactivated(e); }

void NamePartition::FireNameSelecting(NameEventArgs& e) {
    LogNameSelecting(e);
    OnNameSelecting(e);
}
void NamePartition::FireNameSelected(NameEventArgs& e) {
    // Before steps leave the flag alone and work without an agent; after steps change it and throw
    // if the name is not registered.
    RequireAgent(e.Item).selected_ = true;
    OnNameSelected(e);
    LogNameSelected(e);
}
void NamePartition::FireNameDeselecting(NameEventArgs& e) {
    LogNameDeselecting(e);
    OnNameDeselecting(e);
}
void NamePartition::FireNameDeselected(NameEventArgs& e) {
    RequireAgent(e.Item).selected_ = false;
    OnNameDeselected(e);
    LogNameDeselected(e);
}

// Writes the subname and the range form of a step together. The space must already have an agent,
// which is held during the call. Passing null makes the step look up the subname's agent itself,
// or create it when activating.
#define TARNWELL_FIRE_SUBNAME(step)                                  \
    void NamePartition::FireSubname##step(SubnameEventArgs& e) {     \
        AgentPtr s = Keep(&RequireAgent(e.NameSpace));               \
        s->OnSubname##step(e, nullptr);                              \
    }                                                                \
    void NamePartition::FireSubrange##step(SubnameRangeEventArgs& e) { \
        AgentPtr s = Keep(&RequireAgent(e.NameSpace));               \
        s->OnSubrange##step(e);                                      \
    }
// Inclusion has no steps of its own in this list, because the activating and deactivating steps
// carry it along.
TARNWELL_FIRE_SUBNAME(Activating)
TARNWELL_FIRE_SUBNAME(Activated)
TARNWELL_FIRE_SUBNAME(Deactivating)
TARNWELL_FIRE_SUBNAME(Deactivated)
TARNWELL_FIRE_SUBNAME(Selecting)
TARNWELL_FIRE_SUBNAME(Selected)
TARNWELL_FIRE_SUBNAME(Deselecting)
TARNWELL_FIRE_SUBNAME(Deselected)
#undef TARNWELL_FIRE_SUBNAME

void NamePartition::TraceIncluding(INameTracer& t) {
    // A root without an agent means that nothing is active, so the tracer is not called. Otherwise
    // the root is reported before its subnames, and in TraceIncluded after them.
    AgentPtr a = SharedAgentOf(root_);
    if (!a) return;
    a->TraceIncluding(t);
    a->SubtraceIncluding(t);
}

void NamePartition::TraceIncluded(INameTracer& t) {
    AgentPtr a = SharedAgentOf(root_);
    if (!a) return;
    a->SubtraceIncluded(t);
    a->TraceIncluded(t);
}

void NamePartition::Dispose() {
    if (disposed_) return;
    Dispose(true);
    // Set only after the work has succeeded, so if it throws, a later call, at the latest from the
    // destructor, tries again.
    disposed_ = true;
}

void NamePartition::Dispose(bool disposing) {
    // Deactivating the root removes every active name with its agent and collection handlers, and
    // raises the usual events. If the root has no agent, Deactivate gets null and returns at once.
    if (disposing) Deactivate(root_, AgentOf(root_));
}

}  // namespace Tarnwell::Names
