/*
 * Turns an array subscript or a range property into an expression for the generated code. A
 * subscript is resolved at once: the array's own evaluator receives the subscript expressions, and
 * its element evaluator is what the caller gets. A range property instead gets an evaluator that
 * builds its expression only when a value is asked for. Both overloads of each entry point meet in
 * one path, where an optional argument list records which was called and is handed down to the
 * operands.
 */
#include "equation-language/generators/arrays/ArrayTermCodes.h"

#include <vector>

#include "equation-language/computations/types/CompType.h"
#include "equation-language/generators/evaluators/ScalarKinds.h"
#include "equation-language/generators/indices/IndexCode.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations::Generators {

using Code::BinaryOp;
using Code::Expr;
using Evaluators::EvaluatorAs;

namespace {

// Presence decides, not length: an empty but present list still takes the overload with arguments.
CompEvaluatorPtr EvaluatorOf(CodeContext& c, const CompTerm& term, const HeldIndexArguments& arguments) {
    return arguments ? Computations::GetEvaluator(c, term, *arguments) : Computations::GetEvaluator(c, term);
}

// The array and its subscripts are evaluated under the same outer arguments, so loop variables
// mean the same in both. For a[i, 2] the array's evaluator receives the expressions i and 2, in
// that order.
CompEvaluatorPtr SubscriptOf(CodeContext& c, const Terms::SubscriptTerm& term, const HeldIndexArguments& arguments) {
    const CompEvaluatorPtr array = EvaluatorOf(c, *term.Array(), arguments);
    std::vector<const Expr*> subscripts;
    for (const CompTermPtr& index : term.Indexes())
        subscripts.push_back(
            EvaluatorAs<Evaluators::ScalarEvaluator>(EvaluatorOf(c, *index, arguments)).EvaluateInteger());
    return EvaluatorAs<Evaluators::SubscriptEvaluator>(array).EvaluateSubscript(subscripts);
}

class RangePropertyEvaluator final : public Evaluators::ScalarEvaluator {
public:
    RangePropertyEvaluator(CodeContext& c, const Terms::RangePropertyTerm& term, HeldIndexArguments arguments)
        : c_(c), term_(term), arguments_(std::move(arguments)) {}

    const Expr* EvaluateInteger() const override {
        // This check comes first so that the default branches below can stand for code 2 alone.
        if (term_.Code() < 0 || term_.Code() > 2) throw InvalidOperationException("");
        const CompTypePtr type = term_.Argument()->GetSignal().Type;
        // An array that has no index falls through to the range test and ends in the exception
        // unless that test accepts it.
        if (const auto* array = dynamic_cast<const Types::ArrayType*>(type.get()); array && array->Index())
            return OfArray(*array->Index());
        if (CompType::IsRange(type.get())) return OfRange();
        throw InvalidOperationException("");
    }
    const Expr* EvaluateDouble() const override {
        return Evaluators::ConvertScalar(c_.Arena(), EvaluateInteger(), Evaluators::ScalarKind::Integer,
                                         Evaluators::ScalarKind::Double);
    }
    const Expr* EvaluateBoolean() const override {
        return Evaluators::ConvertScalar(c_.Arena(), EvaluateInteger(), Evaluators::ScalarKind::Integer,
                                         Evaluators::ScalarKind::Boolean);
    }

private:
    // Works from the index alone; the array is not evaluated and the held arguments play no part.
    // Without a dimension, code 0 takes the count overload that has no dimension, while codes 1
    // and 2 use dimension 0.
    const Expr* OfArray(const CompIndex& index) const {
        const Indices::IndexCode code(c_.Arena(), index);
        const std::int32_t d = term_.Dimension().value_or(0);
        switch (term_.Code()) {
        case 0: return term_.Dimension() ? code.EvaluateSubCount(d) : code.EvaluateSubCount();
        case 1: return code.EvaluateSubStart(d);
        default: return code.EvaluateSubLast(d);
        }
    }
    // The dimension is ignored: a range has one.
    const Expr* OfRange() const {
        // This local keeps the evaluator alive while the reference below points into it.
        const CompEvaluatorPtr e = EvaluatorOf(c_, *term_.Argument(), arguments_);
        const auto& range = EvaluatorAs<Evaluators::RangeEvaluator>(e);
        switch (term_.Code()) {
        case 0: {
            const Expr* start = range.EvaluateStart();
            const Expr* last = range.EvaluateLast();
            Code::CodeArena& a = c_.Arena();
            // Both bounds are inclusive, hence the added 1: a range from 3 to 7 gives 7 - 3 + 1 =
            // 5. The arithmetic is emitted into the generated code, not done here.
            return a.Binary(a.Binary(last, BinaryOp::Subtract, start), BinaryOp::Add, a.Int(1));
        }
        case 1: return range.EvaluateStart();
        default: return range.EvaluateLast();
        }
    }

    CodeContext& c_;
    // Held by reference like the context, so both must outlive the evaluator.
    const Terms::RangePropertyTerm& term_;
    HeldIndexArguments arguments_;
};

}  // namespace

CompEvaluatorPtr SubscriptTermCode::GetEvaluator(CodeContext& c, const Terms::SubscriptTerm& term) {
    return SubscriptOf(c, term, std::nullopt);
}

CompEvaluatorPtr SubscriptTermCode::GetEvaluator(CodeContext& c, const Terms::SubscriptTerm& term,
                                                 IndexArguments arguments) {
    return SubscriptOf(c, term, std::vector<const Expr*>(arguments.begin(), arguments.end()));
}

CompEvaluatorPtr RangePropertyTermCode::GetEvaluator(CodeContext& c, const Terms::RangePropertyTerm& term) {
    return std::make_shared<RangePropertyEvaluator>(c, term, std::nullopt);
}

CompEvaluatorPtr RangePropertyTermCode::GetEvaluator(CodeContext& c, const Terms::RangePropertyTerm& term,
                                                     IndexArguments arguments) {
    // The arguments are copied because the evaluator reads them after this call has returned.
    return std::make_shared<RangePropertyEvaluator>(c, term, std::vector<const Expr*>(arguments.begin(), arguments.end()));
}

}  // namespace Tarnwell::Lang::Computations::Generators
