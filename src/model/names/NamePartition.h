#pragma once
#include <memory>
#include <optional>
#include <string>

#include "model/names/INamed.h"
#include "model/names/NameStorage.h"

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
    void AddNameIncluding(const NameEventHandler& h) { nameIncluding_ += h; }
    void RemoveNameIncluding(const NameEventHandler& h) { nameIncluding_ -= h; }
    void AddNameIncluded(const NameEventHandler& h) { nameIncluded_ += h; }
    void RemoveNameIncluded(const NameEventHandler& h) { nameIncluded_ -= h; }
    void AddNameExcluding(const NameEventHandler& h) { nameExcluding_ += h; }
    void RemoveNameExcluding(const NameEventHandler& h) { nameExcluding_ -= h; }
    void AddNameExcluded(const NameEventHandler& h) { nameExcluded_ += h; }
    void RemoveNameExcluded(const NameEventHandler& h) { nameExcluded_ -= h; }
    void AddSubnameIncluding(const SubnameEventHandler& h) { subnameIncluding_ += h; }
    void RemoveSubnameIncluding(const SubnameEventHandler& h) { subnameIncluding_ -= h; }
    void AddSubnameIncluded(const SubnameEventHandler& h) { subnameIncluded_ += h; }
    void RemoveSubnameIncluded(const SubnameEventHandler& h) { subnameIncluded_ -= h; }
    void AddSubnameExcluding(const SubnameEventHandler& h) { subnameExcluding_ += h; }
    void RemoveSubnameExcluding(const SubnameEventHandler& h) { subnameExcluding_ -= h; }
    void AddSubnameExcluded(const SubnameEventHandler& h) { subnameExcluded_ += h; }
    void RemoveSubnameExcluded(const SubnameEventHandler& h) { subnameExcluded_ -= h; }
    void AddSubrangeIncluding(const SubnameRangeEventHandler& h) { subrangeIncluding_ += h; }
    void RemoveSubrangeIncluding(const SubnameRangeEventHandler& h) { subrangeIncluding_ -= h; }
    void AddSubrangeIncluded(const SubnameRangeEventHandler& h) { subrangeIncluded_ += h; }
    void RemoveSubrangeIncluded(const SubnameRangeEventHandler& h) { subrangeIncluded_ -= h; }
    void AddSubrangeExcluding(const SubnameRangeEventHandler& h) { subrangeExcluding_ += h; }
    void RemoveSubrangeExcluding(const SubnameRangeEventHandler& h) { subrangeExcluding_ -= h; }
    void AddSubrangeExcluded(const SubnameRangeEventHandler& h) { subrangeExcluded_ += h; }
    void RemoveSubrangeExcluded(const SubnameRangeEventHandler& h) { subrangeExcluded_ -= h; }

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
    virtual void OnNameActivating(NameEventArgs&) {}
    virtual void OnNameActivated(NameEventArgs&) {}
    virtual void OnNameDeactivating(NameEventArgs&) {}
    virtual void OnNameDeactivated(NameEventArgs&) {}
    virtual void OnNameSelecting(NameEventArgs&) {}
    virtual void OnNameSelected(NameEventArgs&) {}
    virtual void OnNameDeselecting(NameEventArgs&) {}
    virtual void OnNameDeselected(NameEventArgs&) {}
    virtual void OnNameIncluding(NameEventArgs& e) { nameIncluding_.Invoke(e); }
    virtual void OnNameIncluded(NameEventArgs& e) { nameIncluded_.Invoke(e); }
    virtual void OnNameExcluding(NameEventArgs& e) { nameExcluding_.Invoke(e); }
    virtual void OnNameExcluded(NameEventArgs& e) { nameExcluded_.Invoke(e); }
    virtual void OnSubnameActivating(SubnameEventArgs&) {}
    virtual void OnSubnameActivated(SubnameEventArgs&) {}
    virtual void OnSubnameDeactivating(SubnameEventArgs&) {}
    virtual void OnSubnameDeactivated(SubnameEventArgs&) {}
    virtual void OnSubnameSelecting(SubnameEventArgs&) {}
    virtual void OnSubnameSelected(SubnameEventArgs&) {}
    virtual void OnSubnameDeselecting(SubnameEventArgs&) {}
    virtual void OnSubnameDeselected(SubnameEventArgs&) {}
    virtual void OnSubnameIncluding(SubnameEventArgs& e) { subnameIncluding_.Invoke(e); }
    virtual void OnSubnameIncluded(SubnameEventArgs& e) { subnameIncluded_.Invoke(e); }
    virtual void OnSubnameExcluding(SubnameEventArgs& e) { subnameExcluding_.Invoke(e); }
    virtual void OnSubnameExcluded(SubnameEventArgs& e) { subnameExcluded_.Invoke(e); }
    virtual void OnSubrangeActivating(SubnameRangeEventArgs&) {}
    virtual void OnSubrangeActivated(SubnameRangeEventArgs&) {}
    virtual void OnSubrangeDeactivating(SubnameRangeEventArgs&) {}
    virtual void OnSubrangeDeactivated(SubnameRangeEventArgs&) {}
    virtual void OnSubrangeSelecting(SubnameRangeEventArgs&) {}
    virtual void OnSubrangeSelected(SubnameRangeEventArgs&) {}
    virtual void OnSubrangeDeselecting(SubnameRangeEventArgs&) {}
    virtual void OnSubrangeDeselected(SubnameRangeEventArgs&) {}
    virtual void OnSubrangeIncluding(SubnameRangeEventArgs& e) { subrangeIncluding_.Invoke(e); }
    virtual void OnSubrangeIncluded(SubnameRangeEventArgs& e) { subrangeIncluded_.Invoke(e); }
    virtual void OnSubrangeExcluding(SubnameRangeEventArgs& e) { subrangeExcluding_.Invoke(e); }
    virtual void OnSubrangeExcluded(SubnameRangeEventArgs& e) { subrangeExcluded_.Invoke(e); }

    virtual void LogReplicaStarted(EventArgs&) {}
    virtual void LogReplicaCompleted(EventArgs&) {}
    virtual void LogSemiReplicaStarted(EventArgs&) {}
    virtual void LogSemiReplicaCompleted(EventArgs&) {}
    virtual void LogNameActivating(NameEventArgs&) {}
    virtual void LogNameActivated(NameEventArgs&) {}
    virtual void LogNameDeactivating(NameEventArgs&) {}
    virtual void LogNameDeactivated(NameEventArgs&) {}
    virtual void LogNameSelecting(NameEventArgs&) {}
    virtual void LogNameSelected(NameEventArgs&) {}
    virtual void LogNameDeselecting(NameEventArgs&) {}
    virtual void LogNameDeselected(NameEventArgs&) {}
    virtual void LogSubnameActivating(SubnameEventArgs&) {}
    virtual void LogSubnameActivated(SubnameEventArgs&) {}
    virtual void LogSubnameDeactivating(SubnameEventArgs&) {}
    virtual void LogSubnameDeactivated(SubnameEventArgs&) {}
    virtual void LogSubnameSelecting(SubnameEventArgs&) {}
    virtual void LogSubnameSelected(SubnameEventArgs&) {}
    virtual void LogSubnameDeselecting(SubnameEventArgs&) {}
    virtual void LogSubnameDeselected(SubnameEventArgs&) {}
    virtual void LogSubrangeActivating(SubnameRangeEventArgs&) {}
    virtual void LogSubrangeActivated(SubnameRangeEventArgs&) {}
    virtual void LogSubrangeDeactivating(SubnameRangeEventArgs&) {}
    virtual void LogSubrangeDeactivated(SubnameRangeEventArgs&) {}
    virtual void LogSubrangeSelecting(SubnameRangeEventArgs&) {}
    virtual void LogSubrangeSelected(SubnameRangeEventArgs&) {}
    virtual void LogSubrangeDeselecting(SubnameRangeEventArgs&) {}
    virtual void LogSubrangeDeselected(SubnameRangeEventArgs&) {}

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
    Events::Multicast<NameEventArgs> nameIncluding_, nameIncluded_, nameExcluding_, nameExcluded_;
    Events::Multicast<SubnameEventArgs> subnameIncluding_, subnameIncluded_, subnameExcluding_, subnameExcluded_;
    Events::Multicast<SubnameRangeEventArgs> subrangeIncluding_, subrangeIncluded_, subrangeExcluding_,
        subrangeExcluded_;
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
