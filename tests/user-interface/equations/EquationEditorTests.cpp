/*
 * Runs the equation editor in the test host against fake variable models. A selection loads a
 * model into the panels, typing marks the editor as modified and takes the host's isolation, and
 * Apply, OK or Cancel ends the edit. The models write to the project's log, so the tests can check
 * which steps an edit leaves and whether undo and redo reach the editor as well as the model. The
 * last two tests cover the helpers for typing: the pad, the function list and the parameter list.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>

#include "equations/EditorHost.h"
#include "equations/EditorTexts.h"
#include "support/Russian.h"
#include "user-interface/equations/DescriptionPanel.h"
#include "user-interface/equations/DiscriminantPanel.h"
#include "user-interface/equations/EquationPanel.h"
#include "user-interface/equations/NumericalPad.h"

namespace Tarnwell::UI::Testing {
namespace {

using Equations::EquationEditor;

// The label depends on the kind of variable: a stock shows its initial value, while an auxiliary
// or a rate shows a plain left-hand side.
TEST(EquationEditorTest, ASelectionShowsItsLeftHandSideAndNothingSelectedShowsTheStubs) {
    EditorHost h;
    auto& e = h.Editor();
    EXPECT_EQ(e.Tabs().tabText(0).toStdString(), "Equation");
    EXPECT_EQ(e.Tabs().tabText(1).toStdString(), "Description");
    EXPECT_FALSE(e.ShowsPage(0));
    EXPECT_EQ(e.EquationStub().Label().text().toStdString(), "None variable is selected");
    EXPECT_FALSE(e.EquationStub().isEnabled());

    auto& aux = h.Make<FakeVariableModel>("growth");
    aux.Load("0.25*x");
    h.Select(&aux);
    EXPECT_TRUE(e.ShowsPage(0) && e.ShowsPage(1));
    EXPECT_EQ(Label(e), "growth = ...");
    EXPECT_EQ(Text(e), "0.25*x");
    EXPECT_EQ(e.Title().toStdString(), "growth");
    EXPECT_EQ(e.DescriptionPage().DescriptionLabel().text().toStdString(), "Auxiliary growth:");
    EXPECT_EQ(e.EquationPage().Discriminant().GeneralLabel().text().toStdString(), "The Auxiliary Variable");
    EXPECT_FALSE(e.Modified());

    auto& stock = h.Make<FakeStock>("level");
    h.Select(&stock);
    EXPECT_EQ(Label(e), "init (level) = init (...)");
    EXPECT_EQ(e.DescriptionPage().DescriptionLabel().text().toStdString(), "Integral level:");
    EXPECT_EQ(Text(e), "");  // a missing equation

    auto& rate = h.Make<FakeRate>("outflow");
    // The alias replaces the name in the equation label only. The title and the description go on
    // using the variable's name, as the renaming below shows.
    rate.alias = "transit_time";
    h.Select(&rate);
    EXPECT_EQ(Label(e), "transit_time = ...");

    // Renaming follows without a new selection.
    rate.Variable().Rename("drain");
    EXPECT_EQ(e.Title().toStdString(), "drain");
    EXPECT_EQ(e.DescriptionPage().DescriptionLabel().text().toStdString(), "Rate drain:");

    h.Select(nullptr);
    EXPECT_FALSE(e.ShowsPage(0));
    EXPECT_FALSE(e.EquationStub().isEnabled());
    EXPECT_EQ(e.Title().toStdString(), "");
}

// Three controls are changed before one click on Apply, and a single undo must take all three
// changes back.
TEST(EquationEditorTest, ApplyWritesEquationDirectionAndDescriptionAsOneUndoStep) {
    EditorHost h;
    auto& e = h.Editor();
    auto& log = h.project.log;
    auto& rate = h.Make<FakeRate>("outflow");
    rate.Load("1");
    h.Select(&rate);
    auto& d = e.EquationPage().Discriminant();
    EXPECT_EQ(d.DirectionLabel().text().toStdString(), "Flow Direction: ");
    EXPECT_TRUE(d.InRow(&d.DirectionSelector()));
    EXPECT_EQ(d.DirectionSelector().currentText().toStdString(), "uniflow");
    EXPECT_FALSE(e.ApplyButton().isEnabled());

    Type(e, QStringLiteral("+2"));
    EXPECT_TRUE(e.Modified());
    EXPECT_TRUE(e.ApplyButton().isEnabled());
    EXPECT_EQ(h.host.Isolation().Isolator(), &e);
    // While the editor holds the isolation the document tabs are disabled, so the user cannot
    // select another variable in the middle of an edit.
    EXPECT_FALSE(h.host.Table().TabControl()->isEnabled());
    d.DirectionSelector().setCurrentIndex(1);
    e.DescriptionPage().DescriptionBox().setPlainText(QStringLiteral("what leaves"));

    // Taken just before the click, so that the loop below looks only at entries that Apply added.
    const int before = log.Count();
    QTest::mouseClick(&e.ApplyButton(), Qt::LeftButton);
    EXPECT_FALSE(e.Modified());
    EXPECT_EQ(h.host.Isolation().Isolator(), nullptr);
    EXPECT_EQ(rate.Expression(), "1+2");
    EXPECT_TRUE(rate.flow.bidirectional);
    EXPECT_EQ(rate.Description(), "what leaves");
    ASSERT_GT(log.Count(), before);
    bool named = false;
    for (int i = before; i < log.Count(); ++i) named |= log.At(i)->ToString() == "Start for Changing the equation...";
    EXPECT_TRUE(named);

    log.Undo();
    EXPECT_EQ(rate.Expression(), "1");
    EXPECT_FALSE(rate.flow.bidirectional);
    // The description was unset before the edit, and undo restores that state rather than an empty
    // string.
    EXPECT_EQ(rate.Description(), std::nullopt);
    EXPECT_EQ(Text(e), "1");
    EXPECT_EQ(d.DirectionSelector().currentText().toStdString(), "uniflow");
    EXPECT_FALSE(e.Modified());
    // One undo empties the log, which proves that the equation, direction and description shared
    // one step.
    EXPECT_FALSE(log.CanUndo());
    log.Redo();
    EXPECT_EQ(rate.Expression(), "1+2");
    EXPECT_TRUE(rate.flow.bidirectional);
    EXPECT_FALSE(e.Modified());
    EXPECT_EQ(h.host.Isolation().Isolator(), nullptr);
}

TEST(EquationEditorTest, NothingOrARestoredTextLeavesNoStep) {
    EditorHost h;
    auto& e = h.Editor();
    auto& log = h.project.log;
    auto& aux = h.Make<FakeVariableModel>("a");
    aux.Load("x");
    h.Select(&aux);
    // OK raises its command even when nothing was edited, but it neither logs a step nor sets the
    // expression.
    int oks = 0;
    e.OKCommand() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++oks; });
    QTest::mouseClick(&e.OKButton(), Qt::LeftButton);
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(aux.expressionSets, 0);

    Type(e, QStringLiteral("y"));
    QTest::keyClick(&e.EquationPage().EquationBox(), Qt::Key_Backspace);
    EXPECT_EQ(Text(e), "x");
    EXPECT_TRUE(e.Modified());  // restored by hand: still an edit until applied
    QTest::mouseClick(&e.ApplyButton(), Qt::LeftButton);
    EXPECT_FALSE(e.Modified());
    // The text equals the stored one again, so Apply clears the modified flag and leaves nothing
    // to undo.
    EXPECT_FALSE(log.CanUndo());
}

TEST(EquationEditorTest, CancelDropsTheEditAndReturnsToTheEquationTab) {
    EditorHost h;
    auto& e = h.Editor();
    auto& aux = h.Make<FakeVariableModel>("a");
    aux.Load("x");
    h.Select(&aux);
    Type(e, QStringLiteral("*2"));
    // Cancel is clicked from the description tab, so the check for tab 0 below shows that the
    // editor really switches back.
    e.Tabs().setCurrentIndex(1);
    QTest::mouseClick(&e.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(Text(e), "x");
    EXPECT_FALSE(e.Modified());
    EXPECT_EQ(e.Tabs().currentIndex(), 0);
    EXPECT_EQ(aux.expressionSets, 0);
    EXPECT_TRUE(h.host.Table().TabControl()->isEnabled());
}

TEST(EquationEditorTest, AnOverlayDuringAnEditHandsTheIsolationBack) {
    EditorHost h;
    auto& e = h.Editor();
    auto& aux = h.Make<FakeVariableModel>("a");
    h.Select(&aux);
    Type(e, QStringLiteral("1"));
    ASSERT_EQ(h.host.Isolation().Isolator(), &e);
    // The popup takes the isolation over from the editor, which is disabled meanwhile but keeps
    // its text and its modified flag.
    h.host.Popup([](Utils::OverlayPopup& p) { p.SetChild(new QLabel(QStringLiteral("Overlay"))); });
    EXPECT_EQ(h.host.Isolation().Isolator(), &h.host.Overlay());
    EXPECT_FALSE(e.isEnabled());
    h.host.Overlay().SetOpen(false);
    QApplication::processEvents();
    EXPECT_EQ(h.host.Isolation().Isolator(), &e);
    EXPECT_TRUE(e.isEnabled());
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(Text(e), "1");
    EXPECT_FALSE(h.host.Table().TabControl()->isEnabled());
}

TEST(EquationEditorTest, InsertionsAndBackspaceWorkOnTheCaretAndOnBackwardSelections) {
    EditorHost h;
    auto& e = h.Editor();
    auto& aux = h.Make<FakeVariableModel>("a");
    aux.Load("abcd");
    h.Select(&aux);
    e.Activate();
    auto& box = e.EquationPage().EquationBox();
    // Activate puts the caret behind the last character, which is position 4 in "abcd".
    EXPECT_EQ(box.textCursor().position(), 4);
    QTextCursor c = box.textCursor();
    // The anchor is at 3 and the caret at 1, so the position lies before the anchor. Deleting must
    // go by the ends of the selection: "bc" goes and "ad" stays.
    c.setPosition(3);
    c.setPosition(1, QTextCursor::KeepAnchor);  // "bc" right to left
    box.setTextCursor(c);
    QTest::mouseClick(e.EquationPage().Pad().Button(QStringLiteral("\u00ab")), Qt::LeftButton);
    EXPECT_EQ(Text(e), "ad");
    // The text has changed, so the cursor is read afresh. At position 0 nothing stands before the
    // caret, and the pad's backspace key must leave "ad" alone.
    c = box.textCursor();
    c.setPosition(0);
    box.setTextCursor(c);
    QTest::mouseClick(e.EquationPage().Pad().Button(QStringLiteral("\u00ab")), Qt::LeftButton);
    EXPECT_EQ(Text(e), "ad");
    // With the caret behind "a" the key removes that one letter and leaves the caret at 0, where
    // the function is inserted next.
    c.setPosition(1);
    box.setTextCursor(c);
    QTest::mouseClick(e.EquationPage().Pad().Button(QStringLiteral("\u00ab")), Qt::LeftButton);
    EXPECT_EQ(Text(e), "d");

    auto& list = e.EquationPage().Assistant().Panel();
    // The row number used next depends on the order of this list, so adding or removing a function
    // may shift it.
    EXPECT_EQ(list.List().count(), 170);
    list.List().setCurrentRow(81);  // sqrt(x)
    QTest::keyClick(&list.List(), Qt::Key_Return);
    EXPECT_EQ(Text(e), "sqrt()d");
    // The argument name is left out on insertion. "sqrt()" put in at 0 fills positions 0 to 6, and
    // the caret goes to 5, between the parentheses.
    EXPECT_EQ(box.textCursor().position(), 5);
}

TEST(EquationEditorTest, ParametersFollowTheirSortedOrder) {
    EditorHost h;
    auto& e = h.Editor();
    auto& aux = h.Make<FakeVariableModel>("a");
    aux.parameters.Add("beta");
    aux.parameters.Add("alpha");
    h.Select(&aux);
    auto& list = e.EquationPage().Arguments().Panel().List();
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text().toStdString(), "alpha");
    aux.parameters.Add("gamma");
    // The index counts in sorted order, not in order of adding. The names stand as alpha, beta,
    // gamma, so index 0 is alpha, and renaming it to zeta gives beta, gamma, zeta. The list
    // follows at once, without running events.
    aux.parameters.Rename(0, "zeta");
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text().toStdString(), "beta");
    EXPECT_EQ(list.item(2)->text().toStdString(), "zeta");
    list.setCurrentRow(2);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(Text(e), "zeta");
}

}  // namespace
}  // namespace Tarnwell::UI::Testing
