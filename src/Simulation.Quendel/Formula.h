#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Computation.h"

namespace Simulation::Quendel {

namespace Detail {

enum class FormulaOp : std::uint8_t {
    Constant,
    Read,
    Time,
    Negate,
    Add,
    Subtract,
    Multiply,
    Divide,
    Apply1,
    Apply2,
    Parameter
};

// One operation of a straight-line program: its result is the register of its own index, its
// operands the registers a and b of operations before it.
struct FormulaStep {
    FormulaOp op = FormulaOp::Constant;
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    std::uint16_t read = 0;  // Read, Parameter: the index in the program's reads or parameters
    double constant = 0.0;
    double (*f1)(double) = nullptr;
    double (*f2)(double, double) = nullptr;

    // Whether two steps do the same to their operands, whatever constant or value they read.
    bool SameShape(const FormulaStep& o) const noexcept {
        return op == o.op && a == o.a && b == o.b && f1 == o.f1 && f2 == o.f2;
    }
};

// A formula compiled to a straight-line program; its value is the last register.
struct FormulaProgram {
    // The most steps a program has: the registers of one evaluation fit on the stack.
    static constexpr std::size_t MaxSteps = 64;

    std::vector<FormulaStep> steps;
    std::vector<Dynamics<double>> reads;
    std::vector<Parameter<double>> parameters;

    double Eval(const Point& p) const;
    bool SameShape(const FormulaProgram& o) const noexcept;
};

// The program of node when it is a compiled formula's, else null. The node's type stays in its own
// unit: a caller of derivatives that saw it would guess every call to be a formula's.
const FormulaProgram* ProgramOf(const Node<Point, double>* node) noexcept;

// Whether the translator builds compiled formulas, on unless a test compares with the closures the
// translator builds without them. Read when a model is translated, in each run.
bool FormulasEnabled() noexcept;
void EnableFormulas(bool on) noexcept;

}  // namespace Detail

// A value made of constants, the time, values of the run, values read at the point (integrals, or
// any other dynamics), arithmetic and elementary functions, compiled to a straight-line program. As a
// dynamics it gives what the same expression written with closures gives, operation for
// operation; as an integral's derivative, the run's sweep evaluates it beside the other compiled
// derivatives of the integral's block, without a call per integral. A formula made of other
// compiled dynamics takes their programs in.
class Formula {
public:
    Formula(double constant);  // NOLINT(google-explicit-constructor): a number is a formula
    static Formula Read(const Dynamics<double>& value);
    static Formula Time();
    // The value of a run: a value that stays the same at every point of it.
    static Formula ReadParameter(const Parameter<double>& value);
    static Formula Apply(double (*f)(double), const Formula& x);
    static Formula Apply(double (*f)(double, double), const Formula& x, const Formula& y);

    friend Formula operator-(const Formula& x);
    friend Formula operator+(const Formula& x, const Formula& y);
    friend Formula operator-(const Formula& x, const Formula& y);
    friend Formula operator*(const Formula& x, const Formula& y);
    friend Formula operator/(const Formula& x, const Formula& y);

    Dynamics<double> ToDynamics() const;
    // The formula of a dynamics that is one, else null.
    static std::optional<Formula> Of(const Dynamics<double>& value);
    std::size_t Size() const noexcept;
    // Whether every value the formula reads is kept in a grid table: a run's sweep then evaluates
    // it beside the block's other compiled derivatives.
    bool ReadsTablesOnly() const noexcept;

    // What open gives for a value read: a compiled dynamics whose program stands for it, or an
    // empty one.
    using Opener = std::function<Dynamics<double>(const Dynamics<double>&)>;
    // This formula with the values it reads that open gives programs for taken in, theirs opened
    // the same way, each only where the whole stays within budget steps and the opened program
    // reads tables only; the others stay reads. The same operations in the same order.
    Formula Opened(const Opener& open, std::size_t budget) const;

private:
    Formula Opened(const Opener& open, std::size_t budget, int depth, int& attempts) const;

    explicit Formula(std::shared_ptr<const Detail::FormulaProgram> program) : program_(std::move(program)) {}
    static Formula Combine(Detail::FormulaStep step, const Formula& x, const Formula* y);

    std::shared_ptr<const Detail::FormulaProgram> program_;
};

}  // namespace Simulation::Quendel
