#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "equation-language/computations/exprs/random/RandomExprs.h"
#include "equation-language/generators/random/GeneratorGenerators.h"

// The eight random functions in their per-step (value), per-run (parameter) and per-transact
// (block) forms. Every form names the runtime generator class of its distribution, creates it
// from the run's context "ctx" alone, and draws with "Next"; the value and parameter forms keep
// the draw in "var"+N through GeneratorGenerator, the block form draws in place through
// GeneratorBlockGenerator.
namespace Tarnwell::Lang::Computations::Generators {

// The draw of distribution D from the unit's generator at the unit's own index position, its
// parameters rendered by their terms' evaluators at that position.
template <typename D>
const Code::Expr* NextDraw(CodeContext& context, const CompUnit& unit,
                           const std::array<CompTermPtr, D::Arity>& parameters);

// The integer that a literal number of trials folds to: an integer literal as it is, a real literal
// rounded half to even when the result is finite and fits 32 bits; none for any other term.
std::optional<std::int32_t> FoldedTrials(const CompTerm& trials);

// The adapter of distribution D over Base (GeneratorGenerator::Adapter or
// GeneratorBlockGenerator::Adapter): made for one call and dropped.
template <typename D, class Base>
class RandomAdapter final : public Base {
public:
    RandomAdapter(CodeContext& context, const CompUnit& unit, const std::array<CompTermPtr, D::Arity>& parameters)
        : context_(context), unit_(unit), parameters_(parameters) {}

    const Code::TypeRef* TypeGenerator() const override;
    const Code::Expr* CreateGenerator() const override;
    const Code::Expr* NextGenerator() const override { return NextDraw<D>(context_, unit_, parameters_); }

private:
    CodeContext& context_;
    const CompUnit& unit_;
    const std::array<CompTermPtr, D::Arity>& parameters_;
};

// The code-generation classes of the sixteen adapters. RandomIntGenerator generates code for the
// runtime class RandomIntegerGenerator.
#define TARNWELL_LANG_RANDOM_CODE_CLASSES(Base, ...)                                                      \
    struct Base##Generator {                                                                             \
        using Adapter = RandomAdapter<Distributions::Base, GeneratorGenerator::Adapter>;                 \
    };                                                                                                   \
    struct Base##BlockGenerator {                                                                        \
        using Adapter = RandomAdapter<Distributions::Base, GeneratorBlockGenerator::Adapter>;            \
    };
TARNWELL_LANG_RANDOM_FAMILY(TARNWELL_LANG_RANDOM_CODE_CLASSES)
#undef TARNWELL_LANG_RANDOM_CODE_CLASSES

// The members of the expression classes of the value (Plain), parameter (Param) and block forms.
template <typename D, RandomForm F>
struct RandomExprCode {
    using X = Exprs::RandomExprT<D, F>;

    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const X& expr);
    static CompEvaluatorPtr GetEvaluator(CodeContext& context, const X& expr, IndexArguments arguments);
    static void AddDeclaratorTo(CodeContext& context, const X& expr, MemberList& members, CompMethod method);
    static void AddInitiatorTo(CodeContext& context, const X& expr, StatementList& statements, CompMethod method);
    static void AddIteratorTo(CodeContext& context, const X& expr, StatementList& statements, CompMethod method,
                              std::int32_t phase);
    static void AddCorrectorTo(CodeContext& context, const X& expr, StatementList& statements, CompMethod method);
    static void AddValidatorTo(CodeContext& context, const X& expr, StatementList& statements, CompMethod method);
};

#define TARNWELL_LANG_RANDOM_CODE_EXTERN(Base, ...)                                    \
    extern template struct RandomExprCode<Distributions::Base, RandomForm::Plain>;     \
    extern template struct RandomExprCode<Distributions::Base, RandomForm::Param>;     \
    extern template struct RandomExprCode<Distributions::Base, RandomForm::Block>;
TARNWELL_LANG_RANDOM_FAMILY(TARNWELL_LANG_RANDOM_CODE_EXTERN)
#undef TARNWELL_LANG_RANDOM_CODE_EXTERN

}  // namespace Tarnwell::Lang::Computations::Generators
