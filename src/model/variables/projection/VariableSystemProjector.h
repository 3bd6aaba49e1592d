#pragma once
#include "model/variables/projection/Projections.h"

namespace Tarnwell::Names::Variables {

class VariableDomain;
class VariableGraph;
class VariableSystemProjectorPatch;

enum class SystemProjectorEvent {
    ProjectedDomainChanged,
    ResolvedChanged,
    DefinedChanged,
    ReferencedChanged,
    CompleteChanged,
    DegeneratedChanged,
};

// The variable system as the selected sub-model sees it. It holds the selected domain (none
// for the whole model) and the projections of all principal spaces, variables and arguments.
// Selecting another domain re-projects every projector of the model in one ordered batch; the
// flags mirror the shown graph (the selected domain, or the system).
class VariableSystemProjector {
public:
    explicit VariableSystemProjector(VariableSystem& system);
    VariableSystemProjector(const VariableSystemProjector&) = delete;
    VariableSystemProjector& operator=(const VariableSystemProjector&) = delete;

    VariableSystem& System() const { return *system_; }
    VariableDomain* ProjectedDomain() const { return domain_; }
    // Nothing when domain is the current one. A re-projection must not start inside another
    // (consistency check); an exception from a handler propagates and leaves the rest of the
    // batch undone, but the projector can select again.
    void SetProjectedDomain(VariableDomain* domain);
    VariableGraph& ShownGraph() const;
    int UpdateDepth() const { return updateDepth_; }

    bool IsResolved() const;
    bool IsDefined() const;
    bool IsReferenced() const;
    bool IsComplete() const;
    bool IsDegenerated() const;

    VariableSpaceProjection& SpaceProjection() { return spaces_; }
    Variables::VariableProjection& VariableProjection() { return variables_; }
    VariableArgumentProjection& ArgumentProjection() { return arguments_; }

    void Raise(SystemProjectorEvent kind) const { events_.Raise(kind); }
    Events::Subscription Subscribe(SystemProjectorEvent kind, std::function<void(Events::EventArgs&)> fn) {
        return events_.Subscribe(kind, std::move(fn));
    }
    void Add(SystemProjectorEvent kind, const Events::Handler<Events::EventArgs>& h) { events_.Add(kind, h); }
    void Remove(SystemProjectorEvent kind, const Events::Handler<Events::EventArgs>& h) { events_.Remove(kind, h); }

private:
    friend class VariableSystemProjectorPatch;

    VariableSystem* system_;
    VariableDomain* domain_ = nullptr;
    int updateDepth_ = 0;
    VariableSpaceProjection spaces_;
    Variables::VariableProjection variables_;
    VariableArgumentProjection arguments_;
    EventTable<SystemProjectorEvent, Events::EventArgs, 6> events_;
};

}  // namespace Tarnwell::Names::Variables
