/*
 * Drives a whole project form the way a user would and checks what shows outside: diagram tabs,
 * window title, overlay text, undo state and the bytes of saved files. The file pickers are faked:
 * a test puts the answer into dialogs before the action that asks for it, and an unset answer
 * stands for a cancelled picker. Many tests load a model with OpenMany or OpenPath, then call
 * Modify, which adds one diagram as an undoable step, so the default three become four. An overlay
 * takes the isolation and blocks menu and tabs, so it has to be closed before the next action.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTabWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTranslator>
#include <clocale>
#include <csignal>
#include <sys/resource.h>

#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "model/actions/ActionScopes.h"
#include "model/variables/solutions/Solution.h"
#include "support/OverlayProbe.h"
#include "project/ProjectFixture.h"
#include "shell/ShellFixture.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/project/ProjectArchive.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectMenu.h"
#include "user-interface/shell/Startup.h"


namespace Tarnwell::UI::Projects {
namespace {

using ShellTesting::Bytes;
using ShellTesting::FakeDialogs;
using ShellTesting::ShellTest;
using ShellTesting::WriteBytes;

// The three default diagrams are built without leaving a step in the log, so there is nothing to
// undo or save. The title is the bare program name although the model is already called "Model 1",
// and the last diagram is selected, not the first.
TEST_F(ShellTest, StartingWithoutArgumentsShowsThreeDiagramsAndNothingToUndo) {
    form->File().OpenMany({});
    EXPECT_EQ(Tabs(), (QStringList{"Diagram 1", "Diagram 2", "Diagram 3"}));
    EXPECT_EQ(form->Diagrams().SelectedIndex(), 2);
    EXPECT_FALSE(form->ActionLog().Modified());
    EXPECT_FALSE(form->UndoCommand().CanExecute());
    EXPECT_FALSE(form->File().SaveCommand().CanExecute());
    EXPECT_EQ(form->Window().windowTitle(), "Tarnwell");
    EXPECT_EQ(form->Project().GetName().Text(), "Model 1");
}

// Neither file is created here, so a message about their number shows that the count is checked
// before a file is read.
TEST_F(ShellTest, TwoArgumentsAreRefusedAndLeaveAnEmptyModel) {
    form->File().OpenMany({Path("a.quendel"), Path("b.quendel")});
    EXPECT_EQ(OverlayText(), "There are too many input files.\r\nIt was expected only one file.");
    EXPECT_EQ(form->Diagrams().Count(), 0);
    // The isolator is the one widget left usable: while the overlay holds that role the menu and
    // the tabs are disabled, and a null isolator enables them again.
    EXPECT_EQ(form->Isolation().Isolator(), &form->Overlay());
    EXPECT_FALSE(form->Menu().MenuControl()->isEnabled());
    EXPECT_FALSE(form->Diagrams().TabControl()->isEnabled());
    CloseMessage();
    EXPECT_FALSE(form->Overlay().IsOpen());
    EXPECT_EQ(form->Isolation().Isolator(), nullptr);
    EXPECT_TRUE(form->Menu().MenuControl()->isEnabled());
}

// Comparing raw bytes covers the compression as well as the XML, so a time stamp or an unstable
// order in either would fail here.
TEST_F(ShellTest, OpenSaveAsReopenGivesTheSameBytes) {
    const QString sample = WriteSample();
    form->File().OpenMany({});
    dialogs->open = sample;
    form->File().Open();
    EXPECT_EQ(dialogs->lastFilter, "Tarnwell file (*.quendel)");
    // An empty overlay text means that no error was shown; going on after one would only compare a
    // model that was not loaded.
    ASSERT_EQ(OverlayText(), "");
    EXPECT_EQ(Tabs(), (QStringList{"Inflow", "Outflow"}));
    EXPECT_EQ(form->Diagrams().SelectedIndex(), 0);
    EXPECT_EQ(form->Window().windowTitle(), "Reservoir - Tarnwell");
    EXPECT_FALSE(form->ActionLog().Modified());
    EXPECT_FALSE(form->ActionLog().CanUndo());

    dialogs->save = Path("copy.quendel");
    form->File().SaveAs();
    EXPECT_EQ(dialogs->lastSuffix, "quendel");
    ASSERT_EQ(OverlayText(), "");
    EXPECT_EQ(Bytes(Path("copy.quendel")), Bytes(sample));

    // Opened again and saved again: the same file.
    dialogs->open = Path("copy.quendel");
    form->File().Open();
    dialogs->save = Path("again.quendel");
    // Save asks the picker for a path even for a model opened from a file: the bytes land in
    // again.quendel, not in copy.quendel.
    form->File().Save();
    EXPECT_EQ(Bytes(Path("again.quendel")), Bytes(sample));
    // XML parsers turn a raw CR LF into LF, so the \r has to be written in a form that survives
    // parsing. The two bytes c2 b3 are one UTF-8 character, a superscript three.
    EXPECT_EQ(form->Project().Description(), "Two tanks.\r\nLevels in m\xc2\xb3.");
}

// Opening must mark the loaded state as the unmodified one: undoing the single step after it
// clears Modified again.
TEST_F(ShellTest, EditsAfterOpeningAreUndoable) {
    form->File().OpenPath(WriteSample());
    Modify();
    EXPECT_TRUE(form->UndoCommand().CanExecute());
    form->UndoCommand().Execute();
    EXPECT_EQ(Tabs(), (QStringList{"Inflow", "Outflow"}));
    EXPECT_FALSE(form->ActionLog().Modified());
}

// A failed open returns false, shows a message and must leave the action log working, which is why
// each case ends with a new undoable edit.
TEST_F(ShellTest, EveryReadErrorIsShownAndTheModelStaysUsable) {
    Tarnwell::Projects::Testing::Form model(false);
    const std::string newer = Tarnwell::Projects::Testing::Document("", " version=\"5.1\" min-version=\"5.1\"");
    const QByteArray gz = QByteArray::fromStdString(ProjectArchive::Compress(model.project->SaveXml()));
    // The cases fail for different reasons: XML that is not compressed, a compressed stream cut in
    // half, a document that asks for a later version, and one that declares an entity.
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;  // empty: any message
    } cases[] = {
        {"plain.quendel", "<project/>", ""},
        {"truncated.quendel", gz.left(gz.size() / 2), ""},
        {"newer.quendel", QByteArray::fromStdString(ProjectArchive::Compress(newer)),
         "Unfortunately, this file cannot be loaded, for it requires the application of version 5.1"},
        {"entity.quendel",
         QByteArray::fromStdString(ProjectArchive::Compress(
             "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"aaaa\">]><project text=\"&a;\"/>")),
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Goes back to the default model, so the diagram added at the end of the previous case
        // does not carry over.
        form->File().OpenMany({});
        WriteBytes(Path(c.name), c.bytes);
        EXPECT_FALSE(form->File().OpenPath(Path(c.name)));
        const QString text = OverlayText();
        EXPECT_FALSE(text.isEmpty());
        if (!c.expected.isEmpty()) {
            EXPECT_TRUE(text.startsWith(c.expected)) << text.toStdString();
        }
        CloseMessage();
        // Logging runs again: a new diagram is an undoable step.
        Modify();
        EXPECT_TRUE(form->UndoCommand().CanExecute());
    }
    EXPECT_FALSE(form->File().OpenPath(Path("missing.quendel")));
    EXPECT_FALSE(OverlayText().isEmpty());
}

TEST_F(ShellTest, ClosingAModifiedModelAsksFirst) {
    form->File().OpenMany({});
    form->Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form->Window()));
    EXPECT_TRUE(form->OnClosing());  // nothing to lose
    Modify();

    // No: closes without saving.
    EXPECT_FALSE(form->Window().close());
    // close() has returned false because the question is an overlay inside the window and its
    // answer comes later. Pressing No then closes the window, so the test waits for it to
    // disappear instead of checking at once.
    auto* question = OverlayAs<Utils::YesNoControl>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(OverlayText(), "Would you like to save changes to the current model?");
    QTest::mouseClick(question->NoButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Window().isVisible(); }));
    EXPECT_EQ(dialogs->saveCalls, 0);
}

// One modified model goes through three attempts to close. Every attempt raises the question anew,
// and only a save that succeeds lets the window go.
TEST_F(ShellTest, ClosingAfterYesWaitsForTheSave) {
    form->File().OpenMany({});
    form->Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form->Window()));
    Modify();

    // Yes, the picker cancelled: the window stays, still modified.
    EXPECT_FALSE(form->Window().close());
    QTest::mouseClick(OverlayAs<Utils::YesNoControl>()->YesButton(), Qt::LeftButton);
    // Lets a close that is still queued take effect, so that a visible window afterwards means it
    // really stays.
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->Window().isVisible());
    EXPECT_TRUE(form->ActionLog().Modified());

    // Yes, the save fails: the window stays and shows why.
    dialogs->save = Path("no-such-folder/model.quendel");
    EXPECT_FALSE(form->Window().close());
    QTest::mouseClick(OverlayAs<Utils::YesNoControl>()->YesButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->Window().isVisible());
    // The folder does not exist, so the file cannot be created; the reason takes the place of the
    // question and must be closed before the next attempt.
    EXPECT_NE(OverlayAs<Utils::MessageControl>(), nullptr);
    CloseMessage();

    // Yes, saved: closes.
    dialogs->save = Path("model.quendel");
    EXPECT_FALSE(form->Window().close());
    QTest::mouseClick(OverlayAs<Utils::YesNoControl>()->YesButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Window().isVisible(); }));
    EXPECT_FALSE(Bytes(Path("model.quendel")).isEmpty());
}

// A new model differs from the one at startup: the first diagram is selected instead of the last,
// and the title carries the model's name.
TEST_F(ShellTest, NewAsksBeforeDroppingChanges) {
    form->File().OpenPath(WriteSample());
    Modify();
    form->File().New();
    auto* question = OverlayAs<Utils::YesNoControl>();
    ASSERT_NE(question, nullptr);
    QTest::mouseClick(question->NoButton(), Qt::LeftButton);
    EXPECT_EQ(Tabs(), (QStringList{"Diagram 1", "Diagram 2", "Diagram 3"}));
    EXPECT_EQ(form->Diagrams().SelectedIndex(), 0);
    EXPECT_EQ(form->Window().windowTitle(), "Model 1 - Tarnwell");
    EXPECT_FALSE(form->ActionLog().CanUndo());
    // Not modified: no question.
    form->File().New();
    EXPECT_FALSE(form->Overlay().IsOpen());
}

TEST_F(ShellTest, OpenAnsweredNoAndThePickerCancelledLeavesTheModel) {
    form->File().OpenMany({});
    Modify();
    form->File().Open();
    QTest::mouseClick(OverlayAs<Utils::YesNoControl>()->NoButton(), Qt::LeftButton);
    // No leads on to the open picker, which has no answer set and so counts as cancelled. The
    // model may be dropped only once a file is chosen, so the fourth diagram is still there.
    EXPECT_EQ(dialogs->openCalls, 1);
    EXPECT_EQ(form->Diagrams().Count(), 4);
    EXPECT_TRUE(form->ActionLog().Modified());
    // Yes with the save picker cancelled: no open picker at all.
    form->File().Open();
    QTest::mouseClick(OverlayAs<Utils::YesNoControl>()->YesButton(), Qt::LeftButton);
    EXPECT_EQ(dialogs->saveCalls, 1);
    EXPECT_EQ(dialogs->openCalls, 1);
    EXPECT_EQ(form->Diagrams().Count(), 4);
}

// The save has to fail after part of the data is written, not when the file is opened, to show
// that the target is untouched until the new content is complete.
TEST_F(ShellTest, ASaveThatFailsHalfWayKeepsTheOldFileAndTheChanges) {
    const QString target = WriteSample();
    const QByteArray old = Bytes(target);
    form->File().OpenPath(target);
    {
        // Keeps the long description out of the undo log. The suspension ends with this block,
        // before Modify, whose step has to be logged for the model to count as modified.
        Actions::LoggingSuspension quiet(form->Project());
        // Incompressible text, far beyond the size limit set below.
        std::string noise;
        // A fixed start value gives the same text on every run, and unsigned overflow simply
        // wraps. The letters are taken from bit 16 upwards because the low bits of such a
        // generator repeat quickly and would compress well. With 26 letters a character holds
        // about 4.7 bits, so 200000 of them need some 117000 bytes even compressed, well above the
        // limit of 65536.
        std::uint32_t x = 12345;
        for (int i = 0; i < 200000; ++i) {
            x = x * 1103515245u + 12345u;
            noise += static_cast<char>('a' + (x >> 16) % 26);
        }
        form->Project().SetDescription(noise);
    }
    Modify();
    // The disk "fills up" after 64 KiB of the new file.
    struct rlimit before {};
    getrlimit(RLIMIT_FSIZE, &before);
    // By default SIGXFSZ ends the process. When it is ignored, the write beyond the limit fails
    // with an error instead, and its text is the "File too large" expected below.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    // Only the soft limit is lowered; the hard one stays, so the old value can be set again
    // without privileges.
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    dialogs->save = target;
    form->File().Save();
    // The limit holds for the whole process, so it is lifted before the checks and whatever they
    // write.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(OverlayText().contains("File too large")) << OverlayText().toStdString();
    EXPECT_EQ(Bytes(target), old);
    EXPECT_TRUE(form->ActionLog().Modified());
    EXPECT_TRUE(form->File().SaveCommand().CanExecute());
    // A partly written temporary file must not stay behind beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"sample.quendel"});
}

// XML 1.0 cannot hold U+0007 even as a character reference, so the save is refused with the
// character named, and the file on disk stays as it was.
TEST_F(ShellTest, ACharacterXmlCannotHoldKeepsTheFileAndTheChanges) {
    const QString target = WriteSample();
    const QByteArray old = Bytes(target);
    form->File().OpenPath(target);
    form->Project().SetDescription("bell \x07");
    Modify();
    dialogs->save = target;
    form->File().Save();
    EXPECT_EQ(OverlayText(), "The text holds a character that XML cannot hold: U+0007.");
    EXPECT_EQ(Bytes(target), old);
    EXPECT_TRUE(form->ActionLog().Modified());
}

// A side editor with an edit still pending.
struct PendingEditor final : Designer::IIsolationClaimant {
    explicit PendingEditor(ProjectForm& f) : form(f) { form.Isolation().Add(&widget); }
    // Called after an overlay has closed. It claims the isolation only while an edit is pending;
    // otherwise the isolator stays null and the whole form is usable.
    void ReclaimIsolation() override {
        if (modified) form.Isolation().SetIsolator(&widget);
    }
    ProjectForm& form;
    QWidget widget;
    bool modified = true;
};

TEST_F(ShellTest, AfterAnOverlayClosesAPendingEditorTakesTheIsolationBack) {
    form->File().OpenMany({});
    PendingEditor editor(*form);
    form->AddIsolationClaimant(editor);
    form->Isolation().SetIsolator(&editor.widget);
    form->ShowMessage("note");
    EXPECT_EQ(form->Isolation().Isolator(), &form->Overlay());
    CloseMessage();
    EXPECT_EQ(form->Isolation().Isolator(), &editor.widget);
    EXPECT_FALSE(form->Diagrams().TabControl()->isEnabled());

    // With nothing pending and no isolator set, the same message must end with the form free
    // again.
    editor.modified = false;
    form->Isolation().SetIsolator(nullptr);
    form->ShowMessage("note");
    CloseMessage();
    EXPECT_EQ(form->Isolation().Isolator(), nullptr);
    // The form outlives this local editor, so the claim is withdrawn before the editor is
    // destroyed.
    form->RemoveIsolationClaimant(editor);
}

TEST_F(ShellTest, KeysAreDeadUnderAnOverlay) {
    form->File().OpenMany({});
    form->Window().show();
    form->Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form->Window()));
    Modify();
    form->ShowMessage("note");
    // Were the key to reach the undo command, the count would fall from four to three.
    QTest::keyClick(&form->Window(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->Diagrams().Count(), 4);
    QTest::keyClick(&form->Window(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs->saveCalls, 0);
    CloseMessage();
    QTest::keyClick(form->Diagrams().TabControl(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->Diagrams().Count(), 3);
    QTest::keyClick(form->Diagrams().TabControl(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(form->Diagrams().Count(), 4);
    QTest::keyClick(form->Diagrams().TabControl(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs->saveCalls, 1);
    form->Window().hide();
}

// Opening a second overlay closes the first, whose finalization runs at that moment and not again
// when the second closes. The isolation stays with the overlay across the change.
TEST_F(ShellTest, AReplacedOverlayRunsItsFinalizationOnce) {
    std::vector<std::string> ran;
    form->PopupWithFinalization([](Utils::OverlayPopup& p) { p.SetChild(new Utils::MessageControl("first")); },
                                [&] { ran.push_back("first"); });
    form->PopupWithFinalization([](Utils::OverlayPopup& p) { p.SetChild(new Utils::MessageControl("second")); },
                                [&] { ran.push_back("second"); });
    EXPECT_EQ(ran, std::vector<std::string>{"first"});
    EXPECT_EQ(form->Isolation().Isolator(), &form->Overlay());
    form->Overlay().Close();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(form->Isolation().Isolator(), nullptr);
}

TEST_F(ShellTest, AnInactiveWindowLeavesTheDiagramsNotEditable) {
    form->File().OpenMany({});
    form->OnDeactivated();
    EXPECT_FALSE(form->Diagrams().IsEditable());
    EXPECT_FALSE(form->Menu().ZoomInItem()->isEnabled());
    // Two deactivations in a row are made good by a single activation, so they must not add up.
    form->OnDeactivated();
    form->OnActivated();
    EXPECT_TRUE(form->Diagrams().IsEditable());
}

TEST_F(ShellTest, TheTitleFollowsTheModelsName) {
    form->File().OpenMany({});
    form->Project().SetName(Names::Name::FromText("Harbour"));
    EXPECT_EQ(form->Window().windowTitle(), "Harbour - Tarnwell");
    // Once a rename is undone the title still names the model, "Model 1 - Tarnwell", unlike the
    // bare "Tarnwell" shown at startup.
    form->UndoCommand().Execute();
    EXPECT_EQ(form->Window().windowTitle(), "Model 1 - Tarnwell");
}

TEST_F(ShellTest, KeysBelongToASideEditorWithTheFocus) {
    form->File().OpenMany({});
    auto* text = new QLineEdit(&form->SideColumn());
    form->SideColumn().show();
    form->Window().show();
    form->Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form->Window()));
    Modify();
    text->setFocus();
    // The line edit is empty and has nothing of its own to undo, yet the key must not fall through
    // to the diagrams.
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->Diagrams().Count(), 4);
    form->Diagrams().TabControl()->setFocus();
    QTest::keyClick(form->Diagrams().TabControl(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(form->Diagrams().Count(), 3);
    form->Window().hide();
}

TEST_F(ShellTest, TheMenus) {
    form->File().OpenMany({});
    QMenuBar* bar = form->Menu().MenuControl();
    QStringList top;
    for (QAction* a : bar->actions()) top << a->text();
    EXPECT_EQ(top, (QStringList{"&File", "&Edit", "&View", "&Simulation", "&Help"}));
    // Lists the texts of the menu at position i, with "-" for a separator, so that grouping and
    // order are compared too.
    auto items = [&](int i) {
        QStringList texts;
        for (QAction* a : bar->actions()[i]->menu()->actions()) texts << (a->isSeparator() ? "-" : a->text());
        return texts;
    };
    EXPECT_EQ(items(0), (QStringList{"&New", "&Open...", "-", "&Save", "Save &As..."}));
    EXPECT_EQ(items(1),
              (QStringList{"&Undo", "&Redo", "-", "Cu&t", "&Copy", "&Paste", "&Delete", "-", "Select &All"}));
    EXPECT_EQ(items(3), (QStringList{"Simulation Specs...", "-", "Sta&rt", "S&top"}));
    EXPECT_EQ(items(4), (QStringList{"PDF Documentation", "-", "Send Feedback...", "-", "About Tarnwell"}));
    // Save is there for an unchanged model too; Start whenever nothing runs, Stop only then.
    EXPECT_TRUE(form->Menu().SaveItem()->isEnabled());
    EXPECT_TRUE(form->Menu().StartItem()->isEnabled());
    EXPECT_FALSE(form->Menu().StopItem()->isEnabled());
    EXPECT_FALSE(form->Menu().UndoItem()->isEnabled());
    Modify();
    EXPECT_TRUE(form->Menu().UndoItem()->isEnabled());
    form->Menu().UndoItem()->trigger();
    EXPECT_EQ(form->Diagrams().Count(), 3);
    form->Menu().NewDiagramItem()->trigger();
    EXPECT_EQ(form->Diagrams().Count(), 4);
    // The developer items are built but placed nowhere.
    const QList<QAction*> topItems = bar->actions();
    std::vector<QAction*> placed(topItems.begin(), topItems.end());
    // The list grows while it is walked, so submenus at any depth are reached. An index is needed
    // here, since push_back may move the elements and would invalidate iterators.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_FALSE(placed[i]->text().contains("DEBUG"));
        if (QMenu* m = placed[i]->menu())
            for (QAction* a : m->actions()) placed.push_back(a);
    }
    // Shows that the walk went into the menus: the five top items and the 23 entries compared
    // above already make 28.
    EXPECT_GT(placed.size(), 25u);
    EXPECT_EQ(form->Menu().GenerateItem()->text(), "[DEBUG] &Generate...");
    // An ampersand is doubled so that Qt shows it as a character, and the underscore becomes the
    // ampersand that marks the access key.
    EXPECT_EQ(ProjectMenu::AccessText("R&D _x"), "R&&D &x");
}


}  // namespace
}  // namespace Tarnwell::UI::Projects
