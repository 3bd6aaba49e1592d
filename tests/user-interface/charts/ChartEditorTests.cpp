/*
 * Tests the chart editor, which edits a prototype of the selected chart and writes to the chart
 * itself only on Apply or OK. Selecting a chart fills the panel; the first change marks the editor
 * modified and makes it isolate the form, and Apply, OK or Cancel ends that state. A written
 * change is one operation in the project's log, so a single Undo takes back the whole edit.
 * ChartHost supplies the model, the form, the tool window and the selection, while the helpers
 * below read the panel as text and type or click as a user would. Further tests cover hiding,
 * overlays competing for the isolation, and translation.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

#include "charts/ChartHost.h"
#include "diagram-nodes/charts/PlotProtoModel.h"
#include "pickers/PickerFixture.h"
#include "user-interface/Overlays.h"
#include "user-interface/pickers/ParameterEditBox.h"

namespace Tarnwell::UI::Testing {
namespace {

using UI::Graphs::PlotEditor;
using Plots::PlotType;

// Templates are compared by value in the tests, so two calls with the same text give equal ones.
Environments::Template Tpl(const char* text) { return Environments::Template{std::string("fmt"), std::string(text)}; }

// The editor switches between two pages, the chart panel and the stub, so comparing addresses
// tells which one is up.
bool ShowsChart(const PlotEditor& e) { return e.CurrentPage() == &e.Panel(); }
std::string TypeText(const PlotEditor& e) { return e.Panel().TypeBox().Box().currentText().toStdString(); }
std::string TitleText(const PlotEditor& e) { return e.Panel().TitleBox().Box().text().toStdString(); }
QTreeWidget* Rows(const PlotEditor& e) { return e.Panel().EditBox().ListBox()->ListTree(); }
// Joins the first column of the rows in order, giving for example "alpha, nothing (absent)", so
// one comparison checks content, order and the mark for a missing variable.
std::string RowTexts(const PlotEditor& e) {
    std::string out;
    for (int i = 0; i < Rows(e)->topLevelItemCount(); ++i)
        out += (i ? ", " : "") + Rows(e)->topLevelItem(i)->text(0).toStdString();
    return out;
}
void TypeTitle(PlotEditor& e, const QString& text) {
    auto& box = e.Panel().TitleBox().Box();
    box.setFocus();
    // Puts the cursor at the end without selecting, so the keys add to the title instead of
    // replacing it: "T" and "2" give "T2".
    box.end(false);
    QTest::keyClicks(&box, text);
}
void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
// The names of the operations the log holds from position from on.
std::vector<std::string> Operations(const Actions::ActionOperator& log, int from = 0) {
    std::vector<std::string> out;
    for (int i = from; i < log.Count(); ++i)
        if (auto* start = dynamic_cast<const Actions::ActionOperator::StartAction*>(log.At(i).get()))
            out.push_back(start->ToString().substr(std::string("Start for ").size()));
    return out;
}

TEST(ChartEditorTest, ASelectedChartFillsTheTabAndNothingSelectedShowsTheStub) {
    ChartHost h;
    auto& e = h.Editor();
    EXPECT_EQ(e.Tabs().count(), 1);
    EXPECT_EQ(e.Tabs().tabText(0).toStdString(), "Chart");
    EXPECT_FALSE(ShowsChart(e));
    EXPECT_EQ(e.Stub().Label().text().toStdString(), "No selected result chart");
    EXPECT_EQ(e.Stub().Label().textFormat(), Qt::PlainText);
    EXPECT_FALSE(e.Stub().isEnabled());

    // The model has alpha but no variable called "nothing", so the second row must come out marked
    // as absent.
    auto& chart = h.Chart(PlotType::XYChart, Tpl("t"), std::string("<b>Stocks</b>"), {"alpha", "nothing"});
    h.Select(&chart);
    ASSERT_TRUE(ShowsChart(e));
    EXPECT_EQ(e.Tabs().tabText(0).toStdString(), "Chart");
    auto& types = e.Panel().TypeBox().Box();
    std::vector<std::string> items;
    for (int i = 0; i < types.count(); ++i) items.push_back(types.itemText(i).toStdString());
    EXPECT_EQ(items, (std::vector<std::string>{"Deviation Chart", "Time Series", "XY Chart", "Table", "Last Value Table",
                                               "Last Value Histogram", "Last Value Statistics", "Last Values"}));
    EXPECT_EQ(TypeText(e), "XY Chart");
    EXPECT_EQ(e.Panel().TypeBox().Label().text().toStdString(), "Result Type");
    EXPECT_EQ(e.Panel().TitleBox().Label().text().toStdString(), "Title");
    EXPECT_EQ(e.Panel().TitleBox().Label().textFormat(), Qt::PlainText);
    // A title is user text: shown as it is, never as markup.
    EXPECT_EQ(TitleText(e), "<b>Stocks</b>");
    EXPECT_EQ(e.Panel().TitleBox().Box().width(), 300);
    EXPECT_EQ(RowTexts(e), "alpha, nothing (absent)");
    EXPECT_EQ(e.Prototype().PlotTemplate(), Tpl("t"));
    EXPECT_FALSE(e.Modified());
    // Apply needs a change, whereas OK and Cancel are available as soon as a chart is shown.
    EXPECT_FALSE(e.ApplyButton().isEnabled());
    EXPECT_TRUE(e.OKButton().isEnabled() && e.CancelButton().isEnabled());
    EXPECT_EQ(h.host.Isolation().Isolator(), nullptr);

    // A selection that is no chart, then nothing at all: the stub, with the prototype let go.
    int other = 0;
    h.SelectOther(&other);
    EXPECT_FALSE(ShowsChart(e));
    EXPECT_EQ(e.Tabs().tabText(0).toStdString(), "Chart");
    // Holding on to the old chart here would leave the editor tied to something no longer
    // selected.
    EXPECT_EQ(e.Prototype().SyncPlotModel(), nullptr);
    EXPECT_EQ(TitleText(e), "");
    h.Select(&chart);
    EXPECT_TRUE(ShowsChart(e));
    h.Select(nullptr);
    EXPECT_FALSE(ShowsChart(e));
    EXPECT_FALSE(e.Stub().isEnabled());
}

TEST(ChartEditorTest, TypingATitleIsolatesTheFormAndCancelRestoresIt) {
    ChartHost h;
    auto& e = h.Editor();
    auto& chart = h.Chart(PlotType::TimeSeries, std::nullopt, std::string("Stocks"), {"alpha"});
    h.Select(&chart);
    int modifiedChanges = 0;
    // Counts changes of the flag, not keystrokes: the ten characters typed below raise it once.
    e.ModifiedChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++modifiedChanges; });

    TypeTitle(e, QStringLiteral(" and flows"));
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(modifiedChanges, 1);
    EXPECT_TRUE(e.ApplyButton().isEnabled());
    // The editor itself is the isolator, so it stays usable while the tabs and the menu bar are
    // disabled.
    EXPECT_EQ(h.host.Isolation().Isolator(), &e);
    EXPECT_FALSE(h.host.Table().TabControl()->isEnabled());
    EXPECT_FALSE(h.host.MenuBar().isEnabled());
    // The chart keeps its title until the edit is applied.
    EXPECT_EQ(chart.PlotTitle(), std::string("Stocks"));

    int cancels = 0;
    e.CancelCommand() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++cancels; });
    Click(&e.CancelButton());
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(e.Modified());
    EXPECT_FALSE(e.ApplyButton().isEnabled());
    EXPECT_EQ(TitleText(e), "Stocks");
    EXPECT_EQ(h.host.Isolation().Isolator(), nullptr);
    EXPECT_TRUE(h.host.Table().TabControl()->isEnabled());
    EXPECT_EQ(h.project.log.Count(), 0);
    // Read before the test sets a title itself further down. Zero shows that Cancel reset only the
    // prototype and did not write the old title back to the chart.
    EXPECT_EQ(chart.titleSets, 0);

    // The prototype follows the chart again: a change of the chart shows at once.
    chart.SetPlotTitle(std::string("Levels"));
    EXPECT_EQ(TitleText(e), "Levels");
    EXPECT_FALSE(e.Modified());
}

TEST(ChartEditorTest, ApplyingANewTypeIsOneUndoStepThatAlsoDropsTheTemplate) {
    ChartHost h;
    auto& e = h.Editor();
    auto& log = h.project.log;
    auto& chart = h.Chart(PlotType::TimeSeries, Tpl("t"), std::nullopt, {"alpha"});
    h.Select(&chart);

    // Position 3 in the type list is "Table", counting from 0 for "Deviation Chart".
    e.Panel().TypeBox().Box().setCurrentIndex(3);
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(e.Prototype().PlotType(), PlotType::Table);
    // Until Apply, the new type exists only in the prototype.
    EXPECT_EQ(chart.PlotType(), PlotType::TimeSeries);
    int applies = 0;
    e.ApplyCommand() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++applies; });
    Click(&e.ApplyButton());
    EXPECT_EQ(applies, 1);
    EXPECT_EQ(chart.PlotType(), PlotType::Table);
    // The template belonged to the old type, so it goes in the same operation as the type change.
    EXPECT_EQ(chart.PlotTemplate(), std::nullopt);
    EXPECT_EQ(Operations(log), std::vector<std::string>{"Changing the graph..."});
    EXPECT_FALSE(e.Modified());
    EXPECT_FALSE(e.ApplyButton().isEnabled());
    EXPECT_EQ(h.host.Isolation().Isolator(), nullptr);

    log.Undo();
    // With nothing left to undo after one step, the type and the template must have been logged
    // together.
    EXPECT_FALSE(log.CanUndo());
    EXPECT_EQ(chart.PlotType(), PlotType::TimeSeries);
    EXPECT_EQ(chart.PlotTemplate(), Tpl("t"));
    EXPECT_EQ(TypeText(e), "Time Series");
    EXPECT_EQ(e.Prototype().PlotTemplate(), Tpl("t"));
    // Undo changes the chart from outside the editor. The panel follows it, but that must not
    // count as an edit or isolate the form again.
    EXPECT_FALSE(e.Modified());
    EXPECT_EQ(h.host.Isolation().Isolator(), nullptr);

    log.Redo();
    EXPECT_EQ(chart.PlotType(), PlotType::Table);
    EXPECT_EQ(TypeText(e), "Table");
    EXPECT_FALSE(e.Modified());
}

TEST(ChartEditorTest, OkWithoutAChangeLogsNothingAndWithOneWritesIt) {
    ChartHost h;
    auto& e = h.Editor();
    auto& log = h.project.log;
    auto& chart = h.Chart(PlotType::Table, std::nullopt, std::string("T"), {"alpha"});
    h.Select(&chart);
    int oks = 0;
    e.OKCommand() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++oks; });
    // The command is raised even without a change, but nothing is written, so no empty step lands
    // in the undo history.
    Click(&e.OKButton());
    EXPECT_EQ(oks, 1);
    EXPECT_EQ(log.Count(), 0);
    EXPECT_EQ(chart.titleSets, 0);

    TypeTitle(e, QStringLiteral("2"));
    Click(&e.OKButton());
    EXPECT_EQ(oks, 2);
    EXPECT_EQ(chart.PlotTitle(), std::string("T2"));
    EXPECT_EQ(Operations(log), std::vector<std::string>{"Changing the graph..."});
    EXPECT_FALSE(e.Modified());

    // With the log suspended the chart is written without an operation.
    TypeTitle(e, QStringLiteral("3"));
    const int before = log.Count();
    // Suspended only around the click and resumed before the checks. The title still goes from
    // "T2" to "T23" and the editor still becomes unmodified, though the log does not grow.
    log.SuspendLogging();
    Click(&e.ApplyButton());
    log.ResumeLogging();
    EXPECT_EQ(chart.PlotTitle(), std::string("T23"));
    EXPECT_EQ(log.Count(), before);
    EXPECT_FALSE(e.Modified());
}

TEST(ChartEditorTest, ThePlottedVariablesAreEditedInThePrototypeAndAppliedInOneStep) {
    ChartHost h;
    auto& e = h.Editor();
    auto& box = e.Panel().EditBox();
    auto& log = h.project.log;
    auto& chart = h.Chart(PlotType::TimeSeries, std::nullopt, std::nullopt, {"alpha", "beta"});
    h.Select(&chart);
    QTreeWidget* names = box.NamesTree();
    auto list = box.ListBox();

    // With the first of two selected, ">>" inserts at 1 and selects the new row.
    list->SetSelectedIndex(0);
    names->setCurrentItem(Pickers::Testing::FindItem(names, "Model/D1/gamma"));
    Click(box.InButton());
    EXPECT_EQ(RowTexts(e), "alpha, gamma, beta");
    EXPECT_EQ(list->SelectedIndex(), 1);
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(h.host.Isolation().Isolator(), &e);
    // The three list edits in this test stay in the prototype; the chart keeps its own paths until
    // Apply.
    EXPECT_EQ(chart.Paths(), "alpha, beta");

    // The expected state of the move buttons for a selected row: the first of three cannot go up,
    // the last cannot go down.
    struct Case {
        int row;
        bool up, down;
    };
    // The order of the cases matters: the loop ends with row 2 selected, and the removal below
    // acts on that row, "beta".
    for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, true, false}}) {
        list->SetSelectedIndex(c.row);
        EXPECT_EQ(box.UpButton()->isEnabled(), c.up) << c.row;
        EXPECT_EQ(box.DownButton()->isEnabled(), c.down) << c.row;
    }
    // Removing the last row selects the new last row; a double tap removes too.
    Click(box.OutButton());
    EXPECT_EQ(RowTexts(e), "alpha, gamma");
    EXPECT_EQ(list->SelectedIndex(), 1);
    Pickers::Testing::DoubleTap(Rows(e), Rows(e)->topLevelItem(0));
    EXPECT_EQ(RowTexts(e), "gamma");

    Click(&e.ApplyButton());
    EXPECT_EQ(chart.Paths(), "gamma");
    // One insertion and two removals end up as a single operation, so the one Undo below restores
    // both original paths.
    EXPECT_EQ(Operations(log), std::vector<std::string>{"Changing the graph..."});
    EXPECT_FALSE(e.Modified());
    log.Undo();
    EXPECT_EQ(chart.Paths(), "alpha, beta");
    EXPECT_EQ(RowTexts(e), "alpha, beta");
    EXPECT_FALSE(e.Modified());
}

TEST(ChartEditorTest, AChartInASubModelGetsPathsRelativeToIt) {
    ChartHost h;
    auto& e = h.Editor();
    auto& box = e.Panel().EditBox();
    // The chart sits in the inner sub-model, where "z" is found without a prefix and "gone" is
    // not.
    auto& chart = h.Chart(PlotType::TimeSeries, std::nullopt, std::nullopt, {"z", "gone"}, h.inner);
    h.Select(&chart);
    EXPECT_EQ(RowTexts(e), "z, gone (absent)");
    QTreeWidget* names = box.NamesTree();
    // The first variable lies in the chart's own sub-model and is stored as "z"; the second lies
    // outside and gets its full path, "Model.D2.x".
    for (const char* chain : {"Model/Sub/Inner/z", "Model/D2/x"}) {
        names->setCurrentItem(Pickers::Testing::FindItem(names, chain));
        Click(box.InButton());
    }
    Click(&e.OKButton());
    // A second "z" is accepted, and the absent path survives the edit instead of being dropped.
    EXPECT_EQ(chart.Paths(), "z, gone, z, Model.D2.x");
}

TEST(ChartEditorTest, HidingTheEditorWhileModifiedDropsTheEdit) {
    ChartHost h;
    auto& e = h.Editor();
    auto& chart = h.Chart(PlotType::TimeSeries, std::nullopt, std::string("Stocks"), {"alpha"});
    h.Select(&chart);
    TypeTitle(e, QStringLiteral("!"));
    ASSERT_TRUE(e.Modified());

    // Hiding acts like Cancel here: the edit is lost, the isolation is released and nothing is
    // logged. Otherwise the form would stay locked by an editor nobody can see.
    e.hide();
    EXPECT_FALSE(e.Modified());
    EXPECT_FALSE(ShowsChart(e));
    EXPECT_EQ(e.Prototype().SyncPlotModel(), nullptr);
    EXPECT_EQ(h.host.Isolation().Isolator(), nullptr);
    EXPECT_EQ(chart.PlotTitle(), std::string("Stocks"));
    EXPECT_EQ(h.project.log.Count(), 0);

    // The chart is still selected, so showing the editor loads it again with the title it kept.
    e.show();
    EXPECT_TRUE(ShowsChart(e));
    EXPECT_EQ(TitleText(e), "Stocks");
    EXPECT_FALSE(e.Modified());
}

TEST(ChartEditorTest, AHiddenToolStopsFollowingTheSelectionUnlessAnEditIsPending) {
    ChartHost h;
    auto& e = h.Editor();
    auto& a = h.Chart(PlotType::Table, std::nullopt, std::string("A"), {});
    auto& b = h.Chart(PlotType::Table, std::nullopt, std::string("B"), {});
    h.Select(&a);
    EXPECT_TRUE(e.IsMonitoring());

    h.tool->hide();
    EXPECT_FALSE(e.IsMonitoring());
    EXPECT_FALSE(e.Prototype().IsActive());
    // Made while monitoring is off, so it goes unnoticed until the tool is shown; the editor then
    // takes the current selection, B, and not the last one it saw.
    h.Select(&b);
    EXPECT_EQ(e.Monitor().PlotModel(), nullptr);
    h.tool->show();
    EXPECT_TRUE(e.IsMonitoring());
    EXPECT_EQ(TitleText(e), "B");

    // A pending edit keeps the monitor on while the tool is hidden, and the edit with it.
    TypeTitle(e, QStringLiteral("!"));
    // Hiding the tool, unlike hiding the editor itself in the test above, keeps a pending edit.
    h.tool->hide();
    EXPECT_TRUE(e.IsMonitoring());
    EXPECT_TRUE(e.Modified());
    Click(&e.OKButton());
    EXPECT_EQ(b.PlotTitle(), std::string("B!"));
    // The pending edit was the only reason to keep monitoring; once OK ends it with the tool still
    // hidden, the monitor goes off.
    EXPECT_FALSE(e.IsMonitoring());
}

TEST(ChartEditorTest, APendingEditTakesTheIsolationBackAfterAPopupCloses) {
    ChartHost h;
    auto& e = h.Editor();
    auto& chart = h.Chart(PlotType::Table, std::nullopt, std::string("A"), {});
    h.Select(&chart);
    auto open = [&] { h.form.Popup([](Utils::OverlayPopup& p) { p.SetChild(new QLabel(QStringLiteral("overlay"))); }); };

    TypeTitle(e, QStringLiteral("1"));
    open();
    // An overlay takes the isolation from the editor, which is then disabled like the rest of the
    // form but keeps its edit.
    EXPECT_EQ(h.host.Isolation().Isolator(), &h.host.Overlay());
    EXPECT_FALSE(e.isEnabled());
    h.host.Overlay().Close();
    // Still modified, the editor claims the isolation again; without that the form would be free
    // with an edit pending.
    EXPECT_EQ(h.host.Isolation().Isolator(), &e);
    EXPECT_TRUE(e.isEnabled());
    Click(&e.CancelButton());
    EXPECT_EQ(h.host.Isolation().Isolator(), nullptr);

    // Modified while the overlay isolates the form: no error escapes, and the editor claims the
    // isolation once the overlay has closed.
    open();
    // Set from code because the editor is disabled under the overlay and would not accept typed
    // keys.
    e.Panel().TitleBox().Box().setText(QStringLiteral("B"));
    EXPECT_TRUE(e.Modified());
    EXPECT_EQ(h.host.Isolation().Isolator(), &h.host.Overlay());
    h.host.Overlay().Close();
    EXPECT_EQ(h.host.Isolation().Isolator(), &e);
    // Unmodified, a closing overlay leaves the form free.
    Click(&e.OKButton());
    EXPECT_EQ(chart.PlotTitle(), std::string("B"));
    open();
    h.host.Overlay().Close();
    EXPECT_EQ(h.host.Isolation().Isolator(), nullptr);
}

TEST(ChartEditorTest, TextsComeInRussian) {
    // The editor's own texts and the names of the chart types come from separate translation
    // files, so both are needed.
    QTranslator ru, types;
    ASSERT_TRUE(ru.load(QStringLiteral(":/i18n/chart-editor_ru.qm")));
    QCoreApplication::installTranslator(&ru);
    ASSERT_TRUE(types.load(QStringLiteral(":/i18n/charts_ru.qm")));
    QCoreApplication::installTranslator(&types);
    {
        // Built after both translators are installed and destroyed before they are removed, so the
        // editor lives in one language throughout.
        ChartHost h;
        auto& e = h.Editor();
        EXPECT_EQ(e.Tabs().tabText(0), QStringLiteral("График"));
        EXPECT_EQ(e.Stub().Label().text(), QStringLiteral("Не выбрана диаграмма результатов"));
        EXPECT_EQ(e.CancelButton().text(), QStringLiteral("Отмена"));
        EXPECT_EQ(e.ApplyButton().text(), QStringLiteral("Применить"));
        EXPECT_EQ(e.Panel().TypeBox().Label().text(), QStringLiteral("Тип результата"));
        EXPECT_EQ(e.Panel().TitleBox().Label().text(), QStringLiteral("Заголовок"));
        EXPECT_EQ(e.Panel().TypeBox().Box().itemText(1), QStringLiteral("Временной ряд"));

        auto& chart = h.Chart(PlotType::Table, std::nullopt, std::string("A"), {});
        h.Select(&chart);
        TypeTitle(e, QStringLiteral("1"));
        Click(&e.ApplyButton());
        // The operation name is translated when it is logged, while the "Start for " prefix that
        // Operations cuts off has to stay as it is.
        EXPECT_EQ(Operations(h.project.log), std::vector<std::string>{"Изменение графика..."});
    }
    QCoreApplication::removeTranslator(&types);
    QCoreApplication::removeTranslator(&ru);
}

}  // namespace
}  // namespace Tarnwell::UI::Testing
