#pragma once
#include <memory>
#include <optional>
#include <string>

#include "model/names/INamed.h"
#include "model/names/NameStorage.h"

// The steps of a change of the partition, in each of its three scopes (a name, a subname of a
// space, a range of subnames). Every step has a hook, On<Scope><Step>; the state steps have a log
// hook, Log<Scope><Step>, too; the inclusion steps raise an event with Add and Remove handlers.
// X(Scope, scope, Args, Handler)
#define TARNWELL_PARTITION_SCOPES(X)                                             \
    X(Name, name, NameEventArgs, NameEventHandler)                               \
    X(Subname, subname, SubnameEventArgs, SubnameEventHandler)                   \
    X(Subrange, subrange, SubnameRangeEventArgs, SubnameRangeEventHandler)
// Y(Scope, scope, Args, Handler, Step)
#define TARNWELL_PARTITION_STATE_STEPS(Y, ...)                                              \
    Y(__VA_ARGS__, Activating) Y(__VA_ARGS__, Activated) Y(__VA_ARGS__, Deactivating)        \
    Y(__VA_ARGS__, Deactivated) Y(__VA_ARGS__, Selecting) Y(__VA_ARGS__, Selected)          \
    Y(__VA_ARGS__, Deselecting) Y(__VA_ARGS__, Deselected)
#define TARNWELL_PARTITION_INCLUSION_STEPS(Y, ...) \
    Y(__VA_ARGS__, Including) Y(__VA_ARGS__, Included) Y(__VA_ARGS__, Excluding) Y(__VA_ARGS__, Excluded)

#define TARNWELL_PARTITION_EMPTY_HOOK(Scope, scope, Args, Handler, Step) virtual void On##Scope##Step(Args&) {}
#define TARNWELL_PARTITION_EVENT_HOOK(Scope, scope, Args, Handler, Step) \
    virtual void On##Scope##Step(Args& e) { scope##Step##_.Invoke(e); }
#define TARNWELL_PARTITION_LOG(Scope, scope, Args, Handler, Step) virtual void Log##Scope##Step(Args&) {}
#define TARNWELL_PARTITION_HANDLER(Scope, scope, Args, Handler, Step)               \
    void Add##Scope##Step(const Handler& h) { scope##Step##_ += h; }                \
    void Remove##Scope##Step(const Handler& h) { scope##Step##_ -= h; }
#define TARNWELL_PARTITION_CHANNEL(Scope, scope, Args, Handler, Step) Events::Multicast<Args> scope##Step##_;

#define TARNWELL_PARTITION_HOOKS(...)                                           \
    TARNWELL_PARTITION_STATE_STEPS(TARNWELL_PARTITION_EMPTY_HOOK, __VA_ARGS__) \
    TARNWELL_PARTITION_INCLUSION_STEPS(TARNWELL_PARTITION_EVENT_HOOK, __VA_ARGS__)
#define TARNWELL_PARTITION_LOGS(...) TARNWELL_PARTITION_STATE_STEPS(TARNWELL_PARTITION_LOG, __VA_ARGS__)
#define TARNWELL_PARTITION_HANDLERS(...) TARNWELL_PARTITION_INCLUSION_STEPS(TARNWELL_PARTITION_HANDLER, __VA_ARGS__)
#define TARNWELL_PARTITION_CHANNELS(...) TARNWELL_PARTITION_INCLUSION_STEPS(TARNWELL_PARTITION_CHANNEL, __VA_ARGS__)

namespace Tarnwell::Names {

class NamePartition;

// What a partition answers for a name.
struct NamePartitionResult {
    bool IsActivated = false;
    bool IsSelected = false;
    bool IsIncluded = false;
};

// The visitor of a partition walk.
class INameTracer {
public:
    virtual ~INameTracer() = default;
    virtual void NameTraced(NamePartition& sender, NameEventArgs& e) = 0;
    virtual void SubrangeTraced(NamePartition& sender, SubnameRangeEventArgs& e) = 0;
};

// A sub-model: a named item with its partition.
class INameDomain : public virtual INamed {
public:
    virtual NamePartition& GetNamePartition() = 0;
};

// The agents of a partition run in the agents' slot of every name collection channel.
struct INameAgent : INamePreEventAgent,
                    INamePostEventAgent,
                    INameRangePreEventAgent,
                    INameRangePostEventAgent,
                    IIndexedNamePreEventAgent,
                    IIndexedNamePostEventAgent {};

using OptionalRange = std::optional<SubnameRangeEventArgs>;

// The names of one tree of name spaces that belong to a sub-model: activated names, and selected
// names that are in it whole, with everything below them, present and future. The partition
// never changes the tree; it attaches an agent to each name it contains (through a shared
// NameStorage) and keeps the agents consistent while the tree grows, shrinks and is replayed by
// the undo log. Every step raises a hook before and after it; derived classes log them.
class NamePartition {
public:
    enum class NameOperation { Selection, Deactivation, Addition, Removal, Tracing };
    class NameAgent;

    NamePartition(INamed* root, NameStorage* storage);
    NamePartition(const NamePartition&) = delete;
    NamePartition& operator=(const NamePartition&) = delete;
    virtual ~NamePartition();

    INamed* Root() const { return root_; }
    NameStorage& Storage() const { return *storage_; }
    NameStorage::Key Key() const { return this; }
    // The agent this partition holds for a name, or null.
    NameAgent* AgentOf(INamed* name) const;

    // agent: AgentOf(name), or null.
    void Select(INamed* name, NameAgent* agent);
    void Deactivate(INamed* name, NameAgent* agent);
    NamePartitionResult Contains(INamed* name) const;
    void TraceIncluding(INameTracer& tracer);
    void TraceIncluded(INameTracer& tracer);
    void Dispose();

    std::shared_ptr<NameAgent> CreateAgent(INamed* name);
    void StartReplica();
    void CompleteReplica();
    void StartSemiReplica();
    void CompleteSemiReplica();

    // Redo and undo of one recorded step, without brackets.
    void FireNameActivating(NameEventArgs& e);
    void FireNameActivated(NameEventArgs& e);
    void FireNameDeactivating(NameEventArgs& e);
    void FireNameDeactivated(NameEventArgs& e);
    void FireNameSelecting(NameEventArgs& e);
    void FireNameSelected(NameEventArgs& e);
    void FireNameDeselecting(NameEventArgs& e);
    void FireNameDeselected(NameEventArgs& e);
    void FireSubnameActivating(SubnameEventArgs& e);
    void FireSubnameActivated(SubnameEventArgs& e);
    void FireSubnameDeactivating(SubnameEventArgs& e);
    void FireSubnameDeactivated(SubnameEventArgs& e);
    void FireSubnameSelecting(SubnameEventArgs& e);
    void FireSubnameSelected(SubnameEventArgs& e);
    void FireSubnameDeselecting(SubnameEventArgs& e);
    void FireSubnameDeselected(SubnameEventArgs& e);
    void FireSubrangeActivating(SubnameRangeEventArgs& e);
    void FireSubrangeActivated(SubnameRangeEventArgs& e);
    void FireSubrangeDeactivating(SubnameRangeEventArgs& e);
    void FireSubrangeDeactivated(SubnameRangeEventArgs& e);
    void FireSubrangeSelecting(SubnameRangeEventArgs& e);
    void FireSubrangeSelected(SubnameRangeEventArgs& e);
    void FireSubrangeDeselecting(SubnameRangeEventArgs& e);
    void FireSubrangeDeselected(SubnameRangeEventArgs& e);

    // The inclusion events: what a sub-model's variables are built from.
    TARNWELL_PARTITION_SCOPES(TARNWELL_PARTITION_HANDLERS)

    // Whether changes come from the user (not from an undo log replaying them).
    virtual bool IsInteractive() const { return true; }
    // Brackets of one partition operation; the logging variant makes them undo steps.
    virtual void StartAction(const std::string&, bool) {}
    virtual void StartAction(const std::string&) {}
    virtual void CompleteAction() {}
    // Cancels the innermost bracket when an operation fails half-way.
    virtual void CancelAction() {}

    // Holds a bracket for the length of a scope: completed by Complete, cancelled otherwise.
    class ActionScope {
    public:
        ActionScope(NamePartition& p, const std::string& text, bool append = false);
        ~ActionScope();
        ActionScope(const ActionScope&) = delete;
        ActionScope& operator=(const ActionScope&) = delete;
        void Complete();

    private:
        NamePartition& p_;
        bool open_ = true;
    };

protected:
    virtual void Dispose(bool disposing);

    virtual void OnReplicaStarted(EventArgs&) {}
    virtual void OnReplicaCompleted(EventArgs&) {}
    TARNWELL_PARTITION_SCOPES(TARNWELL_PARTITION_HOOKS)

    virtual void LogReplicaStarted(EventArgs&) {}
    virtual void LogReplicaCompleted(EventArgs&) {}
    virtual void LogSemiReplicaStarted(EventArgs&) {}
    virtual void LogSemiReplicaCompleted(EventArgs&) {}
    TARNWELL_PARTITION_SCOPES(TARNWELL_PARTITION_LOGS)

private:
    class ItemAgent;
    class SpaceAgent;
    class ReplicaScope;
    friend class NameAgent;

    std::shared_ptr<NameAgent> SharedAgentOf(INamed* name) const;
    std::shared_ptr<NameAgent> GetInitiationRoot(INamed* name);
    std::shared_ptr<NameAgent> GetDeselectionRoot(INamed* name);
    std::shared_ptr<NameAgent> GetDeactivationRoot(INamed* name);
    std::optional<NameEventArgs> GetInitiationArgs(const NameAgent& r) const;
    std::optional<NameEventArgs> GetDeselectionArgs(const NameAgent& r) const;
    std::optional<NameEventArgs> GetDeactivationArgs(const NameAgent& r) const;
    void CallNameInitiate(NameEventArgs& e);
    void CallNameSelect(NameEventArgs& e, NameAgent& a);
    void CallSubnameInitiate(SubnameEventArgs& e);
    void CallSubnameSelect(SubnameEventArgs& e, NameAgent& agent);
    void CallNameDeselect(NameEventArgs& e, NameAgent& agent);
    void CallNameDeactivate(NameEventArgs& e, NameAgent& agent);
    void CallSubnameDeselect(SubnameEventArgs& e, NameAgent& agent);
    void CallSubnameDeactivate(SubnameEventArgs& e, NameAgent& agent);
    NameAgent& RequireAgent(INamed* name) const;

    INamed* root_;
    NameStorage* storage_;
    int replicaDepth_ = 0;
    bool disposed_ = false;
    TARNWELL_PARTITION_SCOPES(TARNWELL_PARTITION_CHANNELS)
};

// The state a partition keeps for one of its names, and the steps that change it.
class NamePartition::NameAgent : public INameAgent, public std::enable_shared_from_this<NameAgent> {
public:
    NameAgent(NamePartition& partition, INamed* name) : partition_(partition), name_(name) {}
    virtual ~NameAgent() = default;

    INamed* Name() const { return name_; }
    bool Activated() const { return activated_; }
    bool Selected() const { return selected_; }
    bool Including() const { return including_; }
    bool Included() const { return included_; }

    // Steps of the root.
    void OnActivating(NameEventArgs& e);
    void OnActivated(NameEventArgs& e);
    void OnDeactivating(NameEventArgs& e);
    void OnDeactivated(NameEventArgs& e);
    void TraceIncluding(INameTracer& t);
    void TraceIncluded(INameTracer& t);

    // Subname and subrange steps: only a name space's agent has them.
    virtual void OnSubnameActivating(SubnameEventArgs& e, NameAgent* sub);
    virtual void OnSubnameActivated(SubnameEventArgs& e, NameAgent* sub);
    virtual void OnSubnameDeactivating(SubnameEventArgs& e, NameAgent* sub);
    virtual void OnSubnameDeactivated(SubnameEventArgs& e, NameAgent* sub);
    virtual void OnSubnameSelecting(SubnameEventArgs& e, NameAgent* sub);
    virtual void OnSubnameSelected(SubnameEventArgs& e, NameAgent* sub);
    virtual void OnSubnameDeselecting(SubnameEventArgs& e, NameAgent* sub);
    virtual void OnSubnameDeselected(SubnameEventArgs& e, NameAgent* sub);
    virtual void OnSubnameIncluding(SubnameEventArgs& e, NameAgent* sub);
    virtual void OnSubnameIncluded(SubnameEventArgs& e, NameAgent* sub);
    virtual void OnSubnameExcluding(SubnameEventArgs& e, NameAgent* sub);
    virtual void OnSubnameExcluded(SubnameEventArgs& e, NameAgent* sub);
    virtual void OnSubrangeActivating(SubnameRangeEventArgs& r);
    virtual void OnSubrangeActivated(SubnameRangeEventArgs& r);
    virtual void OnSubrangeDeactivating(SubnameRangeEventArgs& r);
    virtual void OnSubrangeDeactivated(SubnameRangeEventArgs& r);
    virtual void OnSubrangeSelecting(SubnameRangeEventArgs& r);
    virtual void OnSubrangeSelected(SubnameRangeEventArgs& r);
    virtual void OnSubrangeDeselecting(SubnameRangeEventArgs& r);
    virtual void OnSubrangeDeselected(SubnameRangeEventArgs& r);
    virtual void OnSubrangeIncluding(SubnameRangeEventArgs& r);
    virtual void OnSubrangeIncluded(SubnameRangeEventArgs& r);
    virtual void OnSubrangeExcluding(SubnameRangeEventArgs& r);
    virtual void OnSubrangeExcluded(SubnameRangeEventArgs& r);
    virtual void PropagateSubrangeActivating(SubnameRangeEventArgs& r, NameOperation op);
    virtual void PropagateSubrangeActivated(SubnameRangeEventArgs& r, NameOperation op);
    virtual void PropagateSubrangeDeactivating(SubnameRangeEventArgs& r, NameOperation op);
    virtual void PropagateSubrangeDeactivated(SubnameRangeEventArgs& r, NameOperation op);
    virtual void PropagateSubrangeSelecting(SubnameRangeEventArgs& r, NameOperation op);
    virtual void PropagateSubrangeSelected(SubnameRangeEventArgs& r, NameOperation op);
    virtual void PropagateSubrangeDeselecting(SubnameRangeEventArgs& r, NameOperation op);
    virtual void PropagateSubrangeDeselected(SubnameRangeEventArgs& r, NameOperation op);
    virtual void PropagateSubrangeIncluding(SubnameRangeEventArgs& r, NameOperation op);
    virtual void PropagateSubrangeIncluded(SubnameRangeEventArgs& r, NameOperation op);
    virtual void PropagateSubrangeExcluding(SubnameRangeEventArgs& r, NameOperation op);
    virtual void PropagateSubrangeExcluded(SubnameRangeEventArgs& r, NameOperation op);
    virtual void BackPropagateSubnameActivating(SubnameEventArgs& e);
    virtual void BackPropagateSubnameActivated(SubnameEventArgs& e);
    virtual void BackPropagateSubnameDeactivating(SubnameEventArgs& e);
    virtual void BackPropagateSubnameDeactivated(SubnameEventArgs& e);
    virtual void BackPropagateSubnameDeselecting(SubnameEventArgs& e);
    virtual void BackPropagateSubnameDeselected(SubnameEventArgs& e);
    virtual void Register();
    virtual void Unregister();
    virtual int CountSubrangeActivated() const { return 0; }
    virtual OptionalRange GetSubrange(const NameRange*) { return std::nullopt; }
    virtual OptionalRange GetSubrange() { return std::nullopt; }
    virtual OptionalRange GetSubrangeActivated(const NameRange*, NameOperation) { return std::nullopt; }
    virtual OptionalRange GetSubrangeActivated(NameOperation) { return std::nullopt; }
    virtual OptionalRange GetSubrangeDeactivated(const NameRange*, NameOperation) { return std::nullopt; }
    virtual OptionalRange GetSubrangeSelected(const NameRange*, NameOperation) { return std::nullopt; }
    virtual OptionalRange GetSubrangeDeselected(NameOperation) { return std::nullopt; }
    virtual OptionalRange GetSubrangeIncluding(const NameRange*, NameOperation) { return std::nullopt; }
    virtual OptionalRange GetSubrangeIncluding(NameOperation) { return std::nullopt; }
    virtual OptionalRange GetSubrangeIncluded(const NameRange*, NameOperation) { return std::nullopt; }
    virtual OptionalRange GetSubrangeIncluded(NameOperation) { return std::nullopt; }
    virtual void SubtraceIncluding(INameTracer&) {}
    virtual void SubtraceIncluded(INameTracer&) {}

protected:
    friend class NamePartition;
    NamePartition& partition_;
    INamed* name_;
    bool activated_ = false;
    bool selected_ = false;
    bool including_ = false;
    bool included_ = false;
    int activatedCount_ = 0;
};

}  // namespace Tarnwell::Names
