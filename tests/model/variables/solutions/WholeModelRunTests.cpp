// The basic solution over a project of test names: the whole model on the computation graph,
// its built-in settings, and a run of its results on the pool.
#include <gtest/gtest.h>

#include <cmath>

#include "../results/ResultTesting.h"
#include "../results/StopValues.h"
#include "model/variables/UnitModel.h"
#include "model/variables/models/VariableBuiltIns.h"
#include "model/variables/solutions/Solution.h"
#include "model/variables/units/VariableTranslator.h"

namespace Tarnwell::Solutions {
namespace {

namespace V = Names::Variables;
namespace Q = ::Simulation::Quendel;
using V::UnitTesting::Project;

// Runs a two-variable model through the basic solution and checks the stop value of each of eight
// runs. WholeModel activates the variable and result systems, hangs diagrams on the project and,
// through Let, puts compiled expressions straight on the units. The test then sets the built-ins,
// prepares the simulation, starts a process and pumps the monitor until it ends.
struct WholeModel {
    Project project{"Model"};
    Names::Testing::Tree tree;
    std::unique_ptr<BasicSolution> solution = BasicSolution::Make(project);
    std::shared_ptr<Results::Testing::Monitor> monitor = std::make_shared<Results::Testing::Monitor>();

    WholeModel() {
        solution->GetVariableSystem().Activate();
        solution->ResultSystem().Activate();
    }
    ~WholeModel() {
        // The solution is dropped before the names it was built over are detached.
        solution.reset();
        // Walks the vector instead of the name set itself, which Remove changes during the loop.
        for (Names::INamed* n : project.Subnames().ToVector()) {
            project.Names().Remove(n);
            dynamic_cast<Names::Testing::TestItem*>(n)->SetParent(nullptr);
        }
    }
    Names::Testing::TestSpace* Diagram(const std::string& name) {
        Names::Testing::TestSpace* s = tree.Space(name);
        s->SetParent(&project);
        project.Names().Add(s);
        return s;
    }
    void Let(Names::INamed* item, const std::string& text) {
        using namespace Lang::Syntaxis;
        // The text is parsed and compiled to a term here, without a variable equation in between.
        auto term = SyntacticCompiler().CompileExpr(SyntacticParser::ParseExpression(SyntacticTokenEnumeration(text)));
        solution->Translator().ToCompUnit(*item)->SetRawExpr(Lang::Computations::Exprs::TermExpr::Make(nullptr, term->ToResultTerm()));
    }
};

TEST(BasicSolution, RunsTheWholeModelWithItsBuiltInSettings) {
    WholeModel m;
    auto* d = m.Diagram("d");
    auto* k = m.tree.Item("k", d);
    auto* x = m.tree.Item("x", d);
    auto& simulation = *m.solution->ResultSystem().Simulation();
    m.Let(k, "0.2");
    EXPECT_FALSE(simulation.IsReady());  // x has no equation yet
    m.Let(x, "integ(-k * x, 50)");
    EXPECT_TRUE(simulation.IsReady());

    V::VariableSystem& variables = m.solution->GetVariableSystem();
    V::VariableBuiltIns::SetBuiltIn(variables, "starttime", 0.0);
    V::VariableBuiltIns::SetBuiltIn(variables, "stoptime", 5.0);
    V::VariableBuiltIns::SetBuiltIn(variables, "dt", 0.5);
    V::VariableBuiltIns::SetBuiltIn(variables, "runCount", std::int32_t{8});

    auto values = std::make_shared<Results::Testing::StopValues>(
        m.solution->Translator().ToCompUnit(*x)->GetEncodedName());
    auto task = std::make_shared<Results::ResultTask>();
    // Repeats the start, stop and step given to the built-ins above.
    task->Experiment.Specs = Q::Specs{0, 5, 0.5, Q::Method::Euler, Q::SimpleGenerator{}};
    task->Experiment.RunCount = 8;
    task->Experiment.Verbose = false;
    task->Providers = {values};
    // Preparation comes before the process is generated.
    m.solution->ResultProjector().PrepareSimulation();
    Results::ResultProcess& p = simulation.GenerateProcess(m.monitor, 0);
    p.Start(task, 8, 0);
    while (p.IsRunning()) {
        // The test thread has to keep pumping the monitor while the process runs.
        m.monitor->Wait();
        m.monitor->Pump();
    }
    // Asserted first, since the loop below would pass on an empty list.
    ASSERT_EQ(values->Values().size(), 8u);
    // Ten Euler steps of 0.5 give 50 * 0.9^10 = 17.433922005; the model has no random part, so the
    // runs agree.
    for (double v : values->Values()) EXPECT_NEAR(v, 17.433922005, 1e-9);
}

}  // namespace
}  // namespace Tarnwell::Solutions
