// The XY chart, the deviation chart and the last-value histogram.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ProviderTestSupport.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/DeviationChartProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/LastValueHistogramProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/XYChartProvider.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "TestPanels.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Experiments;
using namespace ::Simulation::Quendel::Experiments::Presentation;
using namespace ::Simulation::Quendel::Experiments::Presentation::Testing;
using ::Simulation::Quendel::Testing::InRun;
using ::Simulation::Quendel::Testing::MakeSpecs;
using testing::ElementsAre;
using testing::HasSubstr;
using Strings = std::vector<std::string>;

namespace {

// Stands for a missing value. It is not equal even to itself, so the checks below use isnan
// instead of a comparison.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using Charts = ProviderTest;

// Keeps only the Y values, for tests in which the X values do not matter.
std::vector<double> Ys(const std::vector<DataPoint>& points) {
    std::vector<double> ys;
    for (const auto& p : points) ys.push_back(p.Y);
    return ys;
}

}  // namespace

// ---- XY charts

TEST(XYChartRecording, PairsAtGridTimesAndAtChangesOfEitherSeries) {
    // The grid times are 0, 0.5 and 1; a further time in the history can only come from a signal.
    InRun(MakeSpecs(0, 1, 0.5), [](const SimRun& r) {
        Point start = RunModule::integStartPoint(r);
        PredefinedSignalSet predefined = EventiveModule::RunInStartTime(PredefinedSignalSetModule::Create()).Invoke(r);
        auto changed = SignalSource<Unit>::New(&r);
        // x brings a change signal of its own, while y below reports its signal as unknown and so
        // cannot prompt a reading itself.
        auto x = Results::ResultValue<double>::FromData("x", Eventive<double>([](const Point& p) { return 10 * p.Time; }),
                                                         Results::ResultSignal::Of(changed->Publish()), std::nullopt);
        auto y = Results::ResultValue<double>::FromData("y", Eventive<double>([](const Point& p) { return p.Time; }),
                                                         Results::ResultSignal::Unknown(), std::nullopt);
        // Fires x's signal at 0.7, between two grid times.
        EventiveModule::EnqueueAt(start, 0.7, 0, [changed](const Point& q) { changed->TriggerAt(Unit{}, q); });
        // False only between 0.6 and 0.8, so of the recorded times just 0.7 is filtered.
        Eventive<bool> filter([](const Point& p) { return p.Time < 0.6 || p.Time > 0.8; });
        // Recording has to be set up at the start point, before the run advances, or the earlier
        // times would be lost.
        auto histories = XYChart::Record(start, predefined, x, {y}, filter);
        // Carries the run to its stop time, which makes the grid signals and the event at 0.7
        // happen before the history is read.
        EventiveModule::RunInStopTime(EventiveBuilder::Zero()).Invoke(r);
        auto [times, pairs] = histories[0].Read.Invoke(RunModule::integStopPoint(r));
        EXPECT_THAT(times, ElementsAre(0, 0.5, 0.7, 1));
        ASSERT_EQ(pairs.size(), 4u);
        // At 0.5 the pair is X = 10 * 0.5 = 5 and Y = 0.5.
        EXPECT_EQ(pairs[1], (std::pair<double, double>{5, 0.5}));
        EXPECT_EQ(pairs[2].first, 7);  // the X value is always read; the filter hides only Y
        EXPECT_TRUE(std::isnan(pairs[2].second));
    });
}

TEST(XYChartPlot, TheXNameTitlesTheHorizontalAxisAndEachYIsALine) {
    // Each of the three histories has times 0 and 1 with the pairs (1, 2) and (3, NaN).
    std::vector<XYChart::History::Data> data(3, {{0, 1}, {{1, 2}, {3, NaN}}});
    PlotModel model = XYChart::Plot("x", {"a", "b", "c"}, data, ColorModule::Predefined());
    EXPECT_EQ(model.HorizontalAxis.Title, "x");
    EXPECT_EQ(model.VerticalAxis.Title, "");
    ASSERT_EQ(model.Series.size(), 3u);
    const auto& b = std::get<LineSeries>(model.Series[1]);
    EXPECT_EQ(b.Title, "b");
    // Names and colours are matched by position, so the second line is called b and has the second
    // colour.
    EXPECT_EQ(b.Color, ColorModule::Predefined()[1]);
    ASSERT_EQ(b.Points.size(), 2u);
    // X is the first value of the pair, not the recording time, which is 0 here.
    EXPECT_EQ(b.Points[0].X, 1);
    EXPECT_EQ(b.Points[0].Y, 2);
    EXPECT_TRUE(std::isnan(b.Points[1].Y));  // kept, as a gap
    // The three lines above have titles; with eleven they are all left without one.
    std::vector<XYChart::History::Data> eleven(11);
    for (const auto& s : XYChart::Plot("x", Strings(11, "y"), eleven, ColorModule::Predefined()).Series)
        EXPECT_FALSE(std::get<LineSeries>(s).Title);
}

TEST_F(Charts, XYProviderDefaultsAndPanel) {
    auto provider = std::make_shared<XYChartProvider>(panel, dispatcher);
    EXPECT_EQ(provider->Title(), "XY Chart");
    EXPECT_EQ(provider->RunTitle(), "$TITLE / Run $RUN_INDEX of $RUN_COUNT");
    EXPECT_EQ(provider->Description(), "It shows the XY chart(s).");
    EXPECT_EQ(provider->Width(), 640);
    EXPECT_EQ(provider->Height(), 400);
    EXPECT_EQ(provider->SeriesColors(), ColorModule::Predefined());
    auto set = Results::ResultSetModule::Create({Constant("x", 1)});
    EXPECT_TRUE(provider->SeriesX()(set)->Sources().empty());  // selects nothing by default
    // Y selects everything by default, so a provider with no selection at all lacks only its X
    // series.
    EXPECT_EQ(provider->SeriesY()(set), set);

    provider->SetSeriesX(Results::ResultTransformModule::FindByName("x"));
    provider->SetSeriesY(Results::ResultTransformModule::FindByNames({"a", "b", "c"}));
    // Only the width is set. The image keeps the proportion of 640 to 400, so its height becomes
    // 320 * 400 / 640 = 200.
    provider->SetWidth(320);
    auto model = Model([](std::int32_t) {
        // All three Y series are drawn against x in one chart, so a run gives a single image.
        return std::vector{Value("x", [](std::int32_t, double t) { return t; }), Constant("a", 1), Constant("b", 2), Constant("c", 3)};
    });
    Outcome o = RunExperiment(pool, Short(2), model, {provider});
    EXPECT_EQ(o.Job.Status, JobStatus::Completed);
    // The title and description appear once, followed by a titled image for each run in order of
    // the runs.
    EXPECT_THAT(Shown(), ElementsAre("XY Chart|700|center", "It shows the XY chart(s).|400", "XY Chart / Run 1 of 2|500|center",
                                     "image|320x200|320x200", "XY Chart / Run 2 of 2|500|center", "image|320x200|320x200"));
}

TEST_F(Charts, XYWithoutExactlyOneXSeriesFailsBeforeTheFirstEvent) {
    auto model = Model([](std::int32_t) { return std::vector{Constant("x", 1), Constant("x2", 2), Constant("y", 3)}; });
    // Both ways to miss a single X series: a selection that matches two and one that matches none.
    for (auto seriesX : {Results::ResultTransformModule::FindByNames({"x", "x2"}), Results::ResultTransformModule::Empty()}) {
        auto provider = std::make_shared<XYChartProvider>(panel, dispatcher);
        provider->SetSeriesX(seriesX);
        Outcome o = RunExperiment(pool, Short(2), model, {provider});
        EXPECT_EQ(o.Job.Status, JobStatus::Failed);
        EXPECT_EQ(o.Out, "");  // no run got as far as its events
        EXPECT_THAT(o.Err, HasSubstr("Error simulating: "));
        EXPECT_THAT(o.Err, HasSubstr("Expected a single X series for the XY Chart."));
        // A failed experiment must not leave work waiting for the panel.
        EXPECT_EQ(dispatcher->Pending(), 0u);
    }
}

// ---- Deviation charts

TEST_F(Charts, DeviationBandIsThreeDeviationsAroundTheMean) {
    // Runs 0 and 1 give 1 and 3 everywhere: mean 2, variance 2.
    auto provider = Keeping<DeviationChartRenderer>(std::make_shared<DeviationChartProvider>(panel, dispatcher));
    // The value depends on the run alone, so each grid time has the same two samples.
    auto model = Model([](std::int32_t) { return std::vector{Value("v", [](std::int32_t run, double) { return 1.0 + 2 * run; })}; });
    ASSERT_EQ(RunExperiment(pool, Short(2), model, {provider}).Job.Status, JobStatus::Completed);
    auto stats = provider->Made->Statistics();
    // Statistics are indexed first by series and then by grid time.
    ASSERT_EQ(stats.size(), 1u);
    ASSERT_EQ(stats[0].size(), 3u);  // grid times 0, 0.5 and 1
    for (const auto& s : stats[0]) {
        EXPECT_EQ(s.Count(), 2);
        EXPECT_DOUBLE_EQ(s.Mean(), 2);
        // This is the sample variance, divided by n - 1: ((1 - 2)^2 + (3 - 2)^2) / 1 = 2.
        EXPECT_DOUBLE_EQ(s.Variance(), 2);
    }
    PlotModel plot = DeviationChart::Plot(provider->Made->Names(), stats, {0, 0.5, 1}, ColorModule::Predefined());
    // A series takes two places in the plot, the band first and its mean line after it.
    ASSERT_EQ(plot.Series.size(), 2u);
    const auto& band = std::get<AreaSeries>(plot.Series[0]);
    // The same colour as the mean line except for the top byte, 0x64 instead of 0xFF. The band has
    // no title, so the series is named once, by its line.
    EXPECT_EQ(band.FillColor, Color{0x64FF0000u});
    EXPECT_EQ(band.LineColor, Color{0x64FF0000u});
    EXPECT_FALSE(band.Title);
    ASSERT_EQ(band.Lower.size(), 3u);
    // With a deviation of about 1.414 the band runs from about -2.24 to 6.24.
    EXPECT_DOUBLE_EQ(band.Lower[1].Y, 2 - 3 * std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(band.Upper[1].Y, 2 + 3 * std::sqrt(2.0));
    EXPECT_EQ(band.Lower[2].X, 1);
    const auto& mean = std::get<LineSeries>(plot.Series[1]);
    EXPECT_EQ(mean.Title, "v");
    EXPECT_EQ(mean.Color, Color{0xFFFF0000u});
    EXPECT_THAT(Ys(mean.Points), ElementsAre(2, 2, 2));
    EXPECT_THAT(Shown(), ElementsAre("Deviation Chart|700|center", "It shows the Deviation chart by rule 3-sigma.|400", "image|640x400|640x400"));
}

TEST_F(Charts, ADeterministicModelHasABandOfZeroWidthNotAMissingOne) {
    // Equal values in every run: for three runs of 0.7 + t the spread rounds below zero at several
    // grid times, which must give a zero deviation rather than a NaN one and a missing band.
    for (std::int32_t runs : {1, 3}) {
        auto provider = Keeping<DeviationChartRenderer>(std::make_shared<DeviationChartProvider>(panel, dispatcher));
        // The value changes with time but not with the run, so at each grid time all samples are
        // equal.
        auto model = Model([](std::int32_t) { return std::vector{Value("v", [](std::int32_t, double t) { return 0.7 + t; })}; });
        ASSERT_EQ(RunExperiment(pool, Short(runs, 1, 0.1), model, {provider}).Job.Status, JobStatus::Completed);
        // The eleven zeros merely supply the right number of grid times for 0 to 1 by 0.1; only Y
        // values are compared here.
        PlotModel plot = DeviationChart::Plot(provider->Made->Names(), provider->Made->Statistics(), std::vector<double>(11, 0),
                                              ColorModule::Predefined());
        const auto& band = std::get<AreaSeries>(plot.Series[0]);
        const auto& mean = std::get<LineSeries>(plot.Series[1]);
        // Points that are not finite are left out of a plot, so a full count of 11 shows that no
        // deviation came out as NaN.
        ASSERT_EQ(band.Lower.size(), 11u) << runs;
        ASSERT_EQ(mean.Points.size(), 11u);
        // Within rounding of the mean: the spread of equal samples is noise around zero.
        for (std::size_t k = 0; k < 11; ++k) {
            EXPECT_NEAR(band.Lower[k].Y, mean.Points[k].Y, 1e-6) << runs;
            EXPECT_NEAR(band.Upper[k].Y, mean.Points[k].Y, 1e-6) << runs;
        }
    }
}

TEST_F(Charts, DeviationNamesAreFixedByTheFirstRunWithValues) {
    // Run 0 brings none, run 1 three, run 2 two: run 2 fails.
    auto provider = std::make_shared<DeviationChartProvider>(panel, dispatcher);
    auto model = Model([](std::int32_t run) {
        std::vector<Results::ResultSource> s;
        // k serves as both value and letter: run 1 brings a, b and c, run 2 only a and b, and run
        // 0 leaves the loop at once.
        for (std::int32_t k = 0; k < std::vector<std::int32_t>{0, 3, 2}[static_cast<std::size_t>(run)]; ++k)
            s.push_back(Constant(std::string(1, static_cast<char>('a' + k)), k));
        return s;
    });
    Outcome o = RunExperiment(one, Short(3), model, {provider});
    // Run 0 alone would not have fixed the names at none; it is the 2 series of run 2 against the
    // 3 of run 1 that do not fit.
    EXPECT_EQ(o.Job.Status, JobStatus::Failed);
    EXPECT_THAT(o.Err, HasSubstr("Series of different lengths are returned for different runs when plotting the deviation chart."));
    EXPECT_EQ(dispatcher->Pending(), 0u);
}

TEST_F(Charts, DeviationMergesStatisticsAndLeavesOutWhatIsNotFinite) {
    // s: 10 samples per run, merged over 3 runs; n: NaN at t = 0.5 in the only run.
    auto provider = Keeping<DeviationChartRenderer>(std::make_shared<DeviationChartProvider>(panel, dispatcher));
    auto model = Model([](std::int32_t) {
        // A source may deliver whole statistics instead of single numbers; here each reading
        // brings these ten samples.
        auto ten = SamplingStatsModule::EmptyDoubles.AppendSeq(std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        return std::vector{StatsSource("s", Eventive<DoubleSamplingStats>([ten](const Point&) { return ten; })),
                           Value("n", [](std::int32_t, double t) { return t == 0.5 ? NaN : t; })};
    });
    ASSERT_EQ(RunExperiment(pool, Short(3), model, {provider}).Job.Status, JobStatus::Completed);
    auto stats = provider->Made->Statistics();
    // 3 runs of 10 samples are merged into 30. Taking just one value from each run would give 3.
    EXPECT_EQ(stats[0][1].Count(), 30);
    PlotModel plot = DeviationChart::Plot(provider->Made->Names(), stats, {0, 0.5, 1}, ColorModule::Predefined());
    // A band and a line for each of the two series; those of n are at positions 2 and 3.
    ASSERT_EQ(plot.Series.size(), 4u);
    // n is NaN at 0.5 in each run, so that time has no sample to draw and only the points at 0 and
    // 1 remain.
    EXPECT_EQ(std::get<AreaSeries>(plot.Series[2]).Lower.size(), 2u);
    EXPECT_EQ(std::get<LineSeries>(plot.Series[3]).Points.size(), 2u);
    // The colour goes by the number of the series, 1, and not by the position 3 in the plot.
    EXPECT_EQ(std::get<LineSeries>(plot.Series[3]).Color, ColorModule::Predefined()[1]);
}

TEST(DeviationChartPlot, ElevenSeriesGiveElevenBandsAndLinesWithoutTitles) {
    // Eleven series, each with one grid time holding a single sample.
    std::vector<std::vector<DoubleSamplingStats>> stats(11, {SamplingStatsModule::EmptyDoubles.Add(1)});
    PlotModel plot = DeviationChart::Plot(Strings(11, "s"), stats, {0}, ColorModule::Predefined());
    ASSERT_EQ(plot.Series.size(), 22u);
    for (std::size_t i = 0; i < 22; ++i) {
        // The index is the alternative held by the variant: 1 for an area series, 0 for a line
        // series.
        EXPECT_EQ(plot.Series[i].index(), i % 2 == 0 ? 1u : 0u);  // band, line, band, line...
        if (i % 2) {
            EXPECT_FALSE(std::get<LineSeries>(plot.Series[i]).Title);
        }
    }
    // Without names and statistics the plot is simply empty, even though there are grid times.
    EXPECT_TRUE(DeviationChart::Plot({}, {}, {0, 1}, ColorModule::Predefined()).Series.empty());
}

// ---- Last-value histograms

TEST(LastValueHistogramPlot, BarsFillTheMiddleOfTheNarrowestGap) {
    // bars[i][k] is the bar of series i in bin k, written as left, right, bottom and top.
    struct Case {
        Histogram histogram;
        std::size_t series;
        std::vector<std::vector<RectangleBar>> bars;
    };
    const Case cases[] = {
        // Three runs ending at 1.0, 2.5 and 2.7.
        {HistogramModule::Create(BinningStrategyModule::Sturges, {{1.0, 2.5, 2.7}}), 1, {{{0.65, 1.85, 0, 1}, {2.15, 3.35, 0, 2}}}},
        // Three runs ending at 4.0: one bin, the gap falls back to 1.
        {HistogramModule::Create(BinningStrategyModule::Sturges, {{4, 4, 4}}), 1, {{{4.1, 4.9, 0, 3}}}},
        // One run, two series ending at 2 and 3: each keeps its value as its centre.
        {HistogramModule::Create(BinningStrategyModule::Sturges, {{2.0}, {3.0}}),
         2,
         {{{1.6, 2.0, 0, 1}, {2.6, 3.0, 0, 0}}, {{2.0, 2.4, 0, 0}, {3.0, 3.4, 0, 1}}}},
    };
    // The bars of a bin together fill 0.8 of the smallest distance between bin centres. In the
    // first case the centres 1.25 and 2.75 are 1.5 apart, so a bar is 1.2 wide, from 0.65 to 1.85.
    // In the third the distance is 1 and two series share the 0.8, so the bars around centre 2 run
    // from 1.6 to 2.0 and from 2.0 to 2.4.
    for (const Case& c : cases) {
        PlotModel plot = LastValueHistogram::Plot(Strings(c.series, "s"), c.histogram, ColorModule::Predefined());
        EXPECT_EQ(plot.HorizontalAxis.Title, "");
        ASSERT_EQ(plot.Series.size(), c.series);
        for (std::size_t i = 0; i < c.series; ++i) {
            const auto& bars = std::get<RectangleBarSeries>(plot.Series[i]);
            EXPECT_EQ(bars.FillColor, ColorModule::Predefined()[i]);
            EXPECT_EQ(bars.Title, "s");
            // A series has a bar in every bin, with height 0 where it has no values, as the third
            // case shows.
            ASSERT_EQ(bars.Items.size(), c.bars[i].size());
            for (std::size_t k = 0; k < bars.Items.size(); ++k) {
                // The edges come from floating-point arithmetic, so they are compared with a
                // tolerance, while the counts must match exactly.
                EXPECT_NEAR(bars.Items[k].Left, c.bars[i][k].Left, 1e-12);
                EXPECT_NEAR(bars.Items[k].Right, c.bars[i][k].Right, 1e-12);
                EXPECT_EQ(bars.Items[k].Bottom, 0);
                EXPECT_EQ(bars.Items[k].Top, c.bars[i][k].Top);
            }
        }
    }
    // The histogram is empty here, so the number of series can only come from the names.
    PlotModel eleven = LastValueHistogram::Plot(Strings(11, "s"), {}, ColorModule::Predefined());
    ASSERT_EQ(eleven.Series.size(), 11u);  // empty bar series, one per name, without titles
    for (const auto& s : eleven.Series) EXPECT_FALSE(std::get<RectangleBarSeries>(s).Title);
}

TEST(LastValueHistogramPlot, BarsStayInsideTheBinOfTheirValues) {
    // Five runs with b = 14, rate = 7 and a stock ending at 170: width 30, bins [0, 30) and
    // [150, 180), far apart; the bars may not spread over the empty bins between them.
    const std::vector<std::vector<double>> finals{{14, 14, 14, 14, 14}, {7, 7, 7, 7, 7}, {170, 170, 170, 170, 170}};
    const double width = HistogramModule::BinSize(BinningStrategyModule::Sturges, finals);
    EXPECT_EQ(width, 30);
    const Histogram h = HistogramModule::Create(BinningStrategyModule::Sturges, finals);
    // Passing the bin width keeps the bars narrow. Going by the centres 15 and 165 alone, the
    // distance would be 150 and the bars around 15 would reach from -45 to 75.
    PlotModel plot = LastValueHistogram::Plot(Strings(3, "s"), h, ColorModule::Predefined(), width);
    ASSERT_EQ(plot.Series.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        for (const RectangleBar& bar : std::get<RectangleBarSeries>(plot.Series[i]).Items) {
            // Bars of height 0 stand in the bins where the series has no values, so they say
            // nothing about the bin checked below.
            if (bar.Top == 0) continue;
            // All five runs of a series end at the same value and so fall into one bin.
            EXPECT_EQ(bar.Top, 5);
            const double value = finals[i].front();
            // The left edge is the multiple of the width at or below the value: 170 / 30 rounds
            // down to 5, giving 150, while 14 and 7 both give 0.
            const double binLeft = std::floor(value / width) * width;
            EXPECT_GE(bar.Left, binLeft) << i;
            EXPECT_LE(bar.Right, binLeft + width) << i;
        }
    }
    // Bins next to each other keep the Part's geometry: the gap is the width.
    const Histogram close = HistogramModule::Create(BinningStrategyModule::Sturges, {{0.1, 0.3, 0.5, 0.9}});
    const double w = HistogramModule::BinSize(BinningStrategyModule::Sturges, {{0.1, 0.3, 0.5, 0.9}});
    // Plots the same histogram with the width and, below, without it. Where the narrowest gap
    // already equals the width, both must put the bars in the same places.
    const auto bars = std::get<RectangleBarSeries>(LastValueHistogram::Plot(Strings(1, "s"), close, ColorModule::Predefined(), w).Series[0]);
    const auto wide = std::get<RectangleBarSeries>(LastValueHistogram::Plot(Strings(1, "s"), close, ColorModule::Predefined()).Series[0]);
    ASSERT_EQ(bars.Items.size(), wide.Items.size());
    for (std::size_t k = 0; k < bars.Items.size(); ++k) EXPECT_DOUBLE_EQ(bars.Items[k].Left, wide.Items[k].Left);
}

TEST_F(Charts, LastValueHistogramOfTheFinalValuesOfAllRuns) {
    auto inner = std::make_shared<LastValueHistogramProvider>(panel, dispatcher);
    EXPECT_EQ(inner->Title(), "Histogram by Last Values");
    EXPECT_EQ(inner->Description(), "It shows the histogram by values collected in the final time points.");
    EXPECT_EQ(inner->Height(), 400);
    // The height follows the width as in the XY chart: 500 * 400 / 640 = 312.5, which is shown as
    // 312 below.
    inner->SetWidth(500);
    inner->SetDescription("");
    auto provider = Keeping<LastValueHistogramRenderer>(inner);
    // Run 1's b is NaN at the end, and not counted; a is read at the stop time only.
    auto model = Model([](std::int32_t) {
        // Before the stop time a is 100, far from its final values 1.0, 2.5 and 2.7. A reading
        // taken too early would therefore change the histogram.
        return std::vector{Value("a", [](std::int32_t run, double t) { return t < 1 ? 100.0 : std::vector{1.0, 2.5, 2.7}[run]; }),
                           Value("b", [](std::int32_t run, double) { return run == 1 ? NaN : 2.0; })};
    });
    ASSERT_EQ(RunExperiment(pool, Short(3), model, {provider}).Job.Status, JobStatus::Completed);
    EXPECT_THAT(provider->Made->Names(), ElementsAre("a", "b"));
    // Builds the histogram from the values collected over all runs, so it is called after the
    // experiment has completed.
    Histogram h = provider->Made->Build();
    // Both series binned together, the NaN left out.
    EXPECT_EQ(h, HistogramModule::Create(BinningStrategyModule::Sturges, {{1.0, 2.5, 2.7}, {2.0, 2.0}}));
    EXPECT_THAT(Shown(), ElementsAre("Histogram by Last Values|700|center", "image|500x312|500x312"));
}

TEST_F(Charts, LastValueHistogramNeedsTheSameNumberOfSeriesInEveryRun) {
    auto provider = std::make_shared<LastValueHistogramProvider>(panel, dispatcher);
    auto model = Model([](std::int32_t run) {
        std::vector s{Constant("a", 1), Constant("b", 2)};
        // Run 1 brings three series where run 0 brings two, and values could no longer be matched
        // to names by position.
        if (run == 1) s.push_back(Constant("c", 3));
        return s;
    });
    Outcome o = RunExperiment(one, Short(2), model, {provider});
    EXPECT_EQ(o.Job.Status, JobStatus::Failed);
    EXPECT_THAT(o.Err, HasSubstr("Series of different lengths are returned for different runs when plotting the histogram."));
    // As with the deviation chart, the failure must leave nothing waiting for the panel.
    EXPECT_EQ(dispatcher->Pending(), 0u);
}
