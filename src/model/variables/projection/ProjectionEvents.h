#pragma once
#include <cstddef>
#include <span>
#include <stdexcept>

#include "model/events/Event.h"
#include "model/variables/graph/EventTable.h"

namespace Tarnwell::Names::Variables {

class Variable;
class VariableArgument;
class VariableSpace;
class VariableProjector;
class VariableArgumentProjector;
class VariableSpaceProjector;

// The events of a space, variable or argument projector, raised with empty arguments.
// ProjectedChanged is ProjectedSpaceChanged, ProjectedVariableChanged or
// ProjectedArgumentChanged after the projector's kind.
enum class ProjectorEvent {
    ProjectedChanged,
    EnabledChanged,
    IncludedChanged,
    ResolvedChanged,
    DefinedChanged,
    ConnectedChanged,
    ReferencedChanged,
    CompleteChanged,
    DegeneratedChanged,
};
using ProjectorEvents = EventTable<ProjectorEvent, Events::EventArgs, 9>;

// The flags a projector publishes, as bits; a re-projection compares them.
namespace ProjectorFlag {
enum : unsigned {
    Enabled = 1u << 0,
    Included = 1u << 1,
    Resolved = 1u << 2,
    Defined = 1u << 3,
    Connected = 1u << 4,
    Referenced = 1u << 5,
    Complete = 1u << 6,
    Degenerated = 1u << 7,
};
}  // namespace ProjectorFlag

// The single-projector events of a projection collection.
enum class ProjectionEvent {
    ProjectorAdding,
    ProjectorAdded,
    ProjectorRemoving,
    ProjectorRemoved,
    ProjectorEnabling,
    ProjectorEnabled,
    ProjectorDisabling,
    ProjectorDisabled,
    ProjectorIncluding,
    ProjectorIncluded,
    ProjectorExcluding,
    ProjectorExcluded,
    ProjectorResolvedChanged,
    ProjectorDefinedChanged,
    ProjectorConnectedChanged,
    ProjectorReferencedChanged,
    ProjectorCompleteChanged,
    ProjectorDegeneratedChanged,
};
inline constexpr std::size_t ProjectionEventCount = 18;

// The range events of a projection collection.
enum class ProjectionRangeEvent {
    ProjectorRangeAdding,
    ProjectorRangeAdded,
    ProjectorRangeRemoving,
    ProjectorRangeRemoved,
    ProjectorRangeEnabling,
    ProjectorRangeEnabled,
    ProjectorRangeDisabling,
    ProjectorRangeDisabled,
    ProjectorRangeIncluding,
    ProjectorRangeIncluded,
    ProjectorRangeExcluding,
    ProjectorRangeExcluded,
};
inline constexpr std::size_t ProjectionRangeEventCount = 12;

// A range of members seen as their projectors. It holds no copy: every read maps the current
// members, one by one, to their Projector. A view, valid while the event or enumeration that
// made it lasts.
template <class T, class P>
class ProjectorRange {
public:
    explicit ProjectorRange(std::span<T* const> members) : members_(members) {}

    int Count() const { return static_cast<int>(members_.size()); }
    std::span<T* const> Members() const { return members_; }
    // Writes the projectors from start on; std::out_of_range past the end, after the earlier
    // positions have been written.
    void CopyTo(std::span<P*> array, std::size_t start) const {
        for (std::size_t i = 0; i < members_.size(); ++i) {
            if (start + i >= array.size()) throw std::out_of_range("Index was outside the bounds of the array.");
            array[start + i] = members_[i]->Projector();
        }
    }

    class SubEnumerator {
    public:
        explicit SubEnumerator(std::span<T* const> members) : members_(members) {}
        bool MoveNext() { return ++next_ <= members_.size(); }
        P* Current() const { return members_[next_ - 1]->Projector(); }

    private:
        std::span<T* const> members_;
        std::size_t next_ = 0;
    };
    SubEnumerator GetEnumerator() const { return SubEnumerator(members_); }

    class Iterator {
    public:
        explicit Iterator(typename std::span<T* const>::iterator it) : it_(it) {}
        P* operator*() const { return (*it_)->Projector(); }
        Iterator& operator++() {
            ++it_;
            return *this;
        }
        bool operator==(const Iterator& o) const { return it_ == o.it_; }

    private:
        typename std::span<T* const>::iterator it_;
    };
    Iterator begin() const { return Iterator(members_.begin()); }
    Iterator end() const { return Iterator(members_.end()); }

private:
    std::span<T* const> members_;
};

using VariableSpaceProjectorRange = ProjectorRange<VariableSpace, VariableSpaceProjector>;
using VariableProjectorRange = ProjectorRange<Variable, VariableProjector>;
using VariableArgumentProjectorRange = ProjectorRange<VariableArgument, VariableArgumentProjector>;

template <class P>
struct ProjectorEventArgs {
    P* Projector;
};
template <class R>
struct ProjectorRangeEventArgs {
    R Range;
};
using VariableSpaceProjectorEventArgs = ProjectorEventArgs<VariableSpaceProjector>;
using VariableProjectorEventArgs = ProjectorEventArgs<VariableProjector>;
using VariableArgumentProjectorEventArgs = ProjectorEventArgs<VariableArgumentProjector>;
using VariableSpaceProjectorRangeEventArgs = ProjectorRangeEventArgs<VariableSpaceProjectorRange>;
using VariableProjectorRangeEventArgs = ProjectorRangeEventArgs<VariableProjectorRange>;
using VariableArgumentProjectorRangeEventArgs = ProjectorRangeEventArgs<VariableArgumentProjectorRange>;

}  // namespace Tarnwell::Names::Variables
