// The sample projects built through the real model and saved with Save As.
#include <gtest/gtest.h>

#include <QDir>
#include <cctype>
#include <cstdlib>
#include <string_view>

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
#include "user-interface/project/ProjectSpecs.h"
#include "user-interface/shell/ProjectFile.h"

namespace Tarnwell::UI::Projects {
namespace {

namespace Charts = Diagrams::Charts;
namespace Sfm = Diagrams::SFM::Nodes;

using SampleTesting::SampleForm;
using Tarnwell::Projects::ProjectMethod;
using Tarnwell::Projects::ProjectRandomness;

// Builds the samples through the real model and saves them with Save As. Runs only when asked:
// TARNWELL_WRITE_SAMPLES=<folder>.
template <class T>
std::shared_ptr<T> Place(Diagrams::Graphs::Graph& g, Diagrams::Graphs::NodeFactory& factory, double x, double y) {
    // The cast is not checked: T must be the type this factory creates, or the pointer is used as
    // something it is not.
    auto node = std::static_pointer_cast<T>(factory.Create());
    node->SetLocation({x, y});
    // The node enters the graph as a prototype with its location already set, and stops being one
    // only when it is in the graph. Link and the flow helper below keep the same order.
    g.Prototypes().Add(node);
    node->SetPrototype(false);
    return node;
}

// Gives an auxiliary its name and then its equation. The names that the equation reads are not
// linked here: the caller draws those links once both nodes exist.
std::shared_ptr<Sfm::AuxiliaryNodeEntity> Aux(Diagrams::Graphs::Graph& g, const std::string& name, const std::string& equation,
                                              double x, double y) {
    auto node = Place<Sfm::AuxiliaryNodeEntity>(g, Sfm::AuxiliaryNodeFactory::Instance(), x, y);
    node->GetNamedNode()->SetName(Names::Name::FromText(name));
    node->SetExpressionText(equation);
    return node;
}

// Draws a link from the variable that is read to the variable whose equation reads it. Swapping
// the two arguments turns the dependency round.
std::shared_ptr<Sfm::LinkNodeEntity> Link(Diagrams::Graphs::Graph& g, Diagrams::Graphs::Node& from, Diagrams::Graphs::Node& to) {
    auto link = std::static_pointer_cast<Sfm::LinkNodeEntity>(Sfm::LinkNodeFactory::Instance().Create());
    g.Prototypes().Add(link);
    // Both ends are set while the link is still a prototype, so that it has its source and target
    // by the time it becomes an ordinary node.
    link->SetSourceNode(&from);
    link->SetTargetNode(&to);
    link->SetPrototype(false);
    return link;
}

// The attachment is calibrated after the sign has its new location, since the calibration has to
// work from where the sign now stands.
void MoveSign(Sfm::LinkNodeEntity& link, double x, double y) {
    link.PolarityNode()->SetLocation({x, y});
    link.CalibrateAttachment();
}

// The plotted names go in as text and are parsed into name paths, so they must be spelt as the
// nodes are named. Their order matters to readers by position: the sample tests take Population,
// births and deaths as series 0, 1 and 2.
std::shared_ptr<Charts::GraphNodeEntity> Chart(Diagrams::Graphs::Graph& g, const std::string& title,
                                               const std::vector<const char*>& plotted, double x, double y) {
    auto chart = Place<Charts::GraphNodeEntity>(g, Charts::GraphNodeFactory::Instance(), x, y);
    chart->SetPlotTitle(title);
    for (const char* p : plotted) chart->GetPlottedParameters().Add(Names::NamePath::FromString(p));
    return chart;
}

// Stock and flow model with a known answer: births at 0.03 less deaths at 0.01 leave a net growth
// of 0.02, so 1000 grows over 50 time units to about 1000 * e, or 2718.28. The integration method
// is not set here, so the project's default stays unless the caller changes it afterwards. The
// form must already have a diagram at index 0.
void BuildPopulation(ProjectForm& form) {
    form.Project().SetDescription("A population with births and deaths in proportion to its size.");
    auto& parameters = form.Project().Parameters();
    parameters.SetStartTime(0);
    parameters.SetStopTime(50);
    parameters.SetDTime(0.25);
    Diagrams::Graphs::Graph& g = *form.Diagrams().DiagramPageAt(0)->Graph();
    // The sample tests expect this name as the text of the diagram's tab.
    g.SetName(Names::Name::FromText("Growth"));

    auto stock = Place<Sfm::StockNodeEntity>(g, Sfm::StockNodeFactory::Instance(), 300, 180);
    stock->GetNamedNode()->SetName(Names::Name::FromText("Population"));
    stock->SetExpressionText("1000");
    // A cloud is the open end of a flow, 25 by 25 in size. Unlike the other nodes it is added
    // straight to Nodes, with no prototype step.
    auto cloud = [&](double x, double y) {
        auto c = std::static_pointer_cast<Sfm::BoundaryNodeEntity>(Sfm::BoundaryNodeFactory::Instance().Create());
        c->SetRectangle({x, y, 25, 25});
        g.Nodes().Add(c);
        return c;
    };
    // Connects two nodes with a one-way flow. The equation belongs to the rate node that comes
    // with the flow, so the name and the expression are set there and not on the flow itself.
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
    // Births run from a cloud into the stock and deaths from the stock out to another cloud. The
    // shared pointer that cloud returns lasts only to the end of the statement; after that the
    // node lives by what the graph holds.
    auto births = flow(cloud(80, 188).get(), stock.get(), "births", "birth_rate * Population");
    auto deaths = flow(stock.get(), cloud(580, 188).get(), "deaths", "death_rate * Population");
    auto birthRate = Aux(g, "birth_rate", "0.03", 130, 70);
    auto deathRate = Aux(g, "death_rate", "0.01", 510, 70);
    // Each name in a rate's equation gets a link to that rate: birth_rate and Population for
    // births, death_rate and Population for deaths.
    Link(g, *birthRate, *births->GetRateNode());
    Link(g, *deathRate, *deaths->GetRateNode());
    // Bent below the pipes, as a user would draw them.
    Link(g, *stock, *births->GetRateNode())->GetCurveLayer().SetAlpha({0.5, -0.3});
    // The births rate lies to the left of the stock and the deaths rate to the right, so the
    // second number changes sign to bend both links to the same side.
    Link(g, *stock, *deaths->GetRateNode())->GetCurveLayer().SetAlpha({0.5, 0.3});
    Chart(g, "Population", {"Population", "births", "deaths"}, 80, 290);
}

// Discrete event model of one waiting line and one server. With a mean of 2 between arrivals and a
// mean service of 1, about 240 customers come in 480 time units and the server is busy about half
// the time. As with the population, a diagram at index 0 must exist.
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
    // The order of the blocks decides what is counted: a customer leaves the line only after
    // seizing the server, so the line holds those still waiting and not the one being served.
    auto customer = Aux(g, "customer",
                        "Block.queue(line) >>> Block.seize(server) >>> Block.depart(line) >>> "
                        "Block.advance(exponential(1)) >>> Block.release(server) >>> Block.terminate",
                        250, 140);
    // Ties the arrivals to the customer chain, starting the chain for each arrival. Nothing reads
    // or plots this variable, but without it no customer would enter the model.
    auto traffic = Aux(g, "traffic", "do! Block.runByStream(arrivals, customer)", 440, 140);
    auto length = Aux(g, "queue_length", "Queue.content(line)", 250, 60);
    auto busy = Aux(g, "busy", "Facility.utilisationCount(server)", 250, 220);
    // The six links below follow the equations: customer reads line and server, traffic reads
    // arrivals and customer, queue_length reads line, and busy reads server.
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

// Skipped in an ordinary run, so the tests write nothing to the samples unless the variable names
// a folder. The file names are the ones the sample tests open.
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
        // The builders draw on page 0 and create no diagram themselves. The count of 1 also shows
        // that a fresh form starts with none.
        f.form->Diagrams().CreateDiagram();
        ASSERT_EQ(f.form->Diagrams().Count(), 1);
        s.build(*f.form);
        // Checked before saving, when the whole model is in place. A failure prints the text and
        // source of each task, and the file is still saved.
        EXPECT_EQ(f.Tasks(), std::vector<std::string>{});
        // The answer has to be in place before SaveAs asks for it. The folder comes from the
        // environment and is therefore read in the local 8-bit encoding.
        f.dialogs->save = QDir(QString::fromLocal8Bit(out)).filePath(QString::fromLatin1(s.file));
        f.form->File().SaveAs();
        ASSERT_EQ(f.OverlayText(), "");
    }
}

// The model corpus of tests/models/: small models over the language's functions and blocks, each
// saved as a project whose one chart shows its results as a table. ModelCorpusTest runs them and
// compares with the values saved beside them.
struct CorpusModel {
    // Without the extension, which is added on saving; the same text is the chart's title.
    const char* file;
    ProjectMethod method;
    double stop, dt;
    // Name and equation of each variable. The order only sets the place on the diagram: an
    // equation may name a variable that comes later, as P names r in the growth models.
    std::vector<std::pair<const char*, const char*>> equations;
    std::vector<const char*> plotted;
    // The defaults serve the models without chance. Those that draw random numbers ask for
    // SimpleWithSeed, so that a later run can be compared with saved values.
    ProjectRandomness randomness = ProjectRandomness::Simple;
    std::int32_t runs = 1;
};

// Whether an equation names a variable, as a whole word.
bool Mentions(std::string_view equation, std::string_view name) {
    // The cast is needed because isalnum is undefined for a negative char. The underscore counts
    // as part of a word, so rate is not found in birth_rate.
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (std::size_t at = equation.find(name); at != std::string_view::npos; at = equation.find(name, at + 1)) {
        const std::size_t end = at + name.size();
        if ((at == 0 || !word(equation[at - 1])) && (end == equation.size() || !word(equation[end]))) return true;
    }
    return false;
}

const std::vector<CorpusModel>& Corpus() {
    using M = ProjectMethod;
    // One model under three methods, so that only the integration differs. The exact value at time
    // 10 is 100 * e, about 271.83; with steps of 0.5 Euler gives 100 * 1.05^20, about 265.33, and
    // second-order Runge-Kutta 100 * 1.05125^20, about 271.72.
    const std::vector<std::pair<const char*, const char*>> growth = {{"P", "integ(r * P, 100)"}, {"r", "0.1"}};
    // Each of the two integrals reads the other, so a step has to use values of the same moment
    // for both. At the start prey changes by 1.1 * 10 - 0.4 * 10 * 5 = -9 and predator by 0.1 * 10
    // * 5 - 0.4 * 5 = 3.
    const std::vector<std::pair<const char*, const char*>> predators = {
        {"prey", "integ(a * prey - b * prey * predator, 10)"},
        {"predator", "integ(d * prey * predator - c * predator, 5)"},
        {"a", "1.1"}, {"b", "0.4"}, {"c", "0.4"}, {"d", "0.1"}};
    // Reads line and server by name, so a model that uses this chain must define both.
    const char* queueChain = "Block.queue(line) >>> Block.seize(server) >>> Block.depart(line) >>> "
                             "Block.advance(exponential(1)) >>> Block.release(server) >>> Block.terminate";
    // Built on the first call and kept for the whole program, which makes the returned reference
    // good after the function ends. The shared equation lists are copied in, and their character
    // pointers go to string literals.
    static const std::vector<CorpusModel> models = {
        {"growth_euler", M::Euler, 10, 0.5, growth, {"P"}},
        {"growth_rk2", M::RungeKutta2, 10, 0.5, growth, {"P"}},
        {"growth_rk4", M::RungeKutta4, 10, 0.5, growth, {"P"}},
        {"logistic_rk4", M::RungeKutta4, 20, 0.25,
         {{"N", "integ(g * N * (1 - N / K), 10)"}, {"g", "0.5"}, {"K", "1000"}}, {"N"}},
        {"predator_prey_euler", M::Euler, 20, 0.1, predators, {"prey", "predator"}},
        {"predator_prey_rk4", M::RungeKutta4, 20, 0.1, predators, {"prey", "predator"}},
        {"sir_rk2", M::RungeKutta2, 100, 0.5,
         {{"S", "integ(-infection, 990)"}, {"I", "integ(infection - recovery, 10)"}, {"R", "integ(recovery, 0)"},
          {"infection", "beta * S * I / 1000"}, {"recovery", "gamma * I"}, {"beta", "0.3"}, {"gamma", "0.1"}},
         {"S", "I", "R"}},
        {"smoothing_rk4", M::RungeKutta4, 20, 0.25,
         {{"x", "10 * step(1, 2)"}, {"s1", "smooth(x, 3)"}, {"s3", "smooth3(x, 3)"}, {"sn", "smoothN(x, 3, 5)"}},
         {"x", "s1", "s3", "sn"}},
        {"smoothing_euler", M::Euler, 20, 0.25,
         {{"x", "10 * step(1, 2)"}, {"s1", "smooth(x, 3)"}, {"s3", "smooth3(x, 3)"}, {"sn", "smoothN(x, 3, 5)"}},
         {"s1", "s3", "sn"}},
        {"delays_euler", M::Euler, 12, 0.25,
         {{"x", "time"}, {"d1", "delay(x, 2)"}, {"d3", "delay3(x, 2)"}, {"dn", "delayN(x, 2, 4)"}},
         {"d1", "d3", "dn"}},
        {"delays_rk4", M::RungeKutta4, 12, 0.25,
         {{"x", "sin(time)"}, {"d3", "delay3(x, 2)"}, {"dn", "delayN(x, 2, 4)"}}, {"d3", "dn"}},
        {"forecast_trend_rk2", M::RungeKutta2, 10, 0.25,
         {{"u", "1 + time * time"}, {"f", "forecast(u, 2, 3)"}, {"tr", "trend(u, 2, 0)"}}, {"f", "tr"}},
        {"inputs_euler", M::Euler, 10, 0.25,
         {{"st", "step(1, 2)"}, {"p1", "pulse(1, 2)"}, {"p2", "pulse(1, 2, 3)"}, {"rp", "ramp(1, 2, 3)"},
          {"sw", "sinwave(1, 2)"}, {"cw", "coswave(1, 2)"}},
         {"st", "p1", "p2", "rp", "sw", "cw"}},
        {"lookup_euler", M::Euler, 10, 0.5,
         {{"y", "table ((0, 0), (5, 10), (10, 0)) (time)"}, {"acc", "integ(y, 0)"}}, {"y", "acc"}},
        {"math_euler", M::Euler, 6, 0.5,
         {{"m1", "abs(sin(time))"}, {"m2", "sqrt(time)"}, {"m3", "exp(-time / 5)"}, {"m4", "log(1 + time)"},
          {"m5", "max(sin(time), cos(time))"}, {"m6", "min(1, time / 3)"}, {"m7", "int(time * 1.5)"},
          {"m8", "round(time / 3)"}, {"m9", "2 ^ time"}, {"m10", "arctan(time) + tanh(time)"}},
         {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10"}},
        {"conditions_rk4", M::RungeKutta4, 10, 0.5,
         {{"c", "if time > 3 and time < 6 then 2 else 0"}, {"g", "integ(c, 0)"}}, {"c", "g"}},
        {"arrays_rk4", M::RungeKutta4, 5, 0.5,
         {{"a", "[10 * i | i <- 1 .. 3]"}, {"v", "[integ(a[i] * 0.1, i) | i <- 1 .. 3]"}, {"total", "sum(v)"},
          {"average", "mean(a) + time"}, {"second", "v[2]"}},
         {"total", "average", "second"}},
        {"npv_euler", M::Euler, 10, 1, {{"n", "npv(time, 0.1, 0, 1)"}, {"ne", "npve(time, 0.1, 0, 1)"}}, {"n", "ne"}},
        {"random_seeded", M::Euler, 20, 1,
         {{"u", "random(0, 1)"}, {"n", "normal(0, 1)"}, {"e", "exponential(1)"}, {"k", "randomInt(1, 6)"},
          {"t", "triangular(0, 1, 2)"}},
         {"u", "n", "e", "k", "t"}, ProjectRandomness::SimpleWithSeed},
        {"runs_seeded", M::Euler, 10, 1,
         {{"walk", "integ(normal(0, 1), 0)"}, {"index", "runIndex"}, {"count", "runCount"}},
         {"walk", "index", "count"}, ProjectRandomness::SimpleWithSeed, 3},
        {"mm1_seeded", M::Euler, 480, 1,
         {{"line", "Queue.create()"}, {"server", "Facility.create()"}, {"arrivals", "Stream.exponential(2)"},
          {"customer", queueChain}, {"traffic", "do! Block.runByStream(arrivals, customer)"},
          {"queue_length", "Queue.content(line)"}, {"busy", "Facility.utilisationCount(server)"},
          {"served", "Queue.enqueueCount(line)"}},
         {"queue_length", "busy", "served"}, ProjectRandomness::SimpleWithSeed},
        {"mmc_storage_seeded", M::Euler, 480, 1,
         {{"line", "Queue.create()"}, {"desks", "Storage.create(3)"}, {"arrivals", "Stream.exponential(1)"},
          {"customer", "Block.queue(line) >>> Block.enter(desks) >>> Block.depart(line) >>> "
                       "Block.advance(exponential(2.5)) >>> Block.leave(desks, 1) >>> Block.terminate"},
          {"traffic", "do! Block.runByStream(arrivals, customer)"}, {"waiting", "Queue.content(line)"},
          {"free_desks", "Storage.content(desks)"}},
         {"waiting", "free_desks"}, ProjectRandomness::SimpleWithSeed},
        {"priority_seeded", M::Euler, 480, 1,
         {{"line", "Queue.create()"}, {"server", "Facility.create()"},
          {"urgent", "Stream.exponential(4)"}, {"routine", "Stream.exponential(4)"},
          {"service", queueChain},
          {"urgent_chain", "Block.priority(2) >>> service"},
          {"urgent_traffic", "do! Block.runByStream(urgent, urgent_chain)"},
          {"routine_traffic", "do! Block.runByStream(routine, service)"},
          {"queue_length", "Queue.content(line)"}},
         {"queue_length"}, ProjectRandomness::SimpleWithSeed},
    };
    return models;
}

TEST(ModelCorpus, WrittenWhenAsked) {
    const char* out = std::getenv("TARNWELL_WRITE_MODELS");
    if (!out) GTEST_SKIP() << "set TARNWELL_WRITE_MODELS to a folder to write the model corpus";
    // The charts are looked up at the time of saving, so the one that BuildPopulation makes
    // becomes a table as well. A failed ASSERT leaves only this lambda, and the loop below goes on
    // with the next model.
    auto save = [&](SampleForm& f, const std::string& file) {
        for (Charts::GraphNodeEntity* chart : f.ChartNodes()) chart->SetPlotType(Diagrams::Charts::Plots::PlotType::Table);
        f.dialogs->save = QDir(QString::fromLocal8Bit(out)).filePath(QString::fromStdString(file + ".quendel"));
        f.form->File().SaveAs();
        ASSERT_EQ(f.OverlayText(), "");
    };
    for (const CorpusModel& m : Corpus()) {
        SCOPED_TRACE(m.file);
        SampleForm f;
        f.form->Diagrams().CreateDiagram();
        auto& parameters = f.form->Project().Parameters();
        parameters.SetStartTime(0);
        parameters.SetStopTime(m.stop);
        parameters.SetDTime(m.dt);
        parameters.SetMethod(m.method);
        parameters.SetRandomness(m.randomness);
        // The number of runs is kept in the run specs, apart from the other settings. Of the
        // corpus only runs_seeded asks for more than one.
        f.form->Project().RunSpecs().SetRunCount(m.runs);
        Diagrams::Graphs::Graph& g = *f.form->Diagrams().DiagramPageAt(0)->Graph();
        g.SetName(Names::Name::FromText("Model"));
        // nodes[i] belongs to equations[i]. All nodes are made before the first link, because an
        // equation may read a later one, and a variable that names itself inside integ gets no
        // link to itself.
        std::vector<std::shared_ptr<Sfm::AuxiliaryNodeEntity>> nodes;
        // Five to a row, 160 apart, with 90 between rows: the variable at i = 7 is in column 2 of
        // row 1, at x = 400 and y = 150. The division is in whole numbers before the cast.
        for (std::size_t i = 0; i < m.equations.size(); ++i)
            nodes.push_back(Aux(g, m.equations[i].first, m.equations[i].second, 80 + 160 * static_cast<double>(i % 5),
                                60 + 90 * static_cast<double>(i / 5)));
        // A variable reads another through a link, as the modeller draws it.
        for (std::size_t to = 0; to < m.equations.size(); ++to)
            for (std::size_t from = 0; from < m.equations.size(); ++from)
                if (from != to && Mentions(m.equations[to].second, m.equations[from].first)) Link(g, *nodes[from], *nodes[to]);
        // The count is rounded up to whole rows to put the chart under the last one: 7 equations
        // make (7 + 4) / 5 = 2 rows, so the chart is at y = 260, below the second row at 150.
        Chart(g, m.file, m.plotted, 80, 80 + 90 * static_cast<double>((m.equations.size() + 4) / 5));
        EXPECT_EQ(f.Tasks(), std::vector<std::string>{});
        save(f, m.file);
    }
    // The shipped population model drawn with stocks and flows, under second-order Runge-Kutta.
    SampleForm f;
    f.form->Diagrams().CreateDiagram();
    BuildPopulation(*f.form);
    // Set after the build, which leaves the method alone, so the model differs from the shipped
    // sample in its method and, once saved, in its chart shown as a table.
    f.form->Project().Parameters().SetMethod(ProjectMethod::RungeKutta2);
    save(f, "population_flows_rk2");
}

}  // namespace
}  // namespace Tarnwell::UI::Projects
