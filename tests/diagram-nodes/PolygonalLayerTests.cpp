/*
 * Checks how a polygonal layer writes its path as XML, reads it back and records its changes for
 * undo. Path builds a curve from two coordinate lists and NewLayer a fresh layer; the reading
 * tests pass the text written by one layer to another. The last test puts the layer into a node of
 * a graph, so that its changes go through the graph's log.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "diagram-nodes/layers/PolygonalLayer.h"
#include "support/ConnectorKinds.h"
#include "support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

using Layers::Polygonal::PolygonalCurve;
using Layers::Polygonal::PolygonalDescriptor;
using Layers::Polygonal::PolygonalLayer;
using Layers::Polygonal::PolygonRef;

// The count is taken before x is moved away, since a moved-from vector has no dependable size.
// Both lists must be equally long, because the length of y is not looked at.
PolygonRef Path(std::vector<double> x, std::vector<double> y) {
    PolygonalDescriptor d;
    d.Count = static_cast<std::int32_t>(x.size());
    d.X = std::move(x);
    d.Y = std::move(y);
    return std::make_shared<PolygonalCurve>(d);
}

std::shared_ptr<PolygonalLayer> NewLayer() {
    return std::static_pointer_cast<PolygonalLayer>(PolygonalBuilder().CreateLayer());
}

TEST(PolygonalLayerTest, ThePolygonElementIsAlwaysWrittenAndThePathOnlyWithTwoPoints) {
    auto layer = NewLayer();
    EXPECT_EQ(Write(*layer), "<node>\n\t<polygon />\n</node>");
    auto read = NewLayer();
    read->SetPolygon(Path({1, 2, 3, 4}, {1, 1, 2, 2}));
    // The empty element replaces the four points set just before, so reading overwrites the old
    // path instead of leaving it in place.
    EXPECT_EQ(Read(*read, Write(*layer)), 1);
    EXPECT_EQ(read->GetPolygon()->Count(), 0);

    layer->SetPolygon(Path({7}, {8}));
    EXPECT_EQ(Write(*layer), "<node>\n\t<polygon />\n</node>");
    layer->SetExteriorWeight(2);
    layer->SetPolygon(Path({0, 10, 10, 25.5}, {0, 0, -5, -5}));
    // The first point is absolute and the others are steps from the point before: going from x =
    // 10 to 25.5 is written as 15.5.
    EXPECT_EQ(Write(*layer),
              "<node>\n\t<polygon>\n\t\t<exterior>\n\t\t\t<weight>2</weight>\n\t\t</exterior>\n\t\t<path>\n"
              "\t\t\t<p>0; 0</p>\n\t\t\t<dp>10; 0</dp>\n\t\t\t<dp>0; -5</dp>\n\t\t\t<dp>15.5; 0</dp>\n"
              "\t\t</path>\n\t</polygon>\n</node>");
    EXPECT_THROW(Read(*read, "<node><polygon><path><p>1; x</p></path></polygon></node>"), std::exception);
}

TEST(PolygonalLayerTest, AWrittenPathReadsBackEveryCoordinateExactly) {
    // A long route of awkward fractions: steps taken from the exact previous point would
    // accumulate rounding errors along it.
    std::vector<double> x, y;
    for (int i = 0; i < 400; ++i) {
        x.push_back(2000 * std::sin(i * 0.37) + i / 3.0);
        y.push_back(-1500 * std::cos(i * 0.11) + 0.1 * i);
    }
    auto layer = NewLayer();
    layer->SetPolygon(Path(x, y));
    const std::string text = Write(*layer);
    // Steps, except where one cannot land exactly (a jump across zero).
    std::size_t points = 0;
    // Counts absolute points alone, since "<dp>" does not contain "<p>".
    for (std::size_t at = text.find("<p>"); at != std::string::npos; at = text.find("<p>", at + 1)) ++points;
    EXPECT_GT(points, 1u);
    EXPECT_LT(points, 100u);
    auto read = NewLayer();
    Read(*read, text);
    ASSERT_EQ(read->GetPolygon()->Count(), 400);
    for (std::int32_t i = 0; i < 400; ++i) {
        ASSERT_EQ(read->GetPolygon()->X(i), x[static_cast<std::size_t>(i)]) << i;
        ASSERT_EQ(read->GetPolygon()->Y(i), y[static_cast<std::size_t>(i)]) << i;
    }
}

TEST(PolygonalLayerTest, PolygonRecordsMergeAndUndoAssignsFreshCopies) {
    LogChain chain;
    auto g = chain.Graph();
    auto node = BagKind("Tests.Bag.Polygon", {&PolygonalBuilder()}).Make();
    g->Nodes().Add(node);
    auto& layer = *node->LayerAt<PolygonalLayer>(0);
    const PolygonRef first = Path({0, 10, 10, 20}, {0, 0, 10, 10});
    // Set before the count is taken, so the record of this change stays out of the difference
    // checked below.
    layer.SetPolygon(first);
    const PolygonalDescriptor start = first->GetDescriptor();
    const int before = chain.log.Count();
    g->BeginOperation("Dragging");
    for (double dy : {5.0, 15.0, 25.0}) layer.SetPolygon(Path({0, 10, 10, 20}, {0, 0, dy, dy}));
    g->EndOperation();
    EXPECT_EQ(chain.log.Count() - before, 3);  // the bracket and one merged record
    const PolygonalDescriptor end = layer.GetPolygon()->GetDescriptor();
    chain.log.Undo();
    EXPECT_EQ(layer.GetPolygon()->GetDescriptor(), start);
    // The pointers are compared here, not the contents: equal points, but another object.
    EXPECT_NE(layer.GetPolygon(), first);
    // Editing the layer's path afterwards never reaches the record.
    layer.GetPolygon()->Translate(100, 100);
    chain.log.Redo();
    EXPECT_EQ(layer.GetPolygon()->GetDescriptor(), end);
    layer.GetPolygon()->Translate(100, 100);
    // The first translation moved the copy that the first undo had assigned. If the record shared
    // that copy, this undo would bring back the start points shifted by 100.
    chain.log.Undo();
    EXPECT_EQ(layer.GetPolygon()->GetDescriptor(), start);
}

}  // namespace
}  // namespace Tarnwell::Testing
