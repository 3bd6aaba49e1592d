#include "IntegGenerator.h"

#include <span>
#include <string_view>
#include <vector>

#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/TypeNames.h"
#include "model/events/NotSupportedException.h"
#include "platform/ArgumentException.h"

namespace Tarnwell::Lang::Computations::Generators::IntegGenerator {

namespace {

using Code::BinaryOp;
using Code::Expr;

// The field parts of one integral, in declaration order.
std::span<const std::string_view> Parts(CompMethod method) {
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

bool IsArrayed(const CompUnit& unit) { return unit.Space() != nullptr && unit.Space()->Index() != nullptr; }

// Arrayed integrals take their loops and arrays from the index code of arrayed units.
void RequireScalar(const CompUnit& unit) {
    if (IsArrayed(unit)) throw NotSupportedException("Source generation does not support arrayed integrals yet");
}

class Fields {
public:
    Fields(CodeContext& context, const CompUnit& unit, std::string_view ending)
        : a_(context.Arena()), unit_(unit), ending_(ending) {}
    const Expr* operator()(std::string_view part) const {
        std::string name(part);
        name += ending_;
        return a_.Field(a_.This(), UnitName("var", unit_, name));
    }

private:
    Code::CodeArena& a_;
    const CompUnit& unit_;
    std::string_view ending_;
};

const Expr* Sum(Code::CodeArena& a, const Expr* l, const Expr* r) { return a.Binary(l, BinaryOp::Add, r); }
const Expr* Times(Code::CodeArena& a, const Expr* l, const Expr* r) { return a.Binary(l, BinaryOp::Multiply, r); }
const Expr* Over(Code::CodeArena& a, const Expr* l, const Expr* r) { return a.Binary(l, BinaryOp::Divide, r); }

void Iterate(CodeContext& context, StatementList& s, CompMethod method, std::int32_t phase, const CompUnit& unit,
             std::string_view ending) {
    Code::CodeArena& a = context.Arena();
    const Fields f(context, unit, ending);
    auto dt = [&] { return a.Field(a.This(), "dt"); };
    auto value = [&] { return f(""); };
    auto y = [&] { return f("Y"); };
    auto step = [&](const Expr* change) { s.push_back(a.Assign(value(), Sum(a, y(), change))); };
    auto keep = [&] { s.push_back(a.Assign(y(), value())); };
    switch (method) {
        case CompMethod::Euler:
            s.push_back(a.Assign(value(), Sum(a, value(), Times(a, dt(), f("K1")))));
            return;
        case CompMethod::RungeKutta2:
            if (phase == 1) {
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

const Expr* DerivativeValue(CodeContext& context, const CompUnit& derivative) {
    if (!derivative.Resolvent()) throw InvalidOperationException("The derivative of an integral is not resolved");
    return Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(GetEvaluator(context, *derivative.Resolvent()))
        .EvaluateDouble();
}

void Sample(CodeContext& context, StatementList& s, std::int32_t k, const CompUnit& integral,
            const CompUnit& derivative) {
    RequireScalar(integral);
    std::string part = "K";
    part += std::to_string(k);
    s.push_back(context.Arena().Assign(Fields(context, integral, "")(part), DerivativeValue(context, derivative)));
}

}  // namespace

std::string Ending(std::int32_t k) {
    if (k == 1) return {};
    std::string ending = std::to_string(k);
    ending.insert(ending.begin(), 'N');
    return ending;
}

const Code::Expr* EvaluateReference(CodeContext& context, const CompUnit& unit) {
    return Fields(context, unit, "")("");
}

const Code::Expr* EvaluateReference(CodeContext& context, IndexArguments, const CompUnit& unit) {
    RequireScalar(unit);
    return EvaluateReference(context, unit);
}

void AddDeclaratorTo(CodeContext& context, MemberList& members, CompMethod method, const CompUnit& unit,
                     std::int32_t count) {
    RequireScalar(unit);
    Code::CodeArena& a = context.Arena();
    for (std::int32_t k = count; k >= 1; --k) {
        for (std::string_view part : Parts(method)) {
            std::string name(part);
            name += Ending(k);
            members.push_back(a.Field(Code::Access::Private, a.Type(TypeNames::Double), UnitName("var", unit, name)));
        }
    }
}

void AddInitiatorTo(CodeContext& context, StatementList& statements, CompMethod method, const CompUnit& unit,
                    std::int32_t count, const CompEvaluable& initial) {
    RequireScalar(unit);
    Code::CodeArena& a = context.Arena();
    const bool keep = Parts(method).size() > 2;
    for (std::int32_t k = count; k >= 1; --k) {
        const std::string ending = Ending(k);
        const Fields f(context, unit, ending);
        const Expr* start =
            Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(initial.GetEvaluator(context)).EvaluateDouble();
        statements.push_back(a.Assign(f(""), start));
        if (keep) statements.push_back(a.Assign(f("Y"), f("")));
    }
}

void AddIteratorTo(CodeContext& context, StatementList& statements, CompMethod method, std::int32_t phase,
                   const CompUnit& unit, std::int32_t count) {
    RequireScalar(unit);
    for (std::int32_t k = count; k >= 1; --k) Iterate(context, statements, method, phase, unit, Ending(k));
}

void AddCorrectorTo() { throw NotSupportedException("An integral is never corrected"); }

void AddValidatorTo(CodeContext&, StatementList&, CompMethod method, const CompUnit& unit, std::int32_t) {
    Parts(method);
    RequireScalar(unit);
}

namespace Synch {

void AddInitiatorTo(CodeContext& context, StatementList& statements, CompMethod method, const CompUnit& integral,
                    const CompUnit& derivative) {
    Parts(method);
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
    Sample(context, statements, phase + 1, integral, derivative);
}

void AddCorrectorTo() { throw NotSupportedException("An integral's derivative sample is never corrected"); }

}  // namespace Synch

}  // namespace Tarnwell::Lang::Computations::Generators::IntegGenerator
