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
#include "support/Russian.h"
#include "user-interface/equations/DescriptionPanel.h"
#include "user-interface/equations/DiscriminantPanel.h"
#include "user-interface/equations/EquationPanel.h"
#include "user-interface/equations/NumericalPad.h"

namespace Tarnwell::UI::Testing {
namespace {

using Equations::EquationEditor;

std::string Label(const EquationEditor& e) { return e.EquationPage().EquationLabel().text().toStdString(); }
std::string Text(const EquationEditor& e) { return e.EquationPage().EquationBox().toPlainText().toStdString(); }

void Type(EquationEditor& e, const QString& text) {
    auto& box = e.EquationPage().EquationBox();
    box.setFocus();
    box.moveCursor(QTextCursor::End);
    QTest::keyClicks(&box, text);
}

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
    EXPECT_FALSE(h.host.Table().TabControl()->isEnabled());
    d.DirectionSelector().setCurrentIndex(1);
    e.DescriptionPage().DescriptionBox().setPlainText(QStringLiteral("what leaves"));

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
    EXPECT_EQ(rate.Description(), std::nullopt);
    EXPECT_EQ(Text(e), "1");
    EXPECT_EQ(d.DirectionSelector().currentText().toStdString(), "uniflow");
    EXPECT_FALSE(e.Modified());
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
    EXPECT_FALSE(log.CanUndo());
}

TEST(EquationEditorTest, CancelDropsTheEditAndReturnsToTheEquationTab) {
    EditorHost h;
    auto& e = h.Editor();
    auto& aux = h.Make<FakeVariableModel>("a");
    aux.Load("x");
    h.Select(&aux);
    Type(e, QStringLiteral("*2"));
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
    EXPECT_EQ(box.textCursor().position(), 4);
    QTextCursor c = box.textCursor();
    c.setPosition(3);
    c.setPosition(1, QTextCursor::KeepAnchor);  // "bc" right to left
    box.setTextCursor(c);
    QTest::mouseClick(e.EquationPage().Pad().Button(QStringLiteral("\u00ab")), Qt::LeftButton);
    EXPECT_EQ(Text(e), "ad");
    c = box.textCursor();
    c.setPosition(0);
    box.setTextCursor(c);
    QTest::mouseClick(e.EquationPage().Pad().Button(QStringLiteral("\u00ab")), Qt::LeftButton);
    EXPECT_EQ(Text(e), "ad");
    c.setPosition(1);
    box.setTextCursor(c);
    QTest::mouseClick(e.EquationPage().Pad().Button(QStringLiteral("\u00ab")), Qt::LeftButton);
    EXPECT_EQ(Text(e), "d");

    auto& list = e.EquationPage().Assistant().Panel();
    EXPECT_EQ(list.List().count(), 170);
    list.List().setCurrentRow(81);  // sqrt(x)
    QTest::keyClick(&list.List(), Qt::Key_Return);
    EXPECT_EQ(Text(e), "sqrt()d");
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
    aux.parameters.Rename(0, "zeta");
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.item(0)->text().toStdString(), "beta");
    EXPECT_EQ(list.item(2)->text().toStdString(), "zeta");
    list.setCurrentRow(2);
    QTest::keyClick(&list, Qt::Key_Return);
    EXPECT_EQ(Text(e), "zeta");
}

TEST(DiscriminantPanelTest, StockTypesRatesAndSpecialities) {
    EditorHost h;
    auto& e = h.Editor();
    auto& d = e.EquationPage().Discriminant();
    auto& queue = h.Make<FakeStock>("waiting", 2);
    h.Select(&queue);
    EXPECT_EQ(d.Mode(), 2);
    EXPECT_EQ(d.StockLabel().text().toStdString(), "Stock Type: ");
    EXPECT_FALSE(d.StockSelector().isEnabled());
    EXPECT_EQ(d.StockSelector().currentIndex(), -1);
    EXPECT_EQ(d.StockSelector().placeholderText().toStdString(), "queue");
    EXPECT_FALSE(d.InRow(&d.GeneralLabel()));

    auto& rate = h.Make<FakeRate>("drain");
    h.Select(&rate);
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_FALSE(d.InRow(&d.StockSelector()));
    EXPECT_FALSE(d.SpecialitySelector().isEnabled());
    rate.flow.Specialize(2);
    EXPECT_EQ(Label(e), "capacity = ...");
    EXPECT_EQ(d.SpecialitySelector().currentText().toStdString(), "overflow");
    EXPECT_FALSE(e.Modified());

    auto& bare = h.Make<FakeRate>("bare");
    bare.hasFlow = false;
    h.Select(&bare);
    EXPECT_EQ(d.Mode(), 1);
    for (QWidget* w : {static_cast<QWidget*>(&d.DirectionLabel()), static_cast<QWidget*>(&d.DirectionSelector()),
                       static_cast<QWidget*>(&d.GeneralLabel()), static_cast<QWidget*>(&d.StockSelector())})
        EXPECT_FALSE(w->isVisibleTo(&d));

    auto& aux = h.Make<FakeVariableModel>("x");
    h.Select(&aux);
    EXPECT_EQ(d.Mode(), 0);
    EXPECT_TRUE(d.GeneralLabel().isVisibleTo(&d));
    EXPECT_FALSE(d.DirectionSelector().isVisibleTo(&d));
    EXPECT_FALSE(d.InRow(&d.DirectionSelector()));
    EXPECT_TRUE(d.InRow(&d.GeneralLabel()));
    EXPECT_EQ(Label(e), "x = ...");
    QTest::mouseClick(&e.ApplyButton(), Qt::LeftButton);
    EXPECT_EQ(queue.stockTypeSets, 0);
}

TEST(EquationEditorTest, ActivateSkipsALookupTableAndHidingKeepsAPendingEdit) {
    EditorHost h;
    auto& e = h.Editor();
    auto& aux = h.Make<FakeVariableModel>("a");
    aux.table = std::shared_ptr<const Data::Table>(reinterpret_cast<const Data::Table*>(&aux), [](const Data::Table*) {});
    h.Select(&aux);
    e.Tabs().setCurrentIndex(1);
    e.Activate();
    EXPECT_EQ(e.Tabs().currentIndex(), 1);
    aux.table.reset();
    e.Activate();
    EXPECT_EQ(e.Tabs().currentIndex(), 0);
    Type(e, QStringLiteral("5"));
    h.tool->hide();
    EXPECT_TRUE(e.Monitor().IsMonitoring());
    EXPECT_EQ(e.Monitor().GetVariableModel(), &aux);
    h.tool->show();
    EXPECT_EQ(Text(e), "5");
}

TEST(EquationEditorTest, RussianTexts) {
    Russian ui;
    QTranslator equations;
    ASSERT_TRUE(equations.load(QStringLiteral(":/i18n/equations_ru.qm")));
    QCoreApplication::installTranslator(&equations);
    {
        EditorHost h;
        auto& e = h.Editor();
        EXPECT_EQ(e.Tabs().tabText(0).toStdString(), "Уравнение");
        EXPECT_EQ(e.Tabs().tabText(1).toStdString(), "Описание");
        EXPECT_EQ(e.CancelButton().text().toStdString(), "Отмена");
        EXPECT_EQ(e.ApplyButton().text().toStdString(), "Применить");
        EXPECT_EQ(e.EquationStub().Label().text().toStdString(), "Не выбрана ни одна из переменных");
        EXPECT_EQ(e.EquationPage().Discriminant().GeneralLabel().text().toStdString(), "Дополнительная переменная");
        EXPECT_EQ(e.EquationPage().Discriminant().StockLabel().text().toStdString(), "Тип накопителя: ");
    }
    QCoreApplication::removeTranslator(&equations);
}

}  // namespace
}  // namespace Tarnwell::UI::Testing

namespace Tarnwell::UI::Testing {
namespace {

struct CountingEditor final : Designer::IProjectEditor {
    int counter = 0;
    void SuspendModification() override { ++counter; }
    void ResumeModification() override { --counter; }
    const Events::Lifetime& EditorLifetime() const override { return life; }
    Events::Lifetime life;
};

TEST(ProjectEditorActionsTest, TheBracketCountsAroundUndoAndRedoAndAbsorbsItsOwnResuming) {
    CountingEditor a, b;
    Designer::ProjectEditorSuspending suspending(a);
    Designer::ProjectEditorResuming resuming(a), other(b);
    EXPECT_EQ(suspending.ToString(), "Suspend the project editor modification");
    EXPECT_EQ(resuming.ToString(), "Resume the project editor modification");
    EXPECT_FALSE(suspending.CanInclude(other));
    EXPECT_TRUE(suspending.CanInclude(resuming));
    // Undo runs the step backwards: resuming first, suspending last.
    resuming.Undo();
    EXPECT_EQ(a.counter, 1);
    suspending.Undo();
    EXPECT_EQ(a.counter, 0);
    suspending.Redo();
    EXPECT_EQ(a.counter, 1);
    resuming.Redo();
    EXPECT_EQ(a.counter, 0);
    suspending.Include(resuming);
    EXPECT_TRUE(suspending.IsEmpty());
    suspending.Undo();
    EXPECT_EQ(a.counter, 0);
    // An action that outlives its editor does nothing.
    auto gone = std::make_unique<CountingEditor>();
    Designer::ProjectEditorResuming late(*gone);
    gone.reset();
    late.Undo();
    late.Redo();
}

TEST(EquationEditorTest, AnEditWhileAnotherControlIsolatesIsKeptAndTakesTheIsolationLater) {
    EditorHost h;
    auto& e = h.Editor();
    auto& aux = h.Make<FakeVariableModel>("a");
    h.Select(&aux);
    h.host.Isolation().SetIsolator(&h.host.MenuBar());
    e.EquationPage().EquationBox().setPlainText(QStringLiteral("7"));
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(h.host.Isolation().Isolator(), &h.host.MenuBar());
    h.host.Isolation().SetIsolator(nullptr);
    e.ReclaimIsolation();
    EXPECT_EQ(h.host.Isolation().Isolator(), &e);
}

}  // namespace
}  // namespace Tarnwell::UI::Testing

#include "equations/VariableBox.h"
#include "user-interface/DiagramPage.h"

namespace Tarnwell::UI::Testing {
namespace {

TEST(EquationEditorTest, SelectingANodeThatProvidesAModelOpensItsEquation) {
    EditorHost h;
    auto& aux = h.Make<FakeVariableModel>("growth");
    aux.Load("0.1");
    auto g = h.project.AddDiagram("Diagram 1");
    std::shared_ptr<VariableBox> box;
    {
        Actions::LoggingSuspension quiet(static_cast<Actions::IActionLogger&>(*g));
        box = AddVariableBox(*g, aux, "b", "growth", 40, 40);
    }
    QTabWidget* tabs = h.host.Table().TabControl();
    ASSERT_EQ(tabs->count(), 2);
    ASSERT_NE(h.host.Table().GetDiagramTab(*g), nullptr);
    tabs->setCurrentIndex(tabs->indexOf(h.host.Table().GetDiagramTab(*g)->TabItem()));
    QApplication::processEvents();
    g->SelectedNodes().Add(box);
    QApplication::processEvents();
    EXPECT_EQ(h.Editor().Monitor().GetVariableModel(), &aux);
    EXPECT_EQ(Label(h.Editor()), "growth = ...");
    EXPECT_EQ(Text(h.Editor()), "0.1");
    g->SelectedNodes().Clear();
    QApplication::processEvents();
    EXPECT_EQ(h.Editor().Monitor().GetVariableModel(), nullptr);
}

}  // namespace
}  // namespace Tarnwell::UI::Testing

namespace Tarnwell::UI::Testing {
namespace {

TEST(EquationEditorTest, ADeletedElementLivesUntilTheEditorHasLetGoOfIt) {
    EditorHost h;
    auto model = std::make_shared<FakeVariableModel>("gone", &h.project.log);
    std::weak_ptr<FakeVariableModel> watch = model;
    h.page.selected = Documents::DocumentElement(std::static_pointer_cast<V::VariableModel>(model));
    h.page.OnSelectedElementChanged(Events::EventArgs::Empty());
    QApplication::processEvents();
    ASSERT_EQ(h.Editor().Monitor().GetVariableModel(), model.get());
    model.reset();
    h.page.selected = {};
    h.page.OnSelectedElementChanged(Events::EventArgs::Empty());
    EXPECT_FALSE(watch.expired());  // the synchronisation is still posted
    QApplication::processEvents();
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(h.Editor().ShowsPage(0));
}

}  // namespace
}  // namespace Tarnwell::UI::Testing
