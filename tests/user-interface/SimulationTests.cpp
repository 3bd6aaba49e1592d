/*
 * Tests running a model from the shell: how numbers are shown and read, which settings are
 * refused, and how a run starts, ends, fails, is stopped or is dropped with its model. The first
 * tests call the number and check functions directly. The rest use a full form, build a small
 * model in it, trigger menu items and read the overlay, the result process and the values a probe
 * received. Completion and failure arrive through the event loop, so a test must wait for them
 * before it looks at results. Tests that interrupt a run also wait for the shared thread pool to
 * become idle.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <chrono>
#include <cmath>
#include <limits>

#include "Simulation.Quendel.Experiments/ThreadPool.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "model/actions/ActionOperator.h"
#include "model/variables/results/ResultGraph.h"
#include "model/variables/results/ResultProcess.h"
#include "model/variables/results/ResultSystemProjector.h"
#include "platform/FormatException.h"
#include "user-interface/SelectParameterControl.h"
#include "user-interface/project/Project.h"
#include "user-interface/project/ProjectParameters.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"
#include "user-interface/shell/ProjectMenu.h"
#include "support/SimulationSupport.h"

namespace Tarnwell::UI::Testing {
namespace {

using Projects::ProjectSimulation;
using Tarnwell::Projects::ProjectMethod;
using Tarnwell::Projects::ProjectRandomness;

// A whole number that fits 32 bits gets two decimals, so 10 becomes "10.00"; the other finite
// values here take their shortest form, so 0.25 stays "0.25". The infinities and NaN are
// lower-case words, which ReadDouble accepts.
TEST(SimulationNumbersTest, ShowDoubleGivesTheDialogsTexts) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.1, "0.1"},
        {0.25, "0.25"},
        {10, "10.00"},
        {-3, "-3.00"},
        {0, "0.00"},
        {2147483647.0, "2147483647.00"},
        // Beyond 32 bits: the shortest form, never an undefined conversion.
        {2147483648.0, "2147483648"},
        {1e300, "1E+300"},
        {std::numeric_limits<double>::infinity(), "infinity"},
        {-std::numeric_limits<double>::infinity(), "-infinity"},
        {std::nan(""), "nan"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProjectSimulation::ShowDouble(c.value), c.text) << c.text;
}

// In "1,000e3" the comma groups the integral part, giving 1000, and the exponent raises it to 1e6.
// An empty text reads as 0, while a single blank is refused. A number too large for a double
// becomes infinity instead of an error.
TEST(SimulationNumbersTest, ReadDoubleTakesGroupSeparatorsOnlyBetweenGroupsOfTheIntegralPart) {
    const struct {
        const char* text;
        double value;
    } good[] = {
        {"", 0},           {"0.1", 0.1},          {" 2.5 ", 2.5},       {"+7", 7},
        {"-1.5e2", -150},  {"1,000.5", 1000.5},   {"12,345,678", 12345678}, {"1,000e3", 1e6},
        {".5", 0.5},       {"5.", 5},             {"1E-3", 0.001},      {"1e400", std::numeric_limits<double>::infinity()},
        {"-.25e1", -2.5},
    };
    for (const auto& c : good) EXPECT_EQ(ProjectSimulation::ReadDouble(c.text), c.value) << c.text;
    // These are the words ShowDouble writes, so such a setting survives being shown and read back.
    // NaN needs isnan because it compares unequal to itself.
    EXPECT_EQ(ProjectSimulation::ReadDouble("infinity"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ProjectSimulation::ReadDouble("-infinity"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(ProjectSimulation::ReadDouble("nan")));

    // Groups after the first need exactly three digits, so "1,00" and "1,0000" fail, and the first
    // has at most three, so "1000,000" fails. "Infinity" and "NaN" fail on their capitals.
    for (const char* bad : {"0,1", "1,00", "1,0000", ",100", "1000,000", "1.000,5", "1,", "abc", "Infinity", "NaN", ".",
                            "1e", "1 000", "--1", "0x10", " "}) {
        // The failure line is reached only when the text was read without an exception.
        try {
            ProjectSimulation::ReadDouble(bad);
            ADD_FAILURE() << "read: " << bad;
        } catch (const FormatException& e) {
            EXPECT_STREQ(e.what(), "Input string was not in a correct format.") << bad;
        }
    }
}

// An empty message means the settings are accepted; equal start and stop times are. The row with a
// NaN start and a run count of 0 fixes the order: the non-finite number is reported, not the run
// count.
TEST(SimulationNumbersTest, SpecChecksNameTheFirstProblem) {
    const double inf = std::numeric_limits<double>::infinity();
    const auto euler = ProjectMethod::Euler, rk2 = ProjectMethod::RungeKutta2, rk4 = ProjectMethod::RungeKutta4;
    const struct {
        double start, stop, dt;
        int runs;
        ProjectMethod method;
        const char* message;
    } cases[] = {
        {0, 10, 0.25, 1, rk4, ""},
        {5, 5, 0.25, 1, rk4, ""},
        {0, inf, 0.25, 1, rk4, "The start time, stop time and time step must be finite numbers."},
        {std::nan(""), 10, 0.25, 0, rk4, "The start time, stop time and time step must be finite numbers."},
        {0, 10, 0, 1, rk4, "The time step must be greater than zero."},
        {0, 10, -1, 1, rk4, "The time step must be greater than zero."},
        {10, 0, 0.25, 1, rk4, "The stop time must not be less than the start time."},
        {0, 1e10, 1e-3, 1, euler, "The time step is too small for the simulation interval."},
        // The iterations times the method's phases must stay below 2^31 - 2.
        {0, 2147483645, 1, 1, euler, ""},
        {0, 2147483646, 1, 1, euler, "The time step is too small for the simulation interval."},
        {0, 1073741822, 1, 1, rk2, ""},
        {0, 1073741823, 1, 1, rk2, "The time step is too small for the simulation interval."},
        {0, 536870912, 1, 1, rk4, "The time step is too small for the simulation interval."},
        {0, 536870911, 1, 1, rk4, ""},
        {0, 10, 0.25, 0, rk4, "The run count must be at least 1."},
    };
    // The limit is 2147483646 and the phases are 1, 2 and 4. RungeKutta2 with 1073741822 steps
    // makes 2147483644 and passes; one more step makes 2147483646 and is refused. RungeKutta4 with
    // 536870911 steps also makes 2147483644 and passes.
    for (const auto& c : cases)
        EXPECT_EQ(ProjectSimulation::CheckSpecs(c.start, c.stop, c.dt, c.runs, c.method), c.message)
            << c.stop << " " << c.message;

    // Translators belong to the whole application, so this one is removed again before other tests
    // expect English texts.
    QTranslator russian;
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/shell_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    EXPECT_EQ(ProjectSimulation::CheckSpecs(0, 10, 0, 1, ProjectMethod::Euler), "Шаг интегрирования должен быть больше нуля.");
    QCoreApplication::removeTranslator(&russian);
}

// The first text also fixes the defaults of a fresh context.
TEST(SimulationNumbersTest, ContextTextNamesMethodAndRandomness) {
    Lang::Simulations::SimulationContext context;
    EXPECT_EQ(context.ToString(), "[Method=RungeKutta4, Randomness=Simple]");
    context.Method = Lang::Simulations::SimulationMethod::Euler;
    context.Randomness = Lang::Simulations::SimulationRandomness::Strong;
    EXPECT_EQ(context.ToString(), "[Method=Euler, Randomness=Strong]");
}

TEST(SimulationNumbersTest, RunCountAndTickRoundHalfToEvenWithDefinedResults) {
    SimulationForm f;
    auto& params = f.form->Project().Parameters();
    auto& specs = f.form->Project().RunSpecs();
    const struct {
        double runStep, dt;
        std::int64_t tick;
        std::int32_t count;
        std::int64_t ticks;
    } cases[] = {
        {0.25, 0.1, 0, 2, 0},      // 2.5 rounds to 2
        {0.01, 1, 3, 1, 3},        // 0.01 rounds to 0, and at least 1
        {3.5, 1, 5, 4, 5},         // 3.5 rounds to 4
        {2.5, 0.5, 5, 5, 2},       // 2.5 ticks round to 2
        {1, 0.5, 3, 2, 2},         // 1.5 rounds to 2
        {1, std::nan(""), 1, 1, INT64_MIN},
        {1e30, 1, 1, 1, 1},        // beyond 32 bits: 1
    };
    // The expected count is the run step divided by the time step, and the expected tick is the
    // tick multiplied by it. In the fourth row 2.5 / 0.5 gives 5 runs, while 5 * 0.5 is 2.5 and
    // rounds to the even 2.
    for (const auto& c : cases) {
        specs.SetRunStep(c.runStep);
        specs.SetRunTick(c.tick);
        params.SetDTime(c.dt);
        EXPECT_EQ(f.Simulation().GetRunCount(true), c.count) << c.runStep << " / " << c.dt;
        // Without the flag the answer is -1 in all these rows, whatever the run step.
        EXPECT_EQ(f.Simulation().GetRunCount(false), -1);
        EXPECT_EQ(f.Simulation().GetRunTick(), c.ticks) << c.tick << " * " << c.dt;
    }
}

// Gives each test a fresh form with short ways to its Start and Stop actions and its result
// process. The helpers look these up at the call, so they also hold after the model has been
// replaced.
class SimulationTest : public ::testing::Test {
protected:
    QAction* Start() { return f.form->Menu().StartItem(); }
    QAction* Stop() { return f.form->Menu().StopItem(); }
    Results::ResultSystemProjector& Projector() { return *f.Simulation().ResultProjector(); }
    // Null when there is no process or it is of another kind. Tests use null as the sign that no
    // run was begun or that its results were released.
    Results::BasicResultProcess* Process() {
        return dynamic_cast<Results::BasicResultProcess*>(Projector().System().Simulation()->Process());
    }
    // A run that lasts until it is stopped.
    void MakeLong() {
        // From time 0 this makes 1e8 steps, or 4e8 phases with RungeKutta4. That is long enough to
        // be interrupted, yet below the limit at which the settings would be refused.
        auto& params = f.form->Project().Parameters();
        params.SetStopTime(1e7);
        params.SetDTime(0.1);
    }
    // Starts the model and waits for its failure, which comes through its own post after the
    // completion; false when none comes.
    bool StartUntilItFails() {
        // The handler is attached before the start so that the failure cannot be missed. It must
        // arrive while the loop runs, because a quit before exec has no effect. A failure ends the
        // loop with 0, the two-minute timer with 1.
        QEventLoop loop;
        Events::Handler<Results::ResultErrorEventArgs> quit([&](Results::ResultErrorEventArgs&) { loop.quit(); });
        Projector().ProcessError += quit;
        Start()->trigger();
        QTimer::singleShot(120000, &loop, [&] { loop.exit(1); });
        const bool failed = loop.exec() == 0;
        // The handler refers to the local loop, so it must be detached before both go out of
        // scope.
        Projector().ProcessError -= quit;
        return failed;
    }
    // A message may sit in the small or the large overlay; with neither open this does nothing.
    void CloseOverlay() {
        if (auto* m = f.OverlayAs<Utils::MessageControl>()) QTest::mouseClick(m->OKButton(), Qt::LeftButton);
        else if (auto* l = f.OverlayAs<Utils::LargeMessageControl>()) QTest::mouseClick(l->OKButton(), Qt::LeftButton);
    }

    SimulationForm f;
};

// Follows one run from click to result: the two actions swap, swap back at the end, and the probe
// holds the final value of the stock.
TEST_F(SimulationTest, StartRunsTheModelAndTheChartsProviderReceivesItsValues) {
    auto provider = f.Tank();
    ASSERT_TRUE(f.Simulation().CanStart());
    EXPECT_TRUE(Start()->isEnabled());
    EXPECT_FALSE(Stop()->isEnabled());

    Start()->trigger();
    ASSERT_EQ(f.OverlayText(), "");
    // Start and Stop swap while it runs; a second quick Start does nothing.
    EXPECT_TRUE(f.Simulation().CanStop());
    EXPECT_FALSE(f.Simulation().CanStart());
    EXPECT_FALSE(Start()->isEnabled());
    EXPECT_TRUE(Stop()->isEnabled());
    ASSERT_NE(Process(), nullptr);
    // The generation tells one start from the next. If it is unchanged after the second Start, the
    // running process was neither replaced nor restarted.
    const auto generation = Process()->Generation();
    f.Simulation().Start(false);
    EXPECT_EQ(Process()->Generation(), generation);

    ASSERT_TRUE(f.WaitForRunEnd());
    EXPECT_TRUE(Start()->isEnabled());
    EXPECT_FALSE(Stop()->isEnabled());
    EXPECT_TRUE(f.Simulation().CanStart());
    EXPECT_EQ(f.OverlayText(), "");
    // Results are keyed by run index, so a single run gives just the entry 0.
    EXPECT_TRUE(provider->Rendered());
    // 100 + 10 × 1 at the stop time 10.
    EXPECT_EQ(provider->Values("S"), (std::map<int, double>{{0, 110.0}}));
}

TEST_F(SimulationTest, ProvidersAreCollectedGraphByGraphThenNodeByNode) {
    auto first = f.Probe();
    auto second = f.Probe();
    f.form->Diagrams().CreateDiagram();
    // New nodes go into the form's current graph, so it is pointed at the second diagram before
    // the third probe is placed.
    f.graph = f.form->Project().Graphs().GraphAt(1);
    auto third = f.Probe();
    auto list = f.Simulation().GetExperimentProviders();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0], first);
    EXPECT_EQ(list[1], second);
    EXPECT_EQ(list[2], third);
}

TEST_F(SimulationTest, TheRunUsesTheProjectsSettings) {
    auto provider = f.Tank();
    auto& params = f.form->Project().Parameters();
    params.SetStopTime(4);
    params.SetMethod(ProjectMethod::Euler);
    params.SetRandomness(ProjectRandomness::SimpleWithSeed);
    params.SetRandomSeed(42);
    f.form->Project().RunSpecs().SetRunCount(3);
    f.Simulation().Launch();
    ASSERT_TRUE(f.WaitForRunEnd());
    auto task = Process()->Task();
    EXPECT_EQ(provider->Runs(), 3);
    // Three runs give the indices 0 to 2. The inflow of 1 over 4 time units adds 4 to the initial
    // 100.
    EXPECT_EQ(provider->Values("S"), (std::map<int, double>{{0, 104.0}, {1, 104.0}, {2, 104.0}}));

    // The task of a new start carries the settings.
    auto context = std::make_shared<Lang::Simulations::SimulationContext>();
    // With a constant inflow any method and any seed give 104, so the values alone cannot show
    // that these settings arrived. The task is therefore built and inspected directly.
    auto built = f.Simulation().GetRunTask(context);
    EXPECT_EQ(built->Experiment.Specs.StopTime, 4);
    EXPECT_EQ(built->Experiment.Specs.Method, ::Simulation::Quendel::Method::Euler);
    // The alternative is checked first because std::get throws when the variant holds another one.
    ASSERT_TRUE(std::holds_alternative<::Simulation::Quendel::SimpleGeneratorWithSeed>(built->Experiment.Specs.GeneratorType));
    EXPECT_EQ(std::get<::Simulation::Quendel::SimpleGeneratorWithSeed>(built->Experiment.Specs.GeneratorType).Seed, 42);
    EXPECT_EQ(built->Experiment.RunCount, 3);
    EXPECT_EQ(built->RunCount, 3);
    EXPECT_EQ(built->Providers.size(), 1u);
}

// The unfinished expression "1 +" keeps the variable from resolving. The refusal comes before a
// result process exists.
TEST_F(SimulationTest, AnUnresolvedModelIsExplainedAndNothingStarts) {
    f.Probe();
    f.Aux("a", "1 +");
    EXPECT_FALSE(f.Simulation().CanStart());
    // Start stays enabled: its click explains.
    EXPECT_TRUE(Start()->isEnabled());
    Start()->trigger();
    // The text stays first, then the variables that keep the model from resolving.
    const QString said = f.OverlayText();
    EXPECT_TRUE(said.startsWith(QStringLiteral("The current simulation is not resolved.\r\nPlease check the equations!\r\n\r\n"
                                               "Unresolved variables: ")))
        << said.toStdString();
    // Variables are named with their diagram in front, so the dot makes this match a variable's
    // name and not a stray letter.
    EXPECT_TRUE(said.contains(QStringLiteral(".a"))) << said.toStdString();
    EXPECT_FALSE(f.Simulation().CanStop());
    EXPECT_FALSE(Stop()->isEnabled());
    EXPECT_EQ(Process(), nullptr);
}

// A loop through a stock is no cycle: only the variables that read each other within one step
// are named as one.
TEST_F(SimulationTest, StartNamesTheCyclesButNotALoopThroughAStock) {
    // The broken k leaves r unresolved, and through r also S. S and r depend on each other through
    // the stock, while x and y read each other directly, so exactly one cycle may be reported.
    f.Probe();
    auto s = f.Stock("S", "100");
    f.Inflow(*s, "r", "S * k");
    f.Aux("k", "1 +");
    f.Aux("x", "y * 2");
    f.Aux("y", "x / 5");
    Start()->trigger();
    const QString said = f.OverlayText();
    EXPECT_TRUE(said.contains(QStringLiteral("Unresolved variables: "))) << said.toStdString();
    for (const char* name : {"S", "r", "k", "x", "y"})
        EXPECT_TRUE(said.contains(QStringLiteral(".") + QString::fromLatin1(name))) << name << ": " << said.toStdString();
    EXPECT_EQ(said.count(QStringLiteral("These variables form a cycle: ")), 1) << said.toStdString();
    // Where the listing of a cycle begins is left open, so both orders pass.
    EXPECT_TRUE(said.contains(QStringLiteral("These variables form a cycle: Diagram_1.x, Diagram_1.y")) ||
                said.contains(QStringLiteral("These variables form a cycle: Diagram_1.y, Diagram_1.x")))
        << said.toStdString();
}

// A resolved model is not enough: the time step of 0 is reported with the same text that
// CheckSpecs gives, and no process is created.
TEST_F(SimulationTest, SettingsThatCannotRunAreRefusedBeforeAnythingStarts) {
    f.Tank();
    f.form->Project().Parameters().SetDTime(0);
    Start()->trigger();
    EXPECT_EQ(f.OverlayText(), "The time step must be greater than zero.");
    EXPECT_FALSE(f.Simulation().CanStop());
    EXPECT_EQ(Process(), nullptr);
}

// The flag makes the probe fail when it renders. That failure ends the run like an error in the
// model, and the simulation can be started again afterwards.
TEST_F(SimulationTest, AFailedRunShowsItsMessageInTheLargeOverlay) {
    f.Tank(true);
    ASSERT_TRUE(StartUntilItFails());
    EXPECT_FALSE(f.Simulation().CanStop());
    EXPECT_EQ(f.OverlayText(), "The chart cannot be drawn.");
    CloseOverlay();
    EXPECT_FALSE(f.form->Overlay().IsOpen());
    EXPECT_TRUE(f.Simulation().CanStart());
}

// A run refused as it is translated says which variable refused it.
TEST_F(SimulationTest, AFailedRunNamesItsVariable) {
    // Both equations resolve, so Start accepts the model and the refusal arrives later as a
    // process error. The array has 2000000 elements against a limit of 1000000. The message must
    // name big, which holds the array, and not z, which merely reads it.
    f.Probe();
    f.Aux("big", "2 * sum([i | i <- 1 .. 2000000])");
    f.Aux("z", "big + 1");
    ASSERT_TRUE(StartUntilItFails());
    EXPECT_EQ(f.OverlayText().toStdString(),
              "The array is too large: 2000000 elements; at most 1000000 are allowed. The variable: Diagram_1.big.");
    CloseOverlay();
    EXPECT_TRUE(f.Simulation().CanStart());
}

// No event loop turns between the Stop click and the checks after it, so the state has to change
// within the click itself.
TEST_F(SimulationTest, StopEndsALongRunAndStopTurnsOffAtOnce) {
    f.Tank();
    MakeLong();
    Start()->trigger();
    ASSERT_TRUE(f.Simulation().CanStop());
    // The run is under way on the pool.
    EXPECT_FALSE(::Simulation::Quendel::Experiments::ThreadPool::Shared().WaitIdle(std::chrono::milliseconds(0)));
    Stop()->trigger();
    EXPECT_FALSE(f.Simulation().CanStop());
    EXPECT_TRUE(Start()->isEnabled());
    EXPECT_FALSE(Stop()->isEnabled());
    // The cancelled run lets its worker go.
    EXPECT_TRUE(::Simulation::Quendel::Experiments::ThreadPool::Shared().WaitIdle(std::chrono::seconds(60)));
}

// Replacing the model must stop its run first. Both ways of replacing it are tried, and the opened
// model must then run to its own end.
TEST_F(SimulationTest, NewAndOpenDuringALongRunStopItAndLeaveAWorkingModel) {
    f.Tank();
    MakeLong();
    Start()->trigger();
    ASSERT_TRUE(f.Simulation().CanStop());
    // With an empty log there are no changes to save, so New does not stop to ask.
    f.form->ActionLog().Clear();
    f.form->File().New();
    EXPECT_FALSE(f.Simulation().CanStop());
    EXPECT_FALSE(f.Simulation().CanReset());
    EXPECT_EQ(f.form->Diagrams().Count(), 3);

    // Again, now with Open of a file saved from a model like the first.
    SimulationForm source;
    // Built in a second form and without a probe, because a probe is not a node kind that a
    // project file can hold.
    source.Inflow(*source.Stock("S", "100"), "r", "1");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tank.quendel"));
    source.dialogs->save = path;
    source.form->File().Save();
    ASSERT_EQ(source.OverlayText(), "");

    // New replaced the graphs, so the old pointer no longer refers to this project's diagram.
    f.graph = f.form->Project().Graphs().GraphAt(0);
    f.Tank();
    MakeLong();
    Start()->trigger();
    ASSERT_TRUE(f.Simulation().CanStop());
    f.form->ActionLog().Clear();
    f.dialogs->open = path;
    f.form->File().Open();
    EXPECT_EQ(f.OverlayText(), "");
    EXPECT_FALSE(f.Simulation().CanStop());
    EXPECT_TRUE(::Simulation::Quendel::Experiments::ThreadPool::Shared().WaitIdle(std::chrono::seconds(60)));
    // The opened model runs.
    f.graph = f.form->Project().Graphs().GraphAt(0);
    // The file carries no probe, so one is added to the opened model to receive the values.
    auto provider = f.Probe();
    ASSERT_TRUE(f.Simulation().CanStart());
    Start()->trigger();
    ASSERT_TRUE(f.WaitForRunEnd());
    // 100 plus 1 over 10 time units. The long stop time set before Open must not carry over into
    // the opened project.
    EXPECT_EQ(provider->Values("S"), (std::map<int, double>{{0, 110.0}}));
}

// Closing cancels the run while the form still exists, so the test can check both the simulation's
// state and the pool.
TEST_F(SimulationTest, AWindowClosedDuringALongRunCancelsItAndFreesThePool) {
    f.Tank();
    MakeLong();
    f.form->Window().show();
    Start()->trigger();
    ASSERT_TRUE(f.Simulation().CanStop());
    // A zero wait only asks for the present state; false means that a worker is still busy.
    EXPECT_FALSE(::Simulation::Quendel::Experiments::ThreadPool::Shared().WaitIdle(std::chrono::milliseconds(0)));
    f.form->ActionLog().Clear();
    // A close that was refused, for example to ask about saving, would return false here.
    ASSERT_TRUE(f.form->Window().close());
    EXPECT_FALSE(f.Simulation().CanStop());
    EXPECT_TRUE(::Simulation::Quendel::Experiments::ThreadPool::Shared().WaitIdle(std::chrono::seconds(60)));
}

TEST_F(SimulationTest, TheSettingsDialogAppliesItsValuesAsOneUndoableStep) {
    f.Tank();
    auto& params = f.form->Project().Parameters();
    auto& specs = f.form->Project().RunSpecs();
    // An infinite stop time cannot be run, but the dialog must still show it, and the undo below
    // must bring it back.
    params.SetStopTime(std::numeric_limits<double>::infinity());
    params.SetDTime(0.1);
    // The setters above are logged as changes too. Clearing them leaves the dialog's update as the
    // one step to undo.
    f.form->ActionLog().Clear();
    f.form->Menu().SpecsItem()->trigger();
    auto* dialog = f.OverlayAs<Utils::SelectParameterControl>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->StartTimeBox()->text(), "0.00");
    EXPECT_EQ(dialog->StopTimeBox()->text(), "infinity");
    EXPECT_EQ(dialog->TimeStepBox()->text(), "0.1");
    EXPECT_EQ(dialog->RunCountBox()->text(), "1");
    EXPECT_EQ(dialog->SeedBox()->text(), "0");

    // The boxes take the forms a user may type: "1,000" reads as 1000, and the blanks around 3 are
    // ignored.
    dialog->StopTimeBox()->setText("1,000");
    dialog->RunCountBox()->setText(" 3 ");
    dialog->SeedBox()->setText("-7");
    dialog->SetMethod(ProjectMethod::Euler);
    QTest::mouseClick(dialog->OKButton(), Qt::LeftButton);
    EXPECT_FALSE(f.form->Overlay().IsOpen());
    EXPECT_EQ(params.StopTime(), 1000);
    EXPECT_EQ(params.RunCount(), 3);
    // The run count is visible both in the parameters and in the run specs. The two must agree
    // after the update and again after the undo.
    EXPECT_EQ(specs.RunCount(), 3);
    EXPECT_EQ(params.RandomSeed(), -7);
    EXPECT_EQ(params.Method(), ProjectMethod::Euler);
    // One step undoes all of it but the seed, which is never logged.
    f.form->UndoCommand().Execute();
    // Nothing may be left in the log; a second entry would mean that the values were applied in
    // several steps.
    EXPECT_FALSE(f.form->ActionLog().CanUndo());
    EXPECT_EQ(params.StopTime(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(params.RunCount(), 1);
    EXPECT_EQ(specs.RunCount(), 1);
    EXPECT_EQ(params.Method(), ProjectMethod::RungeKutta4);
}

// The boxes are applied in order: start, stop, time step, then run count. The first one that
// cannot be read ends the update, and the values already applied stay.
TEST_F(SimulationTest, AnUnreadableBoxStopsTheUpdateAndKeepsWhatCameBefore) {
    f.Tank();
    auto& params = f.form->Project().Parameters();
    f.form->ActionLog().Clear();
    f.form->Menu().SpecsItem()->trigger();
    auto* dialog = f.OverlayAs<Utils::SelectParameterControl>();
    ASSERT_NE(dialog, nullptr);
    dialog->StartTimeBox()->setText("5");
    dialog->StopTimeBox()->setText("abc");
    dialog->TimeStepBox()->setText("0.5");
    QTest::mouseClick(dialog->OKButton(), Qt::LeftButton);
    EXPECT_EQ(f.OverlayText(), "Input string was not in a correct format.");
    // The start time had been set before the stop time failed. The time step box, though readable,
    // was never reached and keeps 0.25.
    EXPECT_EQ(params.StartTime(), 5);
    EXPECT_EQ(params.StopTime(), 10);
    EXPECT_EQ(params.DTime(), 0.25);
    CloseOverlay();
    // A partial update is still closed as one step, so a single undo restores the start time and
    // empties the log.
    f.form->UndoCommand().Execute();
    EXPECT_EQ(params.StartTime(), 0);
    EXPECT_FALSE(f.form->ActionLog().CanUndo());

    // A run count beyond 32 bits: the range error, after the three times.
    f.form->Menu().SpecsItem()->trigger();
    dialog = f.OverlayAs<Utils::SelectParameterControl>();
    ASSERT_NE(dialog, nullptr);
    dialog->StartTimeBox()->setText("2");
    // The number is well formed but exceeds 2147483647, so it gets the range message and not the
    // format message.
    dialog->RunCountBox()->setText("99999999999");
    QTest::mouseClick(dialog->OKButton(), Qt::LeftButton);
    EXPECT_EQ(f.OverlayText(), "Value was either too large or too small for an Int32.");
    EXPECT_EQ(params.StartTime(), 2);
    EXPECT_EQ(params.RunCount(), 1);

    // Cancel changes nothing.
    CloseOverlay();
    f.form->Menu().SpecsItem()->trigger();
    dialog = f.OverlayAs<Utils::SelectParameterControl>();
    ASSERT_NE(dialog, nullptr);
    dialog->StartTimeBox()->setText("3");
    QTest::mouseClick(dialog->CancelButton(), Qt::LeftButton);
    EXPECT_FALSE(f.form->Overlay().IsOpen());
    // Still the 2 from the failed update before, not the 3 typed into the cancelled dialog.
    EXPECT_EQ(params.StartTime(), 2);

    // Under the Russian texts both errors are Russian.
    QTranslator russian;
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/shell_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    const std::pair<const char*, const char*> boxes[] = {
        {"stop", "Входная строка имела неверный формат."},
        {"count", "Значение было недопустимо малым или недопустимо большим для Int32."},
    };
    // The first text only selects which box is spoiled, so the format error and the range error
    // are both provoked in turn.
    for (const auto& [box, message] : boxes) {
        f.form->Menu().SpecsItem()->trigger();
        dialog = f.OverlayAs<Utils::SelectParameterControl>();
        ASSERT_NE(dialog, nullptr);
        // Compared as string_view, since == on the bare pointers would compare addresses and not
        // texts.
        if (std::string_view(box) == "stop") dialog->StopTimeBox()->setText("abc");
        else dialog->RunCountBox()->setText("99999999999");
        QTest::mouseClick(dialog->OKButton(), Qt::LeftButton);
        EXPECT_EQ(f.OverlayText(), message) << box;
        CloseOverlay();
    }
    QCoreApplication::removeTranslator(&russian);
}

// An invalid process means that its results no longer match the settings. The seed is changed
// first and must leave the results valid.
TEST_F(SimulationTest, MethodAndRandomnessInvalidateTheSimulationButTheSeedDoesNot) {
    f.Tank();
    f.Simulation().Launch();
    ASSERT_TRUE(f.WaitForRunEnd());
    ASSERT_NE(Process(), nullptr);
    auto& params = f.form->Project().Parameters();
    params.SetRandomSeed(5);
    EXPECT_TRUE(Process()->IsValid());
    params.SetRandomness(ProjectRandomness::Strong);
    EXPECT_FALSE(Process()->IsValid());
    // A second run makes the process valid again, so the change of method below is tested by
    // itself and not masked by the change of randomness.
    f.Simulation().Launch();
    ASSERT_TRUE(f.WaitForRunEnd());
    EXPECT_TRUE(Process()->IsValid());
    params.SetMethod(ProjectMethod::RungeKutta2);
    EXPECT_FALSE(Process()->IsValid());
}

TEST_F(SimulationTest, DescribeAndGenerateAreReachedOnlyThroughTheHiddenItems) {
    f.Tank();
    auto& menu = f.form->Menu();
    // In no menu of the bar.
    std::vector<QAction*> shown;
    // A std::function, because the lambda has to call itself for submenus. Entries that open a
    // submenu are recorded as well.
    std::function<void(QMenu*)> collect = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            shown.push_back(a);
            if (a->menu()) collect(a->menu());
        }
    };
    for (QAction* a : menu.MenuControl()->actions())
        if (a->menu()) collect(a->menu());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), menu.GenerateItem()), 0);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), menu.DescribeItem()), 0);
    // StartItem must be found exactly once, which shows that the search really reaches the menus
    // and that the two zero counts above mean something.
    EXPECT_TRUE(std::count(shown.begin(), shown.end(), menu.StartItem()) == 1);
    ASSERT_TRUE(menu.GenerateItem()->isEnabled());
    ASSERT_TRUE(menu.DescribeItem()->isEnabled());

    // The action works without being in a menu, since trigger acts on any enabled action.
    menu.GenerateItem()->trigger();
    ASSERT_NE(f.OverlayAs<Utils::LargeMessageControl>(), nullptr);
    const QString generated = f.OverlayText();
    EXPECT_TRUE(generated.contains("namespace Tarnwell.Lang.Simulations.Auto")) << generated.left(300).toStdString();
    EXPECT_TRUE(generated.contains("\n\t")) << "tab indentation";
    CloseOverlay();

    menu.DescribeItem()->trigger();
    const QString described = f.OverlayText();
    // The description contains a rule of thirty dashes and a blank line directly before the source
    // model.
    EXPECT_TRUE(described.contains(QString(30, u'-') + "\n\nSource model. ")) << described.toStdString();
    CloseOverlay();
}

// CanReset tells whether there are results to release. New must release them together with the
// process, and not just empty the diagrams.
TEST_F(SimulationTest, ClearingTheModelReleasesTheResults) {
    f.Tank();
    f.Simulation().Launch();
    ASSERT_TRUE(f.WaitForRunEnd());
    EXPECT_TRUE(f.Simulation().CanReset());
    f.form->ActionLog().Clear();
    f.form->File().New();
    EXPECT_FALSE(f.Simulation().CanReset());
    EXPECT_EQ(Process(), nullptr);
}

}  // namespace
}  // namespace Tarnwell::UI::Testing
