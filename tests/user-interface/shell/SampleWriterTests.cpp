// The sample projects built through the real model and saved with Save As.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/charts/ChartNode.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "model/names/NamePath.h"
#include "shell/SampleForm.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/project/ProjectParameters.h"
#include "user-interface/shell/ProjectFile.h"

namespace Tarnwell::UI::Projects {
namespace {

namespace Charts = Diagrams::Charts;
namespace Sfm = Diagrams::SFM::Nodes;

using SampleTesting::SampleForm;

// Builds the samples through the real model and saves them with Save As. Runs only when asked:
// TARNWELL_WRITE_SAMPLES=<folder>.
template <class T>
std::shared_ptr<T> Place(Diagrams::Graphs::Graph& g, Diagrams::Graphs::NodeFactory& factory, double x, double y) {
    auto node = std::static_pointer_cast<T>(factory.Create());
    node->SetLocation({x, y});
    g.Prototypes().Add(node);
    node->SetPrototype(false);
    return node;
}

std::shared_ptr<Sfm::AuxiliaryNodeEntity> Aux(Diagrams::Graphs::Graph& g, const std::string& name, const std::string& equation,
                                              double x, double y) {
    auto node = Place<Sfm::AuxiliaryNodeEntity>(g, Sfm::AuxiliaryNodeFactory::Instance(), x, y);
    node->GetNamedNode()->SetName(Names::Name::FromText(name));
    node->SetExpressionText(equation);
    return node;
}

std::shared_ptr<Sfm::LinkNodeEntity> Link(Diagrams::Graphs::Graph& g, Diagrams::Graphs::Node& from, Diagrams::Graphs::Node& to) {
    auto link = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
    g.Prototypes().Add(link);
    link->SetSourceNode(&from);
    link->SetTargetNode(&to);
    link->SetPrototype(false);
    return link;
}

void MoveSign(Sfm::LinkNodeEntity& link, double x, double y) {
    link.PolarityNode()->SetLocation({x, y});
    link.CalibrateAttachment();
}

std::shared_ptr<Charts::GraphNodeEntity> Chart(Diagrams::Graphs::Graph& g, const std::string& title,
                                               const std::vector<const char*>& plotted, double x, double y) {
    auto chart = Place<Charts::GraphNodeEntity>(g, Charts::GraphNodeFactory::Instance(), x, y);
    chart->SetPlotTitle(title);
    for (const char* p : plotted) chart->GetPlottedParameters().Add(Names::NamePath::FromString(p));
    return chart;
}

void BuildPopulation(ProjectForm& form) {
    form.Project().SetDescription("A population with births and deaths in proportion to its size.");
    auto& parameters = form.Project().Parameters();
    parameters.SetStartTime(0);
    parameters.SetStopTime(50);
    parameters.SetDTime(0.25);
    Diagrams::Graphs::Graph& g = *form.Diagrams().DiagramPageAt(0)->Graph();
    g.SetName(Names::Name::FromText("Growth"));

    auto stock = Place<Sfm::StockNodeEntity>(g, Sfm::StockNodeFactory::Instance(), 300, 180);
    stock->GetNamedNode()->SetName(Names::Name::FromText("Population"));
    stock->SetExpressionText("1000");
    auto cloud = [&](double x, double y) {
        auto c = std::static_pointer_cast<Sfm::BoundaryNodeEntity>(Sfm::BoundaryNodeFactory::Instance().Create());
        c->SetRectangle({x, y, 25, 25});
        g.Nodes().Add(c);
        return c;
    };
    auto flow = [&](Diagrams::Graphs::Node* from, Diagrams::Graphs::Node* to, const char* rate, const char* equation) {
        auto f = std::static_pointer_cast<Sfm::FlowNodeEntity>(Sfm::FlowNodeFactory::Instance().Create());
        g.Prototypes().Add(f);
        f->SetSourceNode(from);
        f->SetTargetNode(to);
        f->SetPrototype(false);
        f->SetFlowBidirectional(false);
        f->GetRateNode()->GetNamedNode()->SetName(Names::Name::FromText(rate));
        f->GetRateNode()->SetExpressionText(equation);
        return f;
    };
    auto births = flow(cloud(80, 188).get(), stock.get(), "births", "birth_rate * Population");
    auto deaths = flow(stock.get(), cloud(580, 188).get(), "deaths", "death_rate * Population");
    auto birthRate = Aux(g, "birth_rate", "0.03", 130, 70);
    auto deathRate = Aux(g, "death_rate", "0.01", 510, 70);
    Link(g, *birthRate, *births->GetRateNode());
    Link(g, *deathRate, *deaths->GetRateNode());
    // Bent below the pipes, as a user would draw them.
    Link(g, *stock, *births->GetRateNode())->GetCurveLayer().SetAlpha({0.5, -0.3});
    Link(g, *stock, *deaths->GetRateNode())->GetCurveLayer().SetAlpha({0.5, 0.3});
    Chart(g, "Population", {"Population", "births", "deaths"}, 80, 290);
}

void BuildQueue(ProjectForm& form) {
    form.Project().SetDescription("A single server: customers arrive about every 2 minutes and are served in about 1.");
    auto& parameters = form.Project().Parameters();
    parameters.SetStartTime(0);
    parameters.SetStopTime(480);
    parameters.SetDTime(1);
    Diagrams::Graphs::Graph& g = *form.Diagrams().DiagramPageAt(0)->Graph();
    g.SetName(Names::Name::FromText("Service"));

    auto queue = Aux(g, "line", "Queue.create()", 60, 60);
    auto server = Aux(g, "server", "Facility.create()", 60, 220);
    auto arrivals = Aux(g, "arrivals", "Stream.exponential(2)", 440, 60);
    auto customer = Aux(g, "customer",
                        "Block.queue(line) >>> Block.seize(server) >>> Block.depart(line) >>> "
                        "Block.advance(exponential(1)) >>> Block.release(server) >>> Block.terminate",
                        250, 140);
    auto traffic = Aux(g, "traffic", "do! Block.runByStream(arrivals, customer)", 440, 140);
    auto length = Aux(g, "queue_length", "Queue.content(line)", 250, 60);
    auto busy = Aux(g, "busy", "Facility.utilisationCount(server)", 250, 220);
    Link(g, *queue, *customer);
    auto serverLink = Link(g, *server, *customer);
    Link(g, *arrivals, *traffic);
    Link(g, *customer, *traffic);
    auto lengthLink = Link(g, *queue, *length);
    Link(g, *server, *busy);
    // Where a sign would cover its target's name, moved clear of it, as a user would drag it.
    MoveSign(*serverLink, 204, 180);
    MoveSign(*lengthLink, 222, 50);
    Chart(g, "Queue length and server use", {"queue_length", "busy"}, 60, 300);
}

TEST(SampleProjects, WrittenWhenAsked) {
    const char* out = std::getenv("TARNWELL_WRITE_SAMPLES");
    if (!out) GTEST_SKIP() << "set TARNWELL_WRITE_SAMPLES to a folder to write the samples";
    const struct {
        const char* file;
        void (*build)(ProjectForm&);
    } samples[] = {{"Population.quendel", BuildPopulation}, {"Queue.quendel", BuildQueue}};
    for (const auto& s : samples) {
        SCOPED_TRACE(s.file);
        SampleForm f;
        f.form->Diagrams().CreateDiagram();
        ASSERT_EQ(f.form->Diagrams().Count(), 1);
        s.build(*f.form);
        EXPECT_EQ(f.Tasks(), std::vector<std::string>{});
        f.dialogs->save = QDir(QString::fromLocal8Bit(out)).filePath(QString::fromLatin1(s.file));
        f.form->File().SaveAs();
        ASSERT_EQ(f.OverlayText(), "");
    }
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
