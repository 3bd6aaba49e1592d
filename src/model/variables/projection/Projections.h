#pragma once
#include <functional>
#include <span>
#include <utility>

#include "model/variables/projection/ProjectionEvents.h"

namespace Tarnwell::Names::Variables {

class VariableGraph;
class VariableSystem;

// The events of a collection of projectors. A single event carries the member's projector, a
// range event a new projector range over the members passed; nothing is built when nobody
// listens.
template <class T, class P>
class Projection {
public:
    using Range = ProjectorRange<T, P>;
    using SingleArgs = ProjectorEventArgs<P>;
    using RangeArgs = ProjectorRangeEventArgs<Range>;

    Projection() = default;
    Projection(const Projection&) = delete;
    Projection& operator=(const Projection&) = delete;

    void Raise(ProjectionEvent kind, T& member) const;
    void Raise(ProjectionRangeEvent kind, std::span<T* const> members) const {
        range_.Raise(kind, Range(members));
    }
    bool Has(ProjectionEvent kind) const { return single_.Has(kind); }
    bool Has(ProjectionRangeEvent kind) const { return range_.Has(kind); }

    Events::Subscription Subscribe(ProjectionEvent kind, std::function<void(SingleArgs&)> fn) {
        return single_.Subscribe(kind, std::move(fn));
    }
    Events::Subscription Subscribe(ProjectionRangeEvent kind, std::function<void(RangeArgs&)> fn) {
        return range_.Subscribe(kind, std::move(fn));
    }
    void Add(ProjectionEvent kind, const Events::Handler<SingleArgs>& h) { single_.Add(kind, h); }
    void Remove(ProjectionEvent kind, const Events::Handler<SingleArgs>& h) { single_.Remove(kind, h); }
    void Add(ProjectionRangeEvent kind, const Events::Handler<RangeArgs>& h) { range_.Add(kind, h); }
    void Remove(ProjectionRangeEvent kind, const Events::Handler<RangeArgs>& h) { range_.Remove(kind, h); }

private:
    EventTable<ProjectionEvent, SingleArgs, ProjectionEventCount> single_;
    EventTable<ProjectionRangeEvent, RangeArgs, ProjectionRangeEventCount> range_;
};

// The projectors of all principal spaces (the system's spaces), whatever domain is selected.
class VariableSpaceProjection : public Projection<VariableSpace, VariableSpaceProjector> {
public:
    explicit VariableSpaceProjection(VariableSystem& system) : system_(&system) {}
    int Count() const;
    // The projectors in the order of the system's space collection.
    void ForEach(const std::function<void(VariableSpaceProjector&)>& fn) const;
    void CopyTo(std::span<VariableSpaceProjector*> array, std::size_t start) const;

private:
    VariableSystem* system_;
};

// The projectors of the principal variables of the system (in name-tree order) or of one
// principal space (in subname order).
class VariableProjection : public Projection<Variable, VariableProjector> {
public:
    explicit VariableProjection(VariableGraph& graph) : graph_(&graph) {}
    explicit VariableProjection(VariableSpace& space) : space_(&space) {}
    int Count() const;
    void ForEach(const std::function<void(VariableProjector&)>& fn) const;
    void CopyTo(std::span<VariableProjector*> array, std::size_t start) const;

private:
    VariableGraph* graph_ = nullptr;
    VariableSpace* space_ = nullptr;
};

// The projectors of the principal arguments of the system or of one principal space.
class VariableArgumentProjection : public Projection<VariableArgument, VariableArgumentProjector> {
public:
    explicit VariableArgumentProjection(VariableGraph& graph) : graph_(&graph) {}
    explicit VariableArgumentProjection(VariableSpace& space) : space_(&space) {}
    int Count() const;
    void ForEach(const std::function<void(VariableArgumentProjector&)>& fn) const;
    void CopyTo(std::span<VariableArgumentProjector*> array, std::size_t start) const;

private:
    VariableGraph* graph_ = nullptr;
    VariableSpace* space_ = nullptr;
};

extern template class Projection<VariableSpace, VariableSpaceProjector>;
extern template class Projection<Variable, VariableProjector>;
extern template class Projection<VariableArgument, VariableArgumentProjector>;

}  // namespace Tarnwell::Names::Variables
