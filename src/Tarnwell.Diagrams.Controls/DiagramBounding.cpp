/*
 * Computes the diagram's bounds on demand from the nodes' collection and one extra rectangle, and
 * turns changes of either part into events.
 */
#include "Tarnwell.Diagrams.Controls/DiagramBounding.h"

namespace Tarnwell::Diagrams::Controls {

using Geometric::Rect;

DiagramBounding::DiagramBounding(Geometric::IBounded& nodes) : nodes_(nodes) {
    nodesChanged_ = Events::Subscribe<Events::EventArgs, Geometric::IBounded>(
        nodes, &Geometric::IBounded::AddBoundsChanged, &Geometric::IBounded::RemoveBoundsChanged,
        [this](Events::EventArgs&) {
            Events::EventArgs e;
            basicBoundsChanged_.Invoke(e);
            boundsChanged_.Invoke(e);
        });
}

Rect DiagramBounding::Bounds() const {
    Rect basic = nodes_.Bounds();
    if (additional_.Width == 0 && additional_.Height == 0) return basic;
    return Rect::Union(additional_, basic);
}

void DiagramBounding::SetAdditionalBounds(const Rect& r) {
    if (r.Equals(additional_)) return;
    // Read before the assignment, because Bounds is computed from additional_. Going from no extra
    // rectangle to one inside the nodes' bounds leaves the union as it was, so BoundsChanged stays
    // silent.
    Rect before = Bounds();
    additional_ = r;
    Events::EventArgs e;
    additionalBoundsChanged_.Invoke(e);
    if (!Bounds().Equals(before)) boundsChanged_.Invoke(e);
}

}  // namespace Tarnwell::Diagrams::Controls
