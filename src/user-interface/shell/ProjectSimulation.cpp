/*
 * Drives the simulation runs of the form's project, from the check of the settings to the start,
 * continuation and stop of a process, and serves the settings dialog and the developer texts. Bind
 * subscribes to the parameters and projectors; their events lead to the Check methods, which set
 * the Can flags, and a flag that really changes raises its own event for the menu and others.
 * Launch validates and calls Start, which prepares the simulation, obtains a process and hands it
 * a task built from the parameters. Unbind has to run while the bound project still exists,
 * because it removes handlers from that project's channels.
 */
#include "user-interface/shell/ProjectSimulation.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QLineEdit>
#include <cmath>
#include <sstream>
#include <typeinfo>

#include "Simulation.Quendel.Experiments.Iterations/IExperimentComponent.h"
#include "Simulation.Quendel.Experiments.Presentation/Widgets/QtUiDispatcher.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/report/CompSystemDescriptor.h"
#include "diagram-nodes/model/VariableProblems.h"
#include "equation-language/generators/CompGenerators.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/graph/VariableDomain.h"
#include "model/variables/graph/VariableSystem.h"
#include "model/variables/projection/VariableSystemProjector.h"
#include "model/variables/results/ResultGraph.h"
#include "model/variables/results/ResultMonitor.h"
#include "model/variables/results/ResultSystemProjector.h"
#include "model/variables/solutions/Solution.h"
#include "model/variables/whole/Computable.h"
#include "platform/Checked.h"
#include "platform/FormatException.h"
#include "platform/NumberText.h"
#include "user-interface/Overlays.h"
#include "user-interface/SelectParameterControl.h"
#include "user-interface/UiGuard.h"
#include "user-interface/project/Project.h"
#include "user-interface/project/ProjectParameters.h"
#include "user-interface/shell/ProjectForm.h"

namespace Tarnwell::Lang::Simulations {

namespace {
const char* MethodName(SimulationMethod m) {
    switch (m) {
        case SimulationMethod::Euler: return "Euler";
        case SimulationMethod::RungeKutta2: return "RungeKutta2";
        case SimulationMethod::RungeKutta4: return "RungeKutta4";
    }
    // Reached only by a value outside the enum, which is possible because Start fills the context
    // with a cast. Leaving out a default case lets the compiler warn when a new enumerator is not
    // handled.
    return "?";
}
const char* RandomnessName(SimulationRandomness r) {
    switch (r) {
        case SimulationRandomness::Simple: return "Simple";
        case SimulationRandomness::SimpleWithSeed: return "SimpleWithSeed";
        case SimulationRandomness::Strong: return "Strong";
    }
    return "?";
}
}  // namespace

// Gives for example "[Method=Euler, Randomness=Simple]"; the seed is not part of the text.
std::string SimulationContext::ToString() const {
    return std::string("[Method=") + MethodName(Method) + ", Randomness=" + RandomnessName(Randomness) + "]";
}

}  // namespace Tarnwell::Lang::Simulations

namespace Tarnwell::UI::Projects {

namespace {

namespace Q = ::Simulation::Quendel;
namespace X = ::Simulation::Quendel::Experiments;
using Lang::Simulations::SimulationContext;
using Lang::Simulations::SimulationMethod;
using Lang::Simulations::SimulationRandomness;

// Every text of the simulation commands, for the translation tools.
[[maybe_unused]] const char* const texts[] = {
    QT_TRANSLATE_NOOP("ProjectSimulation", "The current simulation is not resolved.\r\nPlease check the equations!"),
    QT_TRANSLATE_NOOP("ProjectSimulation", "The start time, stop time and time step must be finite numbers."),
    QT_TRANSLATE_NOOP("ProjectSimulation", "The time step must be greater than zero."),
    QT_TRANSLATE_NOOP("ProjectSimulation", "The stop time must not be less than the start time."),
    QT_TRANSLATE_NOOP("ProjectSimulation", "The time step is too small for the simulation interval."),
    QT_TRANSLATE_NOOP("ProjectSimulation", "The run count must be at least 1."),
    // The errors of a box of the settings dialog that does not read.
    QT_TRANSLATE_NOOP("ProjectSimulation", "Input string was not in a correct format."),
    QT_TRANSLATE_NOOP("ProjectSimulation", "Value was either too large or too small for an Int32."),
};

// Qt returns the source text itself when it has no translation, so any message can be passed
// through here, also one missing from the table.
std::string Tr(const char* text) { return QCoreApplication::translate("ProjectSimulation", text).toStdString(); }

// Kept identical to its entry in the table above, because ApplyParameters translates the
// exception's message by using it as the key.
constexpr const char* formatError = "Input string was not in a correct format.";

// The text a failed developer command shows: the message, an empty line, the error's type and
// message (there is no stack trace to give).
std::string FailureText(std::exception_ptr error) {
    Utils::ErrorDescription d = Utils::DescribeError(error);
    return d.message + "\r\n\r\n" + d.type + ": " + d.message;
}

// The only way to read an exception_ptr is to throw it again. The pointer must not be null, as
// rethrow_exception requires one that holds an exception.
std::string MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

// Half-to-even rounding with a defined result for NaN and values beyond 64 bits.
std::int64_t RoundToInt64(double x) {
    // In the default rounding mode 2.5 gives 2 and 3.5 gives 4. A plain cast of NaN or of a huge
    // value would be undefined, hence the checked conversion after it.
    double r = std::nearbyint(x);
    return Checked::TruncateToInt64(r);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The wait cursor over the window while a process is made, restored however it ends.
class WaitCursor {
public:
    // Qt stacks override cursors, so each one set needs exactly one restore. That is why the class
    // cannot be copied.
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

// Reports of runs reach the user interface thread through the Qt event loop.
class ProjectSimulation::SubMonitor final : public Results::ResultMonitor {
public:
    void BeginInvoke(std::function<void()> action) override { dispatcher_.Post(std::move(action)); }

private:
    X::Presentation::Widgets::QtUiDispatcher dispatcher_;
};

ProjectSimulation::ProjectSimulation(ProjectForm& form) : form_(form) { Bind(); }

ProjectSimulation::~ProjectSimulation() { Unbind(); }

// Takes the accessor of one of this object's events. The subscription keeps a copy of the handler,
// so that the very handler added here is the one removed later.
Events::Subscription ProjectSimulation::Subscribe(Events::Multicast<Events::EventArgs>& (ProjectSimulation::*event)(),
                                                  std::function<void()> fn) {
    Events::Handler<Events::EventArgs> h([fn = std::move(fn)](Events::EventArgs&) { fn(); });
    (this->*event)() += h;
    return Events::Subscription(lifetime_.Watch(), [this, event, h] { (this->*event)() -= h; });
}

// Attaches to the form's current project. Without a solution both projectors stay as Unbind left
// them, null, and every Can flag comes out false.
void ProjectSimulation::Bind() {
    project_ = &form_.Project();
    Solutions::Solution* solution = project_->Solution();
    auto& params = project_->Parameters();
    auto invalidate = [this](Events::EventArgs&) {
        // The projector is looked up when the event arrives, not when the handler is made: at this
        // point of Bind it has not been assigned yet.
        if (resultProjector_) resultProjector_->InvalidateSimulation();
    };
    // Adds a handler and stores its removal in subscriptions_, where Unbind finds it. The channel
    // is captured by pointer, so it has to exist until then.
    auto sub = [this](Events::Multicast<Events::EventArgs>& channel, std::function<void(Events::EventArgs&)> fn) {
        Events::Handler<Events::EventArgs> h(std::move(fn));
        channel += h;
        auto* c = &channel;
        subscriptions_.emplace_back(std::weak_ptr<const char>(anchor_), [c, h] { *c -= h; });
    };
    // Must come before the first call of sub, which takes a weak pointer to it; made later, the
    // subscriptions would watch nothing.
    anchor_ = std::make_shared<const char>('\0');
    sub(params.MethodChanged(), invalidate);
    sub(params.RandomnessChanged(), invalidate);

    monitor_ = std::make_shared<SubMonitor>();
    if (solution) {
        resultProjector_ = &solution->ResultProjector();
        variableProjector_ = &solution->VariableProjector();
    }
    if (resultProjector_) {
        auto& p = *resultProjector_;
        // CheckStart also sets CanLaunch.
        auto startStopLaunch = [this](auto&) {
            CheckStart();
            CheckStop();
        };
        auto startLaunchGenerate = [this](auto&) {
            CheckStart();
            CheckGenerate();
        };
        // A change of running alters both answers: a running simulation can be started only if it
        // is suspended, and stopped in any case.
        sub(p.RunningChanged, startStopLaunch);
        sub(p.ProcessingChanged, [this](Events::EventArgs&) { CheckReset(); });
        // Does the same as sub for the channels of the projected simulation, whose event arguments
        // have another type. The arguments are dropped, since the Check methods read the state
        // afresh.
        auto simSub = [this](Results::ResultEvent<Results::ResultSimulationEventArgs>& channel,
                             std::function<void()> fn) {
            Events::Handler<Results::ResultSimulationEventArgs> h([fn](Results::ResultSimulationEventArgs&) { fn(); });
            channel += h;
            auto* c = &channel;
            subscriptions_.emplace_back(std::weak_ptr<const char>(anchor_), [c, h] { *c -= h; });
        };
        {
            // This channel has an argument type of its own, so it is attached by hand. Another
            // simulation may be ready or not, which matters to start and generate.
            Events::Handler<Results::ResultSimulationChangeArgs> h(
                [startLaunchGenerate](Results::ResultSimulationChangeArgs& e) { startLaunchGenerate(e); });
            p.ProjectedSimulationChanged += h;
            auto* c = &p.ProjectedSimulationChanged;
            subscriptions_.emplace_back(std::weak_ptr<const char>(anchor_), [c, h] { *c -= h; });
        }
        simSub(p.ProjectedSimulationReadyChanged, [this] {
            CheckStart();
            CheckGenerate();
        });
        // The result side has no "complex" flag of its own: validity and consistency take its place.
        simSub(p.ProjectedSimulationValidChanged, [this] { CheckStart(); });
        simSub(p.ProjectedSimulationConsistentChanged, [this] { CheckStart(); });
        simSub(p.ProjectedSimulationRunningChanged, [this] { CheckStart(); });
        simSub(p.ProjectedSimulationSuspendedChanged, [this] { CheckStart(); });
        simSub(p.ProjectedSimulationCompleteChanged, [this] { CheckStart(); });
        Events::Handler<Results::ResultErrorEventArgs> error([this](Results::ResultErrorEventArgs& e) {
            // The exception is copied out of the event, so the guarded call holds its own
            // reference to it and does not depend on the arguments.
            std::exception_ptr err = e.Error;
            form_.Guarded([this, err] { ShowLarge(MessageOf(err), true); });
        });
        p.ProcessError += error;
        auto* c = &p.ProcessError;
        subscriptions_.emplace_back(std::weak_ptr<const char>(anchor_), [c, error] { *c -= error; });
    }
    if (variableProjector_) {
        // A degenerated variable system blocks the start whatever the result side says, so
        // CheckStart has to hear of it too.
        subscriptions_.push_back(variableProjector_->Subscribe(Names::Variables::SystemProjectorEvent::DegeneratedChanged,
                                                               [this](Events::EventArgs&) { CheckStart(); }));
    }
    // Events report changes only, so the flags are computed once here. After a change of project
    // this also tells the listeners about each flag that differs.
    CheckStart();
    CheckStop();
    CheckGenerate();
    CheckDescribe();
    CheckReset();
}

// Detaches in the reverse order of Bind. The Can flags keep their last values until the next Bind
// computes them again.
void ProjectSimulation::Unbind() {
    // Reset before the anchor that the subscriptions watch is released, and before the pointers to
    // the projectors are cleared.
    for (auto it = subscriptions_.rbegin(); it != subscriptions_.rend(); ++it) it->Reset();
    subscriptions_.clear();
    anchor_.reset();
    monitor_.reset();
    resultProjector_ = nullptr;
    variableProjector_ = nullptr;
    project_ = nullptr;
}

// A selected sub-model takes precedence: its simulation is returned even if it is null, and the
// whole system is asked only when no domain is projected.
Results::ResultSimulation* ProjectSimulation::ProjectedSimulation() const {
    if (!resultProjector_) return nullptr;
    if (Results::ResultDomain* d = resultProjector_->ProjectedDomain()) return d->Simulation();
    return resultProjector_->System().Simulation();
}

// The meaning of "can start" depends on the state: when nothing runs the simulation must be ready,
// and when it runs it must be suspended, so that Start continues it. A missing projector, a
// degenerated system or a missing simulation all give false.
void ProjectSimulation::CheckStart() {
    bool value = false;
    if (variableProjector_ && !variableProjector_->IsDegenerated()) {
        if (Results::ResultSimulation* s = ProjectedSimulation()) {
            value = resultProjector_->IsRunning() ? s->IsSuspended() : s->IsReady();
        }
    }
    // Both flags get the same value, but each has its own event, and listeners of CanStart hear
    // first.
    SetCanStart(value);
    SetCanLaunch(value);
}

void ProjectSimulation::CheckStop() { SetCanStop(resultProjector_ && resultProjector_->IsRunning()); }

void ProjectSimulation::CheckGenerate() {
    Results::ResultSimulation* s = ProjectedSimulation();
    SetCanGenerate(s && s->IsReady());
}

// Needs only a bound result projector, not a resolved model: Describe shows the error text if the
// description fails.
void ProjectSimulation::CheckDescribe() { SetCanDescribe(resultProjector_ != nullptr); }

void ProjectSimulation::CheckReset() { SetCanReset(resultProjector_ && resultProjector_->IsProcessing()); }

// The value is stored before the event is raised, so a listener that asks the flag gets the new
// answer. The early return keeps repeated checks quiet, which matters because one event can run
// several of them.
#define TARNWELL_STATE_SETTER(Name, member)            \
    void ProjectSimulation::Set##Name(bool value) {    \
        if (member == value) return;                   \
        member = value;                                \
        On##Name##Changed(Events::EventArgs::Empty()); \
    }
TARNWELL_STATE_SETTER(CanStart, canStart_)
TARNWELL_STATE_SETTER(CanStop, canStop_)
TARNWELL_STATE_SETTER(CanLaunch, canLaunch_)
TARNWELL_STATE_SETTER(CanGenerate, canGenerate_)
TARNWELL_STATE_SETTER(CanDescribe, canDescribe_)
TARNWELL_STATE_SETTER(CanReset, canReset_)
#undef TARNWELL_STATE_SETTER

void ProjectSimulation::Launch() {
    if (!canLaunch_) {
        QString text = QString::fromStdString(Tr("The current simulation is not resolved.\r\nPlease check the equations!"));
        const QString which = QString::fromStdString(UnresolvedText());
        // DescribeUnresolved separates lines with "\n" while the message uses "\r\n". The
        // replacement works in place, so it is done on a copy of the constant string.
        if (!which.isEmpty()) text += QStringLiteral("\r\n\r\n") + QString(which).replace(QChar('\n'), QStringLiteral("\r\n"));
        form_.ShowMessage(text);
        return;
    }
    auto& params = project_->Parameters();
    // Start does not check the numbers itself, so this has to happen before it. The run count
    // comes from the run specs, as it does in GetRunTask.
    std::string problem =
        CheckSpecs(params.StartTime(), params.StopTime(), params.DTime(), project_->RunSpecs().RunCount(), params.Method());
    if (!problem.empty()) {
        form_.ShowMessage(QString::fromStdString(problem));
        return;
    }
    Start(false);
}

std::string ProjectSimulation::UnresolvedText() const {
    if (!project_ || !project_->Solution()) return {};
    // The variables as the selected sub-model sees them.
    const Names::Variables::VariableGraph* graph = variableProjector_ ? variableProjector_->ProjectedDomain() : nullptr;
    // Without a selected sub-model the variables of the whole system are described.
    if (!graph) graph = &project_->Solution()->GetVariableSystem();
    return Diagrams::Equations::Nodes::Problems::DescribeUnresolved(*graph, 5);
}

// Returns the first problem as a translated text, or an empty string when the settings can run.
// The order matters: the later comparisons and the division rely on finite times and a positive
// step.
std::string ProjectSimulation::CheckSpecs(double startTime, double stopTime, double dt, std::int32_t runCount,
                                          Tarnwell::Projects::ProjectMethod method) {
    if (!std::isfinite(startTime) || !std::isfinite(stopTime) || !std::isfinite(dt))
        return Tr("The start time, stop time and time step must be finite numbers.");
    if (!(dt > 0.0)) return Tr("The time step must be greater than zero.");
    // Equal times are accepted and give zero steps.
    if (stopTime < startTime) return Tr("The stop time must not be less than the start time.");
    // The run counts its iterations, each with one to four phases, in 32 bits.
    const double phases = method == Tarnwell::Projects::ProjectMethod::Euler         ? 1.0
                          : method == Tarnwell::Projects::ProjectMethod::RungeKutta2 ? 2.0
                                                                                       : 4.0;
    // From 0 to 10 with a step of 0.25 there are 40 steps. The limit for four phases is 2147483646
    // / 4 = 536870911.5, so about 1e9 steps pass with Euler but not with RungeKutta4. The negated
    // test also refuses an infinite quotient, which the difference or the division can produce by
    // overflow.
    double steps = std::ceil((stopTime - startTime) / dt);
    if (!(steps < 2147483646.0 / phases)) return Tr("The time step is too small for the simulation interval.");
    if (runCount < 1) return Tr("The run count must be at least 1.");
    return {};
}

// Begins a new run or continues a suspended one. The argument live only chooses the run count
// passed on; see GetRunCount.
void ProjectSimulation::Start(bool live) {
    if (!canStart_ || !resultProjector_) return;
    // Preparation is for a fresh run only. The simulation is looked up after it, so that the one
    // used below is the one it leaves behind.
    if (!resultProjector_->IsRunning()) resultProjector_->PrepareSimulation();
    Results::ResultSimulation* simulation = ProjectedSimulation();
    if (!simulation) return;
    Results::ResultProcess& process = GetProcess(*simulation);
    // A process already under way keeps the task it was started with; only the run count and the
    // tick are computed again from the current settings.
    if (process.IsRunning()) {
        process.Continue(GetRunCount(live), GetRunTick());
        return;
    }
    auto& params = project_->Parameters();
    auto context = std::make_shared<SimulationContext>();
    context->ResultModel = std::make_shared<const int>(0);
    context->Method = static_cast<SimulationMethod>(Tarnwell::Projects::ProjectMethodConverter::ToSimulationMethod(params.Method()));
    context->Randomness = static_cast<SimulationRandomness>(
        Tarnwell::Projects::ProjectRandomnessConverter::ToSimulationRandomness(params.Randomness()));
    context->Seed = params.RandomSeed();
    process.Start(GetRunTask(context), GetRunCount(live), GetRunTick());
}

void ProjectSimulation::Stop() {
    // The flag is checked here as well, so a call while nothing runs has no effect.
    if (canStop_ && resultProjector_) resultProjector_->StopSimulation();
}

// Returns the running process as it is, and otherwise has one generated.
Results::ResultProcess& ProjectSimulation::GetProcess(Results::ResultSimulation& simulation) {
    if (simulation.IsRunning() && simulation.Process()) return *simulation.Process();
    // Placed after the early return, so the cursor changes only when a process may have to be
    // made.
    WaitCursor wait;
    // An invalidated process (another method or randomness) is translated afresh.
    if (Results::ResultProcess* old = simulation.Process(); old && !old->IsValid() && !old->IsRunning())
        simulation.ReleaseProcess();
    // Reports of the process go through monitor_, which is shared with it and created anew by each
    // Bind.
    return simulation.GenerateProcess(monitor_, 0);
}

// Copies the current settings into a task of its own, so the values in it are those at the time of
// the start.
Results::ResultTaskPtr ProjectSimulation::GetRunTask(std::shared_ptr<const SimulationContext> context) {
    auto& params = project_->Parameters();
    Q::Specs specs;
    specs.StartTime = params.StartTime();
    specs.StopTime = params.StopTime();
    specs.DT = params.DTime();
    switch (params.Method()) {
        case Tarnwell::Projects::ProjectMethod::Euler: specs.Method = Q::Method::Euler; break;
        case Tarnwell::Projects::ProjectMethod::RungeKutta2: specs.Method = Q::Method::RungeKutta2; break;
        // Any other method is run as RungeKutta4, in line with CheckSpecs, which counts four
        // phases for it.
        default: specs.Method = Q::Method::RungeKutta4; break;
    }
    switch (params.Randomness()) {
        case Tarnwell::Projects::ProjectRandomness::Simple: specs.GeneratorType = Q::SimpleGenerator{}; break;
        case Tarnwell::Projects::ProjectRandomness::SimpleWithSeed:
            // Only this generator takes the seed. The context made in Start carries the seed
            // whatever the randomness is.
            specs.GeneratorType = Q::SimpleGeneratorWithSeed{params.RandomSeed()};
            break;
        default: specs.GeneratorType = Q::StrongGenerator{}; break;
    }
    auto task = std::make_shared<Results::ResultTask>();
    task->Experiment.Specs = specs;
    task->Experiment.RunCount = project_->RunSpecs().RunCount();
    task->Context = std::move(context);
    task->Providers = GetExperimentProviders();
    task->Mode = project_->RunSpecs().TaskMode();
    task->RunCount = project_->RunSpecs().RunCount();
    return task;
}

// Collects providers graph by graph, a graph's own before those of its nodes. Elements that are no
// experiment component fail the cast and are passed over; without a project the list is empty.
Results::ResultProviderList ProjectSimulation::GetExperimentProviders() const {
    using Component = X::Iterations::IExperimentComponent<X::ExperimentWriter>;
    Results::ResultProviderList list;
    if (!project_) return list;
    for (const auto& graph : project_->Graphs().Graphs()) {
        if (auto* c = dynamic_cast<Component*>(graph.get())) c->AddExperimentProviders(list);
        for (const auto& node : graph->InternalNodes().ToVector())
            if (auto* c = dynamic_cast<Component*>(node.get())) c->AddExperimentProviders(list);
    }
    return list;
}

std::int32_t ProjectSimulation::GetRunCount(bool live) const {
    if (!live) return -1;
    // The number of time steps in one run step: 1 with a time step of 0.25 gives 4, while 0.1
    // gives 0.4, which rounds to 0 and is raised to 1.
    double ratio = project_->RunSpecs().RunStep() / project_->Parameters().DTime();
    // NaN and values beyond 32 bits come out as the smallest integer, and then as 1.
    std::int32_t n = Checked::TruncateToInt32(std::nearbyint(ratio));
    return n < 1 ? 1 : n;
}

std::int64_t ProjectSimulation::GetRunTick() const {
    // A tick of 1000 with a time step of 0.25 gives 250. A tick of 10 gives 2.5 and so 2, as
    // halves go to the even neighbour.
    return RoundToInt64(static_cast<double>(project_->RunSpecs().RunTick()) * project_->Parameters().DTime());
}

// Writes a number for the settings boxes in a form that ReadDouble reads back. Whole numbers
// within 32 bits get two decimals, so 5 shows as "5.00"; others, such as 0.25 or 3000000000, take
// the shortest form.
std::string ProjectSimulation::ShowDouble(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "infinity" : "-infinity";
    // The range test has to come first, so that only a value that fits is truncated and compared.
    if (Checked::FitsInt32(value) && static_cast<double>(Checked::TruncateToInt32(value)) == value)
        return NumberText::ToFixed(value, 2);
    return NumberText::ToShortest(value);
}

// Checks the text against a fixed grammar and copies it without group commas into plain, which is
// parsed at the end. "1,234.5e3" becomes "1234.5e3" and so 1234500. Whatever breaks the grammar
// throws a FormatException.
double ProjectSimulation::ReadDouble(std::string_view text) {
    // Only a truly empty text counts as 0. One of blanks alone is trimmed to nothing below and
    // then fails for lack of digits.
    if (text.empty()) return 0.0;
    // The three words are compared before blanks are trimmed, so they must match exactly as
    // ShowDouble writes them.
    if (text == "infinity") return HUGE_VAL;
    if (text == "-infinity") return -HUGE_VAL;
    if (text == "nan") return std::nan("");
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    std::size_t i = 0, n = text.size();
    while (i < n && space(text[i])) ++i;
    while (n > i && space(text[n - 1])) --n;
    std::string plain;
    if (i < n && (text[i] == '+' || text[i] == '-')) plain += text[i++];
    // The integral part: plain digits, or groups of three after a first group of one to three.
    std::size_t start = i;
    while (i < n && IsDigit(text[i])) ++i;
    std::size_t lead = i - start;
    plain.append(text.substr(start, lead));
    while (i < n && text[i] == ',') {
        // "12,345" is accepted. "1234,567" fails because four digits precede the comma, and ",123"
        // because none do.
        if (lead == 0 || lead > 3) throw FormatException(formatError);
        std::size_t g = i + 1, e = g;
        while (e < n && IsDigit(text[e])) ++e;
        // Each comma needs exactly three digits after it, so "1,23" and "1,2345" are refused.
        if (e - g != 3) throw FormatException(formatError);
        plain.append(text.substr(g, 3));
        i = e;
    }
    // Counted from plain, less its sign, because the digits of the groups belong to the integral
    // part as well as the leading ones.
    std::size_t intDigits = plain.size() - ((plain.size() && (plain[0] == '+' || plain[0] == '-')) ? 1 : 0);
    std::size_t fracDigits = 0;
    if (i < n && text[i] == '.') {
        ++i;
        std::size_t f = i;
        while (i < n && IsDigit(text[i])) ++i;
        fracDigits = i - f;
        // "5." is accepted and copied as "5": the point goes into plain only when digits follow
        // it.
        if (fracDigits) {
            // ".5" reads as "0.5".
            if (intDigits == 0) plain += '0';
            plain += '.';
            plain.append(text.substr(f, fracDigits));
        }
    }
    // Refuses a sign or a point standing alone, before an exponent is looked at; "e5" therefore
    // fails here.
    if (intDigits == 0 && fracDigits == 0) throw FormatException(formatError);
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::string exponent = "e";
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) exponent += text[i++];
        std::size_t d = i;
        while (i < n && IsDigit(text[i])) ++i;
        // An exponent mark needs at least one digit, so "1e" and "1e+" are refused.
        if (i == d) throw FormatException(formatError);
        exponent.append(text.substr(d, i - d));
        plain += exponent;
    }
    // Anything left over, such as a letter or a second point, makes the whole text invalid instead
    // of being cut off.
    if (i != n) throw FormatException(formatError);
    std::optional<double> value = NumberText::ParseDouble(plain);
    if (!value) throw FormatException(formatError);
    return *value;
}

// Fills the dialog from the parameters and shows it in an overlay. Nothing is written back until
// OK, and Cancel merely closes the overlay.
void ProjectSimulation::SetParameters() {
    auto& params = project_->Parameters();
    auto& runSpecs = project_->RunSpecs();
    form_.Popup([this, &params, &runSpecs](Utils::OverlayPopup& popup) {
        auto* dialog = new Utils::SelectParameterControl;
        dialog->StartTimeBox()->setText(QString::fromStdString(ShowDouble(params.StartTime())));
        dialog->StopTimeBox()->setText(QString::fromStdString(ShowDouble(params.StopTime())));
        dialog->TimeStepBox()->setText(QString::fromStdString(ShowDouble(params.DTime())));
        dialog->SetMethod(params.Method());
        dialog->SetRandomness(params.Randomness());
        dialog->SeedBox()->setText(QString::fromStdString(NumberText::ToString(params.RandomSeed())));
        dialog->RunCountBox()->setText(QString::fromStdString(NumberText::ToString(runSpecs.RunCount())));
        dialog->InitBackground(form_.Diagrams().TabControl());
        Utils::OverlayPopup* p = &popup;
        dialog->CancelClick() += Events::Handler<Events::EventArgs>([this, p](Events::EventArgs&) {
            form_.Guarded([p] { p->Close(); });
        });
        // Becomes null when the dialog is deleted, so an OK handler that runs after that returns
        // at its first test.
        QPointer<Utils::SelectParameterControl> d(dialog);
        dialog->OKClick() += Events::Handler<Events::EventArgs>([this, p, d](Events::EventArgs&) {
            form_.Guarded([this, p, d] {
                if (!d) return;
                // The texts are read before the overlay goes, with the dialog.
                std::string start = d->StartTimeBox()->text().toStdString();
                std::string stop = d->StopTimeBox()->text().toStdString();
                std::string step = d->TimeStepBox()->text().toStdString();
                std::string count = d->RunCountBox()->text().toStdString();
                std::string seed = d->SeedBox()->text().toStdString();
                auto method = d->Method();
                auto randomness = d->Randomness();
                // Closed before the values are applied, so a message about a wrong entry does not
                // come up against the open dialog.
                p->Close();
                ApplyParameters(start, stop, step, count, seed, method, randomness);
            });
        });
        popup.SetChild(dialog);
    });
}

// Writes the entries one after the other within a single project action. The first that cannot be
// read ends the sequence: with a bad step, the new start and stop times stay set and the entries
// after the step keep their old values.
void ProjectSimulation::ApplyParameters(const std::string& start, const std::string& stop, const std::string& step,
                                        const std::string& count, const std::string& seed,
                                        Tarnwell::Projects::ProjectMethod method,
                                        Tarnwell::Projects::ProjectRandomness randomness) {
    auto& params = project_->Parameters();
    auto& runSpecs = project_->RunSpecs();
    std::string error;
    project_->StartAction("Updating the parameters");
    try {
        params.SetStartTime(ReadDouble(start));
        params.SetStopTime(ReadDouble(stop));
        params.SetDTime(ReadDouble(step));
        // The count is stored twice, here and in the run specs below. Launch and GetRunTask read
        // the one in the run specs.
        params.SetRunCount(NumberText::ToInt32(count));
        params.SetMethod(method);
        params.SetRandomness(randomness);
        params.SetRandomSeed(NumberText::ToInt32(seed));
        runSpecs.SetRunCount(NumberText::ToInt32(count));
    } catch (const std::exception& e) {
        // The message serves as the translation key, which is why the table at the top lists the
        // texts of the number errors.
        error = Tr(e.what());
    }
    // Stands after the catch, so the action opened above is also completed when an entry fails,
    // and before the message is shown.
    project_->CompleteAction();
    if (!error.empty()) form_.ShowMessage(QString::fromStdString(error));
}

void ProjectSimulation::Clear() {
    if (canReset_ && resultProjector_) resultProjector_->ResetSimulation();
}

// Lists the units, then the trace of the root domain, then one section for each computable
// sub-model, divided by lines of 30 dashes.
std::string ProjectSimulation::DescribeText() {
    auto& system = project_->Solution()->GetVariableSystem();
    // A cast to a reference throws std::bad_cast if the system is not computable; Describe catches
    // it. The cast to a pointer in the loop gives null instead, and that domain is skipped.
    auto& computable = dynamic_cast<Names::Variables::ComputableSystem&>(system);
    Lang::Computations::CompSystem& comp = computable.CompSystem();
    std::ostringstream out;
    const std::string rule(30, '-');
    Lang::Computations::CompSystemDescriptor::DescribeUnits(comp, out);
    out << rule << "\n\n" << "Source model. ";
    Lang::Computations::CompSystemDescriptor::DescribeTrace(comp.RootDomain(), out);
    for (Names::Variables::VariableDomain* d : system.Domains().Members()) {
        auto* domain = dynamic_cast<Names::Variables::ComputableDomain*>(d);
        if (!domain) continue;
        out << rule << "\n\n" << "Sub-model " << d->NameDomain().GetName().Text() << ". ";
        Lang::Computations::CompSystemDescriptor::DescribeTrace(domain->CompDomain(), out);
    }
    return out.str();
}

void ProjectSimulation::Describe() {
    std::string text;
    try {
        text = DescribeText();
    } catch (...) {
        // The error takes the place of the description, so the overlay opens in either case.
        text = FailureText(std::current_exception());
    }
    ShowLarge(text);
}

// Generates code for the selected sub-model if it is computable, otherwise for the root domain.
// Errors are returned as text, so Generate can show the result as it is.
std::string ProjectSimulation::GenerateText() {
    try {
        auto& system = project_->Solution()->GetVariableSystem();
        Lang::Computations::CompDomain* domain = nullptr;
        if (variableProjector_)
            if (auto* d = dynamic_cast<Names::Variables::ComputableDomain*>(variableProjector_->ProjectedDomain()))
                domain = &d->CompDomain();
        if (!domain) domain = &dynamic_cast<Names::Variables::ComputableSystem&>(system).CompSystem().RootDomain();
        // Declared before the context that is built on it, so it is destroyed last. The result is
        // returned as a string of its own, made while the arena still exists.
        Lang::Computations::Code::CodeArena arena;
        Lang::Computations::CodeContext context(arena);
        const auto* unit = Lang::Computations::CompGenerator::Generate(context, *domain);
        return Lang::Computations::CompGenerators::GenerateByUnit(*unit);
    } catch (...) {
        return FailureText(std::current_exception());
    }
}

void ProjectSimulation::Generate() { ShowLarge(GenerateText()); }

void ProjectSimulation::ShowLarge(const std::string& text, bool fitted) {
    // Converted up front and captured by value, so the popup callback does not depend on the
    // caller's string.
    QString message = QString::fromStdString(text);
    form_.Popup([this, message, fitted](Utils::OverlayPopup& popup) {
        auto* control = new Utils::LargeMessageControl(message, fitted);
        control->InitBackground(form_.Diagrams().TabControl());
        Utils::OverlayPopup* p = &popup;
        control->OKClick() += Events::Handler<Events::EventArgs>([this, p](Events::EventArgs&) {
            form_.Guarded([p] { p->Close(); });
        });
        popup.SetChild(control);
    });
}

}  // namespace Tarnwell::UI::Projects
