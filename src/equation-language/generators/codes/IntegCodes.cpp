/*
 * Connects the parts of an integral to IntegGenerator, which does the actual generation. The hooks
 * of the integral expression hand over its value unit, and the synchronising part reaches the same
 * unit through its owner, together with the derivative. Reading an integral goes through
 * IntegEvaluator, which produces the reference only when a value is asked for.
 */
#include "IntegCodes.h"

#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/evaluators/ScalarConvert.h"
#include "equation-language/generators/sd/IntegGenerator.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

// The value of an integral: its value field, or the element the index arguments select when the
// unit is arrayed.
class IntegEvaluator final : public Evaluators::ScalarEvaluator {
public:
    // The context and the expression are held by reference and must outlive the evaluator; the
    // arguments are its own.
    IntegEvaluator(CodeContext& context, const Exprs::IntegExpr& expr, HeldIndexArguments arguments)
        : context_(context), expr_(expr), arguments_(std::move(arguments)) {}

    const Code::Expr* EvaluateDouble() const override {
        CompUnit& unit = expr_.Value();
        // The element is read only if arguments were given and the unit has a space with an index;
        // the space is tested before its index is read. With one argument on a unit without a
        // space, the argument is dropped and the plain reference below is used. An empty argument
        // list still counts as given.
        if (arguments_ && unit.Space() != nullptr && unit.Space()->Index() != nullptr)
            return IntegGenerator::EvaluateReference(context_, *arguments_, unit);
        // Also taken by an arrayed unit when no arguments were given.
        return IntegGenerator::EvaluateReference(context_, unit);
    }
    // An integral is read as a double first and then converted, so all three reads choose the
    // element in the same way.
    const Code::Expr* EvaluateInteger() const override {
        return Evaluators::ScalarConvert::ToInteger(context_.Arena(), EvaluateDouble());
    }
    const Code::Expr* EvaluateBoolean() const override {
        return Evaluators::ScalarConvert::ToBoolean(context_.Arena(), EvaluateDouble());
    }

private:
    CodeContext& context_;
    const Exprs::IntegExpr& expr_;
    // Empty when the evaluator was asked for without indices, which differs from holding a list of
    // length zero.
    HeldIndexArguments arguments_;
};

}  // namespace

using Integ = ExprCode<Exprs::IntegExpr>;

CompEvaluatorPtr Integ::GetEvaluator(CodeContext& context, const Exprs::IntegExpr& expr) {
    return std::make_shared<IntegEvaluator>(context, expr, std::nullopt);
}

CompEvaluatorPtr Integ::GetEvaluator(CodeContext& context, const Exprs::IntegExpr& expr, IndexArguments arguments) {
    // Copies the list, so the caller's may go once this returns. Only the pointers are copied; the
    // expressions they point to must stay alive.
    return std::make_shared<IntegEvaluator>(context, expr,
                                            std::vector<const Code::Expr*>(arguments.begin(), arguments.end()));
}

void Integ::AddDeclaratorTo(CodeContext& context, const Exprs::IntegExpr& expr, MemberList& members,
                            CompMethod method) {
    IntegGenerator::AddDeclaratorTo(context, members, method, expr.Value(), 1);
}

void Integ::AddInitiatorTo(CodeContext& context, const Exprs::IntegExpr& expr, StatementList& statements,
                           CompMethod method) {
    // The start value belongs to a separate unit, which may be absent or not yet resolved. Both
    // cases must be stopped here, because the call below dereferences the unit and its expression.
    CompUnit* initial = expr.Value().Initial();
    if (initial == nullptr || !initial->Resolvent())
        throw InvalidOperationException("The initial value of an integral is not resolved");
    IntegGenerator::AddInitiatorTo(context, statements, method, expr.Value(), 1, ExprEvaluable(*initial->Resolvent()));
}

void Integ::AddIteratorTo(CodeContext& context, const Exprs::IntegExpr& expr, StatementList& statements,
                          CompMethod method, std::int32_t phase) {
    // The phase is passed on unfiltered, so the generator decides what each phase adds, unlike a
    // discrete formula, whose own hook drops phases other than 0.
    IntegGenerator::AddIteratorTo(context, statements, method, phase, expr.Value(), 1);
}

void Integ::AddCorrectorTo(CodeContext&, const Exprs::IntegExpr&, StatementList&, CompMethod) {
    // The generator is given neither context nor statements, so this hook leaves the statement
    // list as it was.
    IntegGenerator::AddCorrectorTo();
}

void Integ::AddValidatorTo(CodeContext& context, const Exprs::IntegExpr& expr, StatementList& statements,
                           CompMethod method) {
    IntegGenerator::AddValidatorTo(context, statements, method, expr.Value(), 1);
}

using IntegSynch = ExprCode<Exprs::IntegExpr::Synch>;

void IntegSynch::AddInitiatorTo(CodeContext& context, const Exprs::IntegExpr::Synch& expr, StatementList& statements,
                                CompMethod method) {
    // The part has no units of its own: both the value and the derivative come from the owning
    // integral.
    IntegGenerator::Synch::AddInitiatorTo(context, statements, method, expr.Owner().Value(), expr.Owner().Diff());
}

void IntegSynch::AddIteratorTo(CodeContext& context, const Exprs::IntegExpr::Synch& expr, StatementList& statements,
                               CompMethod method, std::int32_t phase) {
    // Must name the same two units as the initiator above, so that start and update work on the
    // same integral.
    IntegGenerator::Synch::AddIteratorTo(context, statements, method, phase, expr.Owner().Value(),
                                         expr.Owner().Diff());
}

void IntegSynch::AddCorrectorTo(CodeContext&, const Exprs::IntegExpr::Synch&, StatementList&, CompMethod) {
    IntegGenerator::Synch::AddCorrectorTo();
}

}  // namespace Tarnwell::Lang::Computations::Generators
