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
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "diagram-nodes/cld/CldNodes.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/text/view/ModelControl.h"
#include "user-interface/DiagramPage.h"
#include "model/actions/ActionScopes.h"
#include "model/variables/solutions/Solution.h"
#include "support/OverlayProbe.h"
#include "project/ProjectFixture.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/equations/EquationEditor.h"
#include "user-interface/equations/EquationPanel.h"
#include "user-interface/project/ProjectArchive.h"
#include "user-interface/shell/FileDialogs.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectForm.h"
#include "user-interface/shell/ProjectMenu.h"
#include "user-interface/shell/Startup.h"

namespace Tarnwell::UI::Projects {
namespace {

// The pickers answered by the test: the next path each gives, or none for a cancel.
struct FakeDialogs final : IFileDialogs {
    std::optional<QString> open, save;
    int openCalls = 0, saveCalls = 0;
    std::optional<QString> OpenFile(QWidget*, const QString&, const QString& filter) override {
        ++openCalls;
        lastFilter = filter;
        return open;
    }
    std::optional<QString> SaveFile(QWidget*, const QString&, const QString& suffix) override {
        ++saveCalls;
        lastSuffix = suffix;
        return save;
    }
    QString lastFilter, lastSuffix;
};

QByteArray Bytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class ShellTest : public ::testing::Test {
protected:
    ShellTest() {
        auto d = std::make_unique<FakeDialogs>();
        dialogs = d.get();
        form = std::make_unique<ProjectForm>(
            [](Tarnwell::Projects::Project& p) -> std::unique_ptr<Solutions::Solution> {
                return Solutions::BasicSolution::Make(p);
            },
            std::move(d));
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QStringList Tabs() {
        QStringList names;
        for (int i = 0; i < form->Diagrams().Count(); ++i) names << form->Diagrams().TabControl()->tabText(i);
        return names;
    }
    // The text of the overlay shown, or empty.
    QString OverlayText() { return Testing::OverlayText(*form); }
    template <class C>
    C* OverlayAs() {
        return Testing::OverlayAs<C>(*form);
    }
    void CloseMessage() {
        auto* message = OverlayAs<Utils::MessageControl>();
        ASSERT_NE(message, nullptr);
        QTest::mouseClick(message->OKButton(), Qt::LeftButton);
    }
    // A logged change: the model has something to save.
    void Modify() {
        form->Diagrams().CreateDiagram();
        ASSERT_TRUE(form->ActionLog().Modified());
    }
    // A project file written by the project model itself.
    QString WriteSample() {
        Tarnwell::Projects::Testing::Form model(false);
        model.AddDiagram("5d0e8f5a-4b1e-4c9a-9b11-000000000001", "Inflow");
        model.AddDiagram("5d0e8f5a-4b1e-4c9a-9b11-000000000002", "Outflow");
        {
            Actions::LoggingSuspension quiet(*model.project);
            model.project->SetName(Names::Name::FromText("Reservoir"));
            model.project->SetDescription("Two tanks.\r\nLevels in m\xc2\xb3.");
        }
        QString path = Path("sample.quendel");
        ProjectArchive::Write(path.toStdString(), model.project->SaveXml());
        return path;
    }

    QTemporaryDir dir;
    FakeDialogs* dialogs = nullptr;
    std::unique_ptr<ProjectForm> form;
};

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

TEST_F(ShellTest, TwoArgumentsAreRefusedAndLeaveAnEmptyModel) {
    form->File().OpenMany({Path("a.quendel"), Path("b.quendel")});
    EXPECT_EQ(OverlayText(), "There are too many input files.\r\nIt was expected only one file.");
    EXPECT_EQ(form->Diagrams().Count(), 0);
    EXPECT_EQ(form->Isolation().Isolator(), &form->Overlay());
    EXPECT_FALSE(form->Menu().MenuControl()->isEnabled());
    EXPECT_FALSE(form->Diagrams().TabControl()->isEnabled());
    CloseMessage();
    EXPECT_FALSE(form->Overlay().IsOpen());
    EXPECT_EQ(form->Isolation().Isolator(), nullptr);
    EXPECT_TRUE(form->Menu().MenuControl()->isEnabled());
}

TEST_F(ShellTest, OpenSaveAsReopenGivesTheSameBytes) {
    const QString sample = WriteSample();
    form->File().OpenMany({});
    dialogs->open = sample;
    form->File().Open();
    EXPECT_EQ(dialogs->lastFilter, "Tarnwell file (*.quendel)");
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
    form->File().Save();
    EXPECT_EQ(Bytes(Path("again.quendel")), Bytes(sample));
    EXPECT_EQ(form->Project().Description(), "Two tanks.\r\nLevels in m\xc2\xb3.");
}

TEST_F(ShellTest, EditsAfterOpeningAreUndoable) {
    form->File().OpenPath(WriteSample());
    Modify();
    EXPECT_TRUE(form->UndoCommand().CanExecute());
    form->UndoCommand().Execute();
    EXPECT_EQ(Tabs(), (QStringList{"Inflow", "Outflow"}));
    EXPECT_FALSE(form->ActionLog().Modified());
}

TEST_F(ShellTest, EveryReadErrorIsShownAndTheModelStaysUsable) {
    Tarnwell::Projects::Testing::Form model(false);
    const std::string newer = Tarnwell::Projects::Testing::Document("", " version=\"5.1\" min-version=\"5.1\"");
    const QByteArray gz = QByteArray::fromStdString(ProjectArchive::Compress(model.project->SaveXml()));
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
    auto* question = OverlayAs<Utils::YesNoControl>();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(OverlayText(), "Would you like to save changes to the current model?");
    QTest::mouseClick(question->NoButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Window().isVisible(); }));
    EXPECT_EQ(dialogs->saveCalls, 0);
}

TEST_F(ShellTest, ClosingAfterYesWaitsForTheSave) {
    form->File().OpenMany({});
    form->Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form->Window()));
    Modify();

    // Yes, the picker cancelled: the window stays, still modified.
    EXPECT_FALSE(form->Window().close());
    QTest::mouseClick(OverlayAs<Utils::YesNoControl>()->YesButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->Window().isVisible());
    EXPECT_TRUE(form->ActionLog().Modified());

    // Yes, the save fails: the window stays and shows why.
    dialogs->save = Path("no-such-folder/model.quendel");
    EXPECT_FALSE(form->Window().close());
    QTest::mouseClick(OverlayAs<Utils::YesNoControl>()->YesButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(form->Window().isVisible());
    EXPECT_NE(OverlayAs<Utils::MessageControl>(), nullptr);
    CloseMessage();

    // Yes, saved: closes.
    dialogs->save = Path("model.quendel");
    EXPECT_FALSE(form->Window().close());
    QTest::mouseClick(OverlayAs<Utils::YesNoControl>()->YesButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !form->Window().isVisible(); }));
    EXPECT_FALSE(Bytes(Path("model.quendel")).isEmpty());
}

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

TEST_F(ShellTest, ASaveThatFailsHalfWayKeepsTheOldFileAndTheChanges) {
    const QString target = WriteSample();
    const QByteArray old = Bytes(target);
    form->File().OpenPath(target);
    {
        Actions::LoggingSuspension quiet(form->Project());
        // Incompressible text, far beyond the size limit set below.
        std::string noise;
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
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &small);
    dialogs->save = target;
    form->File().Save();
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, previous);

    EXPECT_TRUE(OverlayText().contains("File too large")) << OverlayText().toStdString();
    EXPECT_EQ(Bytes(target), old);
    EXPECT_TRUE(form->ActionLog().Modified());
    EXPECT_TRUE(form->File().SaveCommand().CanExecute());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"sample.quendel"});
}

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

    editor.modified = false;
    form->Isolation().SetIsolator(nullptr);
    form->ShowMessage("note");
    CloseMessage();
    EXPECT_EQ(form->Isolation().Isolator(), nullptr);
    form->RemoveIsolationClaimant(editor);
}

TEST_F(ShellTest, KeysAreDeadUnderAnOverlay) {
    form->File().OpenMany({});
    form->Window().show();
    form->Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form->Window()));
    Modify();
    form->ShowMessage("note");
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
    form->OnDeactivated();
    form->OnActivated();
    EXPECT_TRUE(form->Diagrams().IsEditable());
}

TEST_F(ShellTest, TheTitleFollowsTheModelsName) {
    form->File().OpenMany({});
    form->Project().SetName(Names::Name::FromText("Harbour"));
    EXPECT_EQ(form->Window().windowTitle(), "Harbour - Tarnwell");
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
    for (std::size_t i = 0; i < placed.size(); ++i) {
        EXPECT_FALSE(placed[i]->text().contains("DEBUG"));
        if (QMenu* m = placed[i]->menu())
            for (QAction* a : m->actions()) placed.push_back(a);
    }
    EXPECT_GT(placed.size(), 25u);
    EXPECT_EQ(form->Menu().GenerateItem()->text(), "[DEBUG] &Generate...");
    EXPECT_EQ(ProjectMenu::AccessText("R&D _x"), "R&&D &x");
}

TEST(Startup, NumbersStayInvariantAndTheTranslationsFollowTheCulture) {
    std::setlocale(LC_NUMERIC, "C.UTF-8");
    if (!std::setlocale(LC_NUMERIC, "ru_RU.UTF-8")) std::setlocale(LC_NUMERIC, "C.UTF-8");
    Startup::ConfigureApplication(*qApp);
    EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");

    EXPECT_EQ(Startup::InstallTranslations(*qApp, QLocale(QLocale::English)), UiCulture::English);
    EXPECT_TRUE(qApp->findChildren<QTranslator*>().isEmpty());
    EXPECT_EQ(Startup::InstallTranslations(*qApp, QLocale(QLocale::Russian)), UiCulture::Russian);
    EXPECT_EQ(GetUiCulture(), UiCulture::Russian);
    EXPECT_GE(qApp->findChildren<QTranslator*>().size(), 2);
    {
        auto d = std::make_unique<FakeDialogs>();
        ProjectForm russian([](Tarnwell::Projects::Project&) { return nullptr; }, std::move(d));
        EXPECT_EQ(russian.Menu().MenuControl()->actions()[0]->text(), "&Файл");
        EXPECT_EQ(russian.Menu().MenuControl()->actions()[0]->menu()->actions()[0]->text(), "Соз&дать");
        EXPECT_EQ(russian.Project().GetName().Text(), "Модель 1");
        russian.File().OpenMany({"a", "b"});
        EXPECT_EQ(russian.Overlay().Child()->findChild<QLabel*>()->text(),
                  "Слишком много входных файлов.\r\nОжидался только один файл.");
    }
    qDeleteAll(qApp->findChildren<QTranslator*>());
    SetUiCulture(UiCulture::English);
}


// An auxiliary placed as from the toolbar on the diagram of a page, named by its label.
std::shared_ptr<Diagrams::SFM::Nodes::AuxiliaryNodeEntity> PlaceAux(Documents::DiagramPage& page, const char* name) {
    namespace Sfm = Diagrams::SFM::Nodes;
    Diagrams::Models::RegisterModelKinds();
    auto node = std::static_pointer_cast<Sfm::AuxiliaryNodeEntity>(Sfm::AuxiliaryNodeFactory::Instance().Create());
    node->SetLocation({100, 100});
    page.Graph()->Prototypes().Add(node);
    node->SetPrototype(false);
    node->GetNamedNode()->SetName(Names::Name::FromText(name));
    return node;
}

std::vector<std::string> ModelLines(Documents::DiagramPage& page) {
    auto* control = dynamic_cast<Models::ModelControl*>(page.EquationPage().DisplayControl());
    std::vector<std::string> out;
    if (!control) return out;
    QCoreApplication::processEvents();
    for (const auto& line : control->Lines()) out.push_back(line.Node->Text());
    return out;
}

TEST_F(ShellTest, TheEquationsPageShowsTheModelTextOfItsDiagram) {
    form->Diagrams().CreateDiagram();
    Documents::DiagramPage* page = form->Diagrams().DiagramPageAt(0);
    ASSERT_NE(page, nullptr);
    auto aux = PlaceAux(*page, "growth");
    auto* label = aux->GetNamedNode();
    auto* model = dynamic_cast<Names::Variables::VariableModelProvider*>(label)->GetVariableModel();
    ASSERT_NE(model, nullptr);
    model->SetExpression("2 * 3");
    auto lines = ModelLines(*page);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("module ", 0), 0u) << lines.front();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "growth = 2 * 3;"), lines.end()) << ::testing::PrintToString(lines);
    model->SetExpression("7");
    lines = ModelLines(*page);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "growth = 7;"), lines.end()) << ::testing::PrintToString(lines);

    // The page's selection goes both ways between the text and the item it stands for.
    Documents::IEquationContent& content = page->EquationPage().Content();
    content.SelectTarget(label);
    EXPECT_EQ(content.SelectedTarget(), label);
    EXPECT_EQ(Equations::EquationMonitor::ModelOf(page->EquationPage().SelectedElement()), model);
    content.SelectTarget(nullptr);
    EXPECT_EQ(content.SelectedTarget(), nullptr);
    EXPECT_FALSE(page->EquationPage().SelectedElement());
}


TEST_F(ShellTest, TheSideEditorEditsTheSelectedVariableInOneUndoStep) {
    form->Diagrams().CreateDiagram();
    Documents::DiagramPage* page = form->Diagrams().DiagramPageAt(0);
    ASSERT_NE(page, nullptr);
    auto aux = PlaceAux(*page, "growth");
    auto* label = aux->GetNamedNode();
    auto* model = dynamic_cast<Names::Variables::VariableModelProvider*>(label)->GetVariableModel();
    model->SetExpression("1");
    form->Window().show();
    form->Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form->Window()));
    form->ActionLog().Clear();
    auto& editor = form->EquationTool().Editor();
    EXPECT_TRUE(editor.isVisibleTo(&form->Window()));
    EXPECT_FALSE(editor.ShowsPage(0));

    // The node and its label both stand for the variable.
    for (Diagrams::Graphs::Node* selected : {static_cast<Diagrams::Graphs::Node*>(label),
                                             static_cast<Diagrams::Graphs::Node*>(aux.get())}) {
        page->Graph()->SelectedNodes().Clear();
        page->Graph()->SelectedNodes().Add(selected->shared_from_this());
        QApplication::processEvents();
        EXPECT_EQ(editor.Monitor().GetVariableModel(), model);
        EXPECT_TRUE(editor.ShowsPage(0));
        EXPECT_EQ(editor.EquationPage().EquationBox().toPlainText().toStdString(), "1");
        }

    // A block selected in the model text is the page's selection too.
    page->Graph()->SelectedNodes().Clear();
    page->NestedTable().TabControl()->setCurrentIndex(1);
    QApplication::processEvents();
    page->EquationPage().Content().SelectTarget(label);
    QApplication::processEvents();
    EXPECT_EQ(editor.Monitor().GetVariableModel(), model);
    page->NestedTable().TabControl()->setCurrentIndex(0);
    page->Graph()->SelectedNodes().Add(aux);
    QApplication::processEvents();

    auto& box = editor.EquationPage().EquationBox();
    box.setFocus();
    box.moveCursor(QTextCursor::End);
    QTest::keyClicks(&box, QStringLiteral("+2"));
    EXPECT_TRUE(editor.Modified());
    EXPECT_EQ(form->Isolation().Isolator(), &editor);
    EXPECT_FALSE(form->Diagrams().TabControl()->isEnabled());
    QTest::mouseClick(&editor.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(model->Expression(), std::optional<std::string>("1+2"));
    EXPECT_EQ(form->Isolation().Isolator(), nullptr);
    EXPECT_TRUE(form->Diagrams().TabControl()->isEnabled());
    auto lines = ModelLines(*page);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "growth = 1+2;"), lines.end()) << ::testing::PrintToString(lines);

    ASSERT_TRUE(form->UndoCommand().CanExecute());
    form->UndoCommand().Execute();
    EXPECT_EQ(model->Expression(), std::optional<std::string>("1"));
    EXPECT_FALSE(form->ActionLog().CanUndo());
    EXPECT_EQ(box.toPlainText().toStdString(), "1");
    form->Window().hide();
}

// A new auxiliary opens its name box; a rename from outside while the box is open (the side
// editor, an undo) must survive the box losing the focus, not be overwritten by the box's old text.
TEST_F(ShellTest, ARenameWhileTheNameBoxIsOpenSurvivesTheFocusLeaving) {
    form->Diagrams().CreateDiagram();
    form->Window().show();
    form->Window().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form->Window()));
    Documents::DiagramPage* page = form->Diagrams().DiagramPageAt(0);
    ASSERT_NE(page, nullptr);
    auto aux = PlaceAux(*page, "growth");
    auto* label = aux->GetNamedNode();
    ASSERT_NE(label, nullptr);
    QApplication::processEvents();
    auto* box = label->LabelBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Text(), "growth");

    // Renamed once more from outside, then the focus goes to the side editor's equation box.
    label->SetName(Names::Name::FromText("decay"));
    auto& equation = form->EquationTool().Editor().EquationPage().EquationBox();
    equation.setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(label->LabelEditing());
    EXPECT_EQ(label->GetName().Text(), "decay");

    // Undo brings the previous name back and the box does not undo it again.
    label->CreateLabelBox();
    ASSERT_TRUE(label->LabelEditing());
    form->UndoCommand().Execute();
    const std::string undone = label->GetName().Text();
    EXPECT_NE(undone, "decay");
    equation.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(label->GetName().Text(), undone);
    form->Window().hide();
}

TEST_F(ShellTest, AModifiedSideEditorTakesTheIsolationBackAfterAnOverlay) {
    form->Diagrams().CreateDiagram();
    form->Window().show();
    Documents::DiagramPage* page = form->Diagrams().DiagramPageAt(0);
    auto aux = PlaceAux(*page, "growth");
    page->Graph()->SelectedNodes().Add(aux);
    QApplication::processEvents();
    auto& editor = form->EquationTool().Editor();
    ASSERT_TRUE(editor.ShowsPage(0));
    QTest::keyClicks(&editor.EquationPage().EquationBox(), QStringLiteral("5"));
    ASSERT_EQ(form->Isolation().Isolator(), &editor);
    form->ShowMessage(QStringLiteral("note"));
    CloseMessage();
    EXPECT_EQ(form->Isolation().Isolator(), &editor);
    form->Window().hide();
}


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
    auto send = [&](QEvent::Type type, Diagrams::Geometric::Point p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        auto v = editor->Transform().Apply(p);
        QPointF at(v.X - editor->HorizontalOffset(), v.Y - editor->VerticalOffset());
        QMouseEvent e(type, at, view->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(view, &e);
    };
    auto drag = [&](Diagrams::Geometric::Point from, Diagrams::Geometric::Point to) {
        send(QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, {(from.X + to.X) / 2, (from.Y + to.Y) / 2 + 1}, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    };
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
    ASSERT_EQ(count(static_cast<Cld::TextNodeEntity*>(nullptr)), 2);
    std::vector<Cld::TextNodeEntity*> texts;
    for (const auto& node : page->Graph()->InternalNodes().ToVector())
        if (auto* t = dynamic_cast<Cld::TextNodeEntity*>(node.get())) {
            if (t->LabelEditing()) t->CloseLabelBox();
            texts.push_back(t);
        }
    auto centre = [](Cld::TextNodeEntity* t) {
        auto r = t->GetRectangle();
        return Diagrams::Geometric::Point{r.X + r.Width / 2, r.Y + r.Height / 2};
    };

    QTest::mouseClick(bar.Button(Documents::DesignToolBar::Arrow), Qt::LeftButton);
    drag(centre(texts[0]), {centre(texts[0]).X + 2, centre(texts[0]).Y + 1});
    QApplication::processEvents();
    EXPECT_EQ(count(static_cast<Cld::ArrowNodeEntity*>(nullptr)), 0);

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
    ASSERT_GT(after.Width, before.Width + 50);
    for (const auto& node : page->Graph()->InternalNodes().ToVector())
        if (auto* arrow = dynamic_cast<Cld::ArrowNodeEntity*>(node.get())) {
            ASSERT_NE(arrow->Curve(), nullptr);
            const auto end = arrow->Curve()->End();
            EXPECT_NEAR(end.X, after.X, 1.5) << end.X << " " << end.Y;
            EXPECT_GE(end.Y, after.Y - 1.5);
            EXPECT_LE(end.Y, after.Y + after.Height + 1.5);
        }
    form->Window().hide();
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
