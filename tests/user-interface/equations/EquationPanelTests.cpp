/*
 * Covers the discriminant panel, the translated texts and the rules for an editor that is hidden,
 * kept from the isolation or left with a deleted element. The panel's mode follows the selected
 * model, and changes that come from the model refresh the controls without marking an edit. One
 * test works on the suspend and resume actions directly, with a counting editor in place of the
 * real one. The last test holds a model through shared pointers, to see when the editor gives it
 * up.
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

// The mode is 2 for a stock, 1 for a rate and 0 for any other variable here, and it decides which
// controls are in the row.
TEST(DiscriminantPanelTest, StockTypesRatesAndSpecialities) {
    EditorHost h;
    auto& e = h.Editor();
    auto& d = e.EquationPage().Discriminant();
    auto& queue = h.Make<FakeStock>("waiting", 2);
    h.Select(&queue);
    EXPECT_EQ(d.Mode(), 2);
    EXPECT_EQ(d.StockLabel().text().toStdString(), "Stock Type: ");
    EXPECT_FALSE(d.StockSelector().isEnabled());
    // The queue type is shown as placeholder text with no current entry, and the selector is
    // disabled, so the user cannot change it.
    EXPECT_EQ(d.StockSelector().currentIndex(), -1);
    EXPECT_EQ(d.StockSelector().placeholderText().toStdString(), "queue");
    EXPECT_FALSE(d.InRow(&d.GeneralLabel()));

    auto& rate = h.Make<FakeRate>("drain");
    h.Select(&rate);
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_FALSE(d.InRow(&d.StockSelector()));
    EXPECT_FALSE(d.SpecialitySelector().isEnabled());
    // Changes the selected rate itself. The label and the selector follow without a new selection,
    // and since the change came from the model the editor stays unmodified.
    rate.flow.Specialize(2);
    EXPECT_EQ(Label(e), "capacity = ...");
    EXPECT_EQ(d.SpecialitySelector().currentText().toStdString(), "overflow");
    EXPECT_FALSE(e.Modified());

    auto& bare = h.Make<FakeRate>("bare");
    // Set before the selection. A rate without a flow keeps mode 1, but has no direction to offer,
    // so the controls checked below are hidden.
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
    // Showing the queue with no current entry, and then moving on to other variables, must not
    // write a stock type back to it.
    EXPECT_EQ(queue.stockTypeSets, 0);
}

TEST(EquationEditorTest, ActivateSkipsALookupTableAndHidingKeepsAPendingEdit) {
    EditorHost h;
    auto& e = h.Editor();
    auto& aux = h.Make<FakeVariableModel>("a");
    // The pointer takes the address of aux merely to be non-null, and the empty deleter keeps the
    // shared_ptr from freeing a model that the host owns.
    aux.table = std::shared_ptr<const Data::Table>(reinterpret_cast<const Data::Table*>(&aux), [](const Data::Table*) {});
    h.Select(&aux);
    e.Tabs().setCurrentIndex(1);
    e.Activate();
    EXPECT_EQ(e.Tabs().currentIndex(), 1);
    // Without a table Activate goes to the equation tab again, so the same call now moves from tab
    // 1 to tab 0.
    aux.table.reset();
    e.Activate();
    EXPECT_EQ(e.Tabs().currentIndex(), 0);
    Type(e, QStringLiteral("5"));
    // Hiding the tool neither stops the monitor nor drops the model, so the typed "5" is still
    // there when the tool is shown again.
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
    // Installed before the editor is built, so that texts set during construction are translated.
    // The inner block destroys the editor before the translator is removed.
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

// The counter is the balance of suspensions: 1 while suspended, 0 when each suspension has been
// matched by a resumption.
struct CountingEditor final : Designer::IProjectEditor {
    int counter = 0;
    void SuspendModification() override { ++counter; }
    void ResumeModification() override { --counter; }
    const Events::Lifetime& EditorLifetime() const override { return life; }
    // Ends with the editor, which is how an action kept for longer can tell that its editor is
    // gone.
    Events::Lifetime life;
};

TEST(ProjectEditorActionsTest, TheBracketCountsAroundUndoAndRedoAndAbsorbsItsOwnResuming) {
    CountingEditor a, b;
    Designer::ProjectEditorSuspending suspending(a);
    Designer::ProjectEditorResuming resuming(a), other(b);
    EXPECT_EQ(suspending.ToString(), "Suspend the project editor modification");
    EXPECT_EQ(resuming.ToString(), "Resume the project editor modification");
    // A suspension can take in only a resumption of the same editor, and this one belongs to b.
    EXPECT_FALSE(suspending.CanInclude(other));
    EXPECT_TRUE(suspending.CanInclude(resuming));
    // Undo runs the step backwards: resuming first, suspending last.
    resuming.Undo();
    // Undoing a resumption suspends, so the count rises to 1, and undoing the suspension brings it
    // back to 0. Redo runs in the forward order and gives the same bracket.
    EXPECT_EQ(a.counter, 1);
    suspending.Undo();
    EXPECT_EQ(a.counter, 0);
    suspending.Redo();
    EXPECT_EQ(a.counter, 1);
    resuming.Redo();
    EXPECT_EQ(a.counter, 0);
    // With nothing between them the two cancel out. The suspension becomes empty, and undoing it
    // leaves the count at 0 instead of lowering it to -1.
    suspending.Include(resuming);
    EXPECT_TRUE(suspending.IsEmpty());
    suspending.Undo();
    EXPECT_EQ(a.counter, 0);
    // An action that outlives its editor does nothing.
    auto gone = std::make_unique<CountingEditor>();
    Designer::ProjectEditorResuming late(*gone);
    // The actions must notice the end of the editor by themselves. There is no value left to
    // check, so the test passes by getting through both calls.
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
    // The edit is accepted while the menu bar holds the isolation, but the editor must not take it
    // away. It gets it through ReclaimIsolation once the isolator is null.
    e.EquationPage().EquationBox().setPlainText(QStringLiteral("7"));
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(h.host.Isolation().Isolator(), &h.host.MenuBar());
    h.host.Isolation().SetIsolator(nullptr);
    e.ReclaimIsolation();
    EXPECT_EQ(h.host.Isolation().Isolator(), &e);
}

}  // namespace
}  // namespace Tarnwell::UI::Testing

namespace Tarnwell::UI::Testing {
namespace {

TEST(EquationEditorTest, ADeletedElementLivesUntilTheEditorHasLetGoOfIt) {
    EditorHost h;
    // Not made through Make, because the host's list would then keep the model alive to the end of
    // the test.
    auto model = std::make_shared<FakeVariableModel>("gone", &h.project.log);
    std::weak_ptr<FakeVariableModel> watch = model;
    h.page.selected = Documents::DocumentElement(std::static_pointer_cast<V::VariableModel>(model));
    h.page.OnSelectedElementChanged(Events::EventArgs::Empty());
    QApplication::processEvents();
    ASSERT_EQ(h.Editor().Monitor().GetVariableModel(), model.get());
    // The page's element still shares the model. Once that is cleared too, only the editor's side
    // can keep it alive, and it must do so until the posted synchronisation has run.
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
