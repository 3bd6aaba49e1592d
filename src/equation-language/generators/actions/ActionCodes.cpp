/*
 * Generates the C# for actions that a model hands to its run once, and lets transact barriers pass
 * straight through to their operand. An evaluator wraps the action's term and produces code only
 * when asked. The initiator joins the parts: it takes the action from the evaluator, adds it to
 * the run and then writes null to the unit's field. Arrayed units go through the same steps inside
 * a loop nest, with the loop indices passed to both the evaluator and the field reference.
 */
#include "equation-language/generators/actions/ActionCodes.h"

#include "equation-language/computations/Invariant.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/TypeNames.h"
#include "equation-language/generators/indices/IndexCode.h"
#include "equation-language/generators/random/GeneratorGenerators.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Generators {

using Code::Expr;
using Evaluators::ActionEvaluator;
using Evaluators::EvaluatorAs;
using Indices::IndexCode;

namespace {

// Offers two views of one unit: the action itself and the value that readers of the unit get. It
// shares ownership of the term's evaluator but holds the context by reference, so the context must
// outlive it.
class DoActionEvaluator final : public ActionEvaluator, public Evaluators::DoActionEvaluator {
public:
    DoActionEvaluator(CodeContext& c, CompEvaluatorPtr action) : c_(c), action_(std::move(action)) {}
    const Expr* EvaluateAction() const override { return EvaluatorAs<ActionEvaluator>(action_).EvaluateAction(); }
    // Reading the unit yields plain null, the F# unit value, and does not repeat the action's
    // code. Otherwise each reader would add the action again.
    const Expr* EvaluateDoAction() const override { return c_.Arena().Null(); }

private:
    CodeContext& c_;
    CompEvaluatorPtr action_;
};

const CompUnit& UnitOf(const Exprs::DoActionExpr& expr) {
    Invariant(expr.Unit() != nullptr, "a do-action without its unit");
    return *expr.Unit();
}

}  // namespace

CompEvaluatorPtr DoActionExprCode::GetEvaluator(CodeContext& c, const Exprs::DoActionExpr& expr) {
    return std::make_shared<DoActionEvaluator>(c, Computations::GetEvaluator(c, *expr.Term()));
}

CompEvaluatorPtr DoActionExprCode::GetEvaluator(CodeContext& c, const Exprs::DoActionExpr& expr,
                                                IndexArguments arguments) {
    return std::make_shared<DoActionEvaluator>(c, Computations::GetEvaluator(c, *expr.Term(), arguments));
}

const Expr* DoActionExprCode::GetReference(CodeContext& c, const Exprs::DoActionExpr& expr) {
    Code::CodeArena& a = c.Arena();
    return a.Field(a.This(), UnitName("var", UnitOf(expr)));
}

const Expr* DoActionExprCode::GetReference(CodeContext& c, IndexArguments arguments, const Exprs::DoActionExpr& expr) {
    const CompIndex* space = SpaceIndexOf(UnitOf(expr));
    // Without a space index the field is a single value and not an array, so applying indices to
    // it would give invalid source.
    Invariant(space != nullptr, "an element of a do-action that is not arrayed");
    return IndexCode(c.Arena(), *space).ApplyIndex(arguments, GetReference(c, expr));
}

// The type check comes before the evaluator is asked, so a wrongly typed unit fails with its own
// message and not in the cast.
const Expr* DoActionExprCode::EvaluateReference(const Exprs::DoActionExpr& expr, const CompEvaluator& evaluator) {
    if (!CompType::IsDoAction(UnitOf(expr).Signal().Type.get()))
        throw InvalidOperationException("A do-action unit whose type is not a do-action");
    return EvaluatorAs<ActionEvaluator>(evaluator).EvaluateAction();
}

void DoActionExprCode::AddDeclaratorTo(CodeContext& c, const Exprs::DoActionExpr& expr, MemberList& members,
                                       CompMethod) {
    Code::CodeArena& a = c.Arena();
    const Code::TypeRef* type = a.Type(TypeNames::FSharpUnit);
    // The field takes the array shape of the unit's space; the initiator and the validator use the
    // same index, so all three have to agree on it.
    if (const CompIndex* space = SpaceIndexOf(UnitOf(expr))) type = IndexCode(a, *space).ArrayType(type);
    members.push_back(a.Field(Code::Access::Private, type, UnitName("var", UnitOf(expr))));
}

void DoActionExprCode::AddInitiatorTo(CodeContext& c, const Exprs::DoActionExpr& expr, StatementList& statements,
                                      CompMethod) {
    Code::CodeArena& a = c.Arena();
    // Shared by the plain and the arrayed case, which differ only in the statement list, the
    // evaluator and the target field or element.
    const auto add = [&](StatementList& body, const CompEvaluatorPtr& evaluator, const Expr* field) {
        body.push_back(a.Eval(a.Invoke(a.Argument("run"), "AddAction", {EvaluateReference(expr, *evaluator)})));
        body.push_back(a.Assign(field, a.Null()));
    };
    const CompIndex* space = SpaceIndexOf(UnitOf(expr));
    if (!space) {
        add(statements, GetEvaluator(c, expr), GetReference(c, expr));
        return;
    }
    // The loop nest also creates the array, so the element assignments in its body have something
    // to write to. The body has to be filled before the nest is appended to the statements.
    Indices::LoopNest nest = IndexCode(a, *space).LoopInitiator(GetReference(c, expr), a.Type(TypeNames::FSharpUnit));
    add(nest.Body, GetEvaluator(c, expr, nest.Index), GetReference(c, nest.Index, expr));
    nest.AppendTo(a, statements);
}

void DoActionExprCode::AddValidatorTo(CodeContext& c, const Exprs::DoActionExpr& expr, StatementList& statements,
                                      CompMethod) {
    const CompIndex* space = SpaceIndexOf(UnitOf(expr));
    // A field that is not arrayed has no dimensions to check, so no statement is added.
    if (!space) return;
    const StatementList checks = IndexCode(c.Arena(), *space).ValidateIndex(GetReference(c, expr));
    statements.insert(statements.end(), checks.begin(), checks.end());
}

// The operand's own evaluator is returned without a wrapper, so callers can cast it to whatever
// kind the operand supports.
CompEvaluatorPtr TransactBarrierExprCode::GetEvaluator(CodeContext& c, const Exprs::TransactBarrierExpr& expr) {
    return Computations::GetEvaluator(c, *expr.Operand(0));
}

CompEvaluatorPtr TransactBarrierExprCode::GetEvaluator(CodeContext& c, const Exprs::TransactBarrierExpr& expr,
                                                       IndexArguments arguments) {
    return Computations::GetEvaluator(c, *expr.Operand(0), arguments);
}

}  // namespace Tarnwell::Lang::Computations::Generators
