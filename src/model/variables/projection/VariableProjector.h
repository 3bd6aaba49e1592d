#pragma once
#include "model/variables/projection/ProjectionEvents.h"

namespace Tarnwell::Names::Variables {

// A principal variable as the selected domain sees it (see VariableArgumentProjector). Diagram
// nodes and model views bind to it, never to the variable; EnabledChanged stands for a
// possible change of every flag.
class VariableProjector {
public:
    explicit VariableProjector(Variable& principal) : principal_(&principal) {}
    VariableProjector(const VariableProjector&) = delete;
    VariableProjector& operator=(const VariableProjector&) = delete;
    virtual ~VariableProjector() = default;

    Variable& Principal() const { return *principal_; }
    Variable* Projected() const { return projected_; }
    void SetProjected(Variable* variable) { projected_ = variable; }

    bool IsEnabled() const { return projected_ != nullptr; }
    bool IsIncluded() const;
    bool IsResolved() const;
    bool IsDefined() const;
    bool IsConnected() const;
    bool IsReferenced() const;
    bool IsComplete() const;
    static unsigned FlagsOf(const Variable& principal, const Variable* element);

    void Raise(ProjectorEvent kind) const { events_.Raise(kind); }
    Events::Subscription Subscribe(ProjectorEvent kind, std::function<void(Events::EventArgs&)> fn) {
        return events_.Subscribe(kind, std::move(fn));
    }
    void Add(ProjectorEvent kind, const ProjectorEvents::Handler& h) { events_.Add(kind, h); }
    void Remove(ProjectorEvent kind, const ProjectorEvents::Handler& h) { events_.Remove(kind, h); }

    // The argument hooks (OnArgumentProjectorAdding and the rest, named by kind): extension
    // points that the facets and the re-projection call; they do nothing here.
    virtual void OnArgumentProjector(ProjectionEvent, VariableArgument&) {}
    // Calls the hook of kind on the projector of each argument's variable, in order.
    static void CallArgumentProjectorRange(ProjectionEvent kind, std::span<VariableArgument* const> arguments);

private:
    Variable* principal_;
    Variable* projected_ = nullptr;
    ProjectorEvents events_;
};

}  // namespace Tarnwell::Names::Variables
