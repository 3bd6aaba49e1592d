/*
 * Opens saved projects through the shell, runs them from the Start menu item and checks what the
 * charts are given. The fixture swaps the chart area maker for one whose panels append their
 * content to a shared record, so no picture has to be read off a window. Samples must give a
 * picture and then a table naming the plotted series; corpus models must give the table stored
 * beside them. The order is fixed: maker installed, project opened, run finished, record read. The
 * record outlives the form and is guarded by its own mutex.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <mutex>
#include <variant>

#include "diagram-nodes/charts/ChartArea.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/view/ChartAreaView.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectMenu.h"
#include "support/SimulationSupport.h"
#include "support/ProgramFolder.h"

namespace Tarnwell::UI::Testing {
namespace {

namespace C = Diagrams::Charts;
namespace P = ::Simulation::Quendel::Experiments::Presentation;

// The samples folder is resolved against the program's folder, so the test does not depend on the
// working directory.
QString Sample(const char* name) { return QString::fromStdString(::Tarnwell::Testing::FromProgramFolder(TARNWELL_SAMPLES_DIR)) + QLatin1Char('/') + QString::fromLatin1(name); }

// Chart areas that keep what the renderers put into them.
struct Recorded {
    // Held for writes by the panel and for reads by the fixture.
    std::mutex mutex;
    std::vector<P::PanelContent> contents;
};
// Appends although the call is named a replacement: the record keeps the successive contents of a
// chart, not just the last one.
class RecordingPanel final : public P::IResultPanel {
public:
    explicit RecordingPanel(std::shared_ptr<Recorded> sink) : sink_(std::move(sink)) {}
    void ReplaceChildren(const P::PanelContent& content) override {
        std::lock_guard lock(sink_->mutex);
        sink_->contents.push_back(content);
    }

private:
    // Shared with the fixture, so a panel still held by a chart node can write after others have
    // let go.
    std::shared_ptr<Recorded> sink_;
};
// Hands out one panel for its whole life and has no drawing, so what a renderer produces can be
// seen only through the record.
class RecordingArea final : public C::IChartArea {
public:
    explicit RecordingArea(std::shared_ptr<Recorded> sink) : panel_(std::make_shared<RecordingPanel>(std::move(sink))) {}
    std::shared_ptr<const Diagrams::Controls::Rendering::IDrawing> Drawing() const override { return nullptr; }
    std::shared_ptr<P::IResultPanel> ResultPanel() const override { return panel_; }

private:
    std::shared_ptr<RecordingPanel> panel_;
};

// A form whose chart nodes record what the renderers give them.
class RecordedCharts : public ::testing::Test {
protected:
    // The maker captures its own share of the record. It is installed after the form is built, so
    // it serves the areas made from then on, such as those of an opened project.
    RecordedCharts() {
        C::ChartAreaModule::SetMaker([sink = recorded]() -> std::shared_ptr<C::IChartArea> {
            return std::make_shared<RecordingArea>(sink);
        });
    }
    // The maker is set without any object and would outlast this fixture, so the ordinary chart
    // area is registered again for later tests.
    ~RecordedCharts() override { Diagrams::Charts::View::RegisterChartArea(); }

    void Open(const QString& path) {
        f.form->ActionLog().Clear();
        f.dialogs->open = path;
        f.form->File().Open();
        ASSERT_EQ(f.OverlayText(), "");
    }
    // The pointers are borrowed from the graphs. They must be fetched again after another project
    // is opened.
    std::vector<C::GraphNodeEntity*> Charts() {
        std::vector<C::GraphNodeEntity*> out;
        for (const auto& g : f.form->Project().Graphs().Graphs())
            for (const auto& n : g->InternalNodes().ToVector())
                if (auto* c = dynamic_cast<C::GraphNodeEntity*>(n.get())) out.push_back(c);
        return out;
    }
    // Everything the charts were given, as text: the texts, and "image WxH" for each picture.
    std::string Shown() {
        std::lock_guard lock(recorded->mutex);
        std::string out;
        for (const auto& content : recorded->contents)
            for (const auto& control : content.Controls) {
                // A picture is written as its byte count, so 2048 bytes give "image 2048" and a
                // missing picture gives "image 0". Kinds of control not named here leave no trace.
                if (auto* t = std::get_if<P::TextBlock>(&control)) out += t->Text + "\n";
                else if (auto* b = std::get_if<P::TextBox>(&control)) out += b->Text + "\n";
                else if (auto* i = std::get_if<P::ImageBlock>(&control))
                    out += "image " + std::to_string(i->Image ? i->Image->Bytes.size() : 0) + "\n";
                else if (auto* s = std::get_if<P::StatsGrid>(&control)) out += s->Name + "\n";
            }
        return out;
    }
    // CanStop is checked before waiting, which proves that the click began a run. The empty
    // overlay before and after shows that neither the start nor the run reported a problem.
    void RunFromTheMenu() {
        f.form->Menu().StartItem()->trigger();
        ASSERT_EQ(f.OverlayText(), "");
        ASSERT_TRUE(f.Simulation().CanStop());
        ASSERT_TRUE(f.WaitForRunEnd());
        ASSERT_EQ(f.OverlayText(), "");
    }

    // The text boxes the charts were given, one after another.
    std::string Tables() {
        // Leaves out text blocks and pictures, so a stored table holds nothing but text box
        // contents.
        std::lock_guard lock(recorded->mutex);
        std::string out;
        for (const auto& content : recorded->contents)
            for (const auto& control : content.Controls)
                if (auto* b = std::get_if<P::TextBox>(&control)) out += b->Text + "\n";
        return out;
    }

    // Declared before the form, so it exists when the maker captures it and is destroyed after the
    // form.
    std::shared_ptr<Recorded> recorded = std::make_shared<Recorded>();
    SimulationForm f{RunThreads::CallingThread};
};

// The parameter is a file name with its extension.
class SampleTest : public RecordedCharts, public ::testing::WithParamInterface<const char*> {};

TEST_P(SampleTest, StartDrawsTheRunIntoTheChartNode) {
    Open(Sample(GetParam()));
    ASSERT_TRUE(f.Simulation().CanStart());
    RunFromTheMenu();
    const std::string chart = Shown();
    // At least one picture must have arrived, and none may be missing or empty.
    EXPECT_NE(chart.find("image "), std::string::npos) << chart;
    EXPECT_EQ(chart.find("image 0\n"), std::string::npos) << chart;

    // The same chart as a table of last values shows the numbers of the run.
    { std::lock_guard lock(recorded->mutex); recorded->contents.clear(); }
    // The record was emptied just before, so the text read below comes from the second run alone.
    Charts()[0]->SetPlotType(C::Plots::PlotType::LastValues);
    RunFromTheMenu();
    const std::string table = Shown();
    // Every plotted variable with its value at the stop time.
    const auto series = Charts()[0]->GetChartSeries();
    // With no series the loop below would check nothing and pass.
    ASSERT_FALSE(series.empty());
    for (const std::string& name : series) EXPECT_NE(table.find(name), std::string::npos) << name << "\n" << table;
    EXPECT_NE(table.find_first_of("0123456789"), std::string::npos) << table;
}

// The model corpus of tests/models/: each project, opened and run as the program does, gives the
// table saved beside it. TARNWELL_WRITE_MODELS=1 writes the tables anew instead, after a change
// that is meant to change the numbers.
std::filesystem::path ModelsFolder() { return ::Tarnwell::Testing::FromProgramFolder(TARNWELL_MODELS_DIR); }

// Called while tests are registered, so a folder that cannot be read gives an empty list instead
// of an exception. Directory order is unspecified; sorting keeps the order of the tests stable.
std::vector<std::string> CorpusModels() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(ModelsFolder(), error))
        if (entry.path().extension() == ".quendel") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The cells of a table: numbers are compared to a relative 1e-12, other cells exactly.
void ExpectSameTable(const std::string& expected, const std::string& actual) {
    // Splits at commas and semicolons and keeps empty cells: "a,,b" gives "a", "" and "b", and an
    // empty line gives one empty cell.
    auto lines = [](const std::string& text) {
        std::vector<std::vector<std::string>> rows;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            std::vector<std::string> cells;
            std::size_t start = 0;
            for (std::size_t at; (at = line.find_first_of(",;", start)) != std::string::npos; start = at + 1)
                cells.push_back(line.substr(start, at - start));
            cells.push_back(line.substr(start));
            rows.push_back(std::move(cells));
        }
        return rows;
    };
    // The whole cell must be a number, so "1.5x" stays text. "nan" does parse, which is why the
    // comparison below treats it apart.
    auto number = [](const std::string& cell) -> std::optional<double> {
        double v = 0;
        auto [end, ec] = std::from_chars(cell.data(), cell.data() + cell.size(), v);
        if (ec != std::errc() || end != cell.data() + cell.size()) return std::nullopt;
        return v;
    };
    const auto want = lines(expected), got = lines(actual);
    // Row and cell counts are settled first, since the loops index both tables by the expected
    // sizes.
    ASSERT_EQ(got.size(), want.size()) << actual;
    for (std::size_t r = 0; r < want.size(); ++r) {
        ASSERT_EQ(got[r].size(), want[r].size()) << "row " << r + 1;
        for (std::size_t c = 0; c < want[r].size(); ++c) {
            const auto a = number(want[r][c]), b = number(got[r][c]);
            // NaN equals nothing, itself included, so it is matched by kind. Otherwise an expected
            // 1000 allows a difference of 1e-9, while values below 1 in size allow a fixed 1e-12.
            if (a && b && std::isnan(*a)) EXPECT_TRUE(std::isnan(*b)) << "row " << r + 1 << ", column " << c + 1;
            else if (a && b) EXPECT_NEAR(*b, *a, 1e-12 * std::max(1.0, std::abs(*a))) << "row " << r + 1 << ", column " << c + 1;
            else EXPECT_EQ(got[r][c], want[r][c]) << "row " << r + 1 << ", column " << c + 1;
        }
    }
}

// The parameter is a file name without extension, from which both the model's and the table's
// paths are built.
class CorpusTest : public RecordedCharts, public ::testing::WithParamInterface<std::string> {};

TEST_P(CorpusTest, GivesTheValuesSavedBesideIt) {
    const std::filesystem::path model = ModelsFolder() / (GetParam() + ".quendel");
    const std::filesystem::path table = ModelsFolder() / (GetParam() + ".csv");
    Open(QString::fromStdString(model.string()));
    ASSERT_TRUE(f.Simulation().CanStart());
    RunFromTheMenu();
    const std::string actual = Tables();
    // Comes before the writing branch, so an empty result can never be stored as the expected
    // table.
    ASSERT_FALSE(actual.empty());
    // Only the presence of the variable counts; setting it to 0 also writes.
    if (std::getenv("TARNWELL_WRITE_MODELS")) {
        // Written and read in binary, so line ends stay exactly as the chart gave them.
        std::ofstream(table, std::ios::binary) << actual;
        return;
    }
    std::ifstream in(table, std::ios::binary);
    ASSERT_TRUE(in) << table;
    ExpectSameTable(std::string(std::istreambuf_iterator<char>(in), {}), actual);
}

// An unreadable folder yields no corpus tests at all; this test fails in that case.
TEST(Corpus, HoldsTheModels) { EXPECT_GE(CorpusModels().size(), 20u); }

// The file stem becomes the test name, so it may hold only letters, digits and underscores, as
// GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Models, CorpusTest, ::testing::ValuesIn(CorpusModels()),
                         [](const auto& test) { return test.param; });

// GoogleTest allows no dot in a test name, so "Queue.quendel" is cut to "Queue".
INSTANTIATE_TEST_SUITE_P(Samples, SampleTest, ::testing::Values("Population.quendel", "Queue.quendel"),
                         [](const auto& test) { return std::string(test.param).substr(0, std::string(test.param).find('.')); });

}  // namespace
}  // namespace Tarnwell::UI::Testing
