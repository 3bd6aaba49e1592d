/*
 * Checks the text forms of the plot types, the change events of the base plot model and the
 * merging of redraw requests. A traced model appends each event to a list, and the tests compare
 * that list after a few edits, so the order of events is part of what they fix. Suspension is the
 * common thread: nested brackets act as one, and dropping an outdated template or redrawing the
 * contents waits until the outermost bracket resumes.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "diagram-nodes/charts/PlotModelBase.h"
#include "diagram-nodes/charts/PlotType.h"
#include "diagram-nodes/i18n/UiTranslations.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Charts::Plots {
namespace {

// The key is the text used for storage, the display text is its spaced English form, and the last
// field is the translation shown under the Russian translators.
struct PlotTypeRow {
    PlotType type;
    const char* key;
    const char* display;
    const char* russian;
};

// The order matters: each row's index must equal the number of its enumerator and its place among
// the standard values. A new plot type needs its row at the matching position.
const PlotTypeRow kPlotTypes[] = {
    {PlotType::DeviationChart, "DeviationChart", "Deviation Chart", "Диаграмма отклонений"},
    {PlotType::TimeSeries, "TimeSeries", "Time Series", "Временной ряд"},
    {PlotType::XYChart, "XYChart", "XY Chart", "Диаграмма XY"},
    {PlotType::Table, "Table", "Table", "Таблица"},
    {PlotType::LastValueTable, "LastValueTable", "Last Value Table", "Таблица последних значений"},
    {PlotType::LastValueHistogram, "LastValueHistogram", "Last Value Histogram", "Гистограмма последних значений"},
    {PlotType::LastValueStats, "LastValueStatistics", "Last Value Statistics", "Статистика последних значений"},
    {PlotType::LastValues, "LastValues", "Last Values", "Последние значения"},
};

TEST(PlotTypeConverterTest, BothTextFormsOfEveryKindConvertBothWays) {
    // A fatal check, because the loop below indexes the standard values by the rows of this table.
    ASSERT_EQ(PlotTypeConverter::GetStandardValues().size(), std::size(kPlotTypes));
    for (std::size_t i = 0; i < std::size(kPlotTypes); ++i) {
        const PlotTypeRow& row = kPlotTypes[i];
        SCOPED_TRACE(row.key);
        EXPECT_EQ(static_cast<std::size_t>(row.type), i);
        EXPECT_EQ(PlotTypeConverter::GetStandardValues()[i], row.type);
        EXPECT_EQ(PlotTypeConverter::ToString(row.type), row.key);
        EXPECT_EQ(PlotTypeConverter::ToAltString(row.type), row.display);
        // The alternative and display texts agree here only while no translator is installed. The
        // Russian test below shows them apart.
        EXPECT_EQ(PlotTypeConverter::ToDisplayText(row.type), row.display);
        EXPECT_EQ(PlotTypeConverter::FromString(row.key), row.type);
        EXPECT_EQ(PlotTypeConverter::FromString(row.display), row.type);
    }
}

TEST(PlotTypeConverterTest, OtherTextsAndValuesFail) {
    // Matching is exact. A different case, a doubled space, an empty text, a number and the
    // enumerator's own name, where it differs from the key, are all refused.
    for (const char* text : {"LastValueStats", "timeseries", "Time  Series", "", "8"}) {
        SCOPED_TRACE(text);
        try {
            PlotTypeConverter::FromString(text);
            ADD_FAILURE() << "no error";
        } catch (const InvalidOperationException& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Invalid plot type: ") + text);
        }
    }
    // The eight types have the numbers 0 to 7, so these are the nearest values outside on either
    // side.
    for (int value : {-1, 8}) {
        EXPECT_THROW(PlotTypeConverter::ToString(static_cast<PlotType>(value)), InvalidOperationException);
        EXPECT_THROW(PlotTypeConverter::ToAltString(static_cast<PlotType>(value)), InvalidOperationException);
    }
}

TEST(PlotTypeConverterTest, DisplayTextsAreRussianWhileTheKeyAndAltTextsStayEnglish) {
    // The application object must exist before this test runs, since its instance is dereferenced
    // here.
    const int installed = I18n::InstallTranslators(*QCoreApplication::instance(), "ru");
    // The destructor takes the translators out again even when the assertion below leaves the test
    // early. Otherwise later tests in the same process would see Russian texts. It is therefore
    // declared before that assertion.
    struct Undo {
        ~Undo() { I18n::RemoveTranslators(*QCoreApplication::instance()); }
    } undo;
    ASSERT_GE(installed, 1);
    for (const PlotTypeRow& row : kPlotTypes) {
        EXPECT_EQ(PlotTypeConverter::ToDisplayText(row.type), row.russian);
        EXPECT_EQ(PlotTypeConverter::ToAltString(row.type), row.display);
        // Parsing goes by the English display text even while the Russian one is shown, so texts
        // already stored stay readable in either language.
        EXPECT_EQ(PlotTypeConverter::FromString(row.display), row.type);
    }
}


// A plot model that records its events in order.
class TracedPlotModel : public PlotModelBase {
public:
    TracedPlotModel() {
        // Each handler keeps the bare pointer to its name and the address of the model. The names
        // must be literals or live as long, and the model must stay where it is.
        auto trace = [this](const char* name) {
            return Events::Handler<Events::EventArgs>([this, name](Events::EventArgs&) { log.push_back(name); });
        };
        PlotTypeChanging() += trace("TypeChanging");
        PlotTypeChanged() += trace("TypeChanged");
        PlotTemplateChanging() += trace("TemplateChanging");
        PlotTemplateChanged() += trace("TemplateChanged");
        PlotTitleChanged() += trace("TitleChanged");
        PlotDataStepChanged() += trace("DataStepChanged");
        ShowPlotMarksChanged() += trace("MarksChanged");
        ShowPlotGridChanged() += trace("GridChanged");
        CalibratingTemplate() += trace("Calibrating");
        PlottingTemplate() += trace("PlottingTemplate");
        PlottingSuspended() += trace("Suspended");
        PlottingResumed() += trace("Resumed");
        // Redraw requests go to a list of their own, so comparisons of the event log are not
        // disturbed by them.
        PlottingContents() +=
            Events::Handler<PlotContentsEventArgs>([this](PlotContentsEventArgs& e) { contents.push_back(e.Kind()); });
    }
    // The tests here plot no variables, so the model has no list to give.
    std::shared_ptr<Names::Parameters::IReferenceParameterList> PlottedParameters() override { return nullptr; }
    using PlotModelBase::InvalidatePlotContents;

    int Count(const std::string& name) const { return static_cast<int>(std::count(log.begin(), log.end(), name)); }

    std::vector<std::string> log;
    std::vector<std::int32_t> contents;
};

const Environments::Template kTemplate{std::string("0.00"), std::string("Sales")};

TEST(PlotModelBaseTest, StartsWithTheDefaults) {
    TracedPlotModel m;
    EXPECT_EQ(m.PlotType(), PlotType::TimeSeries);
    EXPECT_EQ(m.PlotDataStep(), 0);
    // The bare model starts differently from a chart's plot layer, which shows marks and grid and
    // has the title "Untitled".
    EXPECT_FALSE(m.ShowPlotMarks());
    EXPECT_FALSE(m.ShowPlotGrid());
    EXPECT_EQ(m.PlotTitle(), std::nullopt);
    EXPECT_EQ(m.PlotTemplate(), std::nullopt);
    // Having no template still counts as defined. The undefined state arises from a type change
    // and ends when a template is set or the calibration is over.
    EXPECT_TRUE(m.IsPlotTemplateDefined());
    EXPECT_FALSE(m.IsPlottingSuspended());
    EXPECT_FALSE(m.PendingPlotContents());
}

TEST(PlotModelBaseTest, SettersRaiseChangingAndChangedOnlyOnAChange) {
    TracedPlotModel m;
    // Each of these six values is the one the model already has.
    m.SetPlotType(PlotType::TimeSeries);
    m.SetPlotDataStep(0);
    m.SetShowPlotMarks(false);
    m.SetShowPlotGrid(false);
    m.SetPlotTitle(std::nullopt);
    m.SetPlotTemplate(std::nullopt);
    EXPECT_TRUE(m.log.empty());

    m.SetPlotDataStep(-3);
    m.SetShowPlotMarks(true);
    m.SetShowPlotGrid(true);
    m.SetPlotTitle(std::string());  // an empty title is not none
    m.SetPlotTitle(std::string());
    // Five calls give four entries, because the second empty title equals the first.
    EXPECT_EQ(m.log, (std::vector<std::string>{"DataStepChanged", "MarksChanged", "GridChanged", "TitleChanged"}));
    EXPECT_EQ(m.PlotDataStep(), -3);
    EXPECT_EQ(m.PlotTitle(), std::optional<std::string>(""));
}

TEST(PlotModelBaseTest, ATypeChangeDropsTheTemplateAtTheOutermostResume) {
    TracedPlotModel m;
    m.SetPlotTemplate(kTemplate);
    // Outside a suspension, setting a template also raises PlottingTemplate at once, after the
    // changed event.
    EXPECT_EQ(m.log, (std::vector<std::string>{"TemplateChanging", "TemplateChanged", "PlottingTemplate"}));
    m.log.clear();

    // The setter opens its own suspension. The type change leaves the template undefined, and on
    // resuming the model asks for a calibration. No handler supplies a template here, so it falls
    // back to none, which raises the template events but not PlottingTemplate.
    m.SetPlotType(PlotType::XYChart);
    EXPECT_EQ(m.PlotType(), PlotType::XYChart);
    EXPECT_EQ(m.PlotTemplate(), std::nullopt);
    EXPECT_TRUE(m.IsPlotTemplateDefined());
    // The calibration is a bracket of its own inside the resumption.
    EXPECT_EQ(m.log, (std::vector<std::string>{"Suspended", "TypeChanging", "TypeChanged", "Suspended", "Calibrating",
                                               "TemplateChanging", "TemplateChanged", "Resumed", "Resumed"}));
}

TEST(PlotModelBaseTest, ATemplateSetAgainBeforeResumingOrWhileCalibratingSurvivesTheTypeChange) {
    {
        TracedPlotModel m;
        m.SetPlotTemplate(kTemplate);
        m.log.clear();
        // The outer bracket holds back the resumption that the type change would otherwise run at
        // its own end, which leaves room to set the template first.
        PlottingSuspension suspension(m);
        m.SetPlotType(PlotType::Table);
        EXPECT_FALSE(m.IsPlotTemplateDefined());
        m.SetPlotTemplate(kTemplate);  // equal, but defines it again
        suspension.Resume();
        EXPECT_EQ(m.PlotTemplate(), kTemplate);
        EXPECT_EQ(m.Count("Calibrating"), 0);
        // The value never changed, so there is no changed event. PlottingTemplate is still raised
        // once, since the template was defined anew for the new type.
        EXPECT_EQ(m.Count("TemplateChanged"), 0);
        EXPECT_EQ(m.Count("PlottingTemplate"), 1);
        EXPECT_EQ(m.Count("Suspended"), 1);
        EXPECT_EQ(m.Count("Resumed"), 1);
    }
    {
        TracedPlotModel m;
        m.SetPlotTemplate(kTemplate);
        const Environments::Template calibrated{std::string("0"), std::string("Units")};
        // The handler answers the calibration request with a template, and that one is kept
        // instead of none. This is the place for a listener to supply a template suited to the new
        // type.
        m.CalibratingTemplate() +=
            Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { m.SetPlotTemplate(calibrated); });
        m.SetPlotType(PlotType::LastValues);
        EXPECT_EQ(m.PlotTemplate(), calibrated);
        EXPECT_TRUE(m.IsPlotTemplateDefined());
    }
}

TEST(PlotModelBaseTest, AnEqualDefinedTemplateRaisesNothing) {
    TracedPlotModel m;
    m.SetPlotTemplate(kTemplate);
    m.log.clear();
    // A separately built template with the same contents, so the comparison must be by value.
    m.SetPlotTemplate(Environments::Template{std::string("0.00"), std::string("Sales")});
    EXPECT_TRUE(m.log.empty());
    // Equal by format and text, both compared ordinally.
    m.SetPlotTemplate(Environments::Template{std::string("0.00"), std::string("sales")});
    EXPECT_EQ(m.log, (std::vector<std::string>{"TemplateChanging", "TemplateChanged", "PlottingTemplate"}));
}

TEST(PlotModelBaseTest, NestedSuspensionsRaiseTheirEventsOnce) {
    TracedPlotModel m;
    {
        PlottingSuspension outer(m);
        {
            PlottingSuspension inner(m);
            // A suspension does not hold back the change events: GridChanged is logged at once,
            // between Suspended and Resumed.
            m.SetShowPlotGrid(true);
            inner.Resume();
        }
        EXPECT_TRUE(m.IsPlottingSuspended());
        // Opening and resuming the inner bracket has left no entries, and the model is still
        // suspended.
        EXPECT_EQ(m.log, (std::vector<std::string>{"Suspended", "GridChanged"}));
        // The bracket's destructor runs right after this and must not resume a second time. The
        // final log has a single Resumed.
        outer.Resume();
    }
    EXPECT_FALSE(m.IsPlottingSuspended());
    EXPECT_EQ(m.log, (std::vector<std::string>{"Suspended", "GridChanged", "Resumed"}));
}

TEST(PlotModelBaseTest, AnExceptionInsideASuspensionStillResumes) {
    TracedPlotModel m;
    // The exception leaves the title setter, so the explicit Resume below is skipped and only the
    // suspension's destructor can end the bracket.
    m.PlotTitleChanged() +=
        Events::Handler<Events::EventArgs>([](Events::EventArgs&) { throw std::runtime_error("x"); });
    try {
        PlottingSuspension suspension(m);
        m.SetPlotTitle(std::string("A"));
        suspension.Resume();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(m.IsPlottingSuspended());
    // Exactly one resumption: the unwinding neither loses it nor repeats it.
    EXPECT_EQ(m.Count("Resumed"), 1);
}

TEST(PlotModelBaseTest, ContentsRequestsWhileSuspendedMergeIntoOneRedraw) {
    TracedPlotModel m;
    m.InvalidatePlotContents(PlotContentsEventArgs::LegendsKind);
    EXPECT_EQ(m.contents, (std::vector<std::int32_t>{1}));  // performed at once
    m.contents.clear();
    {
        PlottingSuspension suspension(m);
        // Legends is kind 1 and contents is kind 2. The requests 1, 2, 1 merge to 2: the stronger
        // one wins, and the later legends request does not weaken it.
        m.InvalidatePlotContents(PlotContentsEventArgs::LegendsKind);
        m.InvalidatePlotContents(PlotContentsEventArgs::ContentsKind);
        m.InvalidatePlotContents(PlotContentsEventArgs::LegendsKind);
        ASSERT_TRUE(m.PendingPlotContents());
        EXPECT_EQ(m.PendingPlotContents()->Kind(), PlotContentsEventArgs::ContentsKind);
        EXPECT_TRUE(m.contents.empty());
        suspension.Resume();
    }
    // Three requests lead to one redraw, and the pending record is gone afterwards.
    EXPECT_EQ(m.contents, (std::vector<std::int32_t>{2}));
    EXPECT_FALSE(m.PendingPlotContents());
    // Valid kinds end at 2. The model is not suspended here, so the check applies to immediate
    // requests as well.
    EXPECT_THROW(m.InvalidatePlotContents(3), InvalidOperationException);
}

TEST(PlotContentsEventArgsTest, RecordsMergeByKind) {
    TracedPlotModel chart;
    struct Row {
        std::int32_t pending;
        const char* request;  // "0", "1", "2" through Invalidate, "C" contents, "L" legends
        std::int32_t merged;
        bool equal;  // equal to the pending record
    };
    // Requests 1 and 2 yield the larger of pending and requested kind, so 2 with request 1 stays
    // 2. Request 0 is the exception and clears whatever is pending, so 2 with request 0 gives 0. C
    // behaves as 2 and L as 1.
    const Row rows[] = {
        {0, "0", 0, true},  {1, "0", 0, false}, {2, "0", 0, false},  //
        {0, "1", 1, false}, {1, "1", 1, true},  {2, "1", 2, true},   //
        {0, "2", 2, false}, {1, "2", 2, false}, {2, "2", 2, true},   //
        {0, "C", 2, false}, {1, "C", 2, false}, {2, "C", 2, true},   //
        {0, "L", 1, false}, {1, "L", 1, true},  {2, "L", 2, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.pending) + " <- " + row.request);
        const PlotContentsEventArgs pending(&chart, row.pending);
        const std::string r = row.request;
        // Merging returns a new record and leaves the pending one unchanged, so the two can be
        // compared below.
        const PlotContentsEventArgs merged = r == "C"   ? pending.InvalidateContents()
                                             : r == "L" ? pending.InvalidateLegends()
                                                        : pending.Invalidate(std::stoi(r));
        EXPECT_EQ(merged.Kind(), row.merged);
        EXPECT_EQ(merged.Chart(), &chart);
        EXPECT_EQ(merged.FirstCount(), 0);
        EXPECT_EQ(merged.SecondCount(), 0);
        EXPECT_TRUE(merged.IsPending());
        // The chart and both counts are the same in each row, so the records are equal exactly
        // when the kind did not change.
        EXPECT_EQ(merged == pending, row.equal);
    }
    for (std::int32_t bad : {-1, 3}) {
        // A record can be built with an invalid kind. The error comes only on merging, whether the
        // bad kind is the one held or the one requested.
        const PlotContentsEventArgs record(&chart, bad);
        EXPECT_THROW(record.InvalidateContents(), InvalidOperationException);
        EXPECT_THROW(record.InvalidateLegends(), InvalidOperationException);
        EXPECT_THROW(PlotContentsEventArgs(&chart, 0).Invalidate(bad), InvalidOperationException);
    }
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Charts::Plots
