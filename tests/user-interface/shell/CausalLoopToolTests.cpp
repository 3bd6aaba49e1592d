/*
 * Drives the diagram's toolbar and the editor's viewport with synthetic mouse events on a shown
 * window, and reads the outcome from the page's graph by the dynamic type of its nodes. Two texts
 * are placed first; then a drag within one text must leave no arrow, and a drag between the two
 * must leave one arrow with one polarity node. Last, the target is renamed to a longer text and
 * the arrow's curve must end on its new border. Each stage builds on the nodes of the one before.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "diagram-nodes/cld/CldNodes.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "shell/ShellFixture.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/shell/MainWindow.h"

namespace Tarnwell::UI::Projects {
namespace {

using ShellTesting::ShellTest;

// The causal-loop tools draw texts and arrows; an arrow from a text back to itself is refused.
TEST_F(ShellTest, TheCausalLoopToolsDrawTextsJoinedByArrows) {
    namespace Cld = Diagrams::CLD::Nodes;
    Diagrams::Models::RegisterModelKinds();
    form->Diagrams().CreateDiagram();
    form->Window().resize(1200, 800);
    form->Window().show();
    Documents::DiagramPage* page = form->Diagrams().DiagramPageAt(0);
    ASSERT_NE(page, nullptr);
    Documents::DesignToolBar& bar = *page->DesignPage().ToolBar();
    Diagrams::Controls::DiagramEditor* editor = page->DesignPage().Editor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form->Window()));
    QWidget* view = editor->viewport();
    // Takes a point in diagram coordinates through the editor's transform and subtracts the scroll
    // offset. With a transform that changes nothing and a horizontal offset of 30, the point (400,
    // 100) arrives at viewport x 370. sendEvent delivers at once, so the event on the stack is
    // enough.
    auto send = [&](QEvent::Type type, Diagrams::Geometric::Point p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        auto v = editor->Transform().Apply(p);
        QPointF at(v.X - editor->HorizontalOffset(), v.Y - editor->VerticalOffset());
        QMouseEvent e(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    };
    // Moves made while the button is held carry no changed button but the left one as held, as Qt
    // reports them. The middle point is one unit off the straight line: from (100, 100) to (400,
    // 100) the drag passes (250, 101).
    auto drag = [&](Diagrams::Geometric::Point from, Diagrams::Geometric::Point to) {
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, {(from.X + to.X) / 2, (from.Y + to.Y) / 2 + 1}, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    };
    // The argument is a null pointer that only names the type to count. Nodes of derived types are
    // counted too.
    auto count = [&](auto* kind) {
        using T = std::remove_pointer_t<decltype(kind)>;
        int n = 0;
        for (const auto& node : page->Graph()->InternalNodes().ToVector()) n += dynamic_cast<T*>(node.get()) != nullptr;
        return n;
    };
    for (auto tool : {Documents::DesignToolBar::Text, Documents::DesignToolBar::Arrow})
        ASSERT_TRUE(bar.Button(tool)->isEnabled()) << tool;
    // Every model kind shares one factory class: only the chosen tool shows as on.
    QTest::mouseClick(bar.Button(Documents::DesignToolBar::Arrow), Qt::LeftButton);
    for (int t = 0; t < Documents::DesignToolBar::ToolCount; ++t)
        EXPECT_EQ(bar.Button(static_cast<Documents::DesignToolBar::Tool>(t))->isChecked(),
                  t == Documents::DesignToolBar::Arrow)
            << t;
    // Puts down the arrow tool chosen for the check above, before the texts are placed.
    bar.Toolbox()->SetFactory(nullptr);

    // Two texts, each placed with a click and named in its box.
    const Diagrams::Geometric::Point at[] = {{100, 100}, {400, 100}};
    for (const auto& p : at) {
        QTest::mouseClick(bar.Button(Documents::DesignToolBar::Text), Qt::LeftButton);
        send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
        QApplication::processEvents();
    }
    // Fatal, because texts[0] and texts[1] are indexed below.
    ASSERT_EQ(count(static_cast<Cld::TextNodeEntity*>(nullptr)), 2);
    std::vector<Cld::TextNodeEntity*> texts;
    for (const auto& node : page->Graph()->InternalNodes().ToVector())
        if (auto* t = dynamic_cast<Cld::TextNodeEntity*>(node.get())) {
            if (t->LabelEditing()) t->CloseLabelBox();
            // The steps below take the nodes in order of placement: texts[0] is the left one and
            // texts[1] the right one.
            texts.push_back(t);
        }
    auto centre = [](Cld::TextNodeEntity* t) {
        auto r = t->GetRectangle();
        return Diagrams::Geometric::Point{r.X + r.Width / 2, r.Y + r.Height / 2};
    };

    QTest::mouseClick(bar.Button(Documents::DesignToolBar::Arrow), Qt::LeftButton);
    // The drag ends two units right of and one below the centre where it began, so both ends are
    // on the same text.
    drag(centre(texts[0]), {centre(texts[0]).X + 2, centre(texts[0]).Y + 1});
    QApplication::processEvents();
    EXPECT_EQ(count(static_cast<Cld::ArrowNodeEntity*>(nullptr)), 0);

    // The refused arrow may or may not have put the tool down; both are accepted, and the button
    // is clicked only when no factory is set.
    if (!bar.Toolbox()->Factory()) QTest::mouseClick(bar.Button(Documents::DesignToolBar::Arrow), Qt::LeftButton);
    drag(centre(texts[0]), centre(texts[1]));
    QApplication::processEvents();
    ASSERT_EQ(count(static_cast<Cld::ArrowNodeEntity*>(nullptr)), 1);
    EXPECT_EQ(count(static_cast<Cld::PolarityNodeEntity*>(nullptr)), 1);
    for (const auto& node : page->Graph()->InternalNodes().ToVector())
        if (auto* arrow = dynamic_cast<Cld::ArrowNodeEntity*>(node.get())) {
            EXPECT_EQ(arrow->SourceNode(), texts[0]);
            EXPECT_EQ(arrow->TargetNode(), texts[1]);
        }

    // The target renamed in its box after the arrow was drawn: the head moves to its new border.
    bar.Toolbox()->SetFactory(nullptr);
    const auto before = texts[1]->GetRectangle();
    texts[1]->CreateLabelBox();
    ASSERT_NE(texts[1]->LabelBox(), nullptr);
    texts[1]->LabelBox()->SetText("Population of the whole region");
    texts[1]->CloseLabelBox();
    QApplication::processEvents();
    const auto after = texts[1]->GetRectangle();
    // With little growth, a head that had stayed at the old border could still lie within the
    // tolerance of 1.5 below.
    ASSERT_GT(after.Width, before.Width + 50);
    for (const auto& node : page->Graph()->InternalNodes().ToVector())
        if (auto* arrow = dynamic_cast<Cld::ArrowNodeEntity*>(node.get())) {
            ASSERT_NE(arrow->Curve(), nullptr);
            const auto end = arrow->Curve()->End();
            // The source lies to the left, so the head is expected on the target's left border, at
            // any height within the text.
            EXPECT_NEAR(end.X, after.X, 1.5) << end.X << " " << end.Y;
            EXPECT_GE(end.Y, after.Y - 1.5);
            EXPECT_LE(end.Y, after.Y + after.Height + 1.5);
        }
    form->Window().hide();
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
