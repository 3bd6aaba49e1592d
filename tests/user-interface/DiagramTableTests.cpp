/*
 * Checks that a diagram table keeps its tabs in step with the project's graphs through creating,
 * renaming, moving, hiding and deleting, and that its menu and nested tabs follow the selection.
 * The tests start from Fixtures given a list of diagram names, act through the table, the menu or
 * the undo log, and read back tab texts and indexes. Questions and prompts are overlays inside the
 * form, so a test answers them by clicking their buttons and goes on in the same function.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "support/DiagramTableFixture.h"
#include "support/Russian.h"

namespace Tarnwell::UI::Testing {
namespace {

using Documents::DiagramPage;
using Documents::DiagramTable;
using Documents::DesignToolBar;
using DiagramTables::Fixture;
using DiagramTables::Titles;

TEST(DiagramTableTest, TitlesFollowTheGraphList) {
    Fixture f{"Diagram 1", "Stocks_and flows"};
    // The title shows an underscore as a blank: "Stocks_and flows" becomes "Stocks and flows".
    EXPECT_EQ(Titles(f.table()), (QStringList{"Diagram 1", "Stocks and flows"}));
    EXPECT_EQ(f.table().TabControl()->tabBar()->font().pixelSize(), 13);
    // The same graph is held through hiding, renaming and moving, so the last check can tell that
    // the page moved with its graph.
    auto g = f.project.graphs.Graphs()[1];
    g->SetPresentable(false);
    EXPECT_EQ(f.table().TabControl()->tabText(1), "Stocks and flows [Hidden]");
    {
        Russian ru;
        // The title is asked for directly while ru is alive; the text of the tab itself is not
        // checked here.
        EXPECT_EQ(DiagramTable::GetDiagramTitle(*g), QString::fromUtf8("Stocks and flows [Скрыта]"));
    }
    g->SetPresentable(true);
    g->SetName(Names::Name::FromText("Flows"));
    // Takes the second graph to the front, so "Diagram 1", "Flows" becomes "Flows", "Diagram 1".
    f.project.graphs.Move(1, 0);
    EXPECT_EQ(Titles(f.table()), (QStringList{"Flows", "Diagram 1"}));
    EXPECT_EQ(f.page(0).Graph(), g);
}

TEST(DiagramTableTest, NewDiagramsTakeTheNextFreeNumber) {
    struct Case {
        std::initializer_list<const char*> present;
        const char* next;
    };
    // The lowest free number is not what is wanted: 1 and 3 give 4, not 2, and a lone "Model"
    // gives 2 although 1 is free. Each answer is the first free number above the count of diagrams
    // present: two diagrams start at 3, which is taken, so 4 follows.
    const Case cases[] = {{{"Diagram 1", "Diagram 3"}, "Diagram 4"},
                          {{"Diagram 2"}, "Diagram 3"},
                          {{}, "Diagram 1"},
                          {{"Model"}, "Diagram 2"}};
    for (const Case& c : cases) {
        Fixture f(c.present);
        f.table().CreateDiagram();
        // The new tab comes last, so its index equals the count before it was made. With two
        // diagrams present, last is 2, and the count must be 2 again after the undo.
        int last = f.table().Count() - 1;
        EXPECT_EQ(f.table().SelectedIndex(), last);
        EXPECT_EQ(f.table().TabControl()->tabText(last), c.next);
        // A new diagram is one undoable step.
        EXPECT_TRUE(f.project.log.CanUndo());
        f.project.log.Undo();
        EXPECT_EQ(f.table().Count(), last);
    }
}

TEST(DiagramTableTest, TheMenuOffersTheCommandsOfTheSelectedTab) {
    Fixture f{"A", "B", "C"};
    QMenu& menu = *f.host->Menu().Menu();
    QStringList items;
    for (QAction* a : menu.actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(items, (QStringList{"Add New Diagram", "-", "Rename Diagram...", "Delete Diagram...", "-",
                                  "Move to Left", "Move to Right"}));
    auto& m = f.host->Menu();
    struct Case {
        int index;
        bool left, right;
    };
    // First, middle and last tab in turn. The loop ends on index 2, which leaves C selected for
    // the moves below.
    for (Case c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
        f.table().TabControl()->setCurrentIndex(c.index);
        EXPECT_EQ(m.MoveToLeftItem()->isEnabled(), c.left) << c.index;
        EXPECT_EQ(m.MoveToRightItem()->isEnabled(), c.right) << c.index;
    }
    m.MoveToLeftItem()->trigger();
    EXPECT_EQ(Titles(f.table()), (QStringList{"A", "C", "B"}));
    // The selection goes with the moved tab from 2 to 1, so the next command moves C back and not
    // its neighbour.
    EXPECT_EQ(f.table().SelectedIndex(), 1);
    m.MoveToRightItem()->trigger();
    EXPECT_EQ(Titles(f.table()), (QStringList{"A", "B", "C"}));
    m.NewDiagramItem()->trigger();
    EXPECT_EQ(f.table().Count(), 4);
    // The menu belongs to the tab strip, not to the diagram below it.
    QTabWidget* tabs = f.table().TabControl();
    // The position is in the coordinates of the tab widget, whose centre falls on the page. The
    // centre of the tab bar's geometry, used next, falls on the strip, so the same signal must
    // open the menu only then.
    emit tabs->customContextMenuRequested(tabs->rect().center());
    EXPECT_FALSE(menu.isVisible());
    emit tabs->customContextMenuRequested(tabs->tabBar()->geometry().center());
    EXPECT_TRUE(menu.isVisible());
    menu.hide();
    // Without tabs neither move is offered and deleting asks nothing.
    Fixture none{};
    EXPECT_FALSE(none.host->Menu().MoveToLeftItem()->isEnabled());
    EXPECT_FALSE(none.host->Menu().MoveToRightItem()->isEnabled());
    none.host->Menu().DeleteItem()->trigger();
    EXPECT_FALSE(none.host->Overlay().IsOpen());
}

TEST(DiagramTableTest, DeletingAsksAndIsOneUndoableStepThatRestoresTheView) {
    Fixture f{"A", "B"};
    f.table().TabControl()->setCurrentIndex(1);
    // B is deleted while selected and showing its second nested tab; this is the view that undo
    // has to bring back.
    f.page(1).NestedTable().TabControl()->setCurrentIndex(1);
    f.table().DeleteSelectedTab();
    auto* question = f.Overlay<Utils::YesNoControl>();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(f.host->Overlay().IsOpen());
    EXPECT_EQ(question->findChild<QLabel*>()->text(), "Are you sure you want to delete the current diagram?");
    // The rest of the form is isolated while the question is open.
    EXPECT_FALSE(f.table().TabControl()->isEnabled());
    EXPECT_FALSE(f.host->MenuBar().isEnabled());
    // Escape must not count as an answer: the question stays open until one of its buttons is
    // clicked.
    QTest::keyClick(question->YesButton(), Qt::Key_Escape);
    EXPECT_TRUE(f.host->Overlay().IsOpen());
    QTest::mouseClick(question->NoButton(), Qt::LeftButton);
    EXPECT_FALSE(f.host->Overlay().IsOpen());
    EXPECT_TRUE(f.table().TabControl()->isEnabled());
    EXPECT_EQ(f.table().Count(), 2);

    // B goes first and A second, as two separate steps, so the first undo below brings back A
    // alone and the second adds B.
    f.table().DeleteSelectedTab();
    QTest::mouseClick(f.Overlay<Utils::YesNoControl>()->YesButton(), Qt::LeftButton);
    EXPECT_EQ(Titles(f.table()), (QStringList{"A"}));
    EXPECT_TRUE(f.host->MenuBar().isEnabled());
    f.table().TabControl()->setCurrentIndex(0);
    f.table().DeleteSelectedTab();
    QTest::mouseClick(f.Overlay<Utils::YesNoControl>()->YesButton(), Qt::LeftButton);
    EXPECT_EQ(f.table().Count(), 0);
    // Undo brings each tab back where it was, with its nested tab and an editor of its own.
    f.project.log.Undo();
    EXPECT_EQ(Titles(f.table()), (QStringList{"A"}));
    f.project.log.Undo();
    EXPECT_EQ(Titles(f.table()), (QStringList{"A", "B"}));
    EXPECT_EQ(f.table().SelectedIndex(), 1);
    EXPECT_EQ(f.page(1).NestedTable().SelectedIndex(), 1);
    EXPECT_NE(f.page(1).DesignPage().Editor(), nullptr);
    // The restored editor must show the graph of the restored page, not merely exist.
    EXPECT_EQ(f.page(1).DesignPage().Editor()->Diagram().Graph(), f.page(1).Graph());
    // Redo repeats the step undone last, the deletion of B, and leaves A.
    f.project.log.Redo();
    EXPECT_EQ(f.table().Count(), 1);
}

TEST(DiagramTableTest, RenamingPromptsAndKeepsTheNameOnAnEmptyAnswer) {
    Fixture f{"Diagram 1", "Other"};
    f.host->Window().activateWindow();
    struct Case {
        const char* answer;
        const char* title;
    };
    // The cases share one Fixture, so each title builds on the row before. "Stocks_2" is taken and
    // shown as "Stocks 2"; an empty answer, blanks and the name of the other diagram leave it
    // alone. The last row answers with the diagram's own name, which must leave it unchanged too.
    const Case cases[] = {{"Stocks_2", "Stocks 2"}, {"", "Stocks 2"}, {"   ", "Stocks 2"}, {"Other", "Stocks 2"},
                          {"Stocks_2", "Stocks 2"}};
    for (const Case& c : cases) {
        f.host->Menu().RenameItem()->trigger();
        auto* prompt = f.Overlay<Utils::TextPromptControl>();
        ASSERT_NE(prompt, nullptr);
        // The old name is offered fully selected and with the focus in the box, so typing replaces
        // it.
        EXPECT_EQ(prompt->AnswerBox()->selectedText(), prompt->AnswerBox()->text());
        EXPECT_EQ(f.host->Window().focusWidget(), prompt->AnswerBox());
        // Return in the box does not accept the answer; the prompt waits for its OK button.
        QTest::keyClick(prompt->AnswerBox(), Qt::Key_Return);
        EXPECT_TRUE(f.host->Overlay().IsOpen());
        prompt->AnswerBox()->setText(c.answer);
        QTest::mouseClick(prompt->OKButton(), Qt::LeftButton);
        // The prompt closes even when the name is refused, without asking again.
        EXPECT_FALSE(f.host->Overlay().IsOpen());
        EXPECT_EQ(f.table().TabControl()->tabText(0), c.title) << c.answer;
        EXPECT_FALSE(f.page(0).Graph()->GetName().Code().empty());
    }
    // Cancel changes nothing.
    f.host->Menu().RenameItem()->trigger();
    f.Overlay<Utils::TextPromptControl>()->AnswerBox()->setText("Gone");
    QTest::mouseClick(f.Overlay<Utils::TextPromptControl>()->CancelButton(), Qt::LeftButton);
    EXPECT_EQ(f.table().TabControl()->tabText(0), "Stocks 2");
}

TEST(DiagramTableTest, TheNestedTabChosenInOneDiagramIsShownInTheNext) {
    Fixture f{"A", "B", "C"};
    EXPECT_EQ(f.page(0).NestedTable().TabControl()->tabPosition(), QTabWidget::South);
    EXPECT_EQ(f.page(0).NestedTable().TabControl()->tabText(0), "Diagram");
    EXPECT_EQ(f.page(0).NestedTable().TabControl()->tabText(1), "Equations");
    f.page(0).NestedTable().TabControl()->setCurrentIndex(1);
    EXPECT_EQ(f.table().NestedSelectedIndex(), 1);
    // Only the first page was switched to equations; the third has to take that choice over when
    // its diagram is selected.
    f.table().TabControl()->setCurrentIndex(2);
    EXPECT_EQ(f.page(2).NestedTable().SelectedIndex(), 1);
    EXPECT_TRUE(f.page(2).EquationPage().Displayed());
    EXPECT_EQ(f.table().ExportName(), "All Equations");
    EXPECT_EQ(f.table().PrintName(), "Equations");
    // The table answers for the page on show, so scaling is refused for equations and offered
    // again once a diagram shows.
    EXPECT_FALSE(f.table().CanScale());
    EXPECT_FALSE(f.table().CanSelectAll());
    // The second page has not been selected so far. Opening it on the diagram shows that it
    // follows the latest choice and not the earlier one.
    f.page(2).NestedTable().TabControl()->setCurrentIndex(0);
    f.table().TabControl()->setCurrentIndex(1);
    EXPECT_EQ(f.page(1).NestedTable().SelectedIndex(), 0);
    EXPECT_EQ(f.table().ExportName(), "Diagram");
    EXPECT_TRUE(f.table().CanScale());
}

}  // namespace
}  // namespace Tarnwell::UI::Testing
