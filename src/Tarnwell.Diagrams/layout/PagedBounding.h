#pragma once
#include "Tarnwell.Diagrams/layout/PageLayout.h"
#include "model/events/Event.h"
#include "model/geometry/IBounded.h"

namespace Tarnwell::Diagrams::Printing {

// Pages over another bounded element: its bounds are the page grid over that element's
// bounds, rebuilt whenever they change. The format stays the standard one.
class PagedBounding final : public Geometric::IBounded {
public:
    using Handler = Events::Handler<Events::EventArgs>;

    explicit PagedBounding(Geometric::IBounded& bounded);
    PagedBounding(const PagedBounding&) = delete;
    PagedBounding& operator=(const PagedBounding&) = delete;

    const Printing::PageFormat& PageFormat() const { return layout_.PageFormat(); }
    const Printing::PageLayout& PageLayout() const { return layout_; }

    Geometric::Rect Bounds() const override { return layout_.GridBounds(); }
    void AddBoundsChanged(const Handler& h) override { boundsChanged_ += h; }
    void RemoveBoundsChanged(const Handler& h) override { boundsChanged_ -= h; }
    // Never raised: nothing changes the format.
    void AddPageFormatChanged(const Handler& h) { pageFormatChanged_ += h; }
    void RemovePageFormatChanged(const Handler& h) { pageFormatChanged_ -= h; }
    // Raised on every change of the followed bounds, before BoundsChanged.
    void AddPageLayoutChanged(const Handler& h) { pageLayoutChanged_ += h; }
    void RemovePageLayoutChanged(const Handler& h) { pageLayoutChanged_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }

private:
    void OnFollowedBoundsChanged(Events::EventArgs& e);

    Geometric::IBounded* bounded_;
    Printing::PageLayout layout_;
    Events::Multicast<Events::EventArgs> boundsChanged_;
    Events::Multicast<Events::EventArgs> pageFormatChanged_;
    Events::Multicast<Events::EventArgs> pageLayoutChanged_;
    Events::Lifetime lifetime_;
    Events::Subscription following_;
};

}  // namespace Tarnwell::Diagrams::Printing
