/*
 * Simulations are run through the project form, and what the charts then receive is compared with
 * values the tests work out themselves. The fixture installs a maker of RecordingArea, whose panel
 * keeps the content it is given instead of drawing it. Chart adds a node to the graph, and Run
 * starts the simulation and returns once each listed chart has content. The tests then pick plots,
 * texts and grids out of that content with the helper functions. One test covers eight plot types
 * with three models, the other a save and reopen.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/PlotImage.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "diagram-nodes/charts/ChartArea.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/charts/view/ChartAreaView.h"
#include "model/names/NamePath.h"
#include "platform/NumberText.h"
#include "support/SimulationSupport.h"
#include "user-interface/project/Project.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectMenu.h"
#include "support/EventWait.h"

// What the chart nodes show after a run, for every plot type, checked against what each result
// type is to show of the model's values; and the order and colours of a chart's series after its
// project was saved and opened again.
namespace Tarnwell::UI::Testing {
namespace {

namespace C = Diagrams::Charts;
namespace P = ::Simulation::Quendel::Experiments::Presentation;
using C::Plots::PlotType;

// Chart areas that keep the last content they were given.
class RecordingPanel final : public P::IResultPanel {
public:
    void ReplaceChildren(const P::PanelContent& content) override {
        Content = content;
        ++Replaced;
    }
    P::PanelContent Content;
    // Tells a panel that has not been given anything yet from one that was given empty content;
    // Run waits on it.
    int Replaced = 0;
};
class RecordingArea final : public C::IChartArea {
public:
    std::shared_ptr<const Diagrams::Controls::Rendering::IDrawing> Drawing() const override { return nullptr; }
    std::shared_ptr<P::IResultPanel> ResultPanel() const override { return panel; }
    std::shared_ptr<RecordingPanel> panel = std::make_shared<RecordingPanel>();
};

// Gives null if the chart has no panel or one of another kind. The returned pointer does not keep
// the panel alive.
const RecordingPanel* PanelOf(const C::ChartNode& chart) {
    auto* area = dynamic_cast<const RecordingArea*>(chart.ChartPanel().get());
    return area ? area->panel.get() : nullptr;
}

class ChartResults : public ::testing::Test {
protected:
    ChartResults() {
        // The maker is set through a static call, so it is not tied to this fixture's lifetime.
        // That is why the destructor registers the view's chart area again.
        C::ChartAreaModule::SetMaker([]() -> std::shared_ptr<C::IChartArea> { return std::make_shared<RecordingArea>(); });
        auto& params = f.form->Project().Parameters();
        // Time 0 to 10 in steps of 1 makes ten steps and eleven grid points; the expected values
        // and line counts below rest on this.
        params.SetStartTime(0);
        params.SetStopTime(10);
        params.SetDTime(1);
    }
    ~ChartResults() override { C::View::RegisterChartArea(); }

    // The order of the plotted names matters, as the tests expect series and colours to follow it.
    std::shared_ptr<C::GraphNodeEntity> Chart(PlotType type, std::initializer_list<const char*> plotted, double y) {
        auto chart = std::static_pointer_cast<C::GraphNodeEntity>(C::GraphNodeFactory::Instance().Create());
        chart->SetLocation({600, y});
        f.graph->Prototypes().Add(chart);
        chart->SetPrototype(false);
        chart->SetPlotType(type);
        for (const char* name : plotted) chart->GetPlottedParameters().Add(Names::NamePath::FromString(name));
        return chart;
    }
    // Starts a run and waits until it has ended and every chart has shown what it made.
    void Run(const std::vector<std::shared_ptr<C::GraphNodeEntity>>& charts) {
        f.form->Menu().StartItem()->trigger();
        // Checked before waiting, so that a run that fails to start reports its message instead of
        // only a failed wait. A failed ASSERT leaves just this function, so callers wrap Run in
        // ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(f.OverlayText(), "");
        ASSERT_TRUE(f.WaitForRunEnd());
        ASSERT_EQ(f.OverlayText(), "");
        // Content may arrive after the run has ended, so events are processed until each chart has
        // some. The count is never reset: a chart that has already shown a run would satisfy this
        // at once, so pass charts that have not been run before.
        auto shown = [&] {
            for (const auto& c : charts)
                if (!PanelOf(*c) || PanelOf(*c)->Replaced == 0) return false;
            return true;
        };
        ASSERT_TRUE(::Tarnwell::Testing::ProcessEventsUntil(shown));
    }

    SimulationForm f{RunThreads::CallingThread};
};

// The plots of the chart images of a content, in order.
std::vector<const P::PlotModel*> Plots(const P::PanelContent& content) {
    std::vector<const P::PlotModel*> out;
    // An image without a plot stays in the list as null, so that positions still match the images;
    // callers check before use. The pointers belong to the content and last no longer than it
    // does.
    for (const auto& control : content.Controls)
        if (const auto* image = std::get_if<P::ImageBlock>(&control)) out.push_back(image->Plot.get());
    return out;
}
// Collects text blocks and text boxes together in their order in the content, and skips the other
// controls.
std::vector<std::string> Texts(const P::PanelContent& content) {
    std::vector<std::string> out;
    for (const auto& control : content.Controls) {
        if (const auto* t = std::get_if<P::TextBlock>(&control)) out.push_back(t->Text);
        if (const auto* b = std::get_if<P::TextBox>(&control)) out.push_back(b->Text);
    }
    return out;
}

// The mask drops the alpha byte, so 0xFF112233 and 0x00112233 count as equal. The match is exact,
// so pixels blended at a line's smoothed edge are not counted.
int CountColour(const QImage& image, P::Color c) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) == (c.Argb & 0xFFFFFFu)) ++n;
    return n;
}
// How many pixels of each line series' colour the chart shows, beyond its legend swatch.
std::vector<int> LinePixels(const P::PlotModel& plot) {
    // The plot is rendered to PNG and decoded again, so the count is taken from a finished
    // picture. The whole image is scanned, which is why callers ask for more than 150 pixels and
    // not just for more than none.
    auto png = P::PlotImage::RenderPng(plot, 450, 281);
    QImage image = QImage::fromData(png->Bytes.data(), static_cast<int>(png->Bytes.size()), "PNG");
    std::vector<int> out;
    for (const auto& s : plot.Series)
        if (const auto* line = std::get_if<P::LineSeries>(&s)) out.push_back(CountColour(image, line->Color));
    return out;
}

std::string Number(double v) { return Tarnwell::NumberText::ToShortest(v); }

// One case of the test below: a label for failure messages, the rate as the text of its equation,
// and the number of runs.
struct Model {
    const char* what;
    const char* rate;
    int runs;
};

// b = 14 and the rate are constants or differ by run; the stock grows by the rate from 100 over
// ten steps. Plotted in another order than the model's and the alphabet's: S, b, rate.
TEST_F(ChartResults, EveryResultTypeShowsTheValuesOfItsVariables) {
    // The five equal runs have no spread, the rate by run gives 7 to 11, and the single run covers
    // statistics over one value.
    for (const Model m : {Model{"constants", "7", 5}, Model{"a spread of runs", "7 + runIndex", 5}, Model{"one run", "7", 1}}) {
        SCOPED_TRACE(m.what);
        SimulationForm& form = f;
        form.form->Project().RunSpecs().SetRunCount(m.runs);
        form.Aux("b", "14", 100, 100);
        form.Inflow(*form.Stock("S", "100", 300, 300), "rate", m.rate);
        std::vector<std::shared_ptr<C::GraphNodeEntity>> charts;
        // The position in this array is the index passed to content() below, so a new type belongs
        // at the end or the indices must be changed too.
        const PlotType types[] = {PlotType::TimeSeries,     PlotType::XYChart,          PlotType::DeviationChart,
                                  PlotType::LastValueHistogram, PlotType::LastValueTable, PlotType::LastValueStats,
                                  PlotType::LastValues,     PlotType::Table};
        double y = 0;
        // Each chart is placed 400 further down than the one before, from 400 to 3200.
        for (PlotType t : types) charts.push_back(Chart(t, {"S", "b", "rate"}, y += 400));
        ASSERT_NO_FATAL_FAILURE(Run(charts));
        const std::vector<std::string> names = charts[0]->GetChartSeries();
        ASSERT_EQ(names.size(), 3u);
        // The final values of each run, per plotted variable.
        auto rate = [&](int run) { return std::string(m.rate) == "7" ? 7.0 : 7.0 + run; };
        auto finals = [&](int run) { return std::vector<double>{100 + 10 * rate(run), 14, rate(run)}; };
        const auto& colours = P::ColorModule::Predefined();
        auto content = [&](std::size_t i) -> const P::PanelContent& { return PanelOf(*charts[i])->Content; };

        {  // One line per variable over time, per run, in plotted order and colour, each visible.
            auto plots = Plots(content(0));
            ASSERT_EQ(plots.size(), static_cast<std::size_t>(m.runs));
            for (int run = 0; run < m.runs; ++run) {
                ASSERT_NE(plots[run], nullptr);
                ASSERT_EQ(plots[run]->Series.size(), 3u);
                for (std::size_t j = 0; j < 3; ++j) {
                    const auto& line = std::get<P::LineSeries>(plots[run]->Series[j]);
                    EXPECT_EQ(line.Title, names[j]);
                    EXPECT_EQ(line.Color, colours[j]);
                    ASSERT_FALSE(line.Points.empty());
                    EXPECT_EQ(line.Points.front().X, 0);
                    EXPECT_EQ(line.Points.back().X, 10);
                    // Exact comparison works because the values are small whole numbers, which
                    // doubles hold and add without rounding.
                    EXPECT_EQ(line.Points.back().Y, finals(run)[j]) << names[j];
                }
                for (int px : LinePixels(*plots[run])) EXPECT_GT(px, 150);
            }
        }
        {  // The first variable across, the others up.
            // Three variables leave two series, since the first supplies the X values. With the
            // constant rate the lines end at (170, 14) and (170, 7).
            auto plots = Plots(content(1));
            ASSERT_EQ(plots.size(), static_cast<std::size_t>(m.runs));
            for (int run = 0; run < m.runs; ++run) {
                ASSERT_NE(plots[run], nullptr);
                EXPECT_EQ(plots[run]->HorizontalAxis.Title, names[0]);
                ASSERT_EQ(plots[run]->Series.size(), 2u);
                for (std::size_t j = 0; j < 2; ++j) {
                    const auto& line = std::get<P::LineSeries>(plots[run]->Series[j]);
                    EXPECT_EQ(line.Title, names[j + 1]);
                    EXPECT_EQ(line.Points.back().X, finals(run)[0]);
                    EXPECT_EQ(line.Points.back().Y, finals(run)[j + 1]);
                }
                for (int px : LinePixels(*plots[run])) EXPECT_GT(px, 150);
            }
        }
        {  // The mean over the runs with its band of three deviations, band under line.
            auto plots = Plots(content(2));
            ASSERT_EQ(plots.size(), 1u);
            ASSERT_NE(plots[0], nullptr);
            // Each variable adds a band and then its line, so variable j has its band at 2j and
            // its line at 2j + 1.
            ASSERT_EQ(plots[0]->Series.size(), 6u);
            for (std::size_t j = 0; j < 3; ++j) {
                double sum = 0, squares = 0;
                for (int run = 0; run < m.runs; ++run) sum += finals(run)[j];
                const double mean = sum / m.runs;
                for (int run = 0; run < m.runs; ++run) squares += (finals(run)[j] - mean) * (finals(run)[j] - mean);
                // Sample deviation, dividing by one less than the run count; a single run would
                // divide by zero and counts as 0. For S with the rate by run the finals are 170 to
                // 210, the mean 190 and the squares 1000, so the deviation is the root of 250,
                // about 15.81.
                const double deviation = m.runs > 1 ? std::sqrt(squares / (m.runs - 1)) : 0;
                const auto& band = std::get<P::AreaSeries>(plots[0]->Series[2 * j]);
                const auto& line = std::get<P::LineSeries>(plots[0]->Series[2 * j + 1]);
                EXPECT_EQ(line.Title, names[j]);
                EXPECT_EQ(line.Color, colours[j]);
                EXPECT_DOUBLE_EQ(line.Points.back().Y, mean) << names[j];
                // Three deviations on both sides make a width of six, about 94.87 for that S. A
                // tolerance is needed because the square root rounds.
                EXPECT_NEAR(band.Upper.back().Y - band.Lower.back().Y, 6 * deviation, 1e-9) << names[j];
            }
            // The lines clear of the frame (a later band may tint a line under it).
            P::PlotModel lines = *plots[0];
            // Works on a copy, so the recorded content keeps its bands.
            std::erase_if(lines.Series, [](const P::PlotSeries& s) { return std::holds_alternative<P::AreaSeries>(s); });
            for (int px : LinePixels(lines)) EXPECT_GT(px, 150);
        }
        {  // Every run's final value counted once, in a bar inside the bin of the value.
            auto plots = Plots(content(3));
            ASSERT_EQ(plots.size(), 1u);
            ASSERT_NE(plots[0], nullptr);
            ASSERT_EQ(plots[0]->Series.size(), 3u);
            for (std::size_t j = 0; j < 3; ++j) {
                const auto& bars = std::get<P::RectangleBarSeries>(plots[0]->Series[j]);
                EXPECT_EQ(bars.Title, names[j]);
                double counted = 0;
                for (const P::RectangleBar& bar : bars.Items) {
                    // Bars of height zero stand for empty bins and have no value to match.
                    if (bar.Top == 0) continue;
                    counted += bar.Top;
                    // The test allows ten bar widths on either side: a bar from 170 to 171 accepts
                    // values from 160 to 181. It is enough that one run's value falls in that
                    // range.
                    int inside = 0;
                    for (int run = 0; run < m.runs; ++run) {
                        const double v = finals(run)[j];
                        // The bar lies within a bin's width of the values it counts.
                        if (bar.Left <= v + (bar.Right - bar.Left) * 10 && v - (bar.Right - bar.Left) * 10 <= bar.Right) ++inside;
                    }
                    EXPECT_GT(inside, 0) << names[j] << " " << bar.Left << ".." << bar.Right;
                    // S starts at 100 and only grows, so no filled bar may begin below that; the
                    // other two variables are positive.
                    EXPECT_GE(bar.Left, j == 0 ? 100.0 : 0.0) << names[j];
                }
                // Heights are counts of runs, so a value that was lost or counted twice would
                // change the sum.
                EXPECT_EQ(counted, m.runs) << names[j];
            }
        }
        {  // One line of the final values per run.
            std::string table = "Run," + names[0] + "," + names[1] + "," + names[2] + "\n";
            for (int run = 0; run < m.runs; ++run)
                table += std::to_string(run) + "," + Number(finals(run)[0]) + "," + Number(finals(run)[1]) + "," + Number(finals(run)[2]) + "\n";
            const auto texts = Texts(content(4));
            ASSERT_FALSE(texts.empty());
            // The table is expected as the last text of the content; texts before it are not
            // checked.
            EXPECT_EQ(texts.back(), table);
        }
        {  // The statistics of the final values, one grid per variable.
            std::vector<const P::StatsGrid*> grids;
            for (const auto& control : content(5).Controls)
                if (const auto* g = std::get_if<P::StatsGrid>(&control)) grids.push_back(g);
            ASSERT_EQ(grids.size(), 3u);
            for (std::size_t j = 0; j < 3; ++j) {
                EXPECT_EQ(grids[j]->Name, names[j]);
                // Looked up by name, so the order of the rows does not matter. A missing row reads
                // as an empty string and fails the comparison.
                std::map<std::string, std::string> rows(grids[j]->Rows.begin(), grids[j]->Rows.end());
                // The first run has the smallest values and the last the largest, because the rate
                // never falls as the run number rises. A model without that property would need a
                // real search.
                double least = finals(0)[j], most = finals(m.runs - 1)[j];
                EXPECT_EQ(rows["minimum"], Number(least)) << names[j];
                EXPECT_EQ(rows["maximum"], Number(most)) << names[j];
                EXPECT_EQ(rows["count"], std::to_string(m.runs)) << names[j];
            }
        }
        {  // "name = value" for every variable of every run.
            // Lines may stand anywhere in the content. With the constant rate all five runs look
            // for the same three lines, so repeats are not counted here.
            const auto texts = Texts(content(6));
            for (int run = 0; run < m.runs; ++run)
                for (std::size_t j = 0; j < 3; ++j) {
                    const std::string line = names[j] + " = " + Number(finals(run)[j]);
                    EXPECT_NE(std::find(texts.begin(), texts.end(), line), texts.end()) << line;
                }
        }
        {  // The values at every grid point, a table per run.
            std::vector<std::string> boxes;
            for (const auto& control : content(7).Controls)
                if (const auto* b = std::get_if<P::TextBox>(&control)) boxes.push_back(b->Text);
            ASSERT_EQ(boxes.size(), static_cast<std::size_t>(m.runs));
            for (int run = 0; run < m.runs; ++run) {
                const std::string& text = boxes[static_cast<std::size_t>(run)];
                EXPECT_EQ(text.substr(0, text.find('\n')), "time," + names[0] + "," + names[1] + "," + names[2]);
                const std::string last = "10," + Number(finals(run)[0]) + "," + Number(finals(run)[1]) + "," + Number(finals(run)[2]) + "\n";
                // Guards the subtraction in the next check, which would wrap around if the text
                // were shorter than its expected last line.
                ASSERT_GE(text.size(), last.size()) << text;
                EXPECT_EQ(text.substr(text.size() - last.size()), last);
                // A header and one line for each of the eleven grid points from 0 to 10.
                EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 12);
            }
        }
        // Makes a new project for the next model. The fixture's graph must then be pointed at the
        // new project's, where Aux, Stock and Chart are to add their nodes, and the times are set
        // again on the new parameters.
        f.form->ActionLog().Clear();
        f.form->File().New();
        f.graph = f.form->Project().Graphs().GraphAt(0);
        auto& params = f.form->Project().Parameters();
        params.SetStartTime(0);
        params.SetStopTime(10);
        params.SetDTime(1);
    }
}

// The legend of the time series: its titles and colours, in drawing order.
std::vector<std::pair<std::string, P::Color>> Legend(const C::ChartNode& chart) {
    std::vector<std::pair<std::string, P::Color>> out;
    auto plots = Plots(PanelOf(chart)->Content);
    // An empty legend makes the comparison fail instead of reading a missing plot. Only the first
    // plot is used.
    if (plots.empty() || !plots[0]) return out;
    for (const auto& s : plots[0]->Series)
        if (const auto* line = std::get_if<P::LineSeries>(&s)) out.emplace_back(line->Title.value_or(""), line->Color);
    return out;
}

TEST_F(ChartResults, SeriesKeepThePlottedOrderAndTheirColoursAfterTheProjectIsSavedAndOpened) {
    // Made in one order, plotted in another, neither of them the alphabet's.
    f.Aux("R", "3", 100, 100);
    f.Aux("S", "1", 100, 200);
    f.Aux("I", "2", 100, 300);
    auto chart = Chart(PlotType::TimeSeries, {"S", "I", "R"}, 50);
    ASSERT_NO_FATAL_FAILURE(Run({chart}));
    const auto names = chart->GetChartSeries();
    ASSERT_EQ(names.size(), 3u);
    const auto& colours = P::ColorModule::Predefined();
    const std::vector<std::pair<std::string, P::Color>> expected{{names[0], colours[0]}, {names[1], colours[1]}, {names[2], colours[2]}};
    EXPECT_EQ(Legend(*chart), expected);

    // The directory is deleted with this object, so it has to live until the project has been
    // opened again.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sir.quendel"));
    f.dialogs->save = path;
    f.form->File().Save();
    ASSERT_EQ(f.OverlayText(), "");
    f.form->ActionLog().Clear();
    f.dialogs->open = path;
    f.form->File().Open();
    ASSERT_EQ(f.OverlayText(), "");
    // Looks through the nodes of every graph; the project was saved with a single chart, so that
    // is the one found.
    std::shared_ptr<C::GraphNodeEntity> opened;
    for (const auto& g : f.form->Project().Graphs().Graphs())
        for (const auto& n : g->InternalNodes().ToVector())
            if (auto c = std::dynamic_pointer_cast<C::GraphNodeEntity>(n)) opened = c;
    ASSERT_NE(opened, nullptr);
    // The old chart is still held here, so its address cannot be reused and a different pointer
    // proves a newly loaded node.
    ASSERT_NE(opened, chart);
    EXPECT_EQ(opened->GetChartSeries(), names);
    ASSERT_NO_FATAL_FAILURE(Run({opened}));
    EXPECT_EQ(Legend(*opened), expected);
    // The values went with their names.
    auto plots = Plots(PanelOf(*opened)->Content);
    ASSERT_FALSE(plots.empty());
    const double values[] = {1, 2, 3};
    for (std::size_t j = 0; j < 3; ++j) EXPECT_EQ(std::get<P::LineSeries>(plots[0]->Series[j]).Points.back().Y, values[j]);
}

}  // namespace
}  // namespace Tarnwell::UI::Testing
