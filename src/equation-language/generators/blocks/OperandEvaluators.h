#pragma once
#include <utility>

#include "equation-language/computations/CompTerm.h"
#include "equation-language/generators/contract/CompCode.h"

// The evaluators of a construct's operands as its own evaluator keeps them: taken when it is made
// (with the construct's index arguments when it was asked with some) and cast at once to the
// interface of the operand's role, so an operand of another kind fails there.
namespace Tarnwell::Lang::Computations::Generators {

template <class I>
class Held {
public:
    Held() = default;
    explicit Held(CompEvaluatorPtr evaluator)
        : evaluator_(std::move(evaluator)), as_(&Evaluators::EvaluatorAs<I>(evaluator_)) {}

    const I& operator*() const { return *as_; }
    const I* operator->() const { return as_; }
    explicit operator bool() const { return as_ != nullptr; }

private:
    CompEvaluatorPtr evaluator_;
    const I* as_ = nullptr;
};

// The operand's evaluator: without index arguments when none is held, else at them.
inline CompEvaluatorPtr OperandEvaluator(CodeContext& context, const CompTerm& operand,
                                         const HeldIndexArguments& arguments) {
    return arguments ? GetEvaluator(context, operand, IndexArguments(*arguments)) : GetEvaluator(context, operand);
}

inline CompEvaluatorPtr OperandEvaluator(CodeContext& context, const CompExpr& operand,
                                         const HeldIndexArguments& arguments) {
    return arguments ? GetEvaluator(context, operand, IndexArguments(*arguments)) : GetEvaluator(context, operand);
}

template <class I, class Operand>
Held<I> HoldOperand(CodeContext& context, const Operand& operand, const HeldIndexArguments& arguments) {
    return Held<I>(OperandEvaluator(context, operand, arguments));
}

// What a construct makes of an operand: a number as the given scalar type, or the code of a
// block, generator block, stream or resource reference.
enum class Role { Double, Integer, Boolean, Block, GeneratorBlock, Stream, Queue, Facility, Storage, MatchChain };

// An operand's evaluator with its role, checked when it is taken.
class RoleOperand {
public:
    RoleOperand() = default;
    RoleOperand(CompEvaluatorPtr evaluator, Role role);
    // The operand's code as its role needs it; each call builds a new tree.
    const Code::Expr* Code() const;

private:
    CompEvaluatorPtr evaluator_;
    Role role_ = Role::Double;
};

inline HeldIndexArguments HoldArguments(IndexArguments arguments) {
    return std::vector<const Code::Expr*>(arguments.begin(), arguments.end());
}

}  // namespace Tarnwell::Lang::Computations::Generators
