#pragma once
#include <cstdint>
#include <string>

#include "equation-language/computations/exprs/sd/DelayNExpr.h"
#include "equation-language/computations/exprs/sd/SmoothNExpr.h"
#include "equation-language/generators/contract/CompCode.h"

// N-th order delays and smoothing as n chained first-order stages. The integration generator
// declares, starts, steps and checks the stage fields of the value unit; these generators add the
// stages' start values, the stage time "var"+N+"D" and the rates of every stage, which the
// synchronising unit writes in each phase, and the value that other units read.
namespace Tarnwell::Lang::Computations::Generators {

struct DelayNGenerator {
    // "" for stage 1, else "N" and the stage number.
    static std::string GetEnding(std::int32_t k);
    // The delay's outflow ((S1 * n) / T); the second form at the index arguments.
    static const Code::Expr* EvaluateDouble(CodeContext& context, const Exprs::DelayNExpr& expr);
    static const Code::Expr* EvaluateDouble(CodeContext& context, IndexArguments arguments,
                                            const Exprs::DelayNExpr& expr);
    // Every stage starts at ((init * T) / n).
    static void AddInitiatorTo(CodeContext& context, StatementList& statements, CompMethod method,
                               const Exprs::DelayNExpr& expr);

    // The start value of every stage of a delay, as a source of values.
    class Init final : public CompEvaluable {
    public:
        explicit Init(const Exprs::DelayNExpr& expr) : expr_(expr) {}
        CompEvaluatorPtr GetEvaluator(CodeContext& context) const override;
        CompEvaluatorPtr GetEvaluator(CodeContext& context, IndexArguments arguments) const override;

    private:
        const Exprs::DelayNExpr& expr_;
    };

    // The synchronising unit: the stage time and the rates.
    struct Synch {
        static void InnerDeclarator(CodeContext& context, MemberList& members, CompMethod method,
                                    const Exprs::DelayedValueExpr& expr);
        // The rates of phase 0, so that K1 holds in Initialize.
        static void AddInitiatorTo(CodeContext& context, StatementList& statements, CompMethod method,
                                   const Exprs::DelayedValueExpr& expr);
        static void AddIteratorTo(CodeContext& context, StatementList& statements, CompMethod method,
                                  std::int32_t phase, const Exprs::DelayedValueExpr& expr);
        // NotSupportedException.
        [[noreturn]] static void AddCorrectorTo(CodeContext& context, StatementList& statements, CompMethod method,
                                                const Exprs::DelayedValueExpr& expr);
        static void InnerValidator(CodeContext& context, StatementList& statements, CompMethod method,
                                   const Exprs::DelayedValueExpr& expr);
        // "var"+N+"D" on this.
        static const Code::Expr* InnerField(CodeContext& context, const CompUnit& value);
        // D := T / n, then the coefficient p + 1 of stages n down to 1; arrayed units at index.
        static void InnerEvaluator(CodeContext& context, StatementList& statements, std::int32_t phase,
                                   const Exprs::DelayedValueExpr& expr, IndexArguments index);
    };
};

// The evaluator of a delay's value (its outflow) or a smoothing's value (its first stage).
CompEvaluatorPtr DelayValueEvaluator(CodeContext& context, const Exprs::DelayedValueExpr& expr,
                                     HeldIndexArguments arguments);

struct SmoothNGenerator {
    static std::string GetEnding(std::int32_t k) { return DelayNGenerator::GetEnding(k); }
    // Every stage starts at the value of the smoothing's initial unit.
    static void AddInitiatorTo(CodeContext& context, StatementList& statements, CompMethod method,
                               const Exprs::SmoothNExpr& expr);

    // As the delay's, with the smoothing's rate of the last stage.
    struct Synch {
        static void InnerDeclarator(CodeContext& context, MemberList& members, CompMethod method,
                                    const Exprs::DelayedValueExpr& expr) {
            DelayNGenerator::Synch::InnerDeclarator(context, members, method, expr);
        }
        static void AddInitiatorTo(CodeContext& context, StatementList& statements, CompMethod method,
                                   const Exprs::DelayedValueExpr& expr) {
            DelayNGenerator::Synch::AddInitiatorTo(context, statements, method, expr);
        }
        static void AddIteratorTo(CodeContext& context, StatementList& statements, CompMethod method,
                                  std::int32_t phase, const Exprs::DelayedValueExpr& expr) {
            DelayNGenerator::Synch::AddIteratorTo(context, statements, method, phase, expr);
        }
        [[noreturn]] static void AddCorrectorTo(CodeContext& context, StatementList& statements, CompMethod method,
                                                const Exprs::DelayedValueExpr& expr) {
            DelayNGenerator::Synch::AddCorrectorTo(context, statements, method, expr);
        }
        static void InnerValidator(CodeContext& context, StatementList& statements, CompMethod method,
                                   const Exprs::DelayedValueExpr& expr) {
            DelayNGenerator::Synch::InnerValidator(context, statements, method, expr);
        }
    };
};

}  // namespace Tarnwell::Lang::Computations::Generators
