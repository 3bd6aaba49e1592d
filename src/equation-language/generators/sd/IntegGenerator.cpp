/*
 * Generates the member fields, start values, steps and index checks of integrals for the Euler and
 * the second- and fourth-order Runge-Kutta methods. AddIteratorTo advances the value from stored
 * slopes, and the Synch functions store the slope of the state just reached. Runge-Kutta phases
 * run upward from 1 and end with 0: each trial step is followed by a sample into the next K, and
 * phase 0 combines the K fields, commits the value and is followed by a new K1. The count argument
 * repeats the work for several chained stages, as delays need.
 */
#include "IntegGenerator.h"

#include <span>
#include <string_view>
#include <vector>

#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/indices/IndexCode.h"
#include "model/events/NotSupportedException.h"
#include "platform/ArgumentException.h"

namespace Tarnwell::Lang::Computations::Generators::IntegGenerator {

namespace {

using Code::BinaryOp;
using Code::Expr;

// The field parts of one integral, in declaration order.
std::span<const std::string_view> Parts(CompMethod method) {
    // The first entry is the value itself; Y holds the value at the start of the time step. Euler
    // needs no Y because its single step overwrites the value at once, and AddInitiatorTo
    // recognises the methods with a Y by a list longer than two.
    static constexpr std::string_view euler[] = {"", "K1"};
    static constexpr std::string_view rk2[] = {"", "Y", "K1", "K2"};
    static constexpr std::string_view rk4[] = {"", "Y", "K1", "K2", "K3", "K4"};
    switch (method) {
        case CompMethod::Euler: return euler;
        case CompMethod::RungeKutta2: return rk2;
        case CompMethod::RungeKutta4: return rk4;
    }
    throw InvalidOperationException("Unknown integration method");
}

// The index of an arrayed integral's space, or null.
const CompIndex* IndexOf(const CompUnit& unit) { return unit.Space() ? unit.Space()->Index() : nullptr; }

// The fields of one integral; of an arrayed one, the elements at index.
class Fields {
public:
    Fields(CodeContext& context, const CompUnit& unit, std::string_view ending, IndexArguments index = {})
        : a_(context.Arena()), unit_(unit), ending_(ending), index_(index) {}
    const Expr* operator()(std::string_view part) const {
        std::string name(part);
        name += ending_;
        const Expr* field = a_.Field(a_.This(), UnitName("var", unit_, name));
        if (index_.empty()) return field;
        // A non-empty index is allowed only for an arrayed unit, since the unit's index is
        // dereferenced without a test.
        return Indices::IndexCode(a_, *IndexOf(unit_)).ApplyIndex(index_, field);
    }

private:
    Code::CodeArena& a_;
    const CompUnit& unit_;
    std::string_view ending_;
    IndexArguments index_;
};

// Runs inner once for a scalar integral, or in the loops over every element of an arrayed one.
template <class Inner>
void PerElement(CodeContext& context, StatementList& statements, const CompUnit& unit, Inner inner) {
    const CompIndex* index = IndexOf(unit);
    if (!index) {
        inner(statements, IndexArguments{});
        return;
    }
    Indices::LoopNest nest = Indices::IndexCode(context.Arena(), *index).LoopIterator();
    inner(nest.Body, IndexArguments(nest.Index));
    nest.AppendTo(context.Arena(), statements);
}

const Expr* Sum(Code::CodeArena& a, const Expr* l, const Expr* r) { return a.Binary(l, BinaryOp::Add, r); }
const Expr* Times(Code::CodeArena& a, const Expr* l, const Expr* r) { return a.Binary(l, BinaryOp::Multiply, r); }
const Expr* Over(Code::CodeArena& a, const Expr* l, const Expr* r) { return a.Binary(l, BinaryOp::Divide, r); }

void Iterate(CodeContext& context, StatementList& s, CompMethod method, std::int32_t phase, const CompUnit& unit,
             std::string_view ending, IndexArguments index) {
    Code::CodeArena& a = context.Arena();
    const Fields f(context, unit, ending, index);
    auto dt = [&] { return a.Field(a.This(), "dt"); };
    auto value = [&] { return f(""); };
    auto y = [&] { return f("Y"); };
    // Every Runge-Kutta phase starts again from Y and not from the last intermediate value;
    // otherwise the trial steps would add up.
    auto step = [&](const Expr* change) { s.push_back(a.Assign(value(), Sum(a, y(), change))); };
    // Must follow the final step: the next time step's phases start from this Y.
    auto keep = [&] { s.push_back(a.Assign(y(), value())); };
    switch (method) {
        case CompMethod::Euler:
            // Reads the value directly and ignores phase: with value 10, dt 0.5 and K1 2 it
            // becomes 11.
            s.push_back(a.Assign(value(), Sum(a, value(), Times(a, dt(), f("K1")))));
            return;
        case CompMethod::RungeKutta2:
            if (phase == 1) {
                // With Y 10, dt 0.5 and K1 2 the trial value is 11. If the slope there, K2, is 4,
                // phase 0 gives 10 + 0.25 * 6 = 11.5 and stores it in Y too.
                step(Times(a, dt(), f("K1")));
            } else if (phase == 0) {
                step(Times(a, Over(a, dt(), a.Double(2)), Sum(a, f("K1"), f("K2"))));
                keep();
            } else {
                throw ArgumentException("The second-order method has no phase " + std::to_string(phase));
            }
            return;
        case CompMethod::RungeKutta4:
            switch (phase) {
                // For a slope equal to the value, with Y 1 and dt 1: K1 1 leads to 1.5, K2 1.5 to
                // 1.75, K3 1.75 to 2.75, and K4 is 2.75. Phase 0 then gives 1 + (1 + 3 + 3.5 +
                // 2.75) / 6, about 2.708.
                case 1: step(Times(a, dt(), Over(a, f("K1"), a.Double(2)))); return;
                case 2: step(Times(a, dt(), Over(a, f("K2"), a.Double(2)))); return;
                case 3: step(Times(a, dt(), f("K3"))); return;
                case 0:
                    step(Times(a, Over(a, dt(), a.Double(6)),
                               Sum(a, Sum(a, Sum(a, f("K1"), Times(a, a.Double(2), f("K2"))),
                                          Times(a, a.Double(2), f("K3"))),
                                   f("K4"))));
                    keep();
                    return;
                default: throw ArgumentException("The fourth-order method has no phase " + std::to_string(phase));
            }
    }
    throw InvalidOperationException("Unknown integration method");
}

const Expr* DerivativeValue(CodeContext& context, const CompUnit& derivative, IndexArguments index) {
    if (!derivative.Resolvent()) throw InvalidOperationException("The derivative of an integral is not resolved");
    const CompEvaluatorPtr e = index.empty() ? GetEvaluator(context, *derivative.Resolvent())
                                             : GetEvaluator(context, *derivative.Resolvent(), index);
    return Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(e).EvaluateDouble();
}

void Sample(CodeContext& context, StatementList& statements, std::int32_t k, const CompUnit& integral,
            const CompUnit& derivative) {
    std::string part = "K";
    part += std::to_string(k);
    PerElement(context, statements, integral, [&](StatementList& s, IndexArguments index) {
        // The empty ending addresses stage 1, so sampling serves plain integrals; the rates of
        // delay stages are written by DelayNGenerator::Synch.
        s.push_back(context.Arena().Assign(Fields(context, integral, "", index)(part),
                                           DerivativeValue(context, derivative, index)));
    });
}

}  // namespace

// Stage 1 has no ending, so a plain integral and a chain's first stage share the same field names;
// stage 3 gives "N3".
std::string Ending(std::int32_t k) {
    if (k == 1) return {};
    std::string ending = std::to_string(k);
    ending.insert(ending.begin(), 'N');
    return ending;
}

const Code::Expr* EvaluateReference(CodeContext& context, const CompUnit& unit) {
    return Fields(context, unit, "")("");
}

const Code::Expr* EvaluateReference(CodeContext& context, IndexArguments arguments, const CompUnit& unit) {
    // Arguments for a scalar unit are dropped, as Fields would dereference its missing index.
    if (!IndexOf(unit)) return EvaluateReference(context, unit);
    return Fields(context, unit, "", arguments)("");
}

void AddDeclaratorTo(CodeContext& context, MemberList& members, CompMethod method, const CompUnit& unit,
                     std::int32_t count) {
    Code::CodeArena& a = context.Arena();
    const Code::TypeRef* type = a.Type(TypeNames::Double);
    if (const CompIndex* index = IndexOf(unit)) type = Indices::IndexCode(a, *index).ArrayType(type);
    // Fourth order with count 3 declares 3 * 6 = 18 fields, those of stage 3 first.
    for (std::int32_t k = count; k >= 1; --k) {
        for (std::string_view part : Parts(method)) {
            std::string name(part);
            name += Ending(k);
            members.push_back(a.Field(Code::Access::Private, type, UnitName("var", unit, name)));
        }
    }
}

void AddInitiatorTo(CodeContext& context, StatementList& statements, CompMethod method, const CompUnit& unit,
                    std::int32_t count, const CompEvaluable& initial) {
    Code::CodeArena& a = context.Arena();
    const bool keep = Parts(method).size() > 2;
    const auto inner = [&](StatementList& s, IndexArguments index) {
        for (std::int32_t k = count; k >= 1; --k) {
            // Fields keeps only a view of the ending, so the string needs a name and must outlive
            // f.
            const std::string ending = Ending(k);
            const Fields f(context, unit, ending, index);
            const CompEvaluatorPtr e = index.empty() ? initial.GetEvaluator(context) : initial.GetEvaluator(context, index);
            s.push_back(a.Assign(f(""), Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(e).EvaluateDouble()));
            // Y must equal the value before the first step, since phase 1 starts from Y; the K
            // fields get no start value here.
            if (keep) s.push_back(a.Assign(f("Y"), f("")));
        }
    };
    const CompIndex* index = IndexOf(unit);
    if (!index) {
        inner(statements, {});
        return;
    }
    // Every field of every ending is created in one loop nest.
    std::vector<const Expr*> fields;
    for (std::int32_t k = count; k >= 1; --k) {
        const std::string ending = Ending(k);
        // No index is given, because whole arrays are listed here; the K arrays are included so
        // that later samples can write into them. Second order with count 2 lists 8 fields.
        for (std::string_view part : Parts(method)) fields.push_back(Fields(context, unit, ending)(part));
    }
    const std::vector<const Code::TypeRef*> types(fields.size(), a.Type(TypeNames::Double));
    Indices::LoopNest nest = Indices::IndexCode(a, *index).LoopInitiator(fields, types);
    inner(nest.Body, nest.Index);
    nest.AppendTo(a, statements);
}

void AddIteratorTo(CodeContext& context, StatementList& statements, CompMethod method, std::int32_t phase,
                   const CompUnit& unit, std::int32_t count) {
    PerElement(context, statements, unit, [&](StatementList& s, IndexArguments index) {
        // Each stage uses only its own value, Y and K fields, so the stages can be advanced in one
        // pass without picking up another stage's new value.
        for (std::int32_t k = count; k >= 1; --k) Iterate(context, s, method, phase, unit, Ending(k), index);
    });
}

void AddCorrectorTo() { throw NotSupportedException("An integral is never corrected"); }

void AddValidatorTo(CodeContext& context, StatementList& statements, CompMethod method, const CompUnit& unit,
                    std::int32_t count) {
    // Called only to reject an unknown method, which a scalar unit would otherwise pass unnoticed.
    Parts(method);
    const CompIndex* index = IndexOf(unit);
    if (!index) return;
    const Indices::IndexCode code(context.Arena(), *index);
    for (std::int32_t k = count; k >= 1; --k) {
        const std::string ending = Ending(k);
        std::vector<const Expr*> fields;
        for (std::string_view part : Parts(method)) fields.push_back(Fields(context, unit, ending)(part));
        const StatementList checks = code.ValidateIndex(fields);
        statements.insert(statements.end(), checks.begin(), checks.end());
    }
}

namespace Synch {

void AddInitiatorTo(CodeContext& context, StatementList& statements, CompMethod method, const CompUnit& integral,
                    const CompUnit& derivative) {
    Parts(method);
    // The first step reads K1 before any iterator has sampled it, so it must be filled at the
    // start.
    Sample(context, statements, 1, integral, derivative);
}

void AddIteratorTo(CodeContext& context, StatementList& statements, CompMethod method, std::int32_t phase,
                   const CompUnit& integral, const CompUnit& derivative) {
    const std::int32_t phases = static_cast<std::int32_t>(PhasesOf(method).size());
    if (phase < 0 || phase >= phases) {
        // Euler samples K1 whatever the phase; the Runge-Kutta methods have only their own phases.
        if (method != CompMethod::Euler) throw ArgumentException("The method has no phase " + std::to_string(phase));
        phase = 0;
    }
    // Phase p fills K(p + 1): fourth order's phase 1 writes K2, which its phase 2 step then uses,
    // and phase 0 writes K1 for the next time step.
    Sample(context, statements, phase + 1, integral, derivative);
}

void AddCorrectorTo() { throw NotSupportedException("An integral's derivative sample is never corrected"); }

}  // namespace Synch

}  // namespace Tarnwell::Lang::Computations::Generators::IntegGenerator
