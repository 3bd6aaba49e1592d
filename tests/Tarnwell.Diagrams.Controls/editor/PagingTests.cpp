#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams.Controls/support/EditorSupport.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

using namespace Testing;

// Six pixels per character, ten high.
class FixedMeasure final : public Measuring::ITextMeasure {
public:
    Geometric::Size Measure(const std::string& text, const std::string&, double) const override {
        ++calls;
        return {6.0 * static_cast<double>(text.size()), 10};
    }
    mutable int calls = 0;
};

struct PagingFixture : ::testing::Test, EditorHarness {
    PagingFixture() {
        editor->SetTextMeasure(measure);
        editor->Diagram().SetGraph(g);
    }
    // What the page grid's canvas holds now.
    std::vector<const Rendering::CanvasElement*> Grid() const {
        std::vector<const Rendering::CanvasElement*> children;
        editor->DiagramView().BackgroundContent().ElementsIn({-1e9, -1e9, 2e9, 2e9}, children);
        return Primitives(*children.at(0)->Child());
    }
    std::vector<Rendering::TextShape> Labels() const {
        std::vector<Rendering::TextShape> labels;
        for (const auto* e : Grid())
            if (auto* t = std::get_if<Rendering::TextShape>(&e->Primitive()->Geometry)) labels.push_back(*t);
        std::sort(labels.begin(), labels.end(), [](const auto& a, const auto& b) {
            return a.Box.Y != b.Box.Y ? a.Box.Y < b.Box.Y : a.Box.X < b.Box.X;
        });
        return labels;
    }
    std::size_t Lines() const { return Grid().size() - Labels().size(); }

    std::shared_ptr<FixedMeasure> measure = std::make_shared<FixedMeasure>();
    std::shared_ptr<Graphs::Graph> g = std::make_shared<Graphs::Graph>("g");
};

TEST_F(PagingFixture, OnePageIsAFrameWithItsNumberCentredAboveTheBottomAndFollowsTheZoom) {
    g->Nodes().Add(MakeBox("A", {10, 10, 40, 40}));
    editor->SetTransform({2, {0, 0}});  // the view's size changes
    EXPECT_EQ(Lines(), 4u);
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0].Text, "- 1 -");
    // The middle of the bottom edge, (509.5, 677), is at (1019, 1354) in the view; the text's
    // centre line sits one text height above it.
    EXPECT_EQ(labels[0].Box, (Rect{1004, 1339, 30, 10}));
    const Rendering::Color grey{211.0 / 255, 211.0 / 255, 211.0 / 255, 1};
    EXPECT_EQ(labels[0].Foreground, grey);
    for (const auto* e : Grid()) {
        if (e->Primitive()->Pen) {
            EXPECT_EQ(e->Primitive()->Pen->Brush, grey);
            const auto& line = std::get<Rendering::PolylineShape>(e->Primitive()->Geometry).Points;
            EXPECT_TRUE(line[0].X == line[1].X || line[0].Y == line[1].Y);
        }
    }
}

TEST_F(PagingFixture, PagesAreNumberedRowByRowAndEveryRedrawStartsAfresh) {
    auto far = MakeBox("F", {2500, 700, 10, 10});
    g->Nodes().AddRange({MakeBox("A", {10, 10, 40, 40}), far});
    std::vector<std::string> texts;
    for (const auto& l : Labels()) texts.push_back(l.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"- 1 -", "- 2 -", "- 3 -", "- 4 -", "- 5 -", "- 6 -"}));
    EXPECT_EQ(Lines(), 3u + 4u);
    g->Nodes().Remove(*far);
    EXPECT_EQ(Labels().size(), 1u);
    EXPECT_EQ(Lines(), 4u);
    // A grid of a million pages (a damaged file) shows its outline only.
    far->SetBox({1.0e9, 10, 10, 10});
    g->Nodes().Add(far);
    EXPECT_EQ(Labels().size(), 0u);
    EXPECT_EQ(Lines(), 4u);
}

// The grid is drawn again on every change of the pages or the zoom (a change of the pages
// reaches it twice, through the bounds and through the view's new size), but each page number
// is measured once.
TEST_F(PagingFixture, EachPageNumberIsMeasuredOnceHoweverOftenTheGridIsDrawn) {
    auto box = MakeBox("A", {10, 10, 40, 40});
    g->Nodes().AddRange({box, MakeBox("B", {10, 10, 40, 40})});
    EXPECT_EQ(Labels().size(), 1u);
    EXPECT_LE(measure->calls, 1);
    box->SetBox({2500, 700, 40, 40});
    ASSERT_EQ(Labels().size(), 6u);
    EXPECT_EQ(measure->calls, 6);
    box->SetBox({10, 10, 40, 40});
    editor->SetTransform({2, {0, 0}});
    box->SetBox({2500, 700, 40, 40});
    EXPECT_EQ(measure->calls, 6);
    auto labels = Labels();
    ASSERT_EQ(labels.size(), 6u);
    EXPECT_EQ(labels[0].Text, "- 1 -");
    EXPECT_EQ(labels[5].Text, "- 6 -");
    EXPECT_EQ(labels[0].Box.Width, 30);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
