// Files reopen as saved: open, save, open and save again give the same bytes, for the samples and
// for models edited on the canvas; every undo and redo gives back the document of its step; a
// relation that joins other kinds of node than its name says is refused instead of being lost.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "shell/SampleForm.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/project/Project.h"
#include "user-interface/project/ProjectArchive.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"

namespace Tarnwell::UI::Projects {
namespace {

using Diagrams::Geometric::Point;
using SampleTesting::Bytes;
using SampleTesting::SampleForm;
using SampleTesting::SamplePath;
namespace Archive = ProjectArchive;
namespace SfmN = Diagrams::SFM::Nodes;

// The first diagram of a shown form, driven by pointer events as a user drives it.
struct Canvas {
    // Neither pointer is owned: both lead into the form, so a canvas must be made after the model
    // is loaded and must not outlive the form.
    Documents::DiagramPage* page = nullptr;
    Diagrams::Controls::DiagramEditor* editor = nullptr;

    // The window is shown and the first tab selected before the editor is taken. The fixed size
    // keeps the layout the same between runs. The check is an EXPECT because an ASSERT returns a
    // value-less result, which a constructor does not allow.
    explicit Canvas(SampleForm& f) {
        f.form->Window().resize(1200, 800);
        f.form->Window().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&f.form->Window()));
        f.form->Diagrams().TabControl()->setCurrentIndex(0);
        page = f.form->Diagrams().DiagramPageAt(0);
        editor = page->DesignPage().Editor();
    }
    // Takes a point in diagram coordinates, applies the editor's transform and subtracts the
    // scroll offsets to get viewport coordinates: a point at 300 after the transform, scrolled by
    // 50, is sent at 250. Pending events are processed after each one, so the next event meets the
    // finished result.
    void Send(QEvent::Type type, Point p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        auto v = editor->Transform().Apply(p);
        QPointF at(v.X - editor->HorizontalOffset(), v.Y - editor->VerticalOffset());
        QWidget* view = editor->viewport();
        QMouseEvent e(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
        QApplication::processEvents();
    }
    // The move comes first, so the editor knows what lies under the pointer before the press. On
    // release the held buttons are already empty, as Qt reports the state after the event.
    void Click(Point p) {
        Send(QEvent::MouseMove, p, Qt::NoButton, Qt::NoButton);
        Send(QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
    }
    void Drag(Point from, Point to) {
        Send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // Moves in four equal steps, as a real drag is more than one jump: from 100 to 400 the
        // pointer passes 175, 250 and 325 and reaches 400 before the release.
        for (int i = 1; i <= 4; ++i)
            Send(QEvent::MouseMove, {from.X + (to.X - from.X) * i / 4, from.Y + (to.Y - from.Y) * i / 4}, Qt::NoButton,
                 Qt::LeftButton);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
    // A node placed with its tool, then the pointer again.
    void Place(Documents::DesignToolBar::Tool tool, Point at) {
        QTest::mouseClick(page->DesignPage().ToolBar()->Button(tool), Qt::LeftButton);
        Click(at);
        Pointer();
    }
    void Connect(Documents::DesignToolBar::Tool tool, Point from, Point to) {
        QTest::mouseClick(page->DesignPage().ToolBar()->Button(tool), Qt::LeftButton);
        Drag(from, to);
        Pointer();
    }
    // Drops the chosen tool, then clicks at a spot beyond the places where these tests put nodes.
    // Without this the next click or drag could still use the tool.
    void Pointer() {
        page->DesignPage().ToolBar()->Toolbox()->SetFactory(nullptr);
        Click({1000, 700});
    }
    // The centres of the diagram's stocks, rates and auxiliaries, in the diagram's order.
    std::vector<Point> Centres() const {
        std::vector<Point> out;
        // Nodes of other kinds are passed over by the dynamic_cast. The static_cast relies on
        // every equation node being a RectangleNode as well.
        for (const auto& n : page->Graph()->InternalNodes().ToVector())
            if (dynamic_cast<Diagrams::Equations::Nodes::EquationNode*>(n.get()))
                out.push_back(static_cast<Diagrams::Nodes::RectangleNode&>(*n).GetCenter());
        return out;
    }
};

std::string Xml(SampleForm& f) { return f.form->Project().SaveXml(); }

// Two stocks and a flow from one to the other.
void TwoStocksAndAFlow(Canvas& c) {
    c.Place(Documents::DesignToolBar::Stock, {100, 100});
    c.Place(Documents::DesignToolBar::Stock, {400, 100});
    // The centres are read back from the diagram, so the flow meets the nodes wherever the tool
    // has really put them.
    const std::vector<Point> centres = c.Centres();
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(centres.size(), 2u);
    c.Connect(Documents::DesignToolBar::Flow, centres[0], centres[1]);
}

// The births rate of the Population sample sits on its valve at a half coordinate (202.5; 200.5).
void DragTheBirthsValve(Canvas& c) { c.Drag({202.5, 200.5}, {240, 200.5}); }

// Edits of a random run: stocks, auxiliaries, flows and links between the nodes there are, and
// drags of them, the valves included.
void RandomEdits(Canvas& c, std::uint32_t seed, int steps) {
    // The seed alone sets the start of the sequence, so the runs of a test differ only by this
    // number. Unsigned overflow wraps, which the generator relies on.
    std::uint32_t state = seed * 2654435761u + 1;
    auto next = [&](std::uint32_t n) {
        state = state * 1664525u + 1013904223u;
        // Gives a number from 0 to n - 1; n must not be zero. The lowest eight bits are dropped
        // because they repeat soonest.
        return (state >> 8) % n;
    };
    using T = Documents::DesignToolBar;
    for (int step = 0; step < steps; ++step) {
        const std::vector<Point> centres = c.Centres();
        // Places lie on a grid of 50, from 100 to 600 across and from 100 to 500 down. The point
        // is drawn in each step, even when the step does not use it.
        const Point at{50.0 * (2 + next(11)), 50.0 * (2 + next(9))};
        auto any = [&] { return centres[next(static_cast<std::uint32_t>(centres.size()))]; };
        // With fewer than two nodes the step places a stock, so any() is not called on an empty
        // list. It may still pick the same node for both ends of a flow or link.
        switch (centres.size() < 2 ? 0 : next(5)) {
            case 0: c.Place(T::Stock, at); break;
            case 1: c.Place(T::Auxiliary, at); break;
            case 2: c.Connect(T::Flow, any(), any()); break;
            case 3: {
                const Point from = any();
                // next(7) - 3.0 runs from -3 to 3, so a node is dragged by -60 to 60 in steps of
                // 20; a drag by zero can occur too.
                c.Drag(from, {from.X + 20.0 * (next(7) - 3.0), from.Y + 20.0 * (next(7) - 3.0)});
                c.Pointer();
                break;
            }
            default: c.Connect(T::Link, any(), any()); break;
        }
    }
}

QString WriteDocument(const QTemporaryDir& dir, const char* name, const std::string& xml) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    Archive::Write(path.toStdString(), xml);
    return path;
}

std::string SampleXml(const char* name) { return Archive::Read(SamplePath(name).toStdString()); }

// Applies the changes in order, each to the first match in the text as changed so far. A pattern
// that is not found fails the test, which would otherwise go on with an unchanged sample. EXPECT
// is used because ASSERT cannot stand in a function that returns a value.
std::string Replaced(std::string xml, const std::vector<std::pair<std::string, std::string>>& changes) {
    for (const auto& [from, to] : changes) {
        const std::size_t at = xml.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) xml.replace(at, from.size(), to);
    }
    return xml;
}

TEST(FileRoundTrip, SamplesAndEditedModelsReopenAsSaved) {
    QTemporaryDir dir;
    // Negative zero equals zero but prints with its sign, so a file holding it could differ from
    // the next save. Positions, offsets and sizes are all given one here.
    const std::string negativeZero = Replaced(SampleXml("Population.quendel"),
                                              {{"<p>300; 180</p>", "<p>-0; 180</p>"},
                                               {"<dp>60; 40</dp>", "<dp>60; -0</dp>"},
                                               {"<dp>35; 0</dp>", "<dp>35; -0</dp>"},
                                               {"<size>65; 15</size>", "<size>-0; 15</size>"},
                                               {"<p>297.5; 159</p>", "<p>-0; -0</p>"}});
    struct Case {
        const char* what;
        QString file;  // opened first, or a new model
        std::function<void(Canvas&)> edit;
    };
    const Case cases[] = {
        {"the population sample", SamplePath("Population.quendel"), nullptr},
        {"the queue sample", SamplePath("Queue.quendel"), nullptr},
        {"the population's valve dragged", SamplePath("Population.quendel"), DragTheBirthsValve},
        {"two stocks and a flow drawn", {}, TwoStocksAndAFlow},
        {"a random run", {}, [](Canvas& c) { RandomEdits(c, 3, 8); }},
        {"zeros written with a sign", WriteDocument(dir, "zeros.quendel", negativeZero), nullptr},
        // Its flows no longer meet it: they are routed as the file opens, and saved as routed.
        {"the population's stock moved to (-5, -5)",
         WriteDocument(dir, "moved.quendel",
                       Replaced(SampleXml("Population.quendel"), {{"<p>300; 180</p>", "<p>-5; -5</p>"}})),
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString first = dir.filePath(QStringLiteral("first.quendel")), second = dir.filePath(QStringLiteral("second.quendel"));
        {
            // This form is destroyed at the end of the block, so the second one knows the model
            // only from the file.
            SampleForm f;
            if (c.file.isEmpty()) {
                f.form->File().OpenMany({});
            } else {
                ASSERT_TRUE(f.form->File().OpenPath(c.file)) << f.OverlayText();
            }
            Canvas canvas(f);
            if (c.edit) c.edit(canvas);
            ASSERT_TRUE(f.form->File().SaveTo(first)) << f.OverlayText();
            f.form->Window().hide();
        }
        SampleForm g;
        ASSERT_TRUE(g.form->File().OpenPath(first)) << g.OverlayText();
        ASSERT_TRUE(g.form->File().SaveTo(second)) << g.OverlayText();
        // The first save is the reference, not the file opened: a sample may be written anew in
        // another form, but from then on nothing may change.
        EXPECT_EQ(Bytes(second), Bytes(first));
        const std::string xml = Archive::Read(first.toStdString());
        // The two patterns cover a signed zero as the first and as the second number of a pair. A
        // value such as -0.5 does not match, since the zero has to be followed by the separator or
        // the tag.
        for (const char* signedZero : {">-0;", "; -0<"}) EXPECT_EQ(xml.find(signedZero), std::string::npos) << signedZero;
    }
}

TEST(UndoRedo, EveryStepUndoesAndRedoesToItsDocument) {
    struct Case {
        const char* what;
        const char* sample;  // or a new model
        std::function<void(Canvas&)> edit;
    };
    const Case cases[] = {
        {"the population's valve dragged", "Population.quendel", DragTheBirthsValve},
        {"two stocks and a flow drawn", nullptr, TwoStocksAndAFlow},
        {"random run 1", nullptr, [](Canvas& c) { RandomEdits(c, 1, 8); }},
        {"random run 2", nullptr, [](Canvas& c) { RandomEdits(c, 2, 8); }},
        {"random run 4", "Population.quendel", [](Canvas& c) { RandomEdits(c, 4, 6); }},
        {"random run 5", nullptr, [](Canvas& c) { RandomEdits(c, 5, 8); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleForm f;
        if (c.sample) {
            ASSERT_TRUE(f.form->File().OpenPath(SamplePath(c.sample)));
        } else {
            f.form->File().OpenMany({});
        }
        Canvas canvas(f);
        // Taken after the canvas has shown the diagram, so that a change made by showing it is not
        // counted as part of the edit.
        const std::string before = Xml(f);
        c.edit(canvas);
        const std::string after = Xml(f);
        // If the pointer events had missed their targets, nothing would have changed and the
        // checks below would pass without testing a step.
        ASSERT_NE(after, before);
        // The drawn flow's valve place is the user's and is kept by every step.
        if (std::string(c.what) == "two stocks and a flow drawn") {
            EXPECT_NE(after.find("<manipulator>"), std::string::npos);
        }
        // Holds the documents from newest to oldest: the edited one first, then one after each
        // undo, so the last must equal the document before the edit.
        std::vector<std::string> states{after};
        while (f.form->UndoCommand().CanExecute()) {
            f.form->UndoCommand().Execute();
            states.push_back(Xml(f));
        }
        EXPECT_EQ(states.back(), before);
        // Walks the list backwards. With two steps it is {after, middle, before}: the first redo,
        // at i = 2, must give the middle document and the second, at i = 1, the edited one.
        for (std::size_t i = states.size() - 1; i > 0; --i) {
            ASSERT_TRUE(f.form->RedoCommand().CanExecute());
            f.form->RedoCommand().Execute();
            EXPECT_EQ(Xml(f), states[i - 1]) << "redo to step " << states.size() - i;
        }
        EXPECT_FALSE(f.form->RedoCommand().CanExecute());
        f.form->Window().hide();
    }
}

// A relation that joins other kinds of node than its name says, or a second one where its
// cardinality allows one, is refused with the relation and its nodes named.
TEST(FileRoundTrip, ARelationBetweenOtherKindsIsRefusedNamingItsNodes) {
    QTemporaryDir dir;
    const std::string rateWithFlow = "<composite source-guid=\"bf0d825b-0d4e-48ce-895f-b528d776c4ba\" "
                                     "target-guid=\"dca96675-946e-48dd-bdb0-4c7451f7f852\" card=\"1:1\">";
    // Puts one more relation to the same flow in front of the sample's own. The matched opening
    // tag is added again at the end, so the rest of that element still fits.
    auto before = [&](const std::string& source) {
        return Replaced(SampleXml("Population.quendel"),
                        {{rateWithFlow, "<composite source-guid=\"" + source +
                                            "\" target-guid=\"dca96675-946e-48dd-bdb0-4c7451f7f852\" card=\"1:1\">"
                                            "<name>Tarnwell.SFM.RateWithFlow</name></composite>" +
                                            rateWithFlow}});
    };
    struct Case {
        const char* what;
        std::string xml;
        std::string message;
    };
    // In the second case the added relation joins the right kinds and is read first, so it is
    // accepted; the sample's own relation then comes second, and the message names its rate. The
    // third case changes the source of an existing relation instead of adding one.
    const Case cases[] = {
        {"from a polarity", before("884c7898-97d8-4186-99ef-5b8307d034c5"),
         "Illegal relation Tarnwell.SFM.RateWithFlow from the node \"884c7898-97d8-4186-99ef-5b8307d034c5\" "
         "(Tarnwell.SFM.Polarity) to the node \"dca96675-946e-48dd-bdb0-4c7451f7f852\" (Tarnwell.SFM.Flow). Line "},
        {"from the other rate", before("3142387b-964c-4984-8d67-12adb7d3f29f"),
         "Illegal relation Tarnwell.SFM.RateWithFlow from the node \"bf0d825b-0d4e-48ce-895f-b528d776c4ba\" "
         "(Tarnwell.SFM.Rate) to the node \"dca96675-946e-48dd-bdb0-4c7451f7f852\" (Tarnwell.SFM.Flow): the node "
         "\"dca96675-946e-48dd-bdb0-4c7451f7f852\" has one already. Line "},
        {"a name label owned by a polarity",
         Replaced(SampleXml("Population.quendel"),
                  {{"<composite source-guid=\"308e3566-a70f-401c-868a-63a3ac7056d2\"",
                    "<composite source-guid=\"884c7898-97d8-4186-99ef-5b8307d034c5\""}}),
         "Illegal relation Tarnwell.SFM.LevelWithName from the node \"884c7898-97d8-4186-99ef-5b8307d034c5\" "
         "(Tarnwell.SFM.Polarity) to the node \"13cfbe76-608a-4510-9074-f288ba2d73ee\" (Tarnwell.SFM.Name). Line "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleForm f;
        EXPECT_FALSE(f.form->File().OpenPath(WriteDocument(dir, "relation.quendel", c.xml)));
        // Only the beginning is compared: the expected text stops after "Line ", which leaves the
        // position in the document open.
        EXPECT_EQ(f.OverlayText().substr(0, c.message.size()), c.message);
    }
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
