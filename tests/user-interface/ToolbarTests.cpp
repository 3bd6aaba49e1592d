/*
 * Drives the project form's toolbar with simulated mouse clicks and checks its layout, pictures,
 * tooltips and the enabled state of its buttons. The fixture builds a complete ProjectForm with
 * fake file dialogs and a fake link launcher, so a click runs through the real form without a
 * dialog or a mail program opening. Its starting project has three diagrams, and several tests
 * create a fourth to have something to undo, save or clear. Two tests do without the fixture: one
 * builds forms under different translators, the other needs a form with a simulation set up.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include "Simulation.Quendel.Experiments/ThreadPool.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "model/variables/solutions/Solution.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectHelp.h"
#include "user-interface/shell/ProjectMenu.h"
#include "user-interface/shell/ProjectSimulation.h"
#include "user-interface/shell/ProjectToolBar.h"
#include "support/SimulationSupport.h"

namespace Tarnwell::UI::Projects {
namespace {

using Button = ProjectToolBar::Button;

// Answers a request to open at once with the path the test put in open, and counts the requests.
// Left empty, it returns no path. Saving through it never gives a path, so a test that needs a
// file on disk calls SaveTo directly.
struct FakeDialogs final : IFileDialogs {
    std::optional<QString> open;
    int openCalls = 0;
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString&) override {
        ++openCalls;
        return open;
    }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString&) override { return std::nullopt; }
};

struct FakeLauncher final : IDesktopLauncher {
    // Borrowed from the fixture: the form takes ownership of the launcher, so the vector has to
    // outlive the form.
    std::vector<QUrl>* opened;
    explicit FakeLauncher(std::vector<QUrl>* o) : opened(o) {}
    bool OpenUrl(const QUrl& url) override {
        opened->push_back(url);
        return true;
    }
};

std::unique_ptr<ProjectForm> MakeForm(FakeDialogs** dialogs = nullptr) {
    auto d = std::make_unique<FakeDialogs>();
    // Taken before the move below gives the object away. The caller may change the answers through
    // this pointer later, but does not own it.
    if (dialogs) *dialogs = d.get();
    return std::make_unique<ProjectForm>(
        [](Tarnwell::Projects::Project& p) -> std::unique_ptr<Solutions::Solution> {
            return Solutions::BasicSolution::Make(p);
        },
        std::move(d));
}

class ToolbarTest : public ::testing::Test {
protected:
    ToolbarTest() {
        form = MakeForm(&dialogs);
        form->Help().SetLauncher(std::make_unique<FakeLauncher>(&opened));
        // An empty list names no file to load; the form is left with the three diagrams that the
        // counts in the tests rely on.
        form->File().OpenMany({});
    }
    ProjectToolBar& Bar() { return form->ToolBar(); }
    QToolButton* Of(Button b) { return Bar().ButtonOf(b); }
    bool Enabled(Button b) { return Of(b)->isEnabled(); }
    // Goes through the widget's mouse handling instead of calling the action, so a disabled button
    // does not react.
    void Click(Button b) { QTest::mouseClick(Of(b), Qt::LeftButton); }
    // An auxiliary on the first diagram, selected.
    std::shared_ptr<Diagrams::Graphs::Node> SelectedAux() {
        Documents::DiagramPage* page = form->Diagrams().DiagramPageAt(form->Diagrams().SelectedIndex());
        auto node = Testing::PlaceAuxiliary(*page->Graph(), 100, 100);
        page->Graph()->SelectedNodes().Add(node);
        // Lets updates queued by the new selection run before a test reads the button states.
        QCoreApplication::processEvents();
        return node;
    }

    FakeDialogs* dialogs = nullptr;
    std::vector<QUrl> opened;
    // Declared last so that it is destroyed first, while opened, which its launcher writes to,
    // still exists.
    std::unique_ptr<ProjectForm> form;
};

TEST_F(ToolbarTest, FourteenButtonsInGroupsAndNoPrint) {
    QStringList row;
    auto* layout = Bar().layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* w = layout->itemAt(i)->widget();
        // Layout items such as spacers carry no widget and are no part of the row.
        if (!w) continue;
        // A group gap is a disabled label holding one space. It is recorded as "|", so a single
        // list comparison covers both order and grouping.
        if (auto* gap = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(gap->text(), " ");
            EXPECT_FALSE(gap->isEnabled());
            row << "|";
        } else {
            row << w->objectName();
        }
    }
    EXPECT_EQ(row, (QStringList{"New", "Open", "SaveAll", "|", "Cut", "Copy", "Paste", "Delete", "|", "Undo", "Redo",
                                "|", "Start", "Stop", "|", "ZoomOut", "ZoomIn", "|", "Feedback"}));
    // isVisible() is true only when the ancestors are shown as well, so the window has to be on
    // screen before the buttons are counted.
    form->Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form->Window()));
    int shown = 0;
    for (auto* b : Bar().findChildren<QToolButton*>()) shown += b->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 14);
    // The Print button exists and ButtonOf returns it, but it has no place in the row: 15 buttons
    // have tooltips, 14 are shown.
    EXPECT_FALSE(Of(Button::Print)->isVisible());
    // The toolbar sits between the menu bar and the diagrams.
    EXPECT_LT(Bar().mapTo(&form->Window(), QPoint()).y(), form->Diagrams().TabControl()->mapTo(&form->Window(), QPoint()).y());
    EXPECT_GT(Bar().mapTo(&form->Window(), QPoint()).y(), 0);
    form->Window().hide();
}

TEST_F(ToolbarTest, EveryButtonHasItsOwnNormalAndDisabledPicture) {
    for (int i = 0; i < ProjectToolBar::ButtonCount; ++i) {
        // Relies on the Button values running from 0 to ButtonCount - 1 without a gap.
        const auto b = static_cast<Button>(i);
        SCOPED_TRACE(ProjectToolBar::ImageFile(b));
        const QIcon icon = Of(b)->icon();
        // Premultiplied, so that fully transparent pixels compare equal whatever their colour.
        auto image = [&](QIcon::Mode mode) {
            return icon.pixmap(QSize(24, 24), mode).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        };
        // QImage equality also takes size and format into account, which is why both sides are
        // brought to one format and the sizes are asserted first.
        const QImage normal = image(QIcon::Normal), disabled = image(QIcon::Disabled);
        ASSERT_EQ(normal.size(), QSize(24, 24));
        ASSERT_EQ(disabled.size(), QSize(24, 24));
        EXPECT_NE(normal, disabled);
        // The disabled picture is the one drawn for it, not one Qt derives.
        EXPECT_EQ(disabled, QImage(QStringLiteral(":/icons/toolbar-disabled/") + ProjectToolBar::ImageFile(b))
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
}

TEST(Toolbar, ToolTipsInBothLanguages) {
    // Keyed by button, so the order of the rows does not matter. The texts are UTF-8 and are
    // decoded with fromUtf8 before the comparison.
    struct Case {
        Button button;
        const char* english;
        const char* russian;
    } cases[] = {
        {Button::New, "New", "Создать"},
        {Button::Open, "Open", "Открыть"},
        {Button::Save, "Save All", "Сохранить все"},
        {Button::Cut, "Cut", "Вырезать"},
        {Button::Copy, "Copy", "Копировать"},
        {Button::Paste, "Paste", "Вставить"},
        {Button::Delete, "Delete", "Удалить"},
        {Button::Undo, "Undo", "Отменить действие"},
        {Button::Redo, "Redo", "Повторить"},
        {Button::ZoomIn, "Zoom In", "Увеличить масштаб"},
        {Button::ZoomOut, "Zoom Out", "Уменьшить масштаб"},
        {Button::Print, "Print", "Печать"},
        {Button::Feedback, "Feedback", "Написать отзыв"},
        {Button::Start, "Start Simulation", "Запустить имитацию"},
        {Button::Stop, "Stop Simulation", "Остановить имитацию"},
    };
    {
        // The form lives only in this block, so it is gone before the translator is installed and
        // the second form is built from scratch in Russian.
        auto form = MakeForm();
        for (const Case& c : cases) EXPECT_EQ(form->ToolBar().ButtonOf(c.button)->toolTip(), QString::fromUtf8(c.english));
    }
    QTranslator russian;
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/shell_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    {
        auto form = MakeForm();
        for (const Case& c : cases) EXPECT_EQ(form->ToolBar().ButtonOf(c.button)->toolTip(), QString::fromUtf8(c.russian));
    }
    // The translator is installed for the whole application; left in place, it would turn the
    // English texts expected by later tests into Russian.
    QCoreApplication::removeTranslator(&russian);
}

TEST_F(ToolbarTest, SaveAndUndoFollowTheLog) {
    EXPECT_FALSE(Enabled(Button::Save));
    // The menu item stays enabled with nothing to save, unlike the toolbar button, which follows
    // the log.
    EXPECT_TRUE(form->Menu().SaveItem()->isEnabled());
    EXPECT_FALSE(Enabled(Button::Undo));
    EXPECT_FALSE(Enabled(Button::Redo));
    for (Button b : {Button::New, Button::Open, Button::Feedback, Button::Start}) EXPECT_TRUE(Enabled(b));
    EXPECT_FALSE(Enabled(Button::Stop));

    form->Diagrams().CreateDiagram();
    EXPECT_TRUE(Enabled(Button::Save));
    EXPECT_TRUE(Enabled(Button::Undo));
    // Undo takes the count from 4 back to 3 and the log back to its saved state, so Save goes off
    // together with Undo while Redo comes on.
    Click(Button::Undo);
    EXPECT_EQ(form->Diagrams().Count(), 3);
    EXPECT_FALSE(Enabled(Button::Save));
    EXPECT_FALSE(Enabled(Button::Undo));
    EXPECT_TRUE(Enabled(Button::Redo));
    Click(Button::Redo);
    EXPECT_EQ(form->Diagrams().Count(), 4);
    // Saved: nothing left to save until the next change.
    form->ActionLog().MarkSaved();
    EXPECT_FALSE(Enabled(Button::Save));
    EXPECT_TRUE(form->Menu().SaveItem()->isEnabled());
}

TEST_F(ToolbarTest, EditButtonsFollowTheSelectionAndTheWindowsActivity) {
    const Button editing[] = {Button::Cut, Button::Copy, Button::Delete};
    for (Button b : editing) EXPECT_FALSE(Enabled(b));
    // Holding the shared pointer keeps the node alive after its deletion from the diagram, so
    // IsAttached() can still be asked.
    auto aux = SelectedAux();
    for (Button b : editing) EXPECT_TRUE(Enabled(b));
    EXPECT_TRUE(Enabled(Button::ZoomIn));

    // A disabled button ignores the pointer.
    form->OnDeactivated();
    for (Button b : {Button::Cut, Button::Copy, Button::Delete, Button::ZoomIn, Button::ZoomOut}) EXPECT_FALSE(Enabled(b));
    Click(Button::Delete);
    EXPECT_TRUE(aux->IsAttached());
    form->OnActivated();
    for (Button b : editing) EXPECT_TRUE(Enabled(b));

    Click(Button::Delete);
    EXPECT_FALSE(aux->IsAttached());
    // Deleting the node also empties the selection, which turns the three buttons off again; Undo
    // comes on because the deletion was logged.
    for (Button b : editing) EXPECT_FALSE(Enabled(b));
    EXPECT_TRUE(Enabled(Button::Undo));
}

TEST_F(ToolbarTest, ZoomButtonsScaleTheSelectedDiagram) {
    auto& table = form->Diagrams();
    const double start = table.Scale();
    Click(Button::ZoomIn);
    const double larger = table.Scale();
    EXPECT_GT(larger, start);
    // One step in and two out must end below the starting scale. Only the direction is compared,
    // so the size of a step may change freely.
    Click(Button::ZoomOut);
    Click(Button::ZoomOut);
    EXPECT_LT(table.Scale(), start);
}

TEST_F(ToolbarTest, FeedbackOpensTheMailLink) {
    Click(Button::Feedback);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toString(), ProjectHelp::FeedbackLink());
}

// The toolbar is outside the isolation: it stays usable under an overlay.
TEST_F(ToolbarTest, ButtonsStayUsableUnderAnOverlay) {
    // Gives Undo something to take back before the overlay opens: 4 diagrams now, 3 after the
    // click.
    form->Diagrams().CreateDiagram();
    form->ShowMessage(QStringLiteral("note"));
    ASSERT_EQ(form->Isolation().Isolator(), &form->Overlay());
    EXPECT_FALSE(form->Menu().MenuControl()->isEnabled());
    EXPECT_TRUE(Bar().isEnabled());
    EXPECT_TRUE(Enabled(Button::Undo));
    Click(Button::Undo);
    EXPECT_EQ(form->Diagrams().Count(), 3);
    Click(Button::Feedback);
    EXPECT_EQ(opened.size(), 1u);
}

// New and Open clear the model: an overlay still open finishes first, on the model it was
// opened for.
TEST_F(ToolbarTest, NewAndOpenCloseAnOpenOverlayBeforeTheModelGoes) {
    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("three.quendel"));
    // Saved while the project still has three diagrams, so a count of 3 after Open shows that the
    // fourth is gone.
    ASSERT_TRUE(form->File().SaveTo(saved));
    dialogs->open = saved;
    for (Button b : {Button::New, Button::Open}) {
        SCOPED_TRACE(b == Button::New ? "New" : "Open");
        // Each round starts from three diagrams: the fixture's in the first, those left by New in
        // the second.
        form->Diagrams().CreateDiagram();
        form->ActionLog().MarkSaved();
        ASSERT_EQ(form->Diagrams().Count(), 4);
        // No count can be -1, so a finalizer that never runs fails the check as well.
        int seen = -1;
        // The finalizer records the count at the moment it runs: 4 means the old model was still
        // there, 3 would mean that it had already been replaced.
        form->PopupWithFinalization(
            [](Utils::OverlayPopup& p) { p.SetChild(new Utils::MessageControl(QStringLiteral("picker"))); },
            [&] { seen = form->Diagrams().Count(); });
        Click(b);
        EXPECT_EQ(seen, 4);
        EXPECT_EQ(form->Diagrams().Count(), 3);
        EXPECT_FALSE(form->Overlay().IsOpen());
        EXPECT_EQ(form->Isolation().Isolator(), nullptr);
    }
    // Counted over both rounds: Open asks for a file once and New not at all.
    EXPECT_EQ(dialogs->openCalls, 1);
}

// While a run goes, Start is off and Stop on; Stop ends the run and the two swap back.
TEST(ToolbarRun, StartAndStopSwapWhileARunGoes) {
    Testing::SimulationForm f;
    f.Tank();
    auto& params = f.form->Project().Parameters();
    // With the step of 0.1 set below this makes 1e7 / 0.1 = 1e8 steps, so the run cannot finish
    // before the test clicks Stop.
    params.SetStopTime(1e7);  // lasts until stopped, within the step-count limit
    params.SetDTime(0.1);
    ProjectToolBar& bar = f.form->ToolBar();
    QToolButton* start = bar.ButtonOf(Button::Start);
    QToolButton* stop = bar.ButtonOf(Button::Stop);
    ASSERT_TRUE(start->isEnabled());
    ASSERT_FALSE(stop->isEnabled());

    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_TRUE(f.Simulation().CanStop());
    EXPECT_FALSE(start->isEnabled());
    EXPECT_TRUE(stop->isEnabled());

    QTest::mouseClick(stop, Qt::LeftButton);
    // Checked straight after the click: the form counts the run as stopped without waiting for the
    // worker threads.
    EXPECT_FALSE(f.Simulation().CanStop());
    EXPECT_TRUE(start->isEnabled());
    EXPECT_FALSE(stop->isEnabled());
    // The pool is shared by the whole process. Waiting for it here keeps work of this run from
    // going on after the form is destroyed or into the next test.
    EXPECT_TRUE(::Simulation::Quendel::Experiments::ThreadPool::Shared().WaitIdle(std::chrono::seconds(60)));
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
