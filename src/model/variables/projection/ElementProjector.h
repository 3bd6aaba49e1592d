#pragma once
#include "model/variables/projection/ProjectionEvents.h"

namespace Tarnwell::Names::Variables {

// What the space, variable and argument projectors share: a principal element, shown in the
// selected domain as the principal itself, its copy there, or nothing. Every flag is computed
// from the projected element when it is read; completeness falls back to the principal while
// nothing is projected. The facets and the re-projection set the projected element and raise
// the events; neither the setter nor the flags raise anything.
template <class T>
class ElementProjector {
public:
    explicit ElementProjector(T& principal) : principal_(&principal) {}
    ElementProjector(const ElementProjector&) = delete;
    ElementProjector& operator=(const ElementProjector&) = delete;

    T& Principal() const { return *principal_; }
    T* Projected() const { return projected_; }
    void SetProjected(T* element) { projected_ = element; }

    bool IsEnabled() const { return projected_ != nullptr; }
    bool IsIncluded() const;
    bool IsComplete() const;

    void Raise(ProjectorEvent kind) const { events_.Raise(kind); }
    template <class F>
    Events::Subscription Subscribe(ProjectorEvent kind, F&& fn) {
        return events_.Subscribe(kind, std::forward<F>(fn));
    }
    template <class F>
    Events::Subscription Subscribe(ProjectorEvent a, ProjectorEvent b, F&& fn) {
        return events_.Subscribe(a, b, std::forward<F>(fn));
    }
    void Add(ProjectorEvent kind, const ProjectorEvents::Handler& h) { events_.Add(kind, h); }
    void Remove(ProjectorEvent kind, const ProjectorEvents::Handler& h) { events_.Remove(kind, h); }

protected:
    ~ElementProjector() = default;
    // The flags every projector has (enabled, included, complete) for an element.
    static unsigned CommonFlags(const T& principal, const T* element);

private:
    T* principal_;
    T* projected_ = nullptr;
    ProjectorEvents events_;
};

extern template class ElementProjector<VariableSpace>;
extern template class ElementProjector<Variable>;
extern template class ElementProjector<VariableArgument>;

}  // namespace Tarnwell::Names::Variables
