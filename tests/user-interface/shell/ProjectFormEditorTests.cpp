#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>
#include <clocale>

#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/text/view/ModelControl.h"
#include "model/names/AdapterServer.h"
#include "model/variables/solutions/Solution.h"
#include "pickers/PickerFixture.h"
#include "shell/ShellFixture.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/ModelEquationContent.h"
#include "user-interface/Overlays.h"
#include "user-interface/charts/PlotEditor.h"
#include "user-interface/charts/PlotPanels.h"
#include "user-interface/equations/EquationEditor.h"
#include "user-interface/equations/EquationPanel.h"
#include "user-interface/pickers/ParameterEditBox.h"
#include "user-interface/pickers/ParameterListBox.h"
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

// The lines a model text's widget shows, once the events it has posted are handled.
std::vector<std::string> ContentLines(QWidget* widget) {
    auto* control = dynamic_cast<Models::ModelControl*>(widget);
    std::vector<std::string> out;
    if (!control) return out;
    QCoreApplication::processEvents();
    for (const auto& line : control->Lines()) out.push_back(line.Node->Text());
    return out;
}

std::vector<std::string> ModelLines(Documents::DiagramPage& page) {
    return ContentLines(page.EquationPage().DisplayControl());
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

// The warning of "growth" read by "rate" through no link.
const std::string Undeclared = "     ^^^ Parameter growth is applied but that one is not declared";

// A model text made for a diagram read already shows the issues its models have, as one kept
// from the start does.
TEST_F(ShellTest, AModelTextMadeAfterItsDiagramShowsTheIssuesOfItsModels) {
    form->Diagrams().CreateDiagram();
    Documents::DiagramPage* page = form->Diagrams().DiagramPageAt(0);
    ASSERT_NE(page, nullptr);
    ModelLines(*page);
    auto growth = PlaceAux(*page, "growth");
    auto rate = PlaceAux(*page, "rate");
    dynamic_cast<Names::Variables::VariableModelProvider*>(growth->GetNamedNode())
        ->GetVariableModel()
        ->SetExpression("2");
    auto* model = dynamic_cast<Names::Variables::VariableModelProvider*>(rate->GetNamedNode())->GetVariableModel();
    model->SetExpression("growth + 1");
    const auto kept = ModelLines(*page);
    EXPECT_NE(std::find(kept.begin(), kept.end(), Undeclared), kept.end()) << ::testing::PrintToString(kept);
    // A second text of the same diagram, made now.
    auto other = Documents::MakeModelEquationContent();
    Names::AdapterServer server(static_cast<Names::INameSpace*>(page->Graph().get()));
    other->SetServer(&server);
    server.Activate();
    auto otherLines = [&] { return ContentLines(other->Widget()); };
    EXPECT_EQ(otherLines(), kept);
    // And it drops the issue as the model does.
    model->SetExpression("2");
    const auto now = otherLines();
    EXPECT_EQ(std::find(now.begin(), now.end(), Undeclared), now.end()) << ::testing::PrintToString(now);
    EXPECT_EQ(now, ModelLines(*page));
    server.Deactivate();
    other->SetServer(nullptr);
}

// A diagram's equations text is made when its page first shows, or its content is asked for, not
// while the diagram fills: made late, it reads as the text kept from the start does.
TEST_F(ShellTest, TheEquationsTextMadeWhenShownReadsAsTheTextKeptFromTheStart) {
    using Aux = std::shared_ptr<Diagrams::SFM::Nodes::AuxiliaryNodeEntity>;
    auto fill = [](Documents::DiagramPage& page) {
        std::vector<Aux> kept{PlaceAux(page, "growth"), PlaceAux(page, "rate"), PlaceAux(page, "level")};
        const char* equations[] = {"2 * 3", "growth + 1", "rate * growth"};
        for (std::size_t i = 0; i < kept.size(); ++i)
            dynamic_cast<Names::Variables::VariableModelProvider*>(kept[i]->GetNamedNode())
                ->GetVariableModel()
                ->SetExpression(equations[i]);
        return kept;
    };
    auto controlOf = [](Documents::DiagramPage& page) {
        return page.EquationPage().TabItem()->findChild<Models::ModelControl*>();
    };
    form->Window().resize(1000, 700);
    form->Window().show();
    form->Diagrams().CreateDiagram();
    form->Diagrams().CreateDiagram();
    Documents::DiagramPage* early = form->Diagrams().DiagramPageAt(0);
    Documents::DiagramPage* late = form->Diagrams().DiagramPageAt(1);
    ASSERT_NE(early, nullptr);
    ASSERT_NE(late, nullptr);
    ModelLines(*early);
    const auto keptEarly = fill(*early);
    const auto keptLate = fill(*late);
    Models::ModelControl* control = controlOf(*late);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Navigator().GetAdapterServer(), nullptr);
    EXPECT_NE(controlOf(*early)->Navigator().GetAdapterServer(), nullptr);

    form->Diagrams().TabControl()->setCurrentIndex(1);
    late->NestedTable().TabControl()->setCurrentIndex(1);
    ASSERT_TRUE(late->EquationPage().Displayed());
    ASSERT_NE(control->Navigator().GetAdapterServer(), nullptr);
    auto lines = ModelLines(*late), expected = ModelLines(*early);
    ASSERT_GT(lines.size(), 3u);
    ASSERT_EQ(lines.size(), expected.size()) << ::testing::PrintToString(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), Undeclared), lines.end()) << ::testing::PrintToString(lines);
    EXPECT_NE(lines.front(), expected.front());
    EXPECT_EQ(std::vector(lines.begin() + 1, lines.end()), std::vector(expected.begin() + 1, expected.end()));

    // Both go on alike, and a diagram left and taken again makes its text anew.
    for (const auto& kept : {keptEarly, keptLate})
        dynamic_cast<Names::Variables::VariableModelProvider*>(kept[1]->GetNamedNode())
            ->GetVariableModel()
            ->SetExpression("level - 1");
    lines = ModelLines(*late);
    expected = ModelLines(*early);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "rate = level - 1;"), lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_EQ(std::vector(lines.begin() + 1, lines.end()), std::vector(expected.begin() + 1, expected.end()));
    const auto graph = late->Graph();
    late->SetGraph(nullptr);
    EXPECT_EQ(control->Navigator().GetAdapterServer(), nullptr);
    late->SetGraph(graph);
    EXPECT_EQ(ModelLines(*late), lines);
}

// Deletions, renames and equations changed while a diagram's equations page was never shown, and
// their undo and redo, leave the text made when it first shows as the one kept from the start,
// block for block and in the same order; both go on alike after.
TEST_F(ShellTest, EditsUndoneAndRedoneBeforeTheEquationsPageShowsReadAsTheTextKeptFromTheStart) {
    form->File().OpenMany({});
    Documents::DiagramPage* page = form->Diagrams().DiagramPageAt(0);
    auto& log = form->ActionLog();
    auto erase = [&](const std::shared_ptr<Diagrams::SFM::Nodes::AuxiliaryNodeEntity>& aux) {
        page->Graph()->SelectedNodes().Clear();
        page->Graph()->SelectedNodes().Add(aux);
        page->Graph()->SelectedNodes().Delete();
        QCoreApplication::processEvents();
    };
    auto undo = [&] {
        ASSERT_TRUE(log.CanUndo());
        log.Undo();
        QCoreApplication::processEvents();
    };
    auto redo = [&] {
        ASSERT_TRUE(log.CanRedo());
        log.Redo();
        QCoreApplication::processEvents();
    };
    auto modelOf = [](const std::shared_ptr<Diagrams::SFM::Nodes::AuxiliaryNodeEntity>& aux) {
        return dynamic_cast<Names::Variables::VariableModelProvider*>(aux->GetNamedNode())->GetVariableModel();
    };
    ASSERT_NE(page, nullptr);
    ASSERT_FALSE(page->EquationPage().Displayed());
    auto* control = page->EquationPage().TabItem()->findChild<Models::ModelControl*>();
    ASSERT_NE(control, nullptr);

    // The text kept from the start, beside the page's.
    Names::AdapterServer server(static_cast<Names::INameSpace*>(page->Graph().get()));
    auto kept = Documents::MakeModelEquationContent();
    kept->SetServer(&server);
    server.Activate();
    struct Unserve {
        Names::AdapterServer& server;
        Documents::IEquationContent& content;
        ~Unserve() {
            server.Deactivate();
            content.SetServer(nullptr);
        }
    } unserve{server, *kept};
    auto keptLines = [&] { return ContentLines(kept->Widget()); };

    auto growth = PlaceAux(*page, "growth");
    auto rate = PlaceAux(*page, "rate");
    auto level = PlaceAux(*page, "level");
    modelOf(growth)->SetExpression("2");
    modelOf(rate)->SetExpression("growth + 1");
    modelOf(level)->SetExpression("rate * growth");
    form->ActionLog().Clear();
    // The first variable deleted, put back and deleted again; the last one deleted and put back.
    for (const auto& gone : {growth, growth, level}) {
        erase(gone);
        ASSERT_FALSE(gone->IsAttached());
        undo();
        ASSERT_TRUE(gone->IsAttached());
    }
    redo();
    ASSERT_FALSE(level->IsAttached());
    undo();
    ASSERT_TRUE(level->IsAttached());
    rate->GetNamedNode()->SetName(Names::Name::FromText("speed"));
    modelOf(level)->SetExpression("speed * growth");
    form->Window().resize(1000, 700);
    form->Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form->Window()));
    form->Diagrams().TabControl()->setCurrentIndex(0);
    ASSERT_EQ(control->Navigator().GetAdapterServer(), nullptr);

    page->NestedTable().TabControl()->setCurrentIndex(1);
    ASSERT_TRUE(page->EquationPage().Displayed());
    // Made as the page showed, not when the test reads it.
    ASSERT_NE(control->Navigator().GetAdapterServer(), nullptr);
    auto lines = ModelLines(*page);
    ASSERT_GT(lines.size(), 3u);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "speed = growth + 1;"), lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_EQ(lines, keptLines());

    erase(growth);
    EXPECT_EQ(ModelLines(*page), keptLines());
    undo();
    EXPECT_EQ(ModelLines(*page), lines);
    EXPECT_EQ(keptLines(), lines);
}

// Variables added, deleted and renamed, undone and redone, and another file opened while the chart
// editor never showed: the names its box lists when it first shows are those of a box that listed
// them from the start, and both go on alike after.
TEST_F(ShellTest, TheNamesListedWhenTheChartEditorFirstShowsAreTheNamesKeptFromTheStart) {
    namespace Charts = Diagrams::Charts;
    using Pickers::Testing::TreeLines;
    form->File().OpenMany({});
    auto& log = form->ActionLog();
    auto erase = [&](Documents::DiagramPage& page, const std::shared_ptr<Diagrams::Graphs::Node>& node) {
        page.Graph()->SelectedNodes().Clear();
        page.Graph()->SelectedNodes().Add(node);
        page.Graph()->SelectedNodes().Delete();
        QCoreApplication::processEvents();
    };
    auto undo = [&] {
        ASSERT_TRUE(log.CanUndo());
        log.Undo();
        QCoreApplication::processEvents();
    };
    auto redo = [&] {
        ASSERT_TRUE(log.CanRedo());
        log.Redo();
        QCoreApplication::processEvents();
    };
    auto placeChart = [](Documents::DiagramPage& page) {
        auto chart = std::static_pointer_cast<Charts::GraphNodeEntity>(Charts::GraphNodeFactory::Instance().Create());
        chart->SetLocation({300, 60});
        page.Graph()->Prototypes().Add(chart);
        chart->SetPrototype(false);
        return chart;
    };
    auto rename = [](const std::shared_ptr<Diagrams::SFM::Nodes::AuxiliaryNodeEntity>& aux, const char* name) {
        aux->GetNamedNode()->SetName(Names::Name::FromText(name));
    };
    auto& box = form->PlotTool().Editor().Panel().EditBox();
    // The box's own names tree, beside its list of chosen variables; read without asking the box.
    QTreeWidget* names = nullptr;
    for (QTreeWidget* tree : box.findChildren<QTreeWidget*>())
        if (tree != box.ListBox()->ListTree()) names = tree;
    ASSERT_NE(names, nullptr);

    // The names kept from the start, on the form's server.
    Pickers::ParameterEditBox kept;
    kept.SetAdapterServer(&form->NameServer());
    kept.show();
    ASSERT_GT(kept.NamesTree()->topLevelItemCount(), 0);

    // A file to open later, with names of its own.
    {
        Documents::DiagramPage* page = form->Diagrams().DiagramPageAt(1);
        PlaceAux(*page, "births");
        PlaceAux(*page, "deaths");
        ASSERT_TRUE(form->File().SaveTo(Path("other.quendel"))) << OverlayText().toStdString();
    }
    Documents::DiagramPage* page = form->Diagrams().DiagramPageAt(0);
    auto growth = PlaceAux(*page, "growth");
    auto rate = PlaceAux(*page, "rate");
    auto level = PlaceAux(*page, "level");
    log.Clear();
    for (const auto& gone : {growth, level}) {
        erase(*page, gone);
        undo();
        ASSERT_TRUE(gone->IsAttached());
    }
    redo();
    ASSERT_FALSE(level->IsAttached());
    rename(rate, "speed");
    undo();
    undo();
    ASSERT_TRUE(level->IsAttached());
    EXPECT_EQ(rate->GetNamedNode()->GetName().Text(), "rate");
    redo();
    EXPECT_EQ(names->topLevelItemCount(), 0);
    EXPECT_EQ(TreeLines(kept.NamesTree()),
              (std::vector<std::string>{"Model_1 +", "  Diagram_1 +", "    growth", "    rate", "  Diagram_2 +",
                                        "    births", "    deaths", "  Diagram_3"}));

    form->File().OpenMany({Path("other.quendel")});
    ASSERT_TRUE(OverlayText().isEmpty()) << OverlayText().toStdString();
    page = form->Diagrams().DiagramPageAt(0);
    ASSERT_NE(page, nullptr);
    auto flow = PlaceAux(*page, "flow");
    auto stock = PlaceAux(*page, "stock");
    auto chart = placeChart(*page);
    log.Clear();
    erase(*page, flow);
    rename(stock, "store");
    undo();
    undo();
    redo();
    EXPECT_EQ(names->topLevelItemCount(), 0);
    const std::vector<std::string> before = TreeLines(kept.NamesTree());
    // The diagrams read from the file came whole: the kept tree has them folded.
    EXPECT_EQ(before, (std::vector<std::string>{"Model_1 +", "  Diagram_1 +", "    stock", "  Diagram_2", "    births",
                                                "    deaths", "  Diagram_3"}));

    // Selecting the chart shows its editor: the box lists the names as it shows.
    form->Window().resize(1400, 800);
    form->Window().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form->Window()));
    page->Graph()->SelectedNodes().Clear();
    page->Graph()->SelectedNodes().Add(chart);
    QCoreApplication::processEvents();
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(TreeLines(names), before);

    // While it shows it follows every change as the kept one does.
    erase(*page, stock);
    EXPECT_EQ(TreeLines(names), TreeLines(kept.NamesTree()));
    undo();
    EXPECT_EQ(TreeLines(names), before);
    rename(stock, "depot");
    PlaceAux(*form->Diagrams().DiagramPageAt(2), "extra");
    EXPECT_EQ(TreeLines(names), TreeLines(kept.NamesTree()));
    EXPECT_NE(TreeLines(names), before);
    form->Window().hide();
}

// The equations page scrolls sideways as far as its widest line reaches past the view: measured
// when the page comes into view after the text changed while it was hidden, and again at every
// resize, as the text changes.
TEST_F(ShellTest, TheEquationsPageScrollsAsFarAsItsWidestLine) {
    form->Diagrams().CreateDiagram();
    Documents::DiagramPage* page = form->Diagrams().DiagramPageAt(0);
    ASSERT_NE(page, nullptr);
    auto aux = PlaceAux(*page, "growth");
    auto* model = dynamic_cast<Names::Variables::VariableModelProvider*>(aux->GetNamedNode())->GetVariableModel();
    ASSERT_NE(model, nullptr);
    auto* control = dynamic_cast<Models::ModelControl*>(page->EquationPage().DisplayControl());
    ASSERT_NE(control, nullptr);
    auto reach = [&] {
        const QFontMetrics metrics(control->font());
        int width = 0;
        for (const auto& line : control->Lines())
            width = std::max(width, line.X + Models::ModelControlBase::LineMargin +
                                        metrics.horizontalAdvance(QString::fromStdString(line.Node->Text())));
        return std::max(0, width + Models::ModelControlBase::LineMargin - control->viewport()->width());
    };
    // Sums wider than the window.
    auto sum = [](int terms) {
        std::string text = "1";
        for (int i = 2; i <= terms; ++i) text.append(" + ").append(std::to_string(i));
        return text;
    };
    form->Window().resize(1000, 700);
    form->Window().show();
    model->SetExpression(sum(300));
    ModelLines(*page);
    ASSERT_FALSE(control->isVisible());
    page->NestedTable().TabControl()->setCurrentIndex(1);
    ASSERT_TRUE(control->isVisible());
    const int wide = control->horizontalScrollBar()->maximum();
    EXPECT_GT(wide, 0);
    EXPECT_EQ(wide, reach());
    control->resize(control->width() - 20, control->height());
    EXPECT_GT(control->horizontalScrollBar()->maximum(), wide);
    EXPECT_EQ(control->horizontalScrollBar()->maximum(), reach());
    model->SetExpression(sum(400));
    ModelLines(*page);
    control->resize(control->width() + 20, control->height());
    const int wider = control->horizontalScrollBar()->maximum();
    EXPECT_GT(wider, wide);
    EXPECT_EQ(wider, reach());
    // Laid out again while the diagram was shown instead, it is measured when it shows again.
    page->NestedTable().TabControl()->setCurrentIndex(0);
    auto other = PlaceAux(*page, "decline");
    dynamic_cast<Names::Variables::VariableModelProvider*>(other->GetNamedNode())->GetVariableModel()->SetExpression(sum(500));
    ModelLines(*page);
    page->NestedTable().TabControl()->setCurrentIndex(1);
    EXPECT_GT(control->horizontalScrollBar()->maximum(), wider);
    EXPECT_EQ(control->horizontalScrollBar()->maximum(), reach());
    form->Window().hide();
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

}  // namespace
}  // namespace Tarnwell::UI::Projects
