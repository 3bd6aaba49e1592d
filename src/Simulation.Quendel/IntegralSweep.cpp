#include "IntegralSweep.h"

#include <algorithm>
#include <bit>
#include <new>
#include <stdexcept>
#include <unordered_map>

#include "DynamicsModule.h"
#include "Formula.h"
#include "Run.h"
#include "SimulationModule.h"
#include "SpecsModule.h"
#include "platform/InvalidOperationException.h"

namespace Simulation::Quendel::Detail {

namespace {

// The factor of the step of method M at phase K on a grid of step h.
template <Method M, int K>
constexpr double StepFactor(double h) {
    if constexpr (M == Method::RungeKutta2) return K == 0 ? h * 0.5 : h;
    else if constexpr (M == Method::RungeKutta4) return K == 0 ? h / 6.0 : K == 3 ? h : h * 0.5;
    else return h;
}

// The step z at phase K of an iteration by method M from the derivative d at the grid point before
// it, for column j of block b; c is StepFactor<M, K>(h). y at phase 0 of the step is the column's
// base, kept apart from the values. Phase 0 of step n comes right after the inner phases of step
// n - 1, whose derivatives the block keeps: 4 derivative evaluations per Runge-Kutta 4 step and 2
// per Runge-Kutta 2 step.
template <Method M, int K>
[[gnu::always_inline]] inline double ZAt(IntegBlock& b, std::uint32_t j, double c, double d) {
    const double y = b.base[j];
    if constexpr (M == Method::Euler) {
        return d * c + y;  // y(n + 1) = y(n) + h f(n)
    } else if constexpr (M == Method::RungeKutta2) {
        // k1 = f(t, y), k2 = f(t + h, y + h k1)
        if constexpr (K == 0) return (d + b.stage[j]) * c + y;  // y(n + 1) = y + (h / 2)(k2 + k1)
        b.stage[j] = d;
        return d * c + y;  // y + h k1
    } else {
        // k1 = f(t, y), k2 = f(t + h/2, y + (h/2) k1), k3 = f(t + h/2, y + (h/2) k2), k4 = f(t + h, y + h k3)
        // y(n + 1) = y + (h / 6)(k4 + (k3 + k3 + (k2 + k2 + k1))), summed in that order as each k
        // comes: k1, then k2 + k2 + k1, then k3 + k3 + that.
        if constexpr (K == 0) return (d + b.stage[j]) * c + y;
        if constexpr (K == 1)
            b.stage[j] = d;
        else
            b.stage[j] = d + d + b.stage[j];
        return d * c + y;  // y + (h/2) k1, y + (h/2) k2, y + h k3
    }
}

inline double Z(IntegBlock& b, std::uint32_t j, const Point& p, double d) {
    const double h = p.Specs->DT;
    switch (p.Specs->Method) {
        case Method::Euler:
            if (p.Phase == 0) return ZAt<Method::Euler, 0>(b, j, StepFactor<Method::Euler, 0>(h), d);
            break;
        case Method::RungeKutta2:
            if (p.Phase == 0) return ZAt<Method::RungeKutta2, 0>(b, j, StepFactor<Method::RungeKutta2, 0>(h), d);
            if (p.Phase == 1) return ZAt<Method::RungeKutta2, 1>(b, j, StepFactor<Method::RungeKutta2, 1>(h), d);
            break;
        case Method::RungeKutta4:
            switch (p.Phase) {
                case 0: return ZAt<Method::RungeKutta4, 0>(b, j, StepFactor<Method::RungeKutta4, 0>(h), d);
                case 1: return ZAt<Method::RungeKutta4, 1>(b, j, StepFactor<Method::RungeKutta4, 1>(h), d);
                case 2: return ZAt<Method::RungeKutta4, 2>(b, j, StepFactor<Method::RungeKutta4, 2>(h), d);
                case 3: return ZAt<Method::RungeKutta4, 3>(b, j, StepFactor<Method::RungeKutta4, 3>(h), d);
                default: break;
            }
            break;
    }
    throw std::runtime_error("Incorrect method and/or phase");
}

// The grid point of slot t of run, whose method has the given phase count.
Point SlotPoint(const Run& run, std::uint64_t t, std::int32_t phases, std::int32_t priority) {
    const auto n = static_cast<std::int32_t>(t / static_cast<std::uint64_t>(phases));
    const auto k = static_cast<std::int32_t>(t % static_cast<std::uint64_t>(phases));
    return Point{&run, &run.Specs, SpecsModule::integTime(run.Specs, n, k), priority, n, k, static_cast<std::uint32_t>(t)};
}

}  // namespace

double DeriveFirst(IntegState& s, const Point& p) {
    const Computation<Point, double>* f = s.derivative;
    if (!f) {
        f = &s.integral->Derivative();
        while (const Computation<Point, double>* g = f->GetNode()->Forwarded(*p.Run)) f = g;
        s.derivative = f;
    }
    if (!f->GetNode()->Memo()) {
        s.block->derivative[s.column] = f->GetNode().get();
        s.block->batchStale = true;
    }
    return f->Invoke(p);
}

namespace {

inline double Derive(IntegState& s, const Point& p) { return s.block->derivative[s.column]->Eval(p); }

// Computes the next slot of s, the grid point at; previous is the grid point before it.
[[gnu::always_inline]] inline void Step(IntegState& s, const Point& previous, const Point& at) {
    // A cancelled run ends here too, for a model that integrates without any events.
    at.Run->CountStep();
    IntegBlock& b = *s.block;
    if (b.inStep) [[unlikely]]
        b.Spread();
    const std::uint32_t j = s.column;
    const std::uint64_t t = b.filled[j];
    b.filled[j] = t | IntegBlock::FillingBit;
    double y;
    try {
        y = t == 0 ? s.integral->Initial(at) : Z(b, j, at, Derive(s, previous));
    } catch (...) {
        b.filled[j] = t;
        throw;
    }
    b.Put(j, t, at.Phase, y);
    b.SetFilled(j, t + 1);
}

// The width of the next block after taken columns, of the expected integrals the run has made:
// those not taken in yet, up to the most, or as many again as taken when more come than were
// expected (integrals made outside the run).
std::uint64_t NextWidth(std::uint64_t taken, std::uint64_t expected) {
    const std::uint64_t want = expected > taken ? expected - taken : taken;
    return std::clamp<std::uint64_t>(want, 1, IntegBlock::MaxWidth);
}

}  // namespace

// The rows of constants that groups of several columns share, one per value, by its bits: a pass
// over the blocks then reads one row for all of them instead of one of each block.
struct SharedConstants {
    std::unordered_map<std::uint64_t, std::unique_ptr<double[]>> rows;
};

namespace {

// The columns first .. first + count - 1 as bits.
constexpr std::uint64_t Columns(std::uint32_t first, std::uint32_t count) {
    return (count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << count) - 1) << first;
}

}  // namespace

// The compiled derivatives of a block's columns, in groups of the same shape: a pass runs each
// step of a group's program over all its columns before the next step, with every column's own
// constants and the rows of the blocks it reads.
struct DerivativeBatch {
    // Columns first .. end - 1 of a group read, at one step, the columns from .. of one block, or
    // with no block the batch's draws from ..
    struct Span {
        const IntegBlock* block;
        std::uint32_t first, end, from;
    };
    struct Group {
        const FormulaProgram* shape;
        std::vector<std::uint32_t> columns;
        bool contiguous;  // the columns follow one another
        // The constants of the columns, a row per constant step, and per step its row: the sweep's
        // when every column has the same constant, so that the blocks' passes read one row.
        std::vector<double> constants;
        std::vector<const double*> constantRows;
        std::vector<Span> spans;              // of every read, in step order
        std::vector<std::uint32_t> spanEnds;  // per step: the end of its spans
        // The values of the run the columns read, a row per parameter step, as the constants.
        std::vector<const Parameter<double>*> parameters;
        std::vector<std::uint32_t> parameterAt;
    };
    std::vector<Group> groups;
    std::size_t longest = 0;  // steps of the longest program
    // The reads of memoised draws, in the order the columns' own evaluations take them: column
    // after column, each in its program's order. A column reads draws here only when every column
    // before it in the block is in the batch, so that a pass whose columns are all at the slot
    // calls nothing between taking the draws and the columns' turns: the generator gives each
    // draw the number it gives when the columns are evaluated one by one.
    std::vector<const Dynamics<double>*> draws;
    // Their nodes, and the nodes' tables of the run once known: a point not filled yet is filled
    // in the table straight away, past the node's look-up of its run's table.
    std::vector<const MemoNode<double, false>*> drawNodes;
    std::vector<GridMemo<double, false>*> drawTables;
    std::vector<double> drawn;               // their values at the point of the last evaluation
    const IntegBlock* owner = nullptr;       // the block of the columns
    std::vector<const IntegBlock*> sources;  // the blocks whose integrals the batch reads
    // The derivative of each column the last evaluation gave, in the registers' last row: the
    // pass reads them right after, while they are in the cache.
    const double* values = nullptr;

    // The batch of block b among the run's blocks, or null when no derivative of b is compiled and
    // reads integrals of the sweep only, all of them taken in, or memoised draws besides; complete
    // tells whether every compiled derivative does.
    static std::unique_ptr<DerivativeBatch> Make(const IntegBlock& b,
                                                 const std::vector<std::unique_ptr<IntegBlock>>& blocks,
                                                 SharedConstants& shared, bool& complete);
    // Evaluates every group at p, the grid point of slot t - 1 before the slot a pass steps, in
    // registers of (longest + 1) * MaxWidth values: bit j of the result tells that values[j] is column
    // j's derivative at p. A column that reads a block not in step through slot t - 1 is left to
    // its own evaluation, and so is every column that reads draws unless the block and every block
    // read are in step at slot t. A draw that fails fails the pass before any column is stepped.
    std::uint64_t Evaluate(const Point& p, std::uint64_t t, double* registers) {
        return draws.empty() ? EvaluateAt<false>(p, t, registers) : EvaluateAt<true>(p, t, registers);
    }

private:
    // Draws: whether some column reads draws; the batches of models without any pay nothing for them.
    template <bool Draws>
    std::uint64_t EvaluateAt(const Point& p, std::uint64_t t, double* registers);
};

namespace {

// out = x op y over n values, for the arithmetic operations. The wider registers a processor may
// have give the same doubles: each operation is rounded by itself either way. The RK4 chain of
// 1,000 stocks takes 134 instructions per stock-step without the clones, 121 with them. Nothing
// here throws: an exception does not unwind through a clone.
[[gnu::target_clones("avx2", "default")]] void Arithmetic(FormulaOp op, double* out, const double* x, const double* y,
                                                          std::uint32_t n) noexcept {
    switch (op) {
        case FormulaOp::Negate:
            for (std::uint32_t i = 0; i < n; ++i) out[i] = -x[i];
            break;
        case FormulaOp::Add:
            for (std::uint32_t i = 0; i < n; ++i) out[i] = x[i] + y[i];
            break;
        case FormulaOp::Subtract:
            for (std::uint32_t i = 0; i < n; ++i) out[i] = x[i] - y[i];
            break;
        case FormulaOp::Multiply:
            for (std::uint32_t i = 0; i < n; ++i) out[i] = x[i] * y[i];
            break;
        case FormulaOp::Divide:
            for (std::uint32_t i = 0; i < n; ++i) out[i] = x[i] / y[i];
            break;
        default:
            break;
    }
}

// The block and column whose values view shows, among blocks.
bool FindColumn(const GridView<double>* view, const std::vector<std::unique_ptr<IntegBlock>>& blocks,
                const IntegBlock*& block, std::uint32_t& column) {
    for (const auto& b : blocks) {
        const double* v = b->values.get();
        if (view->Values < v || view->Values >= v + b->width) continue;
        const auto j = static_cast<std::uint32_t>(view->Values - v);
        if (j >= b->used || b->views[j] != view) return false;
        block = b.get();
        column = j;
        return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<DerivativeBatch> DerivativeBatch::Make(const IntegBlock& b,
                                                       const std::vector<std::unique_ptr<IntegBlock>>& blocks,
                                                       SharedConstants& shared, bool& complete) {
    complete = true;
    auto batch = std::make_unique<DerivativeBatch>();
    batch->owner = &b;
    // Per column taken: its group, its program and, per step, the block and column it reads, or
    // no block and the draw it reads.
    struct Column {
        std::size_t group;
        const FormulaProgram* program;
        std::vector<const IntegBlock*> blocks;
        std::vector<std::uint32_t> columns;
    };
    std::vector<Column> taken;
    bool unbroken = true;  // every column before j is in the batch
    for (std::uint32_t j = 0; j < b.used; ++j) {
        const FormulaProgram* compiled = ProgramOf(b.derivative[j]);
        if (!compiled) {
            unbroken = false;
            continue;
        }
        const FormulaProgram& program = *compiled;
        Column c{0, &program, std::vector<const IntegBlock*>(program.steps.size()),
                 std::vector<std::uint32_t>(program.steps.size())};
        bool found = true, draws = false;
        for (std::size_t s = 0; s < program.steps.size() && found; ++s) {
            const FormulaStep& step = program.steps[s];
            if (step.op != FormulaOp::Read) continue;
            const Node<Point, double>* node = program.reads[step.read].GetNode().get();
            const GridView<double>* view = node->Memo();
            if (view && FindColumn(view, blocks, c.blocks[s], c.columns[s])) continue;
            if (IsMemoDraw(node))
                draws = true;
            else
                found = false;
        }
        if (!found) {
            complete = false;
            unbroken = false;
            continue;
        }
        // A column evaluated by itself before this one might take numbers from the generator.
        if (draws && !unbroken) continue;
        for (std::size_t s = 0; s < program.steps.size() && draws; ++s) {
            const FormulaStep& step = program.steps[s];
            if (step.op != FormulaOp::Read || c.blocks[s]) continue;
            c.columns[s] = static_cast<std::uint32_t>(batch->draws.size());
            batch->draws.push_back(&program.reads[step.read]);
            batch->drawNodes.push_back(AsMemoDraw(program.reads[step.read].GetNode().get()));
        }
        while (c.group < batch->groups.size() && !batch->groups[c.group].shape->SameShape(program)) ++c.group;
        if (c.group == batch->groups.size()) batch->groups.push_back({&program, {}, true, {}, {}, {}, {}, {}, {}});
        Group& group = batch->groups[c.group];
        if (!group.columns.empty() && group.columns.back() + 1 != j) group.contiguous = false;
        group.columns.push_back(j);
        batch->longest = std::max(batch->longest, program.steps.size());
        taken.push_back(std::move(c));
    }
    if (batch->groups.empty()) return nullptr;
    for (std::size_t g = 0; g < batch->groups.size(); ++g) {
        Group& group = batch->groups[g];
        std::vector<const Column*> members;
        for (const Column& c : taken)
            if (c.group == g) members.push_back(&c);
        const auto n = static_cast<std::uint32_t>(members.size());
        const std::size_t steps = group.shape->steps.size();
        // Where each step's own row of constants starts, or a row of the sweep's.
        std::vector<std::size_t> constantAt(steps);
        group.constantRows.assign(steps, nullptr);
        for (std::size_t s = 0; s < steps; ++s) {
            constantAt[s] = group.constants.size();
            if (group.shape->steps[s].op == FormulaOp::Constant && n > 1) {
                const double v = members[0]->program->steps[s].constant;
                const auto bits = std::bit_cast<std::uint64_t>(v);
                if (std::all_of(members.begin(), members.end(), [&](const Column* c) {
                        return std::bit_cast<std::uint64_t>(c->program->steps[s].constant) == bits;
                    })) {
                    std::unique_ptr<double[]>& row = shared.rows[bits];
                    if (!row) {
                        row = std::make_unique<double[]>(IntegBlock::MaxWidth);
                        std::fill_n(row.get(), IntegBlock::MaxWidth, v);
                    }
                    group.constantRows[s] = row.get();
                }
            }
            group.parameterAt.push_back(static_cast<std::uint32_t>(group.parameters.size()));
            if (group.shape->steps[s].op == FormulaOp::Constant && !group.constantRows[s])
                for (std::uint32_t i = 0; i < n; ++i) group.constants.push_back(members[i]->program->steps[s].constant);
            if (group.shape->steps[s].op == FormulaOp::Parameter)
                for (std::uint32_t i = 0; i < n; ++i) {
                    const FormulaProgram& program = *members[i]->program;
                    group.parameters.push_back(&program.parameters[program.steps[s].read]);
                }
            if (group.shape->steps[s].op == FormulaOp::Read) {
                const std::size_t start = group.spans.size();
                for (std::uint32_t i = 0; i < n; ++i) {
                    const IntegBlock* from = members[i]->blocks[s];
                    const std::uint32_t column = members[i]->columns[s];
                    Span* last = group.spans.size() > start ? &group.spans.back() : nullptr;
                    if (last && last->block == from && last->end == i && last->from + (i - last->first) == column)
                        ++last->end;
                    else
                        group.spans.push_back({from, i, i + 1, column});
                    if (from && std::find(batch->sources.begin(), batch->sources.end(), from) == batch->sources.end())
                        batch->sources.push_back(from);
                }
            }
            group.spanEnds.push_back(static_cast<std::uint32_t>(group.spans.size()));
        }
        for (std::size_t s = 0; s < steps; ++s)
            if (group.shape->steps[s].op == FormulaOp::Constant && !group.constantRows[s])
                group.constantRows[s] = group.constants.data() + constantAt[s];
    }
    batch->drawn.resize(batch->draws.size());
    batch->drawTables.resize(batch->draws.size());
    return batch;
}

template <bool Draws>
std::uint64_t DerivativeBatch::EvaluateAt(const Point& p, std::uint64_t t, double* registers) {
    constexpr std::size_t stride = IntegBlock::MaxWidth;
    std::uint64_t ready = 0;
    double* const results = registers + longest * stride;
    values = results;
    // The draws this point needs, taken now in the columns' order: their turns come in the pass
    // right after, with no call in between, since every column before them is in the batch.
    bool drawsTaken = true;
    if constexpr (Draws) {
        drawsTaken = owner->inStep && owner->common == t &&
                     std::all_of(sources.begin(), sources.end(),
                                 [t](const IntegBlock* b) { return b->inStep && b->common >= t; });
        if (drawsTaken)
            for (std::size_t k = 0; k < draws.size(); ++k) {
                const GridView<double>& view = *drawNodes[k]->Memo();
                std::uint64_t index;
                if (view.Index(p, index)) {
                    drawn[k] = view.At(index);
                } else if (GridMemo<double, false>* table = drawTables[k]; table && p.Phase == 0) {
                    drawn[k] = drawNodes[k]->Fill(*table, p);
                } else {
                    drawn[k] = draws[k]->Invoke(p);
                    drawTables[k] = drawNodes[k]->Table(*p.Run);
                }
            }
    }
    for (const Group& group : groups) {
        const std::uint32_t n = static_cast<std::uint32_t>(group.columns.size());
        const std::vector<FormulaStep>& steps = group.shape->steps;
        std::uint64_t missing = 0;
        const double* r[FormulaProgram::MaxSteps];
        const double* result = nullptr;
        std::uint32_t span = 0;
        // The last step of a group of columns in a row writes their values in place.
        double* const last = group.contiguous ? results + group.columns[0] : registers + (steps.size() - 1) * stride;
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const FormulaStep& step = steps[s];
            double* const out = s + 1 == steps.size() ? last : registers + s * stride;
            r[s] = out;
            switch (step.op) {
                case FormulaOp::Constant:
                    r[s] = group.constantRows[s];
                    break;
                case FormulaOp::Read: {
                    const std::uint32_t spanEnd = group.spanEnds[s];
                    for (; span < spanEnd; ++span) {
                        const Span& sp = group.spans[span];
                        if constexpr (Draws) {
                            if (!sp.block) {
                                if (!drawsTaken) {
                                    missing |= Columns(sp.first, sp.end - sp.first);
                                    std::fill(out + sp.first, out + sp.end, 0.0);
                                } else if (sp.end - sp.first == n) {
                                    r[s] = drawn.data() + sp.from;
                                } else {
                                    std::copy_n(drawn.data() + sp.from, sp.end - sp.first, out + sp.first);
                                }
                                continue;
                            }
                        }
                        const IntegBlock& b = *sp.block;
                        // In step through slot t - 1: its row is final. A read of a whole row
                        // reads it in place.
                        if (b.inStep && b.common >= t) [[likely]] {
                            const double* row = b.values.get() + (t - 1 - b.lo) * b.width + sp.from;
                            if (sp.end - sp.first == n)
                                r[s] = row;
                            else
                                std::copy_n(row, sp.end - sp.first, out + sp.first);
                        } else {
                            missing |= Columns(sp.first, sp.end - sp.first);
                            std::fill(out + sp.first, out + sp.end, 0.0);
                        }
                    }
                    break;
                }
                case FormulaOp::Time:
                    std::fill_n(out, n, p.Time);
                    break;
                case FormulaOp::Parameter: {
                    // Each column has read its values of the run once already, at its first step.
                    // One that fails now leaves every column to its own evaluation, which fails
                    // in the columns' order.
                    const Parameter<double>* const* parameter = group.parameters.data() + group.parameterAt[s];
                    try {
                        for (std::uint32_t i = 0; i < n; ++i) out[i] = parameter[i]->Invoke(*p.Run);
                    } catch (...) {
                        return 0;
                    }
                    break;
                }
                case FormulaOp::Negate:
                case FormulaOp::Add:
                case FormulaOp::Subtract:
                case FormulaOp::Multiply:
                case FormulaOp::Divide:
                    Arithmetic(step.op, out, r[step.a], r[step.b], n);
                    break;
                case FormulaOp::Apply1: {
                    const double* x = r[step.a];
                    for (std::uint32_t i = 0; i < n; ++i) out[i] = step.f1(x[i]);
                    break;
                }
                case FormulaOp::Apply2: {
                    const double *x = r[step.a], *y = r[step.b];
                    for (std::uint32_t i = 0; i < n; ++i) out[i] = step.f2(x[i], y[i]);
                    break;
                }
            }
            result = r[s];
        }
        if (group.contiguous) {
            if (result != last) std::copy_n(result, n, last);
            ready |= Columns(group.columns[0], n) & ~(missing << group.columns[0]);
            continue;
        }
        for (std::uint32_t i = 0; i < n; ++i) {
            results[group.columns[i]] = result[i];
            if (!(missing >> i & 1u)) ready |= std::uint64_t{1} << group.columns[i];
        }
    }
    return ready;
}

IntegBlock::~IntegBlock() = default;

IntegBlock::IntegBlock(std::uint64_t columns, std::int32_t iterations, std::int32_t phaseCount, bool window,
                       std::shared_ptr<RunTables> runTables)
    : width(columns),
      phases(phaseCount),
      windowed(window),
      tables(std::move(runTables)) {
    const auto all = static_cast<std::uint64_t>(iterations) * static_cast<std::uint64_t>(phases);
    end = windowed ? static_cast<std::uint64_t>(WindowIterations) * static_cast<std::uint64_t>(phases) : all;
    values = TableBuffer<double>(end * width, tables);
    // A window is zeroed: a slide moves whole rows, the columns not filled yet with them.
    if (windowed) std::fill_n(values.get(), end * width, 0.0);
}

void IntegBlock::Spread() noexcept {
    for (std::uint32_t j = 0; j < used; ++j) {
        filled[j] = Count(j);
        views[j]->ShowOwn(lo, Held(filled[j] & ~FillingBit));
    }
    inStep = false;
    stepEnd = 0;
}

void IntegBlock::ShowCommon() noexcept {
    shown.Lo = lo;
    shown.Held = Held(common);
    for (std::uint32_t j = 0; j < used; ++j) views[j]->Count = &shown;
}

void IntegBlock::Slide(std::uint64_t t) noexcept {
    const auto keep = static_cast<std::uint64_t>(phases);
    std::copy(values.get() + (t - keep - lo) * width, values.get() + (t - lo) * width, values.get());
    lo = t - keep;
    end = lo + static_cast<std::uint64_t>(WindowIterations) * keep;
    for (std::uint32_t j = 0; j < used; ++j) views[j]->Own = GridCount{lo, Held(Count(j) & ~FillingBit)};
    shown = GridCount{lo, Held(common)};
}

void IntegBlock::KeepBehind(std::uint32_t j, std::uint64_t t, double v) noexcept {
    IntegState& s = *states[j];
    const auto keep = static_cast<std::uint64_t>(phases);
    const std::uint64_t span = static_cast<std::uint64_t>(WindowIterations) * keep;
    if (!s.lag) {
        s.lag.reset(new (std::nothrow) double[span]);
        if (!s.lag) return;
        s.lagLo = s.lagEnd = t;
    }
    // A column that fell behind again starts its window anew.
    if (t != s.lagEnd) s.lagLo = s.lagEnd = t;
    if (t - s.lagLo == span) {
        std::copy(s.lag.get() + (span - keep), s.lag.get() + span, s.lag.get());
        s.lagLo = t - keep;
    }
    s.lag[t - s.lagLo] = v;
    s.lagEnd = t + 1;
}

IntegralSweep::IntegralSweep() = default;

IntegralSweep::~IntegralSweep() {
    for (const auto& b : blocks_)
        for (std::uint32_t j = 0; j < b->used; ++j) {
            IntegState* state = b->states[j];
            state->derivative = nullptr;
            state->block = nullptr;
            state->ended = true;
            state->history = TableBuffer<double>();
            state->historyEnd = 0;
            state->lag.reset();
            GridView<double>& view = *state->view;
            view.RunId.store(0, std::memory_order_relaxed);
            view.Values = nullptr;
            view.ShowOwn(0, 0);
        }
}

void IntegralSweep::Add(std::shared_ptr<const SweptIntegral> integral, IntegState* state, const Run& run) {
    if (state->ended) throw Tarnwell::InvalidOperationException(SimulationModule::MemoMisuseMessage);
    const Specs& specs = run.Specs;
    if (blocks_.empty()) windowed_ = !keepStages_ && IntegBlock::WindowIterations < SpecsModule::iterationCount(specs);
    if (blocks_.empty() || blocks_.back()->used == blocks_.back()->width) {
        blocks_.push_back(std::make_unique<IntegBlock>(NextWidth(integrals_.size(), expected_),
                                                       SpecsModule::iterationCount(specs),
                                                       SpecsModule::phaseCount(specs), windowed_, run.Tables()));
        // The tables of every slot of the integrals the run has made, together.
        const std::uint64_t bytes = std::max<std::uint64_t>(expected_, integrals_.size() + 1) *
                                    static_cast<std::uint64_t>(SpecsModule::iterationCount(specs)) *
                                    static_cast<std::uint64_t>(SpecsModule::phaseCount(specs)) * sizeof(double);
        blocks_.back()->prefetch = !windowed_ && bytes >= IntegBlock::PrefetchBytes;
    }
    // Taken in once it is held: a failure here leaves the state as it was, to be taken in again.
    integrals_.push_back(std::move(integral));
    IntegBlock& b = *blocks_.back();
    if (b.inStep) b.Spread();
    const std::uint32_t j = b.used++;
    b.filled[j] = 0;
    state->first.state = state;
    b.derivative[j] = &state->first;
    b.batchStale = true;
    b.views[j] = state->view;
    b.states[j] = state;
    state->block = &b;
    state->column = j;
    state->integral = integrals_.back().get();
    GridView<double>& view = *state->view;
    view.Values = b.values.get() + j;
    view.ShowOwn(b.lo, 0);
    view.Stride = static_cast<std::uint32_t>(b.phases);
    view.Width = b.width;
    view.RunId.store(run.UniqueId, std::memory_order_relaxed);
}

void IntegralSweep::FillTo(const SweptIntegral& integral, IntegState& s, const Run& run, std::uint64_t slot,
                           std::int32_t priority) {
    if (!s.integral) s.integral = &integral;
    while (s.Filled() <= slot) {
        const std::uint64_t t = s.Filled();
        const Point previous = t > 0 ? SlotPoint(run, t - 1, s.phases, priority) : Point{};
        Step(s, previous, SlotPoint(run, t, s.phases, priority));
    }
}

void IntegralSweep::CatchUp(const SweptIntegral& integral, IntegState& state, const Run& run, std::uint64_t slot,
                            std::int32_t priority) {
    if (sweeping_ || catching_) {
        FillTo(integral, state, run, slot, priority);
        if (catching_ && !state.catching) {
            lagging_.push_back(&state);
            state.catching = true;
        }
        return;
    }
    if (!state.integral) state.integral = &integral;
    catching_ = true;
    struct Reset {
        IntegralSweep& sweep;
        ~Reset() {
            for (IntegState* s : sweep.lagging_) s->catching = false;
            sweep.lagging_.clear();
            sweep.catching_ = false;
        }
    } reset{*this};
    lagging_.push_back(&state);
    state.catching = true;
    const std::uint64_t first = state.Filled();
    Point previous = first > 0 ? SlotPoint(run, first - 1, state.phases, priority) : Point{};
    for (std::uint64_t t = first; t <= slot; ++t) {
        const Point at = SlotPoint(run, t, state.phases, priority);
        // Those first read while this slot is stepped join the list: index, not iterator.
        for (std::size_t m = 0; m < lagging_.size(); ++m) {
            IntegState& s = *lagging_[m];
            // One being filled further up the stack has its count marked: neither case holds.
            const std::uint64_t filled = s.block->Count(s.column);
            if (filled == t) Step(s, previous, at);
            else if (filled < t) FillTo(*s.integral, s, run, t, priority);
        }
        previous = at;
    }
}

namespace {

// The value at inner phase k of a step from its phase-0 value y and the derivative d at the phase
// before, as the sweep's steps compute it (ZAt).
double InnerValue(const Specs& specs, std::int32_t k, double d, double y) {
    const double h = specs.DT;
    double c;
    if (specs.Method == Method::RungeKutta2)
        c = StepFactor<Method::RungeKutta2, 1>(h);
    else if (k == 3)
        c = StepFactor<Method::RungeKutta4, 3>(h);
    else
        c = StepFactor<Method::RungeKutta4, 1>(h);
    return d * c + y;
}

// The derivative of s at phase k of iteration n, which gives the value at phase k + 1: kept for
// the iteration with that value, since a reader that goes back over a step asks for both.
double Slope(IntegState& s, const Run& run, std::int32_t n, std::int32_t k, double y, std::int32_t priority) {
    const std::int32_t next = k + 1;
    if (s.restoredIteration == n && (s.restoredMask >> next & 1u)) return s.slopes[k];
    const double d = Derive(s, SlotPoint(run, s.Slot(n, k), s.phases, priority));
    if (next < s.phases) {
        if (s.restoredIteration != n) {
            s.restoredIteration = n;
            s.restoredMask = 0;
        }
        s.restored[k] = InnerValue(run.Specs, next, d, y);
        s.slopes[k] = d;
        s.restoredMask |= 1u << next;
    }
    return d;
}

}  // namespace

double IntegralSweep::ReadDropped(IntegState& s, const Run& run, std::uint64_t slot, std::int32_t priority) {
    if (s.lag && slot >= s.lagLo && slot < s.lagEnd) return s.lag[slot - s.lagLo];
    const auto phases = static_cast<std::uint64_t>(s.phases);
    const auto n = static_cast<std::int32_t>(slot / phases);
    const auto k = static_cast<std::int32_t>(slot % phases);
    if (k == 0) return PhaseZero(s, run, n, priority);
    // An inner phase the window dropped: the step again from phase 0 of its iteration and the
    // derivative at the phase before, which may come back here for an earlier phase (never for
    // this one), so it ends at phase 0.
    if (s.restoredIteration == n && (s.restoredMask >> k & 1u)) return s.restored[k - 1];
    const double y = PhaseZero(s, run, n, priority);
    Slope(s, run, n, k - 1, y, priority);
    return s.restored[k - 1];
}

double IntegralSweep::PhaseZero(IntegState& s, const Run& run, std::int32_t n, std::int32_t priority) {
    if (n < s.historyEnd) return s.history[static_cast<std::size_t>(n)];
    if (!s.history) s.history = TableBuffer<double>(static_cast<std::size_t>(s.iterations), s.block->tables);
    if (s.historyEnd == 0) {
        const double initial = s.integral->Initial(SlotPoint(run, 0, s.phases, priority));
        // The initial value may read what reads this integral behind the window in turn.
        if (s.historyEnd == 0) {
            s.history[0] = initial;
            s.historyEnd = 1;
        }
    }
    const Specs& specs = run.Specs;
    const double h = specs.DT;
    // Each iteration from the one before, with the arithmetic and the factors of the sweep's steps
    // (ZAt); the inner values are kept as a read of them keeps them, so that the derivative reading
    // this integral at its own point finds them.
    while (s.historyEnd <= n) {
        run.CountStep();
        const std::int32_t m = s.historyEnd;
        const double y = s.history[static_cast<std::size_t>(m - 1)];
        double next;
        switch (specs.Method) {
            case Method::Euler:
                next = Slope(s, run, m - 1, 0, y, priority) * StepFactor<Method::Euler, 0>(h) + y;
                break;
            case Method::RungeKutta2: {
                const double k1 = Slope(s, run, m - 1, 0, y, priority);
                next = (Slope(s, run, m - 1, 1, y, priority) + k1) * StepFactor<Method::RungeKutta2, 0>(h) + y;
                break;
            }
            case Method::RungeKutta4: {
                const double k1 = Slope(s, run, m - 1, 0, y, priority);
                const double k2 = Slope(s, run, m - 1, 1, y, priority);
                double stage = k2 + k2 + k1;
                const double k3 = Slope(s, run, m - 1, 2, y, priority);
                stage = k3 + k3 + stage;
                next = (Slope(s, run, m - 1, 3, y, priority) + stage) * StepFactor<Method::RungeKutta4, 0>(h) + y;
                break;
            }
            default:
                throw std::runtime_error("Incorrect method and/or phase");
        }
        // A derivative that read this integral further on has run the history past m already.
        if (s.historyEnd == m) {
            s.history[static_cast<std::size_t>(m)] = next;
            s.historyEnd = m + 1;
        }
    }
    return s.history[static_cast<std::size_t>(n)];
}

namespace {

// Asks for the lines of the row after row, which the next pass stores, once this pass has stored
// row. A run that keeps every stage writes each line of its tables once, and tables larger than
// the caches (a thousand integrals over a thousand RK4 steps: 32 MB) are gone from them by the
// next run: every line is then a store miss that reads memory first, and the hardware prefetcher,
// with a stream per block that crosses a page every eight passes, hides little of it. A whole
// pass ahead is ample time, and a row per block is little cache. A next row that reaches past the
// page row ends in is left to its stores: on a table of fresh pages that page is not mapped yet,
// and a prefetch there costs a page walk a line for nothing, which made a first run of 10,000
// stocks slower than none.
// Out of line, and opaque to the optimiser, which would drop a call that only prefetches.
[[gnu::noipa]] void PrefetchNextRow(const double* row, std::uint64_t width) noexcept {
    constexpr std::uintptr_t Page = 4096;
    const std::size_t bytes = width * sizeof(double);
    const char* const next = reinterpret_cast<const char*>(row) + bytes;
    const auto lastStored = reinterpret_cast<std::uintptr_t>(next) - 1;
    if (lastStored / Page != (lastStored + bytes) / Page) return;
    for (std::size_t o = 0; o < bytes; o += 64) __builtin_prefetch(next + o, 1, 3);
    // The row need not start on a line: its last byte may lie one line further on.
    __builtin_prefetch(next + bytes - 1, 1, 3);
}

// Calls PrefetchNextRow when the block's stores of the pass are done, whichever way it leaves.
struct NextRowPrefetch {
    const double* row;  // none: the block asks for nothing
    std::uint64_t width;
    ~NextRowPrefetch() {
        if (row) PrefetchNextRow(row, width);
    }
};

// The step of one column at slot t in a pass by method M at phase K: the derivative at the grid
// point before, the method's formula and the stores. Whoever calls it has marked the column's
// count; a failure of the derivative leaves it at t.
template <Method M, int K, bool W>
struct ColumnStep {
    const Run& run;
    const Point& previous;
    IntegBlock& b;
    const std::uint64_t t;
    const double c;  // StepFactor<M, K>(h)
    IntegBlock::Row row;
    const std::uint64_t batched;  // bit j: column j's derivative at previous is in batch
    const DerivativeBatch* const batch;

    [[gnu::always_inline]] void operator()(std::uint32_t j) {
        run.CountStep();
        Store<true>(j, Derivative(j));
    }

    // Columns 0 .. n - 1, in step, whose derivatives are all in the batch; the caller shows the
    // slot.
    [[gnu::always_inline]] void Batched(std::uint32_t n) {
        run.CountSteps(static_cast<std::int32_t>(n));
        for (std::uint32_t j = 0; j < n; ++j) Store<false>(j, batch->values[j]);
        // Nothing moved the window meanwhile: a slot behind it went to the scratch row whole.
        if constexpr (W)
            if (row.held == 0) [[unlikely]]
                for (std::uint32_t j = 0; j < n; ++j) b.KeepBehind(j, t, row.at[j]);
    }

    [[gnu::always_inline]] double Derivative(std::uint32_t j) {
        if (batched != 0 && (batched >> j & 1u)) return batch->values[j];
        try {
            return b.derivative[j]->Eval(previous);
        } catch (...) {
            if (b.passing) {
                if (b.inStep) b.Spread();
                b.passing = false;
            }
            b.filled[j] = t;
            throw;
        }
    }

    // Behind: a slot behind the window goes to the column's own window too.
    template <bool Behind>
    [[gnu::always_inline]] void Store(std::uint32_t j, double d) {
        const double z = ZAt<M, K>(b, j, c, d);
        if constexpr (W) {
            // A derivative that fills a column of the block ahead may have moved the window.
            if (b.lo != row.lo) [[unlikely]]
                row = b.RowOf(t);
        }
        row.at[j] = z;
        if constexpr (W && Behind)
            if (row.held == 0) [[unlikely]]
                b.KeepBehind(j, t, z);
        if constexpr (K == 0) b.base[j] = z;
        // Columns in step show the slot together once the pass has stepped them all.
        if (!b.inStep) [[unlikely]]
            b.views[j]->Own.Held = W ? row.held : t + 1;
    }
};

}  // namespace

// One pass over the integrals at slot next, the grid point at (past the first slot), by method M
// at phase K: the method's step is chosen once for the whole pass.
template <Method M, int K, bool W>
void IntegralSweep::Pass(const Run& run, const Point& previous, const Point& at) {
    const std::uint64_t t = next_;
    const double c = StepFactor<M, K>(run.Specs.DT);
    // An integral read for the first time during the pass joins its block or a new one: indices,
    // and the ends looked at again, since a derivative may take new integrals in.
    for (std::size_t m = 0; m < blocks_.size(); ++m) {
        IntegBlock& b = *blocks_[m];
        // No column has filled past the window's end, and the window only moves on when one
        // stores the slot at its end: here if at all in this pass, before the columns in step
        // store slot t. Past the end, every column lags and moves it as it gets there.
        if (W && K == 0 && t == b.end) b.Slide(t);
        if (b.batchStale || (b.batchPartial && b.batchTaken != integrals_.size())) [[unlikely]] {
            bool complete = true;
            if (!constants_) constants_ = std::make_unique<SharedConstants>();
            b.batch = DerivativeBatch::Make(b, blocks_, *constants_, complete);
            b.batchPartial = !complete;
            if (b.batch && registers_.size() < (b.batch->longest + 1) * IntegBlock::MaxWidth + RegisterSlack) {
                registers_.resize((b.batch->longest + 1) * IntegBlock::MaxWidth + RegisterSlack);
                // Rows that start on a cache line: the copies of a block's row into them then take
                // the same path in every run, whatever else the heap holds.
                const auto misplaced = reinterpret_cast<std::uintptr_t>(registers_.data()) % 64 / sizeof(double);
                registerRows_ = registers_.data() + (misplaced ? RegisterSlack - misplaced : 0);
            }
            b.batchTaken = integrals_.size();
            b.batchStale = false;
        }
        // The compiled derivatives read slot t - 1, which no step of this pass changes.
        const std::uint64_t batched = b.batch ? b.batch->Evaluate(previous, t, registerRows_) : 0;
        // Where slot t goes. A block of every slot keeps them all in place.
        const IntegBlock::Row row = W ? b.RowOf(t) : IntegBlock::Row{0, b.values.get() + t * b.width, t + 1};
        const NextRowPrefetch prefetch{!W && b.prefetch && t + 1 < b.end ? row.at : nullptr, b.width};
        ColumnStep<M, K, W> step{run, previous, b, t, c, row, batched, b.batch.get()};
        std::uint32_t j = 0;
        if (b.inStep && b.common == t) {
            // Every column is at slot t: each is stepped in turn, and the block's counts move on
            // together at the end. A derivative that steps a column by itself spreads the counts
            // and ends this loop after the column in hand, whose count it left marked.
            if (batched == Columns(0, b.used)) {
                // No derivative to call: nothing can step a column by itself meanwhile.
                step.Batched(b.used);
                b.MoveCommon(t + 1);
                continue;
            }
            b.passing = true;
            b.stepEnd = b.used;
            for (; j < b.stepEnd; ++j) {
                b.frontier = j;
                step(j);
            }
            b.passing = false;
            if (b.inStep) {
                b.MoveCommon(t + 1);
                continue;
            }
            // The column before j is done; the rest go one by one.
            b.filled[j - 1] = t + 1;
        } else if (b.inStep) {
            b.Spread();
        }
        // Whether every column ends at slot t + 1, and the next pass can step them in step.
        bool even = true;
        for (; j < b.used; ++j) {
            const std::uint64_t filled = b.filled[j];
            if (filled != t) [[unlikely]] {
                // One behind catches up; one being filled further up the stack (its count marked)
                // completes its own slot.
                if (filled < t) FillTo(*b.states[j]->integral, *b.states[j], run, t, at.Priority);
                // One a derivative stepped by itself in this pass is in step.
                else if (filled != t + 1) even = false;
                continue;
            }
            b.filled[j] = t | IntegBlock::FillingBit;
            step(j);
            b.filled[j] = t + 1;
        }
        // A derivative may have stepped a column already passed by itself, so all are looked at.
        if (even && !b.inStep && std::all_of(b.filled, b.filled + b.used, [&](std::uint64_t n) { return n == t + 1; })) {
            b.inStep = true;
            b.common = t + 1;
            b.ShowCommon();
        }
    }
}

template <bool W>
inline void IntegralSweep::PassAt(const Run& run, const Point& at) {
    switch (run.Specs.Method) {
        case Method::Euler:
            Pass<Method::Euler, 0, W>(run, previous_, at);
            break;
        case Method::RungeKutta2:
            if (phase_ == 0) Pass<Method::RungeKutta2, 0, W>(run, previous_, at);
            else Pass<Method::RungeKutta2, 1, W>(run, previous_, at);
            break;
        case Method::RungeKutta4:
            switch (phase_) {
                case 0: Pass<Method::RungeKutta4, 0, W>(run, previous_, at); break;
                case 1: Pass<Method::RungeKutta4, 1, W>(run, previous_, at); break;
                case 2: Pass<Method::RungeKutta4, 2, W>(run, previous_, at); break;
                default: Pass<Method::RungeKutta4, 3, W>(run, previous_, at); break;
            }
            break;
    }
}

// Apart from the passes: it runs once per run.
void IntegralSweep::StepFirst(const Point& at) {
    for (std::size_t m = 0; m < blocks_.size(); ++m) {
        IntegBlock& b = *blocks_[m];
        for (std::uint32_t j = 0; j < b.used; ++j)
            if (b.Count(j) == 0) Step(*b.states[j], previous_, at);
    }
}

void IntegralSweep::AdvanceTo(const Run& run, std::uint64_t slot, std::int32_t priority) {
    if (sweeping_) return;
    sweeping_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{sweeping_};
    const Specs& specs = run.Specs;
    if (phases_ == 0) phases_ = SpecsModule::phaseCount(specs);
    while (next_ <= slot) {
        const Point at{&run,       &specs, SpecsModule::integTime(specs, iteration_, phase_), priority,
                       iteration_, phase_, static_cast<std::uint32_t>(next_)};
        if (next_ == 0) {
            StepFirst(at);
        } else if (windowed_) {
            PassAt<true>(run, at);
        } else {
            PassAt<false>(run, at);
        }
        previous_ = at;
        ++next_;
        if (++phase_ == phases_) {
            phase_ = 0;
            ++iteration_;
        }
    }
}

}  // namespace Simulation::Quendel::Detail
