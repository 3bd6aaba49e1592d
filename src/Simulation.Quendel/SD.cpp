#include "SD.h"

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <vector>

#include "DynamicsModule.h"
#include "IntegralSweep.h"
#include "RunLimits.h"
#include "Run.h"
#include "SpecsModule.h"
#include "platform/Format.h"

namespace Simulation::Quendel {

double Detail::FirstDerivative::Eval(const Point& p) const { return DeriveFirst(*state, p); }

namespace SD {

namespace {

// The stages of delays and smoothings built by the run current on this thread: together they
// count against the element limit, so that an array of absurd delays fails instead of
// exhausting memory. A run is built on one thread.
void CountStages(std::int32_t n) {
    const Run* run = Run::Current();
    if (!run) return;
    thread_local std::int64_t runId = 0, stages = 0;
    if (runId != run->UniqueId) {
        runId = run->UniqueId;
        stages = 0;
    }
    stages += n;
    if (stages > ElementLimit) {
        const std::int64_t total = stages;
        stages -= n;
        throw std::runtime_error(ArrayTooLargeMessage(total));
    }
}

// The node's view, right after the pointer to it: an inline read finds both in the node's first
// cache line.
class ViewedNode : public Detail::Node<Point, double> {
protected:
    ViewedNode() {
        view_.PhaseStep = 1;
        memo_ = &view_;
    }
    mutable Detail::GridView<double> view_;
};
static_assert(sizeof(Detail::Node<Point, double>) + offsetof(Detail::GridView<double>, Stride) <= 64,
              "an inline read of an integral spans two cache lines");

// The integral and its step in one node: the run's sweep holds y at every grid point and phase,
// beside the other integrals of the run, and the step reads y at earlier grid points from there.
// The sweep fills the values of all integrals read so far in the run together, grid point by grid
// point; an integral read during a pass fills its own values up to the point asked for, and one
// first read after the passes went past catches up with the integrals it reads that lag too.
// Each integral fills strictly in grid order either way, and the derivative is a function of the
// point, so the order in which the integrals step does not change their values.
class alignas(64) IntegNode final : public ViewedNode,
                                    public Detail::SweptIntegral,
                                    public std::enable_shared_from_this<IntegNode> {
public:
    IntegNode(Lazy<Dynamics<double>> derivative, Dynamics<double> initial)
        : derivative_(std::move(derivative)), initial_(std::move(initial)) {}

    // Values already computed in this run are read inline by Dynamics::Invoke, through the view;
    // event points read the phase-0 value of their iteration, as here.
    double Eval(const Point& p) const override { return EvalSlow(p); }

    const Dynamics<double>& Derivative() const override { return derivative_.Force(); }
    double Initial(const Point& p) const override { return initial_.Invoke(p); }

private:
    [[gnu::noinline]] double EvalSlow(const Point& p) const {
        const Run& run = *p.Run;
        Detail::IntegState* state = slot_.Peek(run);
        if (!state) {
            state = &slot_.Get(
                run,
                [this](const Run& r) {
                    return Detail::IntegState(SpecsModule::iterationCount(r.Specs), SpecsModule::phaseCount(r.Specs), view_);
                },
                SimulationModule::MemoMisuseMessage);
        }
        if (!state->block) [[unlikely]]
            run.Integrals().Add(shared_from_this(), state, run);
        const std::int32_t n = p.Iteration;
        const std::int32_t k = p.Phase >= 0 ? p.Phase : 0;
        if (n < 0 || n >= state->iterations || k >= state->phases)
            throw std::out_of_range("The memoised value was requested outside the integration grid.");
        const std::uint64_t s = state->Slot(n, k);
        if (s >= state->Filled()) {
            // A computation that needs a point not yet computed while this table is being
            // filled can only be asking for itself: fail instead of recursing without bound.
            if (state->Filling()) throw std::runtime_error("memo: recurrent loop");
            Detail::IntegralSweep& sweep = run.Integrals();
            sweep.AdvanceTo(run, s, p.Priority);
            if (s >= state->Filled()) sweep.CatchUp(*this, *state, run, s, p.Priority);
        }
        return Detail::IntegralSweep::Read(*state, run, s, p.Priority);
    }

    mutable Detail::RunSlot<Detail::IntegState> slot_;
    Lazy<Dynamics<double>> derivative_;
    Dynamics<double> initial_;
};

void CheckOrder(std::int32_t n) {
    if (n < 1) throw std::out_of_range("The order must be at least 1.");
    CountStages(n);
}

// t / n with t made on first use.
Dynamics<double> StageTime(Lazy<Dynamics<double>> t, std::int32_t n) {
    double order = static_cast<double>(n);
    return Dynamics<double>([t = std::move(t), order](const Point& p) { return t.Force().Invoke(p) / order; });
}

}  // namespace

Dynamics<double> Integ(Lazy<Dynamics<double>> derivative, Dynamics<double> initial) {
    if (const Run* run = Run::Current()) run->Integrals().Expect();
    return Dynamics<double>(std::make_shared<const IntegNode>(std::move(derivative), std::move(initial)));
}

void KeepStageValues(const Run& run, bool keep) { run.Integrals().KeepStages(keep); }

Dynamics<double> SmoothNI(Lazy<Dynamics<double>> x, Lazy<Dynamics<double>> t, std::int32_t n, Dynamics<double> i) {
    CheckOrder(n);
    Dynamics<double> stageTime = StageTime(std::move(t), n);
    // Each stage's derivative refers to the stage itself: the lazies hold the cycle and the run
    // breaks it when it ends.
    auto stages = std::make_shared<std::vector<Dynamics<double>>>();
    stages->reserve(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) {
        CheckStopOfCurrentRun();
        auto derivative = Lazy<Dynamics<double>>::Create([stages, k, x, stageTime]() {
            Dynamics<double> self = (*stages)[static_cast<std::size_t>(k)];
            Dynamics<double> input =
                k == 0 ? Dynamics<double>([x](const Point& p) { return x.Force().Invoke(p); })
                       : (*stages)[static_cast<std::size_t>(k - 1)];
            return (input - self) / stageTime;
        });
        stages->push_back(Integ(std::move(derivative), i));
    }
    return stages->back();
}

Dynamics<double> DelayNI(Lazy<Dynamics<double>> x, Dynamics<double> t, std::int32_t n, Dynamics<double> i) {
    CheckOrder(n);
    Dynamics<double> stageTime = t / static_cast<double>(n);
    Dynamics<double> initial = DynamicsModule::Lift2([](double a, double b) { return a * b; }, i, stageTime);
    auto outflows = std::make_shared<std::vector<Dynamics<double>>>();
    outflows->reserve(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) {
        CheckStopOfCurrentRun();
        auto derivative = Lazy<Dynamics<double>>::Create([outflows, k, x]() {
            Dynamics<double> out = (*outflows)[static_cast<std::size_t>(k)];
            Dynamics<double> input =
                k == 0 ? Dynamics<double>([x](const Point& p) { return x.Force().Invoke(p); })
                       : (*outflows)[static_cast<std::size_t>(k - 1)];
            return input - out;
        });
        Dynamics<double> stage = Integ(std::move(derivative), initial);
        outflows->push_back(stage / stageTime);
    }
    return outflows->back();
}

}  // namespace SD

}  // namespace Simulation::Quendel
