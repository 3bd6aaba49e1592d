/*
 * Checks an editable copy of a chart's plot settings and the cycle it goes through with the chart
 * it is attached to. While unmodified the copy follows the chart's events; its first own edit
 * makes it modified, and it then holds its own values until Synchronize writes them to the chart
 * or ResetUnmodified takes the chart's values back. Either way it is unmodified again and follows
 * on. The tests observe this from two sides: a log of the chart's events in order, and a count of
 * the copy's ModifiedChanged events, which are raised on entering and on leaving the modified
 * state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "diagram-nodes/charts/PlotProtoModel.h"
#include "model/variables/parameters/ReferenceParameterList.h"
#include "model/variables/parameters/TestParameter.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Charts::Plots {
namespace {

using Names::Parameters::ReferenceParameterBuilder;
using Names::Parameters::ReferenceParameterList;
using Names::Parameters::Testing::Path;

// A chart whose plot settings are plain values, with a plotted-variable list and a trace of its
// events.
class TestChart : public PlotModelBase {
public:
    TestChart() {
        // The handler keeps the bare pointer to the name, which is valid later because only string
        // literals are passed.
        auto trace = [this](const char* name) {
            return Events::Handler<Events::EventArgs>([this, name](Events::EventArgs&) { log.push_back(name); });
        };
        PlotTypeChanged() += trace("Type");
        PlotTemplateChanged() += trace("Template");
        PlotTitleChanged() += trace("Title");
        PlotDataStepChanged() += trace("DataStep");
        ShowPlotMarksChanged() += trace("Marks");
        ShowPlotGridChanged() += trace("Grid");
        PlottingSuspended() += trace("Suspended");
        PlottingResumed() += trace("Resumed");
    }
    // The same list object is handed out on every call, so a test that edits list directly changes
    // what an attached prototype follows.
    std::shared_ptr<Names::Parameters::IReferenceParameterList> PlottedParameters() override { return list; }

    std::shared_ptr<ReferenceParameterList> list =
        std::make_shared<ReferenceParameterList>(std::make_shared<ReferenceParameterBuilder>());
    std::vector<std::string> log;
};

const Environments::Template kTemplate{std::string("#,##0"), std::string("Stock")};

// Members are destroyed in reverse order, so the prototype, declared after the chart, goes first,
// while the chart it may be attached to still exists.
struct Prototype : testing::Test {
    Names::Parameters::Testing::TestModel names;
    TestChart chart;
    GraphProtoModel proto;
    int modifiedChanges = 0;

    void SetUp() override {
        chart.list->SetParameterEntry(names.s);
        chart.list->Add(Path("x"));
        chart.list->Add(Path("z"));
        // The type is set before the template, because a change of type drops the template.
        chart.SetPlotType(PlotType::XYChart);
        chart.SetPlotTemplate(kTemplate);
        chart.SetPlotTitle(std::string("Stocks"));
        chart.SetShowPlotGrid(true);
        // Drops the events of the set-up, so that the log of a test starts with its own actions.
        chart.log.clear();
        proto.ModifiedChanged() +=
            Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { ++modifiedChanges; });
    }
    std::string Plotted() const { return proto.PlottedParameterList().ToString(); }
};

TEST_F(Prototype, ADetachedPrototypeChangesWithoutBecomingModified) {
    proto.SetPlotTitle(std::string("Draft"));
    proto.SetPlotType(PlotType::Table);
    proto.PlottedParameterList().Add(Path("x"));
    EXPECT_EQ(proto.PlotTitle(), std::optional<std::string>("Draft"));
    EXPECT_FALSE(proto.IsModified());
    EXPECT_EQ(modifiedChanges, 0);
}

TEST_F(Prototype, AttachingCopiesTheChartUnmodifiedAndFollowsIt) {
    proto.SetSyncPlotModel(&chart);
    EXPECT_EQ(proto.SyncPlotModel(), &chart);
    EXPECT_EQ(proto.PlotType(), PlotType::XYChart);
    EXPECT_EQ(proto.PlotTemplate(), kTemplate);
    EXPECT_EQ(proto.PlotTitle(), std::optional<std::string>("Stocks"));
    EXPECT_TRUE(proto.ShowPlotGrid());
    EXPECT_EQ(Plotted(), "x, z");
    EXPECT_FALSE(proto.IsModified());
    EXPECT_EQ(modifiedChanges, 0);

    chart.SetPlotTitle(std::string("Flows"));
    chart.SetShowPlotMarks(true);
    // Takes x out of the chart's list "x, z"; the copy has to end up with "z" without counting
    // this as an edit of its own.
    chart.list->RemoveAt(0);
    EXPECT_EQ(proto.PlotTitle(), std::optional<std::string>("Flows"));
    EXPECT_TRUE(proto.ShowPlotMarks());
    EXPECT_EQ(Plotted(), "z");
    EXPECT_EQ(proto.PlotTemplate(), kTemplate);
    EXPECT_FALSE(proto.IsModified());

    // A type change of the chart drops both templates, the copy following the chart's.
    chart.SetPlotType(PlotType::Table);
    EXPECT_EQ(proto.PlotType(), PlotType::Table);
    EXPECT_EQ(proto.PlotTemplate(), std::nullopt);
    EXPECT_FALSE(proto.IsModified());
    EXPECT_FALSE(proto.IsPlottingSuspended());
}

TEST_F(Prototype, ATypeChangeModifiesOnceAndDropsTheTemplate) {
    proto.SetSyncPlotModel(&chart);
    proto.SetPlotType(PlotType::LastValueTable);
    EXPECT_TRUE(proto.IsModified());
    // The type and the template both changed, but the copy became modified only once. The chart
    // keeps its own values until Synchronize.
    EXPECT_EQ(modifiedChanges, 1);
    EXPECT_EQ(proto.PlotTemplate(), std::nullopt);
    EXPECT_EQ(chart.PlotType(), PlotType::XYChart);
    EXPECT_EQ(chart.PlotTemplate(), kTemplate);
    // While modified, the chart must not change.
    EXPECT_THROW(chart.SetPlotTitle(std::string("Other")), InvalidOperationException);
}

TEST_F(Prototype, SynchronizeWritesTheTypeThenTheTemplateInOneSuspension) {
    proto.SetSyncPlotModel(&chart);
    proto.SetPlotType(PlotType::LastValueTable);
    proto.Synchronize();
    // One suspension encloses the whole write, so a listener can wait for Resumed and see type and
    // template together. The settings that were not edited leave no entry.
    EXPECT_EQ(chart.log, (std::vector<std::string>{"Suspended", "Type", "Template", "Resumed"}));
    EXPECT_EQ(chart.PlotType(), PlotType::LastValueTable);
    EXPECT_EQ(chart.PlotTemplate(), std::nullopt);
    EXPECT_EQ(chart.PlotTitle(), std::optional<std::string>("Stocks"));
    EXPECT_FALSE(proto.IsModified());
    // One event for becoming modified and one for the end of it.
    EXPECT_EQ(modifiedChanges, 2);
    // The axis parts are never bound to the chart.
    EXPECT_EQ(proto.AxisXModel().SyncAxisModel(), nullptr);
    EXPECT_EQ(proto.AxisYModels().Count(), 0);

    chart.SetPlotTitle(std::string("Again"));  // followed again
    EXPECT_EQ(proto.PlotTitle(), std::optional<std::string>("Again"));
    EXPECT_FALSE(proto.IsModified());
}

TEST_F(Prototype, ResetUnmodifiedGivesBackTheChartsSettings) {
    proto.SetSyncPlotModel(&chart);
    proto.SetPlotType(PlotType::LastValueTable);
    // A second edit while already modified raises no further event: the 2 expected below are the
    // first edit and the reset.
    proto.SetPlotDataStep(5);
    proto.ResetUnmodified();
    EXPECT_EQ(proto.PlotType(), PlotType::XYChart);
    EXPECT_EQ(proto.PlotTemplate(), kTemplate);
    EXPECT_EQ(proto.PlotDataStep(), 0);
    EXPECT_TRUE(proto.IsPlotTemplateDefined());
    EXPECT_FALSE(proto.IsModified());
    EXPECT_EQ(modifiedChanges, 2);
    // The reset only reads from the chart; nothing was written to it.
    EXPECT_TRUE(chart.log.empty());
}

TEST_F(Prototype, DetachingResetsToTheDefaultsWithoutModifiedChanged) {
    proto.SetSyncPlotModel(&chart);
    // Attaching null detaches. The copy does not keep the chart's last values but falls back to
    // defaults, with TimeSeries as the type.
    proto.SetSyncPlotModel(nullptr);
    EXPECT_EQ(proto.SyncPlotModel(), nullptr);
    EXPECT_EQ(proto.PlotType(), PlotType::TimeSeries);
    EXPECT_EQ(proto.PlotTemplate(), std::nullopt);
    EXPECT_EQ(proto.PlotTitle(), std::nullopt);
    EXPECT_EQ(proto.PlotDataStep(), 0);
    EXPECT_FALSE(proto.ShowPlotMarks());
    EXPECT_FALSE(proto.ShowPlotGrid());
    EXPECT_EQ(proto.PlottedParameterList().Count(), 0);
    EXPECT_FALSE(proto.IsModified());
    EXPECT_EQ(modifiedChanges, 0);
    chart.SetPlotTitle(std::string("Unfollowed"));
    EXPECT_EQ(proto.PlotTitle(), std::nullopt);
}

TEST_F(Prototype, AChartThatGoesCountsAsDetached) {
    // On the heap, so that the chart can be destroyed while the prototype is still attached to it.
    auto gone = std::make_unique<TestChart>();
    proto.SetSyncPlotModel(gone.get());
    gone.reset();
    EXPECT_EQ(proto.SyncPlotModel(), nullptr);
    proto.Synchronize();  // nothing to write into
    proto.SetSyncPlotModel(&chart);
    EXPECT_EQ(proto.PlotType(), PlotType::XYChart);
    // The new attachment has to follow its chart as well, not only copy it once.
    chart.SetShowPlotMarks(true);
    EXPECT_TRUE(proto.ShowPlotMarks());
}

TEST_F(Prototype, WhileActiveAnAddedVariableDropsTheTemplateAtTheEndOfTheChange) {
    struct Row {
        bool active;
        bool keepsTemplate;
    };
    for (const Row& row : {Row{true, false}, Row{false, true}}) {
        SCOPED_TRACE(row.active);
        GraphProtoModel p;
        // Set before attaching, so the copy of the chart's list and template is already taken in
        // the state under test, and the template still has to survive that.
        p.SetIsActive(row.active);
        p.SetSyncPlotModel(&chart);
        p.PlottedParameterList().Add(Path("x"));
        EXPECT_TRUE(p.IsModified());
        EXPECT_EQ(p.PlotTemplate().has_value(), row.keepsTemplate);
        // True in both rows, also where the template has just been dropped, so it does not tell
        // whether a template value is present; has_value above does.
        EXPECT_TRUE(p.IsPlotTemplateDefined());
        // The suspension around the list change and the dropped template has to be closed again by
        // the time Add returns.
        EXPECT_FALSE(p.IsPlottingSuspended());
        p.SetIsActive(false);
    }
}

TEST_F(Prototype, AListOnlyEditWritesOnlyTheList) {
    proto.SetSyncPlotModel(&chart);
    proto.PlottedParameterList().Add(Path("x"));
    // Adding x makes "x, z, x"; moving index 2 to the front gives "x, x, z". The two edits
    // together raise ModifiedChanged once.
    proto.PlottedParameterList().Move(2, 0);
    EXPECT_TRUE(proto.IsModified());
    EXPECT_EQ(modifiedChanges, 1);
    proto.Synchronize();
    EXPECT_EQ(chart.list->ToString(), "x, x, z");
    // No Type or Template between the two: the settings were not touched, and so the chart's
    // template survives.
    EXPECT_EQ(chart.log, (std::vector<std::string>{"Suspended", "Resumed"}));
    EXPECT_EQ(chart.PlotTemplate(), kTemplate);
    EXPECT_FALSE(proto.IsModified());
    // The end of the modification is announced, though only the list was modified.
    EXPECT_EQ(modifiedChanges, 2);

    // The copy now holds "x, z" while the chart keeps "x, x, z", which the reset brings back. The
    // edit and the reset raise one event each, taking the count from 2 to 4.
    proto.PlottedParameterList().RemoveAt(0);
    proto.ResetUnmodified();
    EXPECT_EQ(Plotted(), "x, x, z");
    EXPECT_FALSE(proto.IsModified());
    EXPECT_EQ(modifiedChanges, 4);
}

TEST_F(Prototype, ActivityActivatesThePlottedVariables) {
    int active = 0;
    proto.ActiveChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++active; });
    proto.SetIsActive(true);
    // Setting the same state again raises nothing: the 2 expected at the end are one activation
    // and one deactivation.
    proto.SetIsActive(true);
    EXPECT_TRUE(proto.IsActive());
    EXPECT_TRUE(proto.PlottedParameterList().IsActivated());
    proto.SetIsActive(false);
    EXPECT_FALSE(proto.PlottedParameterList().IsActivated());
    EXPECT_EQ(active, 2);
}

TEST_F(Prototype, YAxesGivenToAModifiedPrototypeStayParallelToThePlottedVariables) {
    proto.SetSyncPlotModel(&chart);
    auto& axes = proto.AxisYModels();
    // One axis for each of the two plotted variables, x and z. The minimum, 0 or 1, serves as a
    // mark by which an axis is recognised after the list has been edited.
    for (int i = 0; i < 2; ++i) {
        auto axis = axes.Builder().CreateAxisModel();
        axis->SetMinValue(i);
        axes.Add(axis);
    }
    // Writes the axes as one character each: the digit of the minimum, which works for 0 to 9
    // only, or n for an axis whose minimum is NaN, as it is for one newly made by the prototype.
    auto order = [&] {
        std::string text;
        for (const AxisModelPtr& a : axes.Items()) text += std::isnan(a->MinValue()) ? 'n' : char('0' + a->MinValue());
        return text;
    };
    // Following the chart leaves them alone.
    chart.list->Add(Path("x"));
    EXPECT_EQ(order(), "01");
    // Brings the chart's list back to "x, z", so that variables and axes are again equal in number
    // before the edits below.
    chart.list->RemoveAt(2);
    // An edit of the list goes with a new axis, a removal or a move of the axes.
    proto.PlottedParameterList().Add(Path("x"));
    EXPECT_TRUE(proto.IsModified());
    EXPECT_EQ(order(), "01n");
    // The first variable goes and takes the axis marked 0 with it; the others move up, from "01n"
    // to "1n".
    proto.PlottedParameterList().RemoveAt(0);
    EXPECT_EQ(order(), "1n");
    // The new variable moves to the front, and its axis has to go along, from "1n" to "n1".
    proto.PlottedParameterList().Move(1, 0);
    EXPECT_EQ(order(), "n1");
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Charts::Plots
