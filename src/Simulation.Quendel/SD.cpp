#include "SD.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "DynamicsModule.h"
#include "RunLimits.h"
#include "Run.h"
#include "SpecsModule.h"
#include "platform/Format.h"

namespace Simulation::Quendel::SD {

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

// The integral and its step in one node: the memo table holds y, and the step z reads y at
// earlier grid points through this same node, so no cycle is needed between the two.
//
// The table fills strictly in grid order, so phase 0 of step n + 1 always comes right after the
// inner phases of step n. Those phases evaluate the derivative at every stage point of step n
// but the last; the table keeps them, and phase 0 evaluates only the last one: 4 derivative
// evaluations per Runge-Kutta 4 step and 2 per Runge-Kutta 2 step. The derivative is a function
// of the point, so a kept value is the value a second evaluation would give.
class IntegNode final : public Detail::Node<Point, double> {
public:
    IntegNode(Lazy<Dynamics<double>> derivative, Dynamics<double> initial)
        : derivative_(std::move(derivative)), initial_(std::move(initial)) {
        view_.PhaseStep = 1;
        memo_ = &view_;
    }

    // Values already computed in this run are read inline by Dynamics::Invoke, through the view;
    // event points read the phase-0 value of their iteration, as here.
    double Eval(const Point& p) const override { return EvalSlow(p); }

private:
    struct Table {
        explicit Table(const Specs& specs) : y(specs) {}
        Detail::GridMemo<double, true> y;
        double stage[3] = {0.0, 0.0, 0.0};  // f at phases 0 .. 2 of the step being filled
    };

    // The step z of one grid point, filling this node's own table.
    struct Step {
        const IntegNode* self;
        Table* table;
        double Invoke(const Point& p) const { return self->Z(*table, p); }
    };

    [[gnu::noinline]] double EvalSlow(const Point& p) const {
        Table& table = slot_.Get(*p.Run, [](const Run& run) { return Table(run.Specs); }, SimulationModule::MemoMisuseMessage);
        if (view_.RunId.load(std::memory_order_relaxed) != p.Run->UniqueId) table.y.Publish(view_, *p.Run);
        Step step{this, &table};
        if (p.Phase >= 0) return table.y.Get(p, step);
        return table.y.Get(PointModule::gridPoint(p), step);
    }

    static Point At(const Point& p, std::int32_t m, std::int32_t j) { return PointModule::gridPoint(p, m, j); }

    // y at an earlier grid point: the table fills in grid order, so it holds every point before
    // the one being filled.
    static double Y(const Table& table, std::int32_t n, std::int32_t k) { return table.y.Computed(n, k); }

    double Z(Table& table, const Point& p) const {
        const std::int32_t n = p.Iteration;
        const std::int32_t k = p.Phase;
        const double h = p.Specs->DT;
        double* stage = table.stage;
        switch (p.Specs->Method) {
            case Method::Euler: {
                if (k != 0) throw std::runtime_error(Tarnwell::Format("integ (Euler): incorrect phase = %i", k));
                if (n == 0) return initial_.Invoke(p);
                Point q = At(p, n - 1, 0);
                double a = Y(table, n - 1, 0);
                const Dynamics<double>& f = derivative_.Force();
                double d = f.Invoke(q);
                return d * h + a;
            }
            case Method::RungeKutta2: {
                if (k == 0) {
                    if (n == 0) return initial_.Invoke(p);
                    double a = Y(table, n - 1, 0);
                    const Dynamics<double>& f = derivative_.Force();
                    double k1 = stage[0];
                    double k2 = f.Invoke(At(p, n - 1, 1));
                    return (k2 + k1) * (h * 0.5) + a;
                }
                if (k == 1) {
                    Point q = At(p, n, 0);
                    double a = Y(table, n, 0);
                    const Dynamics<double>& f = derivative_.Force();
                    double k1 = f.Invoke(q);
                    stage[0] = k1;
                    return k1 * h + a;
                }
                throw std::runtime_error(Tarnwell::Format("integ (RK2): incorrect phase = %i", k));
            }
            case Method::RungeKutta4: {
                switch (k) {
                    case 0: {
                        if (n == 0) return initial_.Invoke(p);
                        double a = Y(table, n - 1, 0);
                        const Dynamics<double>& f = derivative_.Force();
                        double k1 = stage[0];
                        double k2 = stage[1];
                        double k3 = stage[2];
                        double k4 = f.Invoke(At(p, n - 1, 3));
                        return (k4 + (k3 + k3 + (k2 + k2 + k1))) * (h / 6.0) + a;
                    }
                    case 1: {
                        Point q0 = At(p, n, 0);
                        double a = Y(table, n, 0);
                        const Dynamics<double>& f = derivative_.Force();
                        double k1 = f.Invoke(q0);
                        stage[0] = k1;
                        return k1 * (h * 0.5) + a;
                    }
                    case 2: {
                        double a = Y(table, n, 0);
                        const Dynamics<double>& f = derivative_.Force();
                        double k2 = f.Invoke(At(p, n, 1));
                        stage[1] = k2;
                        return k2 * (h * 0.5) + a;
                    }
                    case 3: {
                        double a = Y(table, n, 0);
                        const Dynamics<double>& f = derivative_.Force();
                        double k3 = f.Invoke(At(p, n, 2));
                        stage[2] = k3;
                        return k3 * h + a;
                    }
                    default:
                        throw std::runtime_error(Tarnwell::Format("integ (RK4): incorrect phase = %i", k));
                }
            }
        }
        throw std::runtime_error("Incorrect method and/or phase");
    }

    mutable Detail::RunSlot<Table> slot_;
    mutable Detail::GridView<double> view_;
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
    return Dynamics<double>(std::make_shared<const IntegNode>(std::move(derivative), std::move(initial)));
}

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

}  // namespace Simulation::Quendel::SD
