/*
 * Tests nodes built from components, using a box node with a geometric part and a label part.
 * Allocation takes the bounds from the box rectangle, passes through the overridable hooks and
 * raises an event if the bounds changed. Reading offers child elements to the parts and to the
 * node itself, and writing and copying carry the parts' contents along. Boxes are made through
 * their factory, and small helpers wrap the contents in a node element for the XML round trips.
 */
#include <gtest/gtest.h>

#include <array>

#include "Tarnwell.Diagrams/components/ComponentNode.h"
#include "Tarnwell.Diagrams/components/GeometricComponent.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

namespace Tarnwell::Diagrams::Components {
namespace {

using Graphs::Node;
using Graphs::NodeFactory;
using Graphs::NodePtr;
using Trace = std::vector<std::string>;

// The geometric part of a box node: its bounds are the box's rectangle.
class BoxGeometry final : public GeometricComponent {
public:
    using GeometricComponent::GeometricComponent;
    std::int32_t DefaultZ() const override { return 7; }
    // Input for the next allocation. Changing it does not move the bounds until the component is
    // reallocated.
    Geometric::Rect box;
    // Not owned, and null means no trace. The target has to outlive the node, so the test declares
    // its log first.
    Trace* sink = nullptr;

protected:
    void OnAllocate(AllocateEventArgs& args) override {
        // Set before the base call, so the base class works with the box's rectangle.
        args.Bounds = box;
        Put("allocate");
        GeometricComponent::OnAllocate(args);
    }
    void OnAllocated(AllocateEventArgs& args) override {
        Put("allocated");
        GeometricComponent::OnAllocated(args);
    }
    void OnReallocated(AllocateEventArgs& args) override {
        Put("reallocated");
        GeometricComponent::OnReallocated(args);
    }

private:
    void Put(const char* s) {
        if (sink) sink->push_back(s);
    }
};

// A part with a text read from the child element "label".
class LabelPart final : public Component {
public:
    using Component::Component;
    std::string text;
    // False means the element is not this part's, and the reader has not been moved, so the
    // element can still be offered elsewhere. True means it has been consumed.
    bool ReadInnerContents(Xml::PullReader& reader) override {
        if (!reader.IsStartElement("label")) return false;
        text = reader.ReadElementText();
        return true;
    }
    void WriteContents(::Tarnwell::Xml::XmlWriter& writer) override { writer.WriteElementString("label", text); }
    // The cast is unchecked: the caller must pass a part of the same type, as it must for the
    // comparison below.
    void UnsafeCopyContents(const Component& source) override { text = static_cast<const LabelPart&>(source).text; }
    bool EquivalentContents(const Component& other) const override {
        return text == static_cast<const LabelPart&>(other).text;
    }
};

class BoxNode final : public ComponentNode {
public:
    explicit BoxNode(std::string id) : ComponentNode(std::move(id)) {}
    NodeFactory& Factory() const override;
    std::span<Component* const> Components() const override { return parts_; }
    bool ReadInnerContents(Xml::PullReader& reader) override {
        if (!reader.IsStartElement("note")) return false;
        note = reader.ReadElementText();
        return true;
    }
    // The parts receive a reference to the node while it is still being constructed. The
    // ComponentNode base is already complete then, but the members declared below are not.
    BoxGeometry geometry{*this};
    LabelPart label{*this};
    std::string note;

private:
    // These pointers lead into this very object, so a memberwise copy of the node would refer to
    // the parts of the original.
    std::array<Component*, 2> parts_{&geometry, &label};
};

class BoxFactory final : public NodeFactory {
public:
    const std::string& QualifiedName() const override {
        static const std::string name = "Tarnwell.Tests.Box";
        return name;
    }
    NodePtr UnsafeCreate(const std::string& id) override { return std::make_shared<BoxNode>(id); }
};

// Defined after BoxFactory because it needs the complete type. The static instance is shared by
// the nodes and outlives them.
NodeFactory& BoxNode::Factory() const {
    static BoxFactory f;
    return f;
}

// The temporary node serves just to reach the factory and is gone when the statement ends. The
// cast holds because this factory creates nothing but BoxNode objects.
std::shared_ptr<BoxNode> MakeBox() { return std::static_pointer_cast<BoxNode>(BoxNode("").Factory().Create()); }

std::string Write(BoxNode& n) {
    ::Tarnwell::Xml::XmlWriter w;
    w.WriteStartElement("node");
    n.WriteContents(w);
    w.WriteEndElement();
    return w.ToString();
}

void Read(BoxNode& n, const std::string& xml) {
    ::Tarnwell::Xml::XmlReader r(xml);
    r.MoveToContent();
    // ReadContents supplies the reading routine and Run drives it over the reader, which must
    // already stand on the node element.
    Xml::XmlReaderModule::Run(r, n.ReadContents());
}

TEST(ComponentTest, HitTestsIncludeTheBorder) {
    auto n = MakeBox();
    n->geometry.box = {10, 10, 20, 10};
    n->geometry.Reallocate();
    struct Row {
        Geometric::Rect rect;
        bool hits;
    };
    // The box covers x 10 to 30 and y 10 to 20. The first rectangle touches it at (30, 20) alone
    // and the second at x = 10, and both count as hits. The third starts at y = 21 and misses.
    for (const Row& r : std::vector<Row>{{{30, 20, 5, 5}, true},      // corner to corner
                                         {{0, 12, 10, 1}, true},       // left edge
                                         {{12, 21, 1, 1}, false},      // below
                                         {{-5, -5, 100, 100}, true}}) {  // around
        EXPECT_EQ(n->geometry.Intersects(r.rect), r.hits) << r.rect.ToString();
    }
    EXPECT_TRUE(n->geometry.Intersects(Geometric::Point{30, 20}));
    EXPECT_TRUE(n->geometry.Intersects(Geometric::Point{10, 15}));
    EXPECT_FALSE(n->geometry.Intersects(Geometric::Point{30.5, 15}));
    EXPECT_EQ(&n->geometry.Tags(), &n->Tags());
}

TEST(ComponentTest, ReallocationRaisesBoundsChangedOnlyOnAChange) {
    Trace log;
    auto n = MakeBox();
    n->geometry.sink = &log;
    // The event is declared with the base argument type, so the handler casts down to reach the
    // bounds.
    n->geometry.AddBoundsChanged(Events::Handler<Events::EventArgs>([&](Events::EventArgs& e) {
        log.push_back("bounds " + static_cast<AllocateEventArgs&>(e).Bounds.ToString());
    }));
    n->geometry.box = {1, 2, 3, 4};
    auto g = std::make_shared<Graphs::Graph>("g");
    g->Nodes().Add(n);  // joining the graph activates the node, which reallocates
    n->geometry.Reallocate();
    // The first pass changes the bounds and has the extra entry between allocated and reallocated.
    // The second computes the same rectangle, so the hooks run again but the event stays silent.
    EXPECT_EQ(log, (Trace{"allocate", "allocated", "bounds " + Geometric::Rect{1, 2, 3, 4}.ToString(), "reallocated",
                          "allocate", "allocated", "reallocated"}));
    EXPECT_EQ(n->geometry.Bounds(), (Geometric::Rect{1, 2, 3, 4}));
}

TEST(ComponentTest, ZIsAlwaysWrittenAndKeptWhenAbsent) {
    auto n = MakeBox();
    EXPECT_EQ(n->geometry.Z(), 7);
    n->label.text = "x";
    EXPECT_NE(Write(*n).find("<z>7</z>"), std::string::npos);

    // There is no z here, so the default 7 must survive, and the unknown element must be passed
    // over without stopping the label from being read.
    Read(*n, "<node><other/><label>y</label></node>");
    EXPECT_EQ(n->geometry.Z(), 7);
    EXPECT_EQ(n->label.text, "y");
    Read(*n, "<node><z>-3</z><note>n</note><label>w</label></node>");
    EXPECT_EQ(n->geometry.Z(), -3);
    EXPECT_EQ(n->note, "n");
    EXPECT_EQ(n->label.text, "w");
    EXPECT_NE(Write(*n).find("<z>-3</z>"), std::string::npos);

    NodePtr copy = n->Factory().Copy(*n);
    auto& box = static_cast<BoxNode&>(*copy);
    EXPECT_EQ(box.geometry.Z(), -3);
    EXPECT_EQ(box.label.text, "w");
    // A copy takes over Z and label but gets an id of its own, and the comparison of contents
    // below has to disregard that difference.
    EXPECT_NE(box.Id(), n->Id());
    EXPECT_TRUE(box.EquivalentContents(*n));
    box.label.text = "other";
    EXPECT_FALSE(box.EquivalentContents(*n));
}

TEST(ComponentTest, ComponentsLogThroughTheirNode) {
    // This node is in no graph, so its part finds no logger and reports that it is not logging,
    // while still being interactive.
    auto n = MakeBox();
    EXPECT_TRUE(n->label.IsInteractive());
    EXPECT_FALSE(n->label.IsLogging(Operations::OperationLevel::InnerLevel));
    EXPECT_FALSE(n->label.IsLogging());
    EXPECT_EQ(n->label.RootLogger(), nullptr);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Components
