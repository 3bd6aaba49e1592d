// The last-value panel, table and statistics panel, and the time-series table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "ProviderTestSupport.h"
#include "Simulation.Quendel.Experiments.Presentation/Panels/LastValuePanelProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Panels/LastValueStatsPanelProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Panels/LastValueTablePanelProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Experiments.Presentation/Panels/TablePanelProvider.h"
#include "TestPanels.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Experiments;
using namespace ::Simulation::Quendel::Experiments::Presentation;
using namespace ::Simulation::Quendel::Experiments::Presentation::Testing;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

using Texts = ProviderTest;

// Final values a = 1.5, b = 2 in run 0 and 1.25, 3 in run 1; other values before the end.
ModelSimulation TwoRuns() {
    // Before t = 1 both values are -1, so a provider that read a run too early would print -1
    // instead of the final figures. The inner lambdas choose by run index, which lets the tests
    // see that each run's values land under that run.
    return Model([](std::int32_t) {
        return std::vector{Value("a", [](std::int32_t run, double t) { return t < 1 ? -1.0 : run == 0 ? 1.5 : 1.25; }),
                           Value("b", [](std::int32_t run, double t) { return t < 1 ? -1.0 : run == 0 ? 2.0 : 3.0; })};
    });
}

// A provider whose renderer reads its filter from the test: the providers keep the default one.
template <typename R, typename Settings>
std::shared_ptr<FixedProvider<R>> Filtered(Settings settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher,
                                           Eventive<bool> filter) {
    // Settings arrive by value, so setting the filter changes this copy and leaves the caller's
    // settings as they were.
    settings.Filter = filter;
    // The factory captures by copy because it is called after this function has returned. Format
    // and run count come from the context, so they match whatever experiment the provider is
    // started with.
    return std::make_shared<FixedProvider<R>>([=](const ExperimentContext<ExperimentWriter>& c) {
        return std::make_shared<R>(settings, panel, dispatcher, c.Experiment->FormatInfo, c.Experiment->RunCount);
    });
}

}  // namespace

// Each case is run through CsvField directly, without an experiment, so a failure here points at
// the quoting rule and not at a table renderer.
TEST(Csv, FieldsAreQuotedExactlyWhereTheyWouldBreakTheTable) {
    using PresentationModule::CsvField;
    // Each tuple is text, separator, expected field. What needs quotes depends on the separator:
    // "1,5" stays bare under ";", while "s[1, 0]" is quoted under ",". Quotes, line feeds and
    // carriage returns force quoting by themselves, and an inner quote is doubled. An empty text
    // stays empty and gets no quotes.
    const std::tuple<std::string, std::string, std::string> cases[] = {
        {"a", ",", "a"},
        {"1,5", ";", "1,5"},
        {"s[1, 0]", ",", "\"s[1, 0]\""},
        {"s[1; 0]", ";", "\"s[1; 0]\""},
        {"say \"hi\"", ",", "\"say \"\"hi\"\"\""},
        {"two\nlines", ",", "\"two\nlines\""},
        {"cr\r", ",", "\"cr\r\""},
        {"a\tb", "\t", "\"a\tb\""},
        {"", ",", ""},
    };
    for (const auto& [text, separator, field] : cases) EXPECT_EQ(CsvField(text, separator), field) << text;
}

// One provider goes through three experiments of one, two and zero runs, with its texts changed in
// between. Each expectation lists the whole panel, so controls left over from the start before
// would make it fail.
TEST_F(Texts, LastValuePanelShowsTheLinesOfEachRun) {
    auto provider = std::make_shared<LastValuePanelProvider>(panel, dispatcher);
    EXPECT_EQ(provider->Title(), "The Last Values");
    EXPECT_EQ(provider->RunTitle(), "$TITLE / Run $RUN_INDEX of $RUN_COUNT");
    EXPECT_EQ(provider->Description(), "It shows the values in the final time point(s).");
    // A single run gets no run title: its value lines follow the description directly.
    ASSERT_EQ(RunExperiment(pool, Short(1), TwoRuns(), {provider}).Job.Status, JobStatus::Completed);
    EXPECT_THAT(Shown(), ElementsAre("The Last Values|700|center", "It shows the values in the final time point(s).|400", "a = 1.5|400",
                                     "b = 2|400"));

    // The placeholder in this title must stay as typed. Only the run title is expanded: "$TITLE /
    // Run $RUN_INDEX of $RUN_COUNT" becomes "Totals $RUN_COUNT / Run 1 of 2", so the text put in
    // for $TITLE is not searched for placeholders again.
    provider->SetTitle("Totals $RUN_COUNT");
    // An empty description leaves out its control altogether, not a blank line.
    provider->SetDescription("");
    ASSERT_EQ(RunExperiment(pool, Short(2), TwoRuns(), {provider}).Job.Status, JobStatus::Completed);
    EXPECT_THAT(Shown(), ElementsAre("Totals $RUN_COUNT|700|center", "Totals $RUN_COUNT / Run 1 of 2|500|center", "a = 1.5|400",
                                     "b = 2|400", "Totals $RUN_COUNT / Run 2 of 2|500|center", "a = 1.25|400", "b = 3|400"));

    // With no runs the job still completes and the panel holds just the title.
    ASSERT_EQ(RunExperiment(pool, Short(0), TwoRuns(), {provider}).Job.Status, JobStatus::Completed);
    EXPECT_THAT(Shown(), ElementsAre("Totals $RUN_COUNT|700|center"));
}

// Compares the complete CSV text, final line break included, since a changed separator or number
// format would break whoever reads the table. There is one line per run, in order of run index.
TEST_F(Texts, LastValueTableTextsByteForByte) {
    auto provider = std::make_shared<LastValueTablePanelProvider>(panel, dispatcher);
    EXPECT_EQ(provider->Title(), "Last Value Table");
    EXPECT_EQ(provider->Description(), "This section contains the CSV data with the simulation results in final time points.");
    EXPECT_EQ(provider->LinkText(), "Browse the CSV data");
    EXPECT_EQ(provider->Separator(), "");
    ASSERT_EQ(RunExperiment(pool, Short(2), TwoRuns(), {provider}).Job.Status, JobStatus::Completed);
    // This panel consists of title, link text and box; the description is not among its controls.
    EXPECT_THAT(Shown(), ElementsAre("Last Value Table|700|center", "Browse the CSV data|500|center", "box|640x400|10 0 0 0"));
    EXPECT_THAT(Boxes(), ElementsAre("Run,a,b\n0,1.5,2\n1,1.25,3\n"));

    // Where the decimal separator is ",", the field separator is ";".
    provider->SetWidth(800);
    // The new width also moves the height, at the ratio 640 to 400: 800 * 400 / 640 = 500. With a
    // decimal comma 1.5 is written "1,5", which needs no quotes because the fields are now split
    // by ";".
    ASSERT_EQ(RunExperiment(pool, WithDecimalSeparator(Short(2), ','), TwoRuns(), {provider}).Job.Status, JobStatus::Completed);
    EXPECT_THAT(Shown(), ElementsAre("Last Value Table|700|center", "Browse the CSV data|500|center", "box|800x500|10 0 0 0"));
    EXPECT_THAT(Boxes(), ElementsAre("Run;a;b\n0;1,5;2\n1;1,25;3\n"));

    // No run has delivered series names here, so the header is reduced to its fixed first column.
    ASSERT_EQ(RunExperiment(pool, Short(0), TwoRuns(), {provider}).Job.Status, JobStatus::Completed);
    EXPECT_THAT(Boxes(), ElementsAre("Run\n"));
    // Runs without any series still get a line each, holding the run index alone.
    ASSERT_EQ(RunExperiment(pool, Short(2), Model([](std::int32_t) { return std::vector<Results::ResultSource>{}; }), {provider}).Job.Status,
              JobStatus::Completed);
    EXPECT_THAT(Boxes(), ElementsAre("Run\n0\n1\n"));
}

TEST_F(Texts, LastValueTableQuotesArrayElementNamesAndSkipsFilteredRuns) {
    LastValueTableSettings settings;
    settings.Separator = "\t";  // a given separator holds whatever the format
    // Drops the middle one of three runs. The lines left must keep their own indices, 0 and 2, and
    // not be renumbered.
    Eventive<bool> notRunOne([](const Point& p) { return p.Run->Index != 1; });
    auto provider = Filtered<LastValueTableRenderer>(settings, panel, dispatcher, notRunOne);
    // The three names hold a comma, a comma with a tab, and a quote, so each reacts differently to
    // the two separators used below.
    auto model = Model([](std::int32_t run) {
        return std::vector{Constant("s[1, 0]", 1.0 + run), Constant("s[1,\t1]", 2), Constant("q\"", 3)};
    });
    ASSERT_EQ(RunExperiment(pool, WithDecimalSeparator(Short(3), ','), model, {provider}).Job.Status, JobStatus::Completed);
    // With a tab as separator the comma in the first name is harmless and it stays bare, the
    // second is quoted for its tab, and the third becomes "q""" as its quote is doubled. The first
    // column is 1 + run, hence 1 and 3.
    EXPECT_EQ(provider->Made->Text(), "Run\ts[1, 0]\t\"s[1,\t1]\"\t\"q\"\"\"\n0\t1\t2\t3\n2\t3\t2\t3\n");

    // The same model with the separator taken from the format. Now the comma decides: the first
    // name needs quotes as well, and the second keeps them for its comma although its tab no
    // longer matters.
    auto plain = std::make_shared<LastValueTablePanelProvider>(panel, dispatcher);
    ASSERT_EQ(RunExperiment(pool, Short(1), model, {plain}).Job.Status, JobStatus::Completed);
    EXPECT_THAT(Boxes(), ElementsAre("Run,\"s[1, 0]\",\"s[1,\t1]\",\"q\"\"\"\n0,1,2,3\n"));
}

TEST_F(Texts, LastValueTableNeedsTheSameNumberOfSeriesInEveryRun) {
    auto provider = std::make_shared<LastValueTablePanelProvider>(panel, dispatcher);
    // Run 0 returns one series and run 1 returns two, so one header line could not fit both runs.
    auto model = Model([](std::int32_t run) { return run == 0 ? std::vector{Constant("a", 1)} : std::vector{Constant("a", 1), Constant("b", 2)}; });
    Outcome o = RunExperiment(one, Short(2), model, {provider});
    EXPECT_EQ(o.Job.Status, JobStatus::Failed);
    EXPECT_THAT(o.Err, HasSubstr("Series of different lengths are returned for different runs when rendering the CSV table."));
    // The mismatch fails the whole experiment, and no partial table is queued for the panel.
    EXPECT_EQ(dispatcher->Pending(), 0u);
}

TEST_F(Texts, LastValueStatisticsGrids) {
    auto provider = std::make_shared<LastValueStatsPanelProvider>(panel, dispatcher);
    EXPECT_EQ(provider->Title(), "Last Value Statistics");
    EXPECT_EQ(provider->Description(), "This section displays the statistics summary collected in final time points.");
    EXPECT_EQ(provider->Width(), 400);
    // v ends at 1, 2, 3 and 4; q is a summary of 10 observations in every run.
    auto model = Model([](std::int32_t) {
        // Ten equal observations per run. Merging the summaries of four runs has to give a count
        // of 40 with deviation 0; counting each summary as one observation would give 4.
        auto ten = SamplingStatsModule::EmptyDoubles.AppendSeq(std::vector<double>(10, 0.5));
        return std::vector{Value("v", [](std::int32_t run, double) { return 1.0 + run; }),
                           StatsSource("q", Eventive<DoubleSamplingStats>([ten](const Point&) { return ten; }))};
    });
    // For v the mean is (1 + 2 + 3 + 4) / 4 = 2.5 and the squared distances add up to 2.25 + 0.25
    // + 0.25 + 2.25 = 5. Divided by n - 1 = 3 this gives the sqrt(5/3) checked below.
    ASSERT_EQ(RunExperiment(pool, Short(4), model, {provider}).Job.Status, JobStatus::Completed);
    // Runs add their final values in the order they finish, so the deviation may differ from
    // sqrt(5/3) in its last bit: compare it as a number, the rest as text.
    std::vector<std::string> shown = Shown();
    // Has to stop the test on failure, as shown[2] is read next.
    ASSERT_EQ(shown.size(), 4u);
    const std::string v = shown[2];
    // The 10 is the length of "deviation=", so from stands on the first character of the number
    // and to on the semicolon that ends it.
    const std::size_t from = v.find("deviation=") + 10, to = v.find(';', from);
    // Without this stop, v.substr(to) below would throw for a position past the end.
    ASSERT_NE(to, std::string::npos);
    std::optional<double> deviation = Tarnwell::NumberText::ParseDouble(v.substr(from, to - from));
    ASSERT_TRUE(deviation.has_value());
    EXPECT_NEAR(*deviation, std::sqrt(5.0 / 3.0), 1e-14);
    // Puts a fixed letter in place of the number already checked, so that everything around it can
    // be compared exactly.
    shown[2] = v.substr(0, from) + "D" + v.substr(to);
    EXPECT_THAT(shown, ElementsAre("Last Value Statistics|500|center",
                                   "This section displays the statistics summary collected in final time points.|400",
                                   "grid|v|400|10 10 0 10|mean=2.5;deviation=D;minimum=1;maximum=4;count=4;",
                                   "grid|q|400|10 10 0 10|mean=0.5;deviation=0;minimum=0.5;maximum=0.5;count=40;"));

    // Without the description the grids move up by one, so v is now at index 1.
    provider->SetDescription("");
    Outcome o = RunExperiment(pool, WithDecimalSeparator(Short(4), ','), model, {provider});
    ASSERT_EQ(o.Job.Status, JobStatus::Completed);
    EXPECT_THAT(Shown()[1], HasSubstr("grid|v|400|10 10 0 10|mean=2,5;"));
}

TEST_F(Texts, LastValueStatisticsOfNoObservationAndOfMismatchedRuns) {
    LastValueStatsSettings settings;
    // Hides every observation, so the statistics stay in their starting state: minimum at Infinity
    // and maximum at -Infinity, which the first observation would replace, and a mean that is not
    // a number.
    settings.Filter = Eventive<bool>([](const Point&) { return false; });
    // Builds its provider directly because this renderer takes no run count, which Filtered would
    // pass. The capture by reference holds because settings outlives the experiment run below.
    auto provider = std::make_shared<FixedProvider<LastValueStatsRenderer>>([&](const ExperimentContext<ExperimentWriter>& c) {
        return std::make_shared<LastValueStatsRenderer>(settings, panel, dispatcher, c.Experiment->FormatInfo);
    });
    ASSERT_EQ(RunExperiment(pool, Short(2), TwoRuns(), {provider}).Job.Status, JobStatus::Completed);
    EXPECT_THAT(Shown()[2], testing::Eq("grid|a|400|10 10 0 10|mean=NaN;deviation=NaN;minimum=Infinity;maximum=-Infinity;count=0;"));

    // The provider's own settings apply here, without the filter above, and the two runs differ in
    // their number of series.
    auto counted = std::make_shared<LastValueStatsPanelProvider>(panel, dispatcher);
    auto model = Model([](std::int32_t run) { return run == 0 ? std::vector{Constant("a", 1)} : std::vector{Constant("a", 1), Constant("b", 2)}; });
    Outcome o = RunExperiment(one, Short(2), model, {counted});
    EXPECT_EQ(o.Job.Status, JobStatus::Failed);
    EXPECT_THAT(o.Err, HasSubstr("Series of different lengths are returned for different runs when collecting statistics."));
}

TEST_F(Texts, TimeSeriesTableTextsByteForByte) {
    auto provider = std::make_shared<TablePanelProvider>(panel, dispatcher);
    EXPECT_EQ(provider->Title(), "Table");
    EXPECT_EQ(provider->Description(), "This section contains the CSV data with the simulation results.");
    EXPECT_EQ(provider->LinkText(), "Browse the CSV data");
    EXPECT_EQ(provider->RunLinkText(), "$LINK / Run $RUN_INDEX of $RUN_COUNT");
    EXPECT_EQ(provider->Height(), 480);
    // The comparison counts as 1 at t = 0.5 and as 0 elsewhere, so the values are 0, 2 * 0.5 + 0.5
    // = 1.5, and 2. Only the middle line has a fraction in both columns, which tells their number
    // formats apart.
    auto model = Model([](std::int32_t) { return std::vector{Value("a", [](std::int32_t, double t) { return 2 * t + 0.5 * (t == 0.5); })}; });
    ASSERT_EQ(RunExperiment(pool, Short(1), model, {provider}).Job.Status, JobStatus::Completed);
    EXPECT_THAT(Shown(), ElementsAre("Table|700|center", "This section contains the CSV data with the simulation results.|400",
                                     "Browse the CSV data|500|center", "box|640x480|10 0 0 0"));
    EXPECT_THAT(Boxes(), ElementsAre("time,a\n0,0\n0.5,1.5\n1,2\n"));

    // The values follow the experiment's format; the time column the thread's culture.
    provider->SetWidth(800);
    provider->SetDescription("");
    // The middle line reads "0.5;1,5": a point in the time column, a comma in the value. Each run
    // gets a heading and a box of its own, and the height stays at 480 although the width changed,
    // unlike in the last-value table.
    ASSERT_EQ(RunExperiment(pool, WithDecimalSeparator(Short(3), ','), model, {provider}).Job.Status, JobStatus::Completed);
    EXPECT_THAT(Shown(), ElementsAre("Table|700|center", "Browse the CSV data / Run 1 of 3|500|center", "box|800x480|10 0 0 0",
                                     "Browse the CSV data / Run 2 of 3|500|center", "box|800x480|10 0 0 0",
                                     "Browse the CSV data / Run 3 of 3|500|center", "box|800x480|10 0 0 0"));
    EXPECT_THAT(Boxes(), ElementsAre("time;a\n0;0\n0.5;1,5\n1;2\n", "time;a\n0;0\n0.5;1,5\n1;2\n", "time;a\n0;0\n0.5;1,5\n1;2\n"));
}

TEST_F(Texts, TimeSeriesTableQuotesArrayElementNamesAndKeepsOnlyFilteredLines) {
    TablePanelSettings settings;
    // The filter is asked at each time point, so the line for 0.5 disappears while those for 0 and
    // 1 stay.
    auto provider = Filtered<TablePanelRenderer>(settings, panel, dispatcher, Eventive<bool>([](const Point& p) { return p.Time != 0.5; }));
    auto model = Model([](std::int32_t) { return std::vector{Constant("s[1, 0]", 7), Constant("s[2, 5]", 8)}; });
    ASSERT_EQ(RunExperiment(pool, Short(1), model, {provider}).Job.Status, JobStatus::Completed);
    EXPECT_EQ(provider->Made->Text(0), "time,\"s[1, 0]\",\"s[2, 5]\"\n0,7,8\n1,7,8\n");

    // A filter that lets nothing through still leaves the header, since the names come from the
    // series and not from recorded lines.
    auto never = Filtered<TablePanelRenderer>(settings, panel, dispatcher, Eventive<bool>([](const Point&) { return false; }));
    ASSERT_EQ(RunExperiment(pool, Short(1), model, {never}).Job.Status, JobStatus::Completed);
    EXPECT_EQ(never->Made->Text(0), "time,\"s[1, 0]\",\"s[2, 5]\"\n");
}
