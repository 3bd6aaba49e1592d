/*
 * Stands in for the text side of the editor: measuring, text boxes and the panel that opens them.
 * A node under test reaches the panel through its diagram, asks it for a box and subscribes to the
 * box's events. The test then takes the same box from the panel's list and raises those events by
 * hand. Everything runs synchronously, so results can be checked as soon as a call returns.
 */
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"
#include "diagram-nodes/nodes/NamedNode.h"
#include "diagram-nodes/support/NodeKinds.h"

// Label kinds, a measure that answers fixed sizes, and a panel whose text boxes are plain
// objects the tests drive.
namespace Tarnwell::Testing {

using LabelBox = Concrete<Nodes::LabelNode>;
using TextBox = Concrete<Nodes::TextNode>;
using NameBox = Concrete<Nodes::NamedNode>;

inline Kind<LabelBox>& LabelKind() {
    static Kind<LabelBox> kind("Tests.LabelBox", {&ShapeBuilder(), &LabelBuilder()});
    return kind;
}
inline Kind<TextBox>& TextKind() {
    static Kind<TextBox> kind("Tests.TextBox", {&ShapeBuilder(), &LabelBuilder()});
    return kind;
}
inline Kind<NameBox>& NameKind() {
    static Kind<NameBox> kind("Tests.NameBox", {&ShapeBuilder(), &LabelBuilder()});
    return kind;
}

// 6.2 units per character and 14.6 per line.
class FixedMeasure final : public Diagrams::Controls::Measuring::ITextMeasure {
public:
    // Width counts bytes, not glyphs: "abc" gives 18.6 by 14.6, and a character of two UTF-8 bytes
    // counts as two. Empty text has zero width but keeps the full height, and a line break adds
    // width, not height.
    Diagrams::Geometric::Size Measure(const std::string& text, const std::string& family, double size) const override {
        // Logs each request as family/size with the fraction cut off, so 12.7 is recorded as 12.
        // The list is mutable because measuring is const.
        families.push_back(family + "/" + std::to_string(static_cast<int>(size)));
        return {6.2 * static_cast<double>(text.size()), 14.6};
    }
    mutable std::vector<std::string> families;
};

class FakeTextBox final : public Diagrams::Controls::ITextBox {
public:
    // The options keep the values the box was opened with, while text and bounds start from them
    // and change later.
    explicit FakeTextBox(const Diagrams::Controls::TextBoxOptions& o) : options(o), text(o.Text), bounds(o.Bounds) {}
    std::string Text() const override { return text; }
    // The text is stored and the selection dropped before the event, so handlers already see the
    // new state. The event is raised even when the text is the same.
    void SetText(const std::string& t) override {
        text = t;
        selected = false;
        Events::EventArgs e;
        textChanged.Invoke(e);
    }
    void SetBounds(const Diagrams::Geometric::Rect& b) override { bounds = b; }
    void SelectAll() override { selected = true; }
    void Focus() override { focused = true; }
    // Only clears the flag: no LostFocus is raised, and the object stays readable for later
    // checks.
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    Events::Multicast<Events::EventArgs>& TextChanged() override { return textChanged; }
    Events::Multicast<Diagrams::Controls::DiagramKeyEventArgs>& KeyUp() override { return keyUp; }
    Events::Multicast<Events::EventArgs>& LostFocus() override { return lostFocus; }

    void Type(const std::string& t) { SetText(t); }
    // Raises KeyUp only. The text does not change, and whether the box is open is not checked.
    void Release(Diagrams::Controls::DiagramKey key,
                 Diagrams::Controls::KeyModifiers mods = Diagrams::Controls::KeyModifiers::None, bool repeat = false) {
        Diagrams::Controls::DiagramKeyEventArgs e(key, mods, repeat);
        keyUp.Invoke(e);
    }
    // Raises LostFocus but leaves the focused flag set, so that flag tells whether Focus() was
    // ever called.
    void Blur() {
        Events::EventArgs e;
        lostFocus.Invoke(e);
    }

    Diagrams::Controls::TextBoxOptions options;
    std::string text;
    Diagrams::Geometric::Rect bounds;
    bool selected = false, focused = false, open = true;
    Events::Multicast<Events::EventArgs> textChanged, lostFocus;
    Events::Multicast<Diagrams::Controls::DiagramKeyEventArgs> keyUp;
};

// A panel over a diagram that opens fake boxes and counts its edit blocks and recentrings.
class BoxPanel final : public Diagrams::Controls::IDiagramPanel {
public:
    // The members are already initialised when the panel attaches itself. The diagram is held by
    // reference and must outlive the panel, whose destructor detaches it.
    explicit BoxPanel(Diagrams::Controls::Diagram& d) : diagram(d) { d.AttachPanel(this); }
    ~BoxPanel() override { diagram.AttachPanel(nullptr); }

    Diagrams::Controls::Diagram& Diagram() const override { return diagram; }
    // A test that reaches for the view or the content fails with an exception, as this panel has
    // neither.
    Diagrams::Controls::DiagramView& DiagramView() const override { throw std::logic_error("no view"); }
    Diagrams::Controls::DiagramContent& DiagramContent() const override { throw std::logic_error("no content"); }
    const Diagrams::Controls::DiagramTransform& Transform() const override { return transform; }
    // Stores the transform without raising TransformChanged; a test that needs the event invokes
    // it itself.
    void SetTransform(const Diagrams::Controls::DiagramTransform& t) override { transform = t; }
    Events::Multicast<Events::EventArgs>& TransformChanged() override { return transformChanged; }
    Diagrams::Geometric::Point VisibleDiagramCenter() const override { return center; }
    void SetVisibleDiagramCenter(const Diagrams::Geometric::Point& c) override {
        center = c;
        ++recentred;
    }
    void AlignVisibleDiagram() override {}
    double ViewportWidth() const override { return 400; }
    double ViewportHeight() const override { return 300; }
    double HorizontalOffset() const override { return 0; }
    double VerticalOffset() const override { return 0; }
    std::shared_ptr<Diagrams::Controls::ITextBox> OpenTextBox(const Diagrams::Controls::TextBoxOptions& o) override {
        // The list shares ownership, so a test can still inspect a box after the node has let go
        // of it.
        auto box = std::make_shared<FakeTextBox>(o);
        boxes.push_back(box);
        // Focusing scrolls a real view; the node must put the centre back.
        center = {-1, -1};
        return box;
    }
    const Diagrams::Controls::Measuring::ITextMeasure& TextMeasure() const override { return measure; }
    // Runs the action before returning, so posted work is never left pending.
    void Post(std::function<void()> action) override { action(); }
    // The count is the current nesting depth, not a total: it is back at 0 once each suspend has
    // had its resume.
    void SuspendEdit() override { ++blocks; }
    void ResumeEdit() override { --blocks; }

    Diagrams::Controls::Diagram& diagram;
    Diagrams::Controls::DiagramTransform transform;
    Events::Multicast<Events::EventArgs> transformChanged;
    // The middle of the 400 by 300 viewport at zero offset.
    Diagrams::Geometric::Point center{200, 150};
    FixedMeasure measure;
    std::vector<std::shared_ptr<FakeTextBox>> boxes;
    int blocks = 0;
    // Counts calls to SetVisibleDiagramCenter only; the jump made in OpenTextBox writes the centre
    // directly and is not included.
    int recentred = 0;
};

}  // namespace Tarnwell::Testing
