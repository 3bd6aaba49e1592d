/*
 * Checks how a document area is covered by a grid of whole pages, and how PagedBounding keeps that
 * grid up to date. The grid is aligned to multiples of the page size around the origin, not to the
 * corner of the area. FakeBounded supplies the content bounds and raises the change event that
 * makes PagedBounding rebuild its layout.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams/layout/PageLayout.h"
#include "Tarnwell.Diagrams/layout/PagedBounding.h"

using namespace Tarnwell;
using namespace Tarnwell::Diagrams::Printing;
using Tarnwell::Diagrams::Geometric::IBounded;
using Tarnwell::Diagrams::Geometric::Rect;

namespace {

TEST(PageFormat, StandardIsALandscapePageWithStructuralEquality) {
    PageFormat f = PageFormat::Standard();
    EXPECT_EQ(f.Orientation, Orientation::Landscape);
    EXPECT_EQ(f.Size.Width, 1019);
    EXPECT_EQ(f.Size.Height, 677);
    EXPECT_EQ(f.ImageableArea, (Rect{75, 75, 1019, 677}));
    EXPECT_EQ(f, PageFormat::Standard());
    EXPECT_EQ(f.Hash(), PageFormat::Standard().Hash());
    PageFormat portrait = f;
    portrait.Orientation = Orientation::Portrait;
    // Formats are ordered by orientation when all else is equal, portrait before landscape.
    EXPECT_LT(portrait.CompareTo(f), 0);
    EXPECT_EQ(f.CompareTo(f), 0);
    EXPECT_EQ(ToString(Orientation::ReverseLandscape), "ReverseLandscape");
}

TEST(PageLayout, CoversTheAreaWithWholePages) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Rect area, grid;
        std::int32_t rows, columns, pages;
    };
    // Edges are rounded outwards to page borders. For x from -2000 to 1000 the grid runs from
    // -2038 to 1019, which is 3 columns; for y from -700 to 800 it runs from -1354 to 1354, which
    // is 4 rows, so 12 pages. An empty area still gets one page, and a width of 1019 fits one page
    // where 1020 needs two. 100000 times 100000 wraps to 1410065408, and a single count beyond the
    // 32-bit range becomes INT32_MIN.
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 1019, 677}, 1, 1, 1},
        {{-10, 5, 100, 100}, {-1019, 0, 2038, 677}, 1, 2, 2},
        {{0, 0, 1019, 677}, {0, 0, 1019, 677}, 1, 1, 1},
        {{0, 0, 1020, 677}, {0, 0, 2038, 677}, 1, 2, 2},
        {{-2000, -700, 3000, 1500}, {-2038, -1354, 3057, 2708}, 4, 3, 12},
        // Counts that fit alone but not as a product wrap instead of overflowing.
        {{0, 0, 1019.0 * 100000, 677.0 * 100000}, {0, 0, 1019.0 * 100000, 677.0 * 100000}, 100000, 100000, 1410065408},
        {{0, 0, 1e300, 10}, {0, 0, 1e300 / 1019 * 1019, 677}, 1, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases) {
        PageLayout l(PageFormat::Standard(), c.area);
        EXPECT_EQ(l.DocumentArea(), c.area);
        EXPECT_EQ(l.GridBounds(), c.grid) << c.area.ToString();
        EXPECT_EQ(l.GridRows(), c.rows) << c.area.ToString();
        EXPECT_EQ(l.GridColumns(), c.columns) << c.area.ToString();
        EXPECT_EQ(l.PageCount(), c.pages) << c.area.ToString();
    }
    PageLayout wide(PageFormat::Standard(), {-10, 5, 100, 100});
    // Page positions count from zero at the left edge of the grid: -1019 + 2 * 1019 = 1019. Index
    // 2 lies one past the last column and gives the right edge.
    EXPECT_EQ(wide.PageX(2), 1019);
    EXPECT_EQ(wide.PageY(1), 677);

    PageLayout broken(PageFormat::Standard(), {nan, 0, 10, 10});
    // NaN in x spoils only the columns; the rows depend on y and height alone.
    EXPECT_EQ(broken.GridColumns(), INT32_MIN);
    EXPECT_EQ(broken.GridRows(), 1);
}

class FakeBounded : public IBounded {
public:
    Rect Bounds() const override { return bounds_; }
    void AddBoundsChanged(const Events::Handler<Events::EventArgs>& h) override { changed_ += h; }
    void RemoveBoundsChanged(const Events::Handler<Events::EventArgs>& h) override { changed_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }
    // Stores the bounds before raising the event, because handlers read them back through Bounds.
    // It raises even when the rectangle is unchanged.
    void Set(Rect r) {
        bounds_ = r;
        Events::EventArgs e;
        changed_.Invoke(e);
    }

private:
    Rect bounds_{10, 10, 50, 50};
    Events::Multicast<Events::EventArgs> changed_;
    Events::Lifetime lifetime_;
};

TEST(PagedBounding, RebuildsTheGridAndReportsItOnlyWhenItChanged) {
    FakeBounded content;
    PagedBounding paged(content);
    EXPECT_EQ(paged.PageFormat(), PageFormat::Standard());
    // The content at 10,10 with size 50 by 50 lies within the first page.
    EXPECT_EQ(paged.Bounds(), (Rect{0, 0, 1019, 677}));
    std::vector<std::string> log;
    // Kept in variables because removing a handler needs the same handler that was added.
    Events::Handler<Events::EventArgs> layout([&](Events::EventArgs&) { log.push_back("layout"); });
    Events::Handler<Events::EventArgs> bounds([&](Events::EventArgs&) { log.push_back("bounds"); });
    Events::Handler<Events::EventArgs> format([&](Events::EventArgs&) { log.push_back("format"); });
    paged.AddPageLayoutChanged(layout);
    paged.AddBoundsChanged(bounds);
    paged.AddPageFormatChanged(format);

    // A new layout is reported even when the grid stays the same, but the bounds are not.
    content.Set({100, 100, 50, 50});  // the same page
    EXPECT_EQ(log, (std::vector<std::string>{"layout"}));
    // The content now ends at 1050, past the page border at 1019.
    content.Set({1000, 100, 50, 50});  // now two pages wide
    EXPECT_EQ(log, (std::vector<std::string>{"layout", "layout", "bounds"}));
    EXPECT_EQ(paged.Bounds(), (Rect{0, 0, 2038, 677}));
    EXPECT_EQ(paged.PageLayout().PageCount(), 2);

    paged.RemoveBoundsChanged(bounds);
    content.Set({0, 0, 10, 10});
    // Three entries were there before. The grid shrinks back to one page, yet only one entry is
    // added because the bounds handler is gone.
    EXPECT_EQ(log.size(), 4u);
}

}  // namespace
