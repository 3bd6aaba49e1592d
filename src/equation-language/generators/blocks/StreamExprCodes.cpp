// The evaluators of the arrival streams: each takes its operands' evaluators when it is made and
// builds the stream's library call on every request.
#include <array>
#include <type_traits>

#include "equation-language/generators/blocks/OperandEvaluators.h"
#include "equation-language/generators/blocks/StreamGenerators.h"
#include "equation-language/generators/codes/StreamCodes.h"

namespace Tarnwell::Lang::Computations::Generators {

namespace {

using namespace Evaluators;
namespace D = Distributions;

// The parameter types of each distribution's stream.
template <typename T>
constexpr std::array<Role, T::Arity> Roles() {
    using R = Role;
    // The order is that of expr.Args(): for Erlang the scale is read as a double and the shape as
    // an integer, for Binomial the probability and then the trials.
    if constexpr (std::is_same_v<T, D::RandomInt>) return {R::Integer, R::Integer};
    else if constexpr (std::is_same_v<T, D::Erlang> || std::is_same_v<T, D::Binomial>) return {R::Double, R::Integer};
    else {
        // The other distributions take doubles throughout, whatever their arity: Triangular gets
        // three, Exponential one. The result initialises a constexpr variable below, so fill has
        // to be usable at compile time, as it is from C++20 on.
        std::array<Role, T::Arity> roles{};
        roles.fill(R::Double);
        return roles;
    }
}

// One class serves the whole family: the role list decides how each parameter is read, and
// EvaluateStream picks the library call.
template <typename T>
class RandomStreamEvaluator final : public StreamEvaluator {
public:
    RandomStreamEvaluator(CodeContext& context, const Exprs::RandomExprT<T, RandomForm::Stream>& expr,
                          const HeldIndexArguments& arguments)
        : context_(context) {
        constexpr auto roles = Roles<T>();
        // Unlike the transfer chain of a preemption, no argument may be absent here: each of the
        // first T::Arity entries is dereferenced without a test.
        for (std::size_t i = 0; i < T::Arity; ++i)
            parameters_[i] = RoleOperand(OperandEvaluator(context, *expr.Args()[i], arguments), roles[i]);
    }

    // For RandomInt with the arguments 1 and 5, x(0) and x(1) give the integer code of 1 and of 5,
    // and the result is a call of RandomUniformIntMap over them in that order. The branches are
    // resolved at compile time, and a distribution without one stops the build at the
    // static_assert.
    const Code::Expr* EvaluateStream() const override {
        CodeArena& a = context_.Arena();
        auto x = [&](std::size_t i) { return parameters_[i].Code(); };
        if constexpr (std::is_same_v<T, D::Random>) return RandomStreamGenerator::EvaluateStream(a, x(0), x(1));
        else if constexpr (std::is_same_v<T, D::RandomInt>) return RandomIntStreamGenerator::EvaluateStream(a, x(0), x(1));
        else if constexpr (std::is_same_v<T, D::Triangular>)
            return TriangularStreamGenerator::EvaluateStream(a, x(0), x(1), x(2));
        else if constexpr (std::is_same_v<T, D::Normal>) return NormalStreamGenerator::EvaluateStream(a, x(0), x(1));
        else if constexpr (std::is_same_v<T, D::Exponential>) return ExponentialStreamGenerator::EvaluateStream(a, x(0));
        else if constexpr (std::is_same_v<T, D::Erlang>) return ErlangStreamGenerator::EvaluateStream(a, x(0), x(1));
        else if constexpr (std::is_same_v<T, D::Poisson>) return PoissonStreamGenerator::EvaluateStream(a, x(0));
        else if constexpr (std::is_same_v<T, D::Binomial>) return BinomialStreamGenerator::EvaluateStream(a, x(0), x(1));
        else static_assert(std::is_same_v<T, void>, "a distribution without its stream");
    }

private:
    CodeContext& context_;
    std::array<RoleOperand, T::Arity> parameters_;
};

class TakeStreamEvaluator final : public StreamEvaluator {
public:
    // The source's evaluator is taken first, as it is declared first, and both are checked against
    // their roles: a source that is no stream fails here.
    TakeStreamEvaluator(CodeContext& context, const Exprs::TakeStreamExpr& expr, const HeldIndexArguments& arguments)
        : context_(context),
          source_(OperandEvaluator(context, *expr.Source(), arguments), Role::Stream),
          count_(OperandEvaluator(context, *expr.Count(), arguments), Role::Integer) {}
    const Code::Expr* EvaluateStream() const override {
        // The stream is asked before the count, which the call then puts first.
        const Code::Expr* stream = source_.Code();
        // Only the separate statement above fixes that order; with both Code() calls in one
        // argument list C++ would leave it open.
        return TakeStreamGenerator::EvaluateStream(context_.Arena(), stream, count_.Code());
    }

private:
    CodeContext& context_;
    RoleOperand source_;
    RoleOperand count_;
};

class EmptyStreamEvaluator final : public StreamEvaluator {
public:
    explicit EmptyStreamEvaluator(CodeContext& context) : context_(context) {}
    const Code::Expr* EvaluateStream() const override { return EmptyStreamGenerator::EvaluateStream(context_.Arena()); }

private:
    CodeContext& context_;
};

}  // namespace

CompEvaluatorPtr ExprCode<Exprs::EmptyStreamExpr>::GetEvaluator(CodeContext& context, const Exprs::EmptyStreamExpr&) {
    return std::make_shared<EmptyStreamEvaluator>(context);
}

// The index arguments are dropped: an empty stream has no operand that could depend on them.
CompEvaluatorPtr ExprCode<Exprs::EmptyStreamExpr>::GetEvaluator(CodeContext& context, const Exprs::EmptyStreamExpr&,
                                                                IndexArguments) {
    return std::make_shared<EmptyStreamEvaluator>(context);
}

CompEvaluatorPtr ExprCode<Exprs::TakeStreamExpr>::GetEvaluator(CodeContext& context, const Exprs::TakeStreamExpr& expr) {
    return std::make_shared<TakeStreamEvaluator>(context, expr, std::nullopt);
}

CompEvaluatorPtr ExprCode<Exprs::TakeStreamExpr>::GetEvaluator(CodeContext& context, const Exprs::TakeStreamExpr& expr,
                                                               IndexArguments arguments) {
    return std::make_shared<TakeStreamEvaluator>(context, expr, HoldArguments(arguments));
}

template <typename T>
CompEvaluatorPtr ExprCode<Exprs::RandomExprT<T, RandomForm::Stream>>::GetEvaluator(
    CodeContext& context, const Exprs::RandomExprT<T, RandomForm::Stream>& expr) {
    return std::make_shared<RandomStreamEvaluator<T>>(context, expr, std::nullopt);
}

// Each parameter is asked at the index, so the elements of an indexed stream can have different
// parameters.
template <typename T>
CompEvaluatorPtr ExprCode<Exprs::RandomExprT<T, RandomForm::Stream>>::GetEvaluator(
    CodeContext& context, const Exprs::RandomExprT<T, RandomForm::Stream>& expr, IndexArguments arguments) {
    return std::make_shared<RandomStreamEvaluator<T>>(context, expr, HoldArguments(arguments));
}

// Only the first macro argument is used; the variadic part swallows the rest of a family entry.
// With Base as Erlang the line becomes the explicit instantiation for Distributions::Erlang in
// stream form.
#define TARNWELL_LANG_STREAM_EXPR_CODE(Base, ...) \
    template struct ExprCode<Exprs::RandomExprT<Distributions::Base, RandomForm::Stream>>;
// Each distribution instantiated here needs its branch in EvaluateStream and, if a parameter is
// not a double, its list in Roles.
TARNWELL_LANG_RANDOM_FAMILY(TARNWELL_LANG_STREAM_EXPR_CODE)
#undef TARNWELL_LANG_STREAM_EXPR_CODE

}  // namespace Tarnwell::Lang::Computations::Generators
