#pragma once
#include "model/variables/projection/Projections.h"

namespace Tarnwell::Names::Variables {

// A principal space as the selected domain sees it (see VariableArgumentProjector). It also
// owns the projections through which listeners follow the projectors of the principal
// space's variables and arguments. A space projector that shows nothing is degenerated.
class VariableSpaceProjector {
public:
    explicit VariableSpaceProjector(VariableSpace& principal)
        : principal_(&principal), variables_(principal), arguments_(principal) {}
    VariableSpaceProjector(const VariableSpaceProjector&) = delete;
    VariableSpaceProjector& operator=(const VariableSpaceProjector&) = delete;

    VariableSpace& Principal() const { return *principal_; }
    VariableSpace* Projected() const { return projected_; }
    void SetProjected(VariableSpace* space) { projected_ = space; }
    Variables::VariableProjection& VariableProjection() { return variables_; }
    VariableArgumentProjection& ArgumentProjection() { return arguments_; }

    bool IsEnabled() const { return projected_ != nullptr; }
    bool IsIncluded() const;
    bool IsResolved() const;
    bool IsDefined() const;
    bool IsReferenced() const;
    bool IsComplete() const;
    bool IsDegenerated() const;
    static unsigned FlagsOf(const VariableSpace& principal, const VariableSpace* element);

    void Raise(ProjectorEvent kind) const { events_.Raise(kind); }
    Events::Subscription Subscribe(ProjectorEvent kind, std::function<void(Events::EventArgs&)> fn) {
        return events_.Subscribe(kind, std::move(fn));
    }
    void Add(ProjectorEvent kind, const ProjectorEvents::Handler& h) { events_.Add(kind, h); }
    void Remove(ProjectorEvent kind, const ProjectorEvents::Handler& h) { events_.Remove(kind, h); }

private:
    VariableSpace* principal_;
    VariableSpace* projected_ = nullptr;
    Variables::VariableProjection variables_;
    VariableArgumentProjection arguments_;
    ProjectorEvents events_;
};

}  // namespace Tarnwell::Names::Variables
