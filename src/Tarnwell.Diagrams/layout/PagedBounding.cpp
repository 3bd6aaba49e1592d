/*
 * Rebuilds the page layout whenever the followed element's bounds change, then raises its own
 * events, so handlers already read the new layout.
 */
#include "Tarnwell.Diagrams/layout/PagedBounding.h"

namespace Tarnwell::Diagrams::Printing {

PagedBounding::PagedBounding(Geometric::IBounded& bounded)
    : bounded_(&bounded), layout_(PageFormat::Standard(), bounded.Bounds()) {
    following_ = Events::Subscribe<Events::EventArgs, Geometric::IBounded>(
        bounded, &Geometric::IBounded::AddBoundsChanged, &Geometric::IBounded::RemoveBoundsChanged,
        [this](Events::EventArgs& e) { OnFollowedBoundsChanged(e); });
}

void PagedBounding::OnFollowedBoundsChanged(Events::EventArgs& e) {
    // Copied before the layout is replaced: an area at 0 growing from 500 to 800 wide still fits
    // one 1019 page, so BoundsChanged stays silent.
    Geometric::Rect old = layout_.GridBounds();
    layout_ = Printing::PageLayout(layout_.PageFormat(), bounded_->Bounds());
    pageLayoutChanged_.Invoke(e);
    if (!layout_.GridBounds().Equals(old)) boundsChanged_.Invoke(e);
}

}  // namespace Tarnwell::Diagrams::Printing
