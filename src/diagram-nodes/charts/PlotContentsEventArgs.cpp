/*
 * Merges redraw requests by rank: contents outranks legends, and legends outranks no kind.
 * Invalidate picks the merge from the requested kind, and the two merging methods then decide from
 * the receiver's own kind.
 */
#include "diagram-nodes/charts/PlotContentsEventArgs.h"

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Charts::Plots {

namespace {
const char* const InvalidState = "Operation is not valid due to the current state of the object.";
}

PlotContentsEventArgs PlotContentsEventArgs::Invalidate(std::int32_t kind) const {
    switch (kind) {
        case NoKind:
            // The receiver's kind is not looked at, so even a contents record gives kind 0 here;
            // the other two cases never lower a rank.
            return PlotContentsEventArgs(chart_, NoKind);
        case LegendsKind:
            return InvalidateLegends();
        case ContentsKind:
            return InvalidateContents();
        default:
            throw InvalidOperationException(InvalidState);
    }
}

PlotContentsEventArgs PlotContentsEventArgs::InvalidateContents() const {
    switch (kind_) {
        case ContentsKind:
            return *this;
        case NoKind:
        case LegendsKind:
            // The new record starts with both counts at zero and pending set, whereas returning
            // the receiver keeps its values.
            return PlotContentsEventArgs(chart_, ContentsKind);
        default:
            throw InvalidOperationException(InvalidState);
    }
}

PlotContentsEventArgs PlotContentsEventArgs::InvalidateLegends() const {
    switch (kind_) {
        case NoKind:
            return PlotContentsEventArgs(chart_, LegendsKind);
        case LegendsKind:
        case ContentsKind:
            return *this;
        default:
            throw InvalidOperationException(InvalidState);
    }
}

}  // namespace Tarnwell::Diagrams::Charts::Plots
