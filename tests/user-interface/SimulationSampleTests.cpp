#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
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

QString Sample(const char* name) { return QString::fromStdString(::Tarnwell::Testing::FromProgramFolder(TARNWELL_SAMPLES_DIR)) + QLatin1Char('/') + QString::fromLatin1(name); }

// Chart areas that keep what the renderers put into them.
struct Recorded {
    std::mutex mutex;
    std::vector<P::PanelContent> contents;
};
class RecordingPanel final : public P::IResultPanel {
public:
    explicit RecordingPanel(std::shared_ptr<Recorded> sink) : sink_(std::move(sink)) {}
    void ReplaceChildren(const P::PanelContent& content) override {
        std::lock_guard lock(sink_->mutex);
        sink_->contents.push_back(content);
    }

private:
    std::shared_ptr<Recorded> sink_;
};
class RecordingArea final : public C::IChartArea {
public:
    explicit RecordingArea(std::shared_ptr<Recorded> sink) : panel_(std::make_shared<RecordingPanel>(std::move(sink))) {}
    std::shared_ptr<const Diagrams::Controls::Rendering::IDrawing> Drawing() const override { return nullptr; }
    std::shared_ptr<P::IResultPanel> ResultPanel() const override { return panel_; }

private:
    std::shared_ptr<RecordingPanel> panel_;
};

class SampleTest : public ::testing::TestWithParam<const char*> {
protected:
    SampleTest() {
        C::ChartAreaModule::SetMaker([sink = recorded]() -> std::shared_ptr<C::IChartArea> {
            return std::make_shared<RecordingArea>(sink);
        });
    }
    ~SampleTest() override { Diagrams::Charts::View::RegisterChartArea(); }

    void Open(const QString& path) {
        f.form->ActionLog().Clear();
        f.dialogs->open = path;
        f.form->File().Open();
        ASSERT_EQ(f.OverlayText(), "");
    }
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
                if (auto* t = std::get_if<P::TextBlock>(&control)) out += t->Text + "\n";
                else if (auto* b = std::get_if<P::TextBox>(&control)) out += b->Text + "\n";
                else if (auto* i = std::get_if<P::ImageBlock>(&control))
                    out += "image " + std::to_string(i->Image ? i->Image->Bytes.size() : 0) + "\n";
                else if (auto* s = std::get_if<P::StatsGrid>(&control)) out += s->Name + "\n";
            }
        return out;
    }
    void RunFromTheMenu() {
        f.form->Menu().StartItem()->trigger();
        ASSERT_EQ(f.OverlayText(), "");
        ASSERT_TRUE(f.Simulation().CanStop());
        ASSERT_TRUE(f.WaitForRunEnd());
        ASSERT_EQ(f.OverlayText(), "");
    }

    std::shared_ptr<Recorded> recorded = std::make_shared<Recorded>();
    SimulationForm f;
};

TEST_P(SampleTest, StartDrawsTheRunIntoTheChartNode) {
    Open(Sample(GetParam()));
    ASSERT_TRUE(f.Simulation().CanStart());
    RunFromTheMenu();
    const std::string chart = Shown();
    EXPECT_NE(chart.find("image "), std::string::npos) << chart;
    EXPECT_EQ(chart.find("image 0\n"), std::string::npos) << chart;

    // The same chart as a table of last values shows the numbers of the run.
    { std::lock_guard lock(recorded->mutex); recorded->contents.clear(); }
    Charts()[0]->SetPlotType(C::Plots::PlotType::LastValues);
    RunFromTheMenu();
    const std::string table = Shown();
    // Every plotted variable with its value at the stop time.
    const auto series = Charts()[0]->GetChartSeries();
    ASSERT_FALSE(series.empty());
    for (const std::string& name : series) EXPECT_NE(table.find(name), std::string::npos) << name << "\n" << table;
    EXPECT_NE(table.find_first_of("0123456789"), std::string::npos) << table;
}

INSTANTIATE_TEST_SUITE_P(Samples, SampleTest, ::testing::Values("Population.quendel", "Queue.quendel"),
                         [](const auto& info) { return std::string(info.param).substr(0, std::string(info.param).find('.')); });

}  // namespace
}  // namespace Tarnwell::UI::Testing
