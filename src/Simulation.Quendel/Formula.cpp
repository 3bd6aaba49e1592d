/*
 * Builds arithmetic expressions as flat step programs and evaluates them at a point in one loop.
 * Constants and reads start as one-step programs, and Combine joins operand programs and puts the
 * new operation last, so a program is an operand tree in postorder with its result in the last
 * register. ToDynamics wraps a program in a node that ProgramOf can recognise later, which lets
 * Read and Of recover the program instead of calling through the node. Opened rebuilds a formula
 * with some of its reads replaced by the programs behind them. Programs are shared between
 * formulas and nodes, and are not changed once built.
 */
#include "Formula.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace Simulation::Quendel {

namespace Detail {

// One forward pass is enough because operands precede the step that uses them. For (x + 2) * t the
// steps are Read, Constant, Add(0, 1), Time, Multiply(2, 3), and the result is r[4]. The program
// must have at least one step and no more than MaxSteps, the size of the register array.
double FormulaProgram::Eval(const Point& p) const {
    double r[MaxSteps];
    const std::size_t n = steps.size();
    for (std::size_t i = 0; i < n; ++i) {
        const FormulaStep& s = steps[i];
        switch (s.op) {
            case FormulaOp::Constant:
                r[i] = s.constant;
                break;
            case FormulaOp::Read:
                r[i] = reads[s.read].Invoke(p);
                break;
            case FormulaOp::Time:
                r[i] = p.Time;
                break;
            case FormulaOp::Negate:
                r[i] = -r[s.a];
                break;
            case FormulaOp::Add:
                r[i] = r[s.a] + r[s.b];
                break;
            case FormulaOp::Subtract:
                r[i] = r[s.a] - r[s.b];
                break;
            case FormulaOp::Multiply:
                r[i] = r[s.a] * r[s.b];
                break;
            case FormulaOp::Divide:
                r[i] = r[s.a] / r[s.b];
                break;
            case FormulaOp::Apply1:
                r[i] = s.f1(r[s.a]);
                break;
            case FormulaOp::Apply2:
                r[i] = s.f2(r[s.a], r[s.b]);
                break;
            case FormulaOp::Parameter:
                // The read field indexes parameters here, not reads, and the value comes from the
                // run rather than from the point.
                r[i] = parameters[s.read].Invoke(*p.Run);
                break;
        }
    }
    return r[n - 1];
}

bool FormulaProgram::SameShape(const FormulaProgram& o) const noexcept {
    // This form of std::equal compares the lengths too, so a program that is merely the beginning
    // of a longer one does not match it.
    return std::equal(steps.begin(), steps.end(), o.steps.begin(), o.steps.end(),
                      [](const FormulaStep& x, const FormulaStep& y) { return x.SameShape(y); });
}

// The node of a compiled formula: evaluated alone it runs its program at the point, and the
// integral sweep runs the programs of a block's derivatives side by side instead.
class FormulaNode final : public Node<Point, double> {
public:
    explicit FormulaNode(std::shared_ptr<const FormulaProgram> program) : program_(std::move(program)) {}
    double Eval(const Point& p) const override { return program_->Eval(p); }
    const FormulaProgram& Program() const noexcept { return *program_; }

private:
    std::shared_ptr<const FormulaProgram> program_;
};

// A null node gives null, as dynamic_cast passes null through. The pointer returned is borrowed:
// it stays valid only while something keeps the program alive, which is why callers pair it with
// the node's ownership.
const FormulaProgram* ProgramOf(const Node<Point, double>* node) noexcept {
    const auto* f = dynamic_cast<const FormulaNode*>(node);
    return f ? &f->Program() : nullptr;
}

namespace {
// Relaxed access suffices because the flag stands alone: no other data is published through it.
std::atomic<bool> formulasOn{true};
}  // namespace

bool FormulasEnabled() noexcept { return formulasOn.load(std::memory_order_relaxed); }
void EnableFormulas(bool on) noexcept { formulasOn.store(on, std::memory_order_relaxed); }

}  // namespace Detail

namespace {

using Detail::FormulaOp;
using Detail::FormulaProgram;
using Detail::FormulaStep;

// The step's read index must be 0 when it reads something, since the lists given here hold that
// one value.
std::shared_ptr<const FormulaProgram> Single(FormulaStep step, std::vector<Dynamics<double>> reads = {},
                                             std::vector<Parameter<double>> parameters = {}) {
    auto p = std::make_shared<FormulaProgram>();
    p->steps.push_back(step);
    p->reads = std::move(reads);
    p->parameters = std::move(parameters);
    return p;
}

// Appends the steps of x to p, its registers and reads after those already there.
void Append(FormulaProgram& p, const FormulaProgram& x) {
    // The offsets are taken before anything is appended, because p grows in the loop. With 3 steps
    // and 2 reads already in p, an Add(0, 1) of x becomes Add(3, 4) and its read 0 becomes read 2.
    // Leaf steps have a and b shifted as well, which Eval ignores. Register numbers fit in a byte
    // because Combine checks the total length first.
    const auto offset = static_cast<std::uint8_t>(p.steps.size());
    const auto readOffset = static_cast<std::uint16_t>(p.reads.size());
    const auto parameterOffset = static_cast<std::uint16_t>(p.parameters.size());
    for (FormulaStep s : x.steps) {
        s.a = static_cast<std::uint8_t>(s.a + offset);
        s.b = static_cast<std::uint8_t>(s.b + offset);
        if (s.op == FormulaOp::Read) s.read = static_cast<std::uint16_t>(s.read + readOffset);
        if (s.op == FormulaOp::Parameter) s.read = static_cast<std::uint16_t>(s.read + parameterOffset);
        p.steps.push_back(s);
    }
    p.reads.insert(p.reads.end(), x.reads.begin(), x.reads.end());
    p.parameters.insert(p.parameters.end(), x.parameters.begin(), x.parameters.end());
}

}  // namespace

Formula::Formula(double constant) {
    FormulaStep s;
    s.op = FormulaOp::Constant;
    s.constant = constant;
    program_ = Single(s);
}

Formula Formula::Read(const Dynamics<double>& value) {
    if (!value) throw std::invalid_argument("A formula cannot read an empty dynamics.");
    // A compiled dynamics is taken in as its program, not as a read. The aliasing shared_ptr
    // points at the program but owns the node, so nothing is copied and the node lives as long as
    // the formula.
    if (const FormulaProgram* program = Detail::ProgramOf(value.GetNode().get()))
        return Formula(std::shared_ptr<const FormulaProgram>(value.GetNode(), program));
    FormulaStep s;
    s.op = FormulaOp::Read;
    return Formula(Single(s, {value}));
}

Formula Formula::ReadParameter(const Parameter<double>& value) {
    if (!value) throw std::invalid_argument("A formula cannot read an empty parameter.");
    FormulaStep s;
    s.op = FormulaOp::Parameter;
    return Formula(Single(s, {}, {value}));
}

Formula Formula::Time() {
    FormulaStep s;
    s.op = FormulaOp::Time;
    return Formula(Single(s));
}

// Lays out x's steps, then y's, then the operation. With 3 and 2 steps, x's result is register 2,
// y's is register 4 and the new step is register 5. Operands are copied in without sharing, so
// combining a formula with itself doubles its steps. A null y means a unary operation.
Formula Formula::Combine(FormulaStep step, const Formula& x, const Formula* y) {
    // A program too long for one evaluation's registers reads its longest operand as a value.
    auto opaque = [](const Formula& f) {
        // The read is built by hand because Formula::Read would recognise the compiled node and
        // take the long program straight back in, so the retry would never get shorter.
        FormulaStep s;
        s.op = FormulaOp::Read;
        return Formula(Single(s, {f.ToDynamics()}));
    };
    const std::size_t nx = x.program_->steps.size(), ny = y ? y->program_->steps.size() : 0;
    // Operands of 40 and 30 steps would need 71, so the first becomes a single read and the retry
    // needs 32. Two of 64 steps need two rounds: 129, then 66, then 3.
    if (nx + ny + 1 > FormulaProgram::MaxSteps) {
        if (!y) return Combine(step, opaque(x), nullptr);
        if (nx >= ny) return Combine(step, opaque(x), y);
        const Formula shorter = opaque(*y);
        return Combine(step, x, &shorter);
    }
    auto p = std::make_shared<FormulaProgram>();
    p->steps.reserve(nx + ny + 1);
    Append(*p, *x.program_);
    step.a = static_cast<std::uint8_t>(nx - 1);
    if (y) {
        Append(*p, *y->program_);
        step.b = static_cast<std::uint8_t>(nx + ny - 1);
    }
    p->steps.push_back(step);
    return Formula(std::move(p));
}

Formula Formula::Apply(double (*f)(double), const Formula& x) {
    FormulaStep s;
    s.op = FormulaOp::Apply1;
    s.f1 = f;
    return Combine(s, x, nullptr);
}

Formula Formula::Apply(double (*f)(double, double), const Formula& x, const Formula& y) {
    FormulaStep s;
    s.op = FormulaOp::Apply2;
    s.f2 = f;
    return Combine(s, x, &y);
}

namespace {
FormulaStep OpStep(FormulaOp op) {
    FormulaStep s;
    s.op = op;
    return s;
}
}  // namespace

Formula operator-(const Formula& x) { return Formula::Combine(OpStep(FormulaOp::Negate), x, nullptr); }
Formula operator+(const Formula& x, const Formula& y) { return Formula::Combine(OpStep(FormulaOp::Add), x, &y); }
Formula operator-(const Formula& x, const Formula& y) { return Formula::Combine(OpStep(FormulaOp::Subtract), x, &y); }
Formula operator*(const Formula& x, const Formula& y) { return Formula::Combine(OpStep(FormulaOp::Multiply), x, &y); }
Formula operator/(const Formula& x, const Formula& y) { return Formula::Combine(OpStep(FormulaOp::Divide), x, &y); }

Dynamics<double> Formula::ToDynamics() const {
    return Dynamics<double>(std::make_shared<const Detail::FormulaNode>(program_));
}

// Unlike Read, this neither throws for an empty dynamics nor wraps one that is not compiled: both
// give nullopt.
std::optional<Formula> Formula::Of(const Dynamics<double>& value) {
    if (!value) return std::nullopt;
    const FormulaProgram* program = Detail::ProgramOf(value.GetNode().get());
    if (!program) return std::nullopt;
    return Formula(std::shared_ptr<const FormulaProgram>(value.GetNode(), program));
}

std::size_t Formula::Size() const noexcept { return program_->steps.size(); }

// A formula without reads passes, since all_of holds for an empty range. Parameters are not looked
// at.
bool Formula::ReadsTablesOnly() const noexcept {
    return std::all_of(program_->reads.begin(), program_->reads.end(),
                       [](const Dynamics<double>& r) { return r.GetNode()->Memo() != nullptr; });
}

Formula Formula::Opened(const Opener& open, std::size_t budget) const {
    // Opening is tried a bounded number of times: auxiliaries that read each other twice over
    // would otherwise be tried in every combination.
    int attempts = 256;
    // The counter is passed by reference, so all levels of the recursion draw on the same 256
    // attempts.
    return Opened(open, budget, 0, attempts);
}

Formula Formula::Opened(const Opener& open, std::size_t budget, int depth, int& attempts) const {
    constexpr int MaxDepth = 16;
    const FormulaProgram& p = *program_;
    // Most formulas read no value that open gives a program for: they stay as they are.
    if (depth >= MaxDepth || std::none_of(p.reads.begin(), p.reads.end(), [&](const Dynamics<double>& read) {
            // The emptiness test has to come first, as GetNode is used only on a dynamics that
            // holds something.
            const Dynamics<double> inner = open(read);
            return inner && Detail::ProgramOf(inner.GetNode().get());
        }))
        return *this;
    // The program again, step by step: register i is the formula of the operand tree whose root
    // it is, so that a read replaced by a program combines as the read did.
    std::vector<Formula> r;
    r.reserve(p.steps.size());
    // Tracks the length of the whole formula as reads are replaced: a program taken in adds its
    // steps less the one read step it replaces.
    std::size_t size = p.steps.size();
    bool changed = false;
    for (const FormulaStep& s : p.steps) {
        switch (s.op) {
            case FormulaOp::Constant:
            case FormulaOp::Time:
                r.push_back(Formula(Single(s)));
                break;
            case FormulaOp::Read: {
                const Dynamics<double>& read = p.reads[s.read];
                std::optional<Formula> inner;
                if (attempts > 0) {
                    --attempts;
                    inner = Of(open(read));
                }
                // With budget 20, size 5 and an inner program of 8 steps, 4 + 8 fits, and the
                // inner formula may itself open up to 20 - 4 = 16 steps. If it comes back with 10,
                // the size becomes 14.
                if (inner && size - 1 + inner->Size() <= budget) {
                    Formula o = inner->Opened(open, budget - (size - 1), depth + 1, attempts);
                    // The table condition is tested on the opened result, not on inner, because a
                    // read without a table may have been replaced by its own program in the
                    // meantime.
                    if (size - 1 + o.Size() <= budget && o.ReadsTablesOnly()) {
                        size += o.Size() - 1;
                        r.push_back(std::move(o));
                        changed = true;
                        // Leaves the switch, so the fallback below that keeps the read is skipped.
                        break;
                    }
                }
                // Reached when attempts have run out, open gave no program, or the result was too
                // long or read something without a table. The index returns to 0 because the new
                // one-step program has a read list of its own.
                FormulaStep alone = s;
                alone.read = 0;
                r.push_back(Formula(Single(alone, {read})));
                break;
            }
            case FormulaOp::Parameter: {
                FormulaStep alone = s;
                alone.read = 0;
                r.push_back(Formula(Single(alone, {}, {p.parameters[s.read]})));
                break;
            }
            case FormulaOp::Negate:
                // Operands are already rebuilt, as they come earlier in the program. Combine gives
                // each register to a single later step, so joining whole operand formulas again
                // does not duplicate work.
                r.push_back(-r[s.a]);
                break;
            case FormulaOp::Add:
                r.push_back(r[s.a] + r[s.b]);
                break;
            case FormulaOp::Subtract:
                r.push_back(r[s.a] - r[s.b]);
                break;
            case FormulaOp::Multiply:
                r.push_back(r[s.a] * r[s.b]);
                break;
            case FormulaOp::Divide:
                r.push_back(r[s.a] / r[s.b]);
                break;
            case FormulaOp::Apply1:
                r.push_back(Apply(s.f1, r[s.a]));
                break;
            case FormulaOp::Apply2:
                r.push_back(Apply(s.f2, r[s.a], r[s.b]));
                break;
        }
    }
    // When nothing was taken in, the rebuilt copy is dropped and the original program goes on
    // being shared.
    if (!changed) return *this;
    return r.back();
}

}  // namespace Simulation::Quendel
