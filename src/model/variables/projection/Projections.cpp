/*
 * Counts, visits and copies the projectors of a system or of one space by walking the graph's own
 * collections and asking each member for its projector. No list of projectors is kept here, so
 * each call reflects the collection as it stands. Single-member events take the same way from
 * member to projector before they reach the listeners.
 */
#include "model/variables/projection/Projections.h"

#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableSpace.h"
#include "model/variables/graph/VariableSystem.h"
#include "model/variables/projection/VariableArgumentProjector.h"
#include "model/variables/projection/VariableProjector.h"
#include "model/variables/projection/VariableSpaceProjector.h"

namespace Tarnwell::Names::Variables {

namespace {
template <class T, class P>
void CopyProjectors(const std::vector<T*>& members, std::span<P*> array, std::size_t start) {
    ProjectorRange<T, P>(members).CopyTo(array, start);
}
}  // namespace

// Projector() is called before the table looks for listeners, so it runs whether or not the event
// is heard.
template <class T, class P>
void Projection<T, P>::Raise(ProjectionEvent kind, T& member) const {
    single_.Raise(kind, member.Projector());
}

int VariableSpaceProjection::Count() const { return system_->Spaces().Count(); }

void VariableSpaceProjection::ForEach(const std::function<void(VariableSpaceProjector&)>& fn) const {
    for (VariableSpace* s : system_->Spaces()) fn(*s->Projector());
}

void VariableSpaceProjection::CopyTo(std::span<VariableSpaceProjector*> array, std::size_t start) const {
    CopyProjectors(system_->Spaces().Members(), array, start);
}

// The constructors set exactly one of the two pointers, so a null space_ means the whole graph.
int VariableProjection::Count() const { return (space_ ? space_->Variables() : graph_->Variables()).Count(); }

void VariableProjection::ForEach(const std::function<void(VariableProjector&)>& fn) const {
    (space_ ? space_->Variables() : graph_->Variables()).ForEach([&](Variable& v) { fn(*v.Projector()); });
}

void VariableProjection::CopyTo(std::span<VariableProjector*> array, std::size_t start) const {
    std::size_t i = start;
    ForEach([&](VariableProjector& p) {
        // The bound is tested per element, so what fitted stays written: with three slots, start 2
        // and two variables, the first lands in slot 2 and the second throws at i = 3.
        if (i >= array.size()) throw std::out_of_range("Index was outside the bounds of the array.");
        array[i++] = &p;
    });
}

int VariableArgumentProjection::Count() const {
    return (space_ ? space_->Arguments() : graph_->Arguments()).Count();
}

void VariableArgumentProjection::ForEach(const std::function<void(VariableArgumentProjector&)>& fn) const {
    for (VariableArgument* a : space_ ? space_->Arguments() : graph_->Arguments()) fn(*a->Projector());
}

void VariableArgumentProjection::CopyTo(std::span<VariableArgumentProjector*> array, std::size_t start) const {
    CopyProjectors((space_ ? space_->Arguments() : graph_->Arguments()).Members(), array, start);
}

// The single-member Raise is defined in this source, so another element type needs a line here
// beside the extern one in the header.
template class Projection<VariableSpace, VariableSpaceProjector>;
template class Projection<Variable, VariableProjector>;
template class Projection<VariableArgument, VariableArgumentProjector>;

}  // namespace Tarnwell::Names::Variables
