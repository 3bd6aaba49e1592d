#pragma once
#include "model/variables/projection/ProjectionEvents.h"

namespace Tarnwell::Names::Variables {

// A principal argument as the selected domain sees it: the principal itself, its copy in the
// selected domain, or nothing. The flags are computed from the projected element whenever
// they are read; completeness falls back to the principal while nothing is projected. The
// facets and the re-projection set the projected element and raise the events.
class VariableArgumentProjector {
public:
    explicit VariableArgumentProjector(VariableArgument& principal) : principal_(&principal) {}
    VariableArgumentProjector(const VariableArgumentProjector&) = delete;
    VariableArgumentProjector& operator=(const VariableArgumentProjector&) = delete;

    VariableArgument& Principal() const { return *principal_; }
    VariableArgument* Projected() const { return projected_; }
    void SetProjected(VariableArgument* argument) { projected_ = argument; }

    bool IsEnabled() const { return projected_ != nullptr; }
    bool IsIncluded() const;
    bool IsComplete() const;
    // The flags of the projector for an element (ProjectorFlag bits).
    static unsigned FlagsOf(const VariableArgument& principal, const VariableArgument* element);

    void Raise(ProjectorEvent kind) const { events_.Raise(kind); }
    Events::Subscription Subscribe(ProjectorEvent kind, std::function<void(Events::EventArgs&)> fn) {
        return events_.Subscribe(kind, std::move(fn));
    }
    void Add(ProjectorEvent kind, const ProjectorEvents::Handler& h) { events_.Add(kind, h); }
    void Remove(ProjectorEvent kind, const ProjectorEvents::Handler& h) { events_.Remove(kind, h); }

private:
    VariableArgument* principal_;
    VariableArgument* projected_ = nullptr;
    ProjectorEvents events_;
};

}  // namespace Tarnwell::Names::Variables
