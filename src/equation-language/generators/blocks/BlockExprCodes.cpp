// The evaluators of the block constructs: each takes its operands' evaluators when it is made and
// builds the construct's library call on every request.
#include <array>
#include <type_traits>

#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/blocks/OperandEvaluators.h"
#include "equation-language/generators/blocks/TransactBlockGenerators.h"
#include "equation-language/generators/codes/BlockCodes.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using namespace Evaluators;
namespace K = BlockKinds;

// What each construct makes of its operands, in operand order.
template <typename T>
constexpr std::array<Role, T::Arity> Roles() {
    using R = Role;
    // The position in each list is the operand's index: the constructor pairs roles[i] with
    // expr.Operand(i), and Evaluate hands on the same index. For Queue, index 0 is read as a queue
    // reference and index 1 as an integer. A list longer than the arity does not compile, but a
    // shorter one leaves the missing entries at zero, which is Role::Double. StreamExprCodes.cpp
    // has an unnamed-namespace template with this same signature, so the two sources cannot share
    // a bundle.
    if constexpr (std::is_same_v<T, K::Advance> || std::is_same_v<T, K::Assign>) return {R::Double};
    else if constexpr (std::is_same_v<T, K::Assemble> || std::is_same_v<T, K::Gather> || std::is_same_v<T, K::Priority>)
        return {R::Integer};
    else if constexpr (std::is_same_v<T, K::Compose>) return {R::Block, R::Block};
    else if constexpr (std::is_same_v<T, K::Depart> || std::is_same_v<T, K::Queue>) return {R::Queue, R::Integer};
    else if constexpr (std::is_same_v<T, K::Enter> || std::is_same_v<T, K::Leave>) return {R::Storage, R::Integer};
    else if constexpr (std::is_same_v<T, K::MatchChain>) return {R::MatchChain};
    else if constexpr (std::is_same_v<T, K::Preempt>) return {R::Facility, R::Boolean, R::Boolean, R::Block};
    else if constexpr (std::is_same_v<T, K::Release> || std::is_same_v<T, K::Return> || std::is_same_v<T, K::Seize>)
        return {R::Facility};
    else if constexpr (std::is_same_v<T, K::Run>) return {R::GeneratorBlock, R::Block};
    else if constexpr (std::is_same_v<T, K::Select>) return {R::Boolean, R::Block, R::Block};
    else return {};
}

// The operands of construct T and the library call built from them.
template <typename T>
class BlockExprCode {
public:
    // Asks each operand for its evaluator once, with the construct's index arguments, and keeps it
    // under its role. The attribute is taken for every construct, although only Assign and a
    // Preempt with a transfer chain read it.
    BlockExprCode(CodeContext& context, const Exprs::BlockExprT<T>& expr, const HeldIndexArguments& arguments)
        : context_(context), attribute_(expr.Attribute()) {
        constexpr auto roles = Roles<T>();
        // With an arity of 0 the loop does nothing. An absent operand leaves its slot default
        // constructed, without an evaluator, so Code() must not be called on that slot.
        for (std::size_t i = 0; i < T::Arity; ++i)
            // The transfer chain of a preemption is the one operand that may be absent.
            if (const CompTermPtr& operand = expr.Operand(i))
                operands_[i] = RoleOperand(OperandEvaluator(context, *operand, arguments), roles[i]);
        // A RoleOperand cannot tell its user whether it holds an evaluator, so the presence of
        // operand 3 is remembered here for Evaluate.
        if constexpr (std::is_same_v<T, K::Preempt>) hasTransfer_ = expr.Operand(3) != nullptr;
    }

    // The branch is chosen at compile time, so each instance holds only its own construct's call,
    // and a kind without a branch stops the build at the static_assert. Nothing is cached: a
    // second call asks the operands again and builds a second tree. C++ leaves open which x call
    // in an argument list runs first; only their positions are fixed.
    const Code::Expr* Evaluate() const {
        CodeArena& a = context_.Arena();
        auto x = [&](std::size_t i) { return operands_[i].Code(); };
        if constexpr (std::is_same_v<T, K::Advance>) return AdvanceBlockGenerator::EvaluateBlock(a, x(0));
        else if constexpr (std::is_same_v<T, K::Assemble>) return AssembleBlockGenerator::EvaluateBlock(a, x(0));
        else if constexpr (std::is_same_v<T, K::Assign>) return AssignBlockGenerator::EvaluateBlock(a, attribute_, x(0));
        else if constexpr (std::is_same_v<T, K::Compose>) return ComposeBlockGenerator::EvaluateBlock(a, x(0), x(1));
        else if constexpr (std::is_same_v<T, K::Depart>) return DepartBlockGenerator::EvaluateBlock(a, x(0), x(1));
        else if constexpr (std::is_same_v<T, K::Enter>) return EnterBlockGenerator::EvaluateBlock(a, x(0), x(1));
        else if constexpr (std::is_same_v<T, K::Gather>) return GatherBlockGenerator::EvaluateBlock(a, x(0));
        else if constexpr (std::is_same_v<T, K::Identity>) return IdentityBlockGenerator::EvaluateBlock(a);
        else if constexpr (std::is_same_v<T, K::Leave>) return LeaveBlockGenerator::EvaluateBlock(a, x(0), x(1));
        else if constexpr (std::is_same_v<T, K::MatchChain>) return MatchChainBlockGenerator::EvaluateBlock(a, x(0));
        else if constexpr (std::is_same_v<T, K::Preempt>) {
            // x(3) may be asked only when the chain was given. The overload with chain and
            // attribute leads to PreemptMapViaTransfer, the shorter one to PreemptMap.
            if (hasTransfer_) return PreemptBlockGenerator::EvaluateBlock(a, x(0), x(1), x(2), x(3), attribute_);
            return PreemptBlockGenerator::EvaluateBlock(a, x(0), x(1), x(2));
        } else if constexpr (std::is_same_v<T, K::Priority>) return PriorityBlockGenerator::EvaluateBlock(a, x(0));
        else if constexpr (std::is_same_v<T, K::Queue>) return QueueBlockGenerator::EvaluateBlock(a, x(0), x(1));
        else if constexpr (std::is_same_v<T, K::Release>) return ReleaseBlockGenerator::EvaluateBlock(a, x(0));
        else if constexpr (std::is_same_v<T, K::Return>) return ReturnBlockGenerator::EvaluateBlock(a, x(0));
        else if constexpr (std::is_same_v<T, K::Seize>) return SeizeBlockGenerator::EvaluateBlock(a, x(0));
        else if constexpr (std::is_same_v<T, K::Run>) return RunBlockGenerator::EvaluateAction(a, x(0), x(1));
        else if constexpr (std::is_same_v<T, K::Select>) return SelectBlockGenerator::EvaluateBlock(a, x(0), x(1), x(2));
        else if constexpr (std::is_same_v<T, K::Terminate>) return TerminateBlockGenerator::EvaluateBlock(a);
        else static_assert(std::is_same_v<T, void>, "a block construct without its generator");
    }

private:
    // Kept by reference, so the context has to outlive the evaluator that holds this object.
    CodeContext& context_;
    std::array<RoleOperand, T::Arity> operands_;
    std::string attribute_;
    bool hasTransfer_ = false;
};

// Every construct yields a block or a chain, the run of a generator block an action.
template <typename T>
class BlockExprEvaluator final : public BlockEvaluator {
public:
    explicit BlockExprEvaluator(BlockExprCode<T> code) : code_(std::move(code)) {}
    const Code::Expr* EvaluateBlock() const override { return code_.Evaluate(); }

private:
    BlockExprCode<T> code_;
};

// Run has its own wrapper because it answers EvaluateAction. It is no BlockEvaluator, so giving it
// as an operand of role Block, for instance to Compose, fails when that operand is taken.
class RunExprEvaluator final : public ActionEvaluator {
public:
    explicit RunExprEvaluator(BlockExprCode<K::Run> code) : code_(std::move(code)) {}
    const Code::Expr* EvaluateAction() const override { return code_.Evaluate(); }

private:
    BlockExprCode<K::Run> code_;
};

// Both GetEvaluator overloads end here, the one without index arguments passing nullopt. For Queue
// the result is a BlockExprEvaluator whose EvaluateBlock reaches QueueBlockGenerator with the
// queue reference and the count.
template <typename T>
CompEvaluatorPtr MakeEvaluator(CodeContext& context, const Exprs::BlockExprT<T>& expr,
                               const HeldIndexArguments& arguments) {
    BlockExprCode<T> code(context, expr, arguments);
    if constexpr (std::is_same_v<T, K::Run>) return std::make_shared<RunExprEvaluator>(std::move(code));
    else return std::make_shared<BlockExprEvaluator<T>>(std::move(code));
}

// The chain of a split or transfer: the evaluator of its block unit's resolved expression.
CompEvaluatorPtr ChainEvaluator(CodeContext& context, const Exprs::ChainUnitExpr& expr,
                                const HeldIndexArguments& arguments) {
    // The chain is no operand of the expression but the resolvent of its block unit, which has to
    // be set before an evaluator is requested. The check makes an unresolved unit fail here with
    // the expression's text instead of dereferencing null below.
    const CompExprPtr& chain = expr.BlockUnit().Resolvent();
    if (!chain) throw InvalidOperationException("The chain of " + expr.ToString() + " is not resolved");
    return OperandEvaluator(context, *chain, arguments);
}

// Stands apart from BlockExprCode because one of its two parts, the chain, comes from a block unit
// and not from Operand(i).
class SplitEvaluator final : public BlockEvaluator {
public:
    // Members are initialised in the order of their declaration, so the count's evaluator is taken
    // before the chain's, and a failing count is thrown ahead of an unresolved chain.
    SplitEvaluator(CodeContext& context, const Exprs::SplitBlockExpr& expr, const HeldIndexArguments& arguments)
        : context_(context),
          count_(OperandEvaluator(context, *expr.Count(), arguments), Role::Integer),
          chain_(ChainEvaluator(context, expr, arguments), Role::Block) {}
    const Code::Expr* EvaluateBlock() const override {
        return SplitBlockGenerator::EvaluateBlock(context_.Arena(), count_.Code(), chain_.Code());
    }

private:
    CodeContext& context_;
    RoleOperand count_;
    RoleOperand chain_;
};

// Works as the split does but without a count: the chain is resolved and checked for role Block
// when the evaluator is made, and its code is built anew for each request.
class TransferEvaluator final : public BlockEvaluator {
public:
    TransferEvaluator(CodeContext& context, const Exprs::TransferBlockExpr& expr, const HeldIndexArguments& arguments)
        : context_(context), chain_(ChainEvaluator(context, expr, arguments), Role::Block) {}
    const Code::Expr* EvaluateBlock() const override {
        return TransferBlockGenerator::EvaluateBlock(context_.Arena(), chain_.Code());
    }

private:
    CodeContext& context_;
    RoleOperand chain_;
};

}  // namespace

template <typename T>
CompEvaluatorPtr ExprCode<Exprs::BlockExprT<T>>::GetEvaluator(CodeContext& context, const Exprs::BlockExprT<T>& expr) {
    return MakeEvaluator(context, expr, std::nullopt);
}

// HoldArguments copies the pointers to the argument nodes, not the nodes, and the copy lasts until
// the evaluator is made, which is when the operands are asked. An empty list still counts as
// given, so the operands are then asked through their indexed overload.
template <typename T>
CompEvaluatorPtr ExprCode<Exprs::BlockExprT<T>>::GetEvaluator(CodeContext& context, const Exprs::BlockExprT<T>& expr,
                                                             IndexArguments arguments) {
    return MakeEvaluator(context, expr, HoldArguments(arguments));
}

// Every construct of the common template but the transact barrier, which is not a block of its own.
template struct ExprCode<Exprs::BlockExprT<K::Advance>>;
// The template bodies stand in this source, so other sources can link only against the instances
// listed here. A new construct needs a line here, a branch in Evaluate and, if it has operands, a
// list in Roles.
template struct ExprCode<Exprs::BlockExprT<K::Assemble>>;
template struct ExprCode<Exprs::BlockExprT<K::Assign>>;
template struct ExprCode<Exprs::BlockExprT<K::Compose>>;
template struct ExprCode<Exprs::BlockExprT<K::Depart>>;
template struct ExprCode<Exprs::BlockExprT<K::Enter>>;
template struct ExprCode<Exprs::BlockExprT<K::Gather>>;
template struct ExprCode<Exprs::BlockExprT<K::Identity>>;
template struct ExprCode<Exprs::BlockExprT<K::Leave>>;
template struct ExprCode<Exprs::BlockExprT<K::MatchChain>>;
template struct ExprCode<Exprs::BlockExprT<K::Preempt>>;
template struct ExprCode<Exprs::BlockExprT<K::Priority>>;
template struct ExprCode<Exprs::BlockExprT<K::Queue>>;
template struct ExprCode<Exprs::BlockExprT<K::Release>>;
template struct ExprCode<Exprs::BlockExprT<K::Return>>;
template struct ExprCode<Exprs::BlockExprT<K::Run>>;
template struct ExprCode<Exprs::BlockExprT<K::Seize>>;
template struct ExprCode<Exprs::BlockExprT<K::Select>>;
template struct ExprCode<Exprs::BlockExprT<K::Terminate>>;

CompEvaluatorPtr ExprCode<Exprs::SplitBlockExpr>::GetEvaluator(CodeContext& context, const Exprs::SplitBlockExpr& expr) {
    return std::make_shared<SplitEvaluator>(context, expr, std::nullopt);
}

// The same arguments reach both the count and the chain, so the two are read at the same index.
CompEvaluatorPtr ExprCode<Exprs::SplitBlockExpr>::GetEvaluator(CodeContext& context, const Exprs::SplitBlockExpr& expr,
                                                               IndexArguments arguments) {
    return std::make_shared<SplitEvaluator>(context, expr, HoldArguments(arguments));
}

CompEvaluatorPtr ExprCode<Exprs::TransferBlockExpr>::GetEvaluator(CodeContext& context,
                                                                  const Exprs::TransferBlockExpr& expr) {
    return std::make_shared<TransferEvaluator>(context, expr, std::nullopt);
}

CompEvaluatorPtr ExprCode<Exprs::TransferBlockExpr>::GetEvaluator(CodeContext& context,
                                                                  const Exprs::TransferBlockExpr& expr,
                                                                  IndexArguments arguments) {
    return std::make_shared<TransferEvaluator>(context, expr, HoldArguments(arguments));
}

}  // namespace Tarnwell::Lang::Computations::Generators
