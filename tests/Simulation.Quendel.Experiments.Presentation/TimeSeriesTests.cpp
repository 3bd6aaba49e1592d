/*
 * Follows a time series from its recording during a run, through the plot, to the image shown on a
 * panel. The first two tests call TimeSeriesChart directly, one inside a bare run and one on
 * made-up data. The fixture tests start whole experiments on a thread pool with a provider whose
 * panel and dispatcher merely record. Content is posted to the dispatcher and reaches the panel
 * when RunAll is called, so a test waits for the job, drains the dispatcher and then looks at the
 * panel.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Simulation.Quendel.Experiments.Presentation/Charts/TimeSeriesChart.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/TimeSeriesProvider.h"
#include "Simulation.Quendel.Experiments.Iterations/ExperimentIteration.h"
#include "Simulation.Quendel.Results/ResultItem.h"
#include "Simulation.Quendel.Results/ResultTransform.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/TestRun.h"
#include "TestPanels.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Experiments;
using namespace ::Simulation::Quendel::Experiments::Iterations;
using namespace ::Simulation::Quendel::Experiments::Presentation;
using namespace ::Simulation::Quendel::Experiments::Presentation::Testing;
using ::Simulation::Quendel::Testing::InRun;
using ::Simulation::Quendel::Testing::MakeSpecs;
using ::Simulation::Quendel::Testing::SimRun;
using testing::ElementsAre;
using Strings = std::vector<std::string>;

namespace {

// Moves the value into an immutable item and passes it on through its base type, ResultItem, which
// lets it stand in a result set.
Results::ResultSource DoubleSource(Results::ResultValue<double> v) {
    return Results::ResultSource::Of(std::shared_ptr<const Results::ResultItem>(std::make_shared<const Results::DoubleResultItem>(std::move(v))));
}

// The value is computed from the time of the point where it is read: with factor 2 it is 1 at t =
// 0.5.
Results::ResultValue<double> TimeValue(std::string name, double factor = 1) {
    return Results::ResultValueExtensions::ToResultValue(
        Dynamics<double>([factor](const Point& p) { return factor * p.Time; }), std::move(name), Results::ResultIdCase::CustomResultId);
}



// Records two values of the same run: x has no announcements of its own and gets grid points,
// while a also fires a signal between them.
TEST(TimeSeriesRecording, RecordsAtGridTimesAndAtAnnouncements) {
    InRun(MakeSpecs(0, 1, 0.25), [](const SimRun& r) {
        Point start = RunModule::integStartPoint(r);
        // These signals belong to this run and are created in its start time; they bring the
        // recordings at the grid times.
        PredefinedSignalSet predefined = EventiveModule::RunInStartTime(PredefinedSignalSetModule::Create()).Invoke(r);
        auto source = SignalSource<Unit>::New(&r);
        // Tying the value to the source's signal is what adds the points at 0.6 to its history.
        auto announced = Results::ResultValue<double>::FromData("a", Eventive<double>([](const Point& p) { return p.Time; }),
                                                                 Results::ResultSignal::Of(source->Publish()), std::nullopt);
        // Two announcements at 0.6 give two points with equal times; the value is hidden after 0.5.
        for (double t : {0.6, 0.6})
            EventiveModule::EnqueueAt(start, t, 0, [source](const Point& q) { source->TriggerAt(Unit{}, q); });
        // The bound itself is let through, so the point at 0.5 keeps its value. A hidden point
        // keeps its time and gets NaN as its value; dropping it would join the line across the
        // gap.
        Eventive<bool> filter([](const Point& p) { return p.Time <= 0.5; });
        // Recording is set up at the start point, before the run moves on. The histories fill
        // while events are processed, so they may be read only after the next statement.
        auto histories = TimeSeriesChart::Record(start, predefined, {TimeValue("x"), announced}, filter);
        // The computation does nothing itself; asking for it in the stop time drives the run
        // through its events up to t = 1.
        EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
        const auto& x = *histories[0];
        const auto& a = *histories[1];
        EXPECT_THAT(x.Times, ElementsAre(0, 0.25, 0.5, 0.75, 1));
        EXPECT_THAT(a.Times, ElementsAre(0, 0.25, 0.5, 0.6, 0.6, 0.75, 1));
        EXPECT_EQ(x.Values[2], 0.5);
        // Index 3 is the point at 0.75 in x, but the first of the two points at 0.6 in a. Both lie
        // beyond the filter's bound.
        EXPECT_TRUE(std::isnan(x.Values[3]));
        EXPECT_TRUE(std::isnan(a.Values[3]));
    });
}

TEST(TimeSeriesPlot, ColoursCycleAndTitlesStopAfterTenSeries) {
    // The two counts lie on either side of the limit: ten series are all titled, eleven have no
    // titles at all.
    for (std::size_t count : {10u, 11u}) {
        Strings names;
        std::vector<TimeSeriesChart::RecordingPtr> data;
        for (std::size_t j = 0; j < count; ++j) {
            // Gives the names "sa", "sb" and so on, up to "sk" for the eleventh.
            names.push_back(std::string("s").append(1, static_cast<char>('a' + j)));
            data.push_back(std::make_shared<TimeSeriesChart::Recording>(TimeSeriesChart::Recording{{0, 1, 2}, {1, std::nan(""), 3}}));
        }
        PlotModel model = TimeSeriesChart::Plot(names, data, ColorModule::Predefined());
        EXPECT_EQ(model.HorizontalAxis.Title, "t");
        EXPECT_EQ(model.VerticalAxis.Title, "");
        ASSERT_EQ(model.Series.size(), count);
        for (std::size_t j = 0; j < count; ++j) {
            const auto& line = std::get<LineSeries>(model.Series[j]);
            // The palette is used in turns of six, so series 6 has colour 0 and series 10 has
            // colour 4.
            EXPECT_EQ(line.Color, ColorModule::Predefined()[j % 6]);
            EXPECT_EQ(line.Title.has_value(), count <= 10);
            ASSERT_EQ(line.Points.size(), 3u);  // the NaN point stays, as a gap
            EXPECT_TRUE(std::isnan(line.Points[1].Y));
        }
        // States the wrap-around with a fixed index, without repeating the modulo used in the
        // loop.
        EXPECT_EQ(std::get<LineSeries>(model.Series[6]).Color, ColorModule::Predefined()[0]);
    }
    // No series gives an empty plot, not an error.
    EXPECT_TRUE(TimeSeriesChart::Plot({}, {}, ColorModule::Predefined()).Series.empty());
}

// Runs complete experiments against a panel and a dispatcher that keep what they are given. Every
// test gets fresh ones, so the counts of posted and replaced contents start at zero.
class TimeSeries : public testing::Test {
protected:
    // With three threads several runs can be under way together and end in any order, while the
    // panel must still list them by index.
    ThreadPool pool{3};
    std::shared_ptr<RecordingPanel> panel = std::make_shared<RecordingPanel>();
    std::shared_ptr<RecordingDispatcher> dispatcher = std::make_shared<RecordingDispatcher>();

    // A model of x = t and y = 2t, failing at 0.5 in the runs listed.
    static ModelSimulation Model(std::set<std::int32_t> failing = {}) {
        using Run = ::Simulation::Quendel::Run;
        // The set is captured by copy, because the simulation is invoked after Model has returned.
        // A listed run breaks halfway between 0 and 1, when part of its series is already
        // recorded.
        return ModelSimulation([failing](const Run& r) {
            if (failing.count(r.Index))
                EventiveModule::EnqueueAt(RunModule::integStartPoint(r), 0.5, 0, [](const Point&) { throw std::runtime_error("broken"); });
            return Results::ResultSetModule::Create({DoubleSource(TimeValue("x")), DoubleSource(TimeValue("y", 2))});
        });
    }

    // Blocks until the job has ended and returns its outcome. It leaves the dispatcher's queue
    // alone, so the caller decides when the posted content is applied.
    JobOutcome RunJob(std::shared_ptr<TimeSeriesProvider> provider, std::int32_t runs, ModelSimulation model = Model()) {
        Experiment e;
        e.Specs = MakeSpecs(0, 1, 0.1);
        e.RunCount = runs;
        // Keeps what the experiment prints out of the test log. Both captures have to be ended
        // below, since googletest allows one open capture per stream and the next RunJob would
        // start another.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        JobOutcome o = IterateRenderingAsync(e, std::move(model), {provider}).Start(pool).Wait();
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
        return o;
    }
};

}  // namespace

TEST_F(TimeSeries, ProviderDefaults) {
    TimeSeriesProvider p(panel, dispatcher);
    EXPECT_EQ(p.Title(), "Time Series");
    EXPECT_EQ(p.RunTitle(), "$TITLE / Run $RUN_INDEX of $RUN_COUNT");
    EXPECT_EQ(p.Description(), "It shows the Time Series chart(s).");
    EXPECT_EQ(p.Width(), 640);
    EXPECT_EQ(p.Height(), 400);
    p.SetWidth(1000);
    // The height follows the width at 640 to 400: 1000 * 400 / 640 = 625.
    EXPECT_EQ(p.Height(), 625);
    EXPECT_EQ(p.SeriesColors(), ColorModule::Predefined());
    auto set = Results::ResultSetModule::Create({});
    // By default both functions return the set they are given, so no series is left out.
    EXPECT_EQ(p.Series()(set), set);
    EXPECT_EQ(p.Transform()(set), set);
}

TEST_F(TimeSeries, OneRunShowsTheHeaderAndOneImage) {
    auto provider = std::make_shared<TimeSeriesProvider>(panel, dispatcher);
    EXPECT_EQ(RunJob(provider, 1).Status, JobStatus::Completed);
    EXPECT_EQ(panel->Replaced, 0);  // only the user interface thread touches the panel
    // The whole content travels as one posted action, so the panel is replaced in a single step.
    ASSERT_EQ(dispatcher->Pending(), 1u);
    dispatcher->RunAll();
    EXPECT_THAT(Describe(panel->Content), ElementsAre("Time Series|700|center", "It shows the Time Series chart(s).|400", "image|640x400|640x400"));
}

TEST_F(TimeSeries, SeveralRunsEachGetATitleAndAnImage) {
    auto provider = std::make_shared<TimeSeriesProvider>(panel, dispatcher);
    provider->SetDescription("");
    provider->SetWidth(320);
    EXPECT_EQ(RunJob(provider, 3).Status, JobStatus::Completed);
    dispatcher->RunAll();
    // The titles count from 1 although run indices start at 0, and the height is 320 * 400 / 640 =
    // 200.
    EXPECT_THAT(Describe(panel->Content), ElementsAre("Time Series|700|center", "Time Series / Run 1 of 3|500|center", "image|320x200|320x200",
                                                      "Time Series / Run 2 of 3|500|center", "image|320x200|320x200",
                                                      "Time Series / Run 3 of 3|500|center", "image|320x200|320x200"));
}

TEST_F(TimeSeries, SelectedSeriesAndTheirImages) {
    std::vector<std::shared_ptr<TimeSeriesRenderer>> renderers;
    // Catches the renderer the provider makes, to look at what each run drew.
    struct Spy final : IExperimentProvider<ExperimentWriter> {
        std::shared_ptr<TimeSeriesProvider> inner;
        // Points at the test's local vector, which outlives the experiment because the test waits
        // for the job.
        std::vector<std::shared_ptr<TimeSeriesRenderer>>* made;
        ExperimentRendererPtr CreateRenderer(const std::shared_ptr<const ExperimentContext<ExperimentWriter>>& c) override {
            auto r = inner->CreateRenderer(c);
            // The cast gives null for a renderer of another type, and the Image call below would
            // then fail.
            made->push_back(std::dynamic_pointer_cast<TimeSeriesRenderer>(r));
            return r;
        }
    };
    auto provider = std::make_shared<TimeSeriesProvider>(panel, dispatcher);
    // Leaves y as the single series, so it takes the first palette colour instead of the second.
    provider->SetSeries(Results::ResultTransformModule::FindByName("y"));
    auto spy = std::make_shared<Spy>();
    spy->inner = provider;
    spy->made = &renderers;
    Experiment e;
    e.Specs = MakeSpecs(0, 1, 0.1);
    e.RunCount = 2;
    ASSERT_EQ(IterateRenderingAsync(e, Model(), {spy}).Start(pool).Wait().Status, JobStatus::Completed);
    // One renderer serves both runs; the provider is asked once per experiment, not once per run.
    ASSERT_EQ(renderers.size(), 1u);
    for (std::int32_t i : {0, 1}) {
        // The image is kept by run index and can be read without running the dispatcher.
        auto image = renderers[0]->Image(i);
        ASSERT_TRUE(image);
        QImage decoded = QImage::fromData(image->Bytes.data(), static_cast<int>(image->Bytes.size()), "PNG");
        EXPECT_EQ(decoded.size(), QSize(640, 400));
        // y is the only series: drawn in the first colour, red.
        bool red = false;
        // The mask removes the alpha byte before comparing. Pixels on the edge of a line may be
        // blended, so a single one of pure red is enough, and both loops stop there.
        for (int y = 0; y < decoded.height() && !red; ++y)
            for (int x = 0; x < decoded.width() && !red; ++x) red = (decoded.pixel(x, y) & 0xFFFFFFu) == 0xFF0000u;
        EXPECT_TRUE(red);
    }
}

TEST_F(TimeSeries, AFailedExperimentLeavesThePanelAlone) {
    auto provider = std::make_shared<TimeSeriesProvider>(panel, dispatcher);
    // One failing run out of three fails the job, and the content of the other two is not posted
    // either.
    EXPECT_EQ(RunJob(provider, 3, Model({1})).Status, JobStatus::Failed);
    EXPECT_EQ(dispatcher->Pending(), 0u);
}

TEST_F(TimeSeries, WithoutAPanelTheExperimentRunsAndNothingIsPosted) {
    // A missing panel or a missing dispatcher is each enough to suppress the posting, and neither
    // makes the job fail.
    auto provider = std::make_shared<TimeSeriesProvider>(nullptr, dispatcher);
    EXPECT_EQ(RunJob(provider, 2).Status, JobStatus::Completed);
    EXPECT_EQ(dispatcher->Pending(), 0u);
    auto noDispatcher = std::make_shared<TimeSeriesProvider>(panel, nullptr);
    EXPECT_EQ(RunJob(noDispatcher, 1).Status, JobStatus::Completed);
    EXPECT_EQ(panel->Replaced, 0);
}

TEST_F(TimeSeries, EachStartBuildsThePanelAfresh) {
    auto provider = std::make_shared<TimeSeriesProvider>(panel, dispatcher);
    // Two contents are queued before RunAll applies them in order. The second replaces the first
    // entirely: it has the new title and one image, with nothing left of the earlier two runs.
    RunJob(provider, 2);
    provider->SetTitle("Second");
    RunJob(provider, 1);
    dispatcher->RunAll();
    EXPECT_EQ(panel->Replaced, 2);
    EXPECT_THAT(Describe(panel->Content), ElementsAre("Second|700|center", "It shows the Time Series chart(s).|400", "image|640x400|640x400"));
}

TEST_F(TimeSeries, AWidthThatCannotBeDrawnShowsNoImage) {
    auto provider = std::make_shared<TimeSeriesProvider>(panel, dispatcher);
    // No image can be drawn at this width, yet the job completes and the header is still posted.
    provider->SetWidth(0);
    EXPECT_EQ(RunJob(provider, 1).Status, JobStatus::Completed);
    dispatcher->RunAll();
    EXPECT_THAT(Describe(panel->Content), ElementsAre("Time Series|700|center", "It shows the Time Series chart(s).|400"));
}
