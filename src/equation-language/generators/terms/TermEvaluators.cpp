/*
 * Builds the code of scalar and table function terms. Make wraps a term in an evaluator, which
 * does nothing until it is asked for a double, integer or boolean; it then asks its operands'
 * evaluators in turn, so a request walks down the term tree and nodes come back up. Operator
 * evaluators choose the kind in which they read their operands and convert the result if another
 * kind was asked. Index arguments travel down unchanged with each operand. Operator evaluators
 * keep references to the context and the term, so both must outlive them.
 */
#include "equation-language/generators/terms/TermEvaluators.h"

#include "equation-language/generators/codes/GenericCodes.h"

#include <vector>

#include "equation-language/computations/exceptions/CompException.h"
#include "equation-language/computations/terms/arrays/VectorTerm.h"
#include "equation-language/computations/terms/base/ErrorMessageTerm.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/numeric/BooleanTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/InlineConditionTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/LogicalDiTerm.h"
#include "equation-language/computations/terms/numeric/LogicalMonoTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/numeric/NumericMonoTerm.h"
#include "equation-language/computations/terms/numeric/RelationTerm.h"
#include "equation-language/computations/terms/tables/LambdaTerm.h"
#include "equation-language/computations/terms/tables/TableFuncTerm.h"
#include "equation-language/computations/terms/variables/InstanceTerm.h"
#include "equation-language/computations/terms/variables/SubstituteTerm.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/GenerationChecks.h"
#include "equation-language/generators/evaluators/ScalarConvert.h"
#include "equation-language/generators/terms/OperatorCode.h"

namespace Tarnwell::Lang::Computations::Generators::TermEvaluators {

namespace {

using Evaluators::EvaluatorAs;
using Evaluators::FunctionEvaluator;
using Evaluators::ScalarEvaluator;
using Evaluators::TableEvaluator;
namespace Convert = Evaluators::ScalarConvert;
namespace OperatorCode = Evaluators::OperatorCode;

// The kinds a scalar request asks for.
enum class Kind { Double, Integer, Boolean };

// A scalar evaluator that builds its value in one native kind and converts it for the others.
class ScalarTermEvaluator : public ScalarEvaluator {
public:
    // The index arguments are copied into the generation's arena, which outlives every evaluator.
    ScalarTermEvaluator(CodeContext& ctx, IndexArguments index)
        : ctx_(ctx), index_(ctx.Arena().List<Code::Expr>(index)) {}

    // The three public requests meet in one Evaluate, so a derived class handles the kinds in a
    // single place.
    const Code::Expr* EvaluateDouble() const override { return Evaluate(Kind::Double); }
    const Code::Expr* EvaluateInteger() const override { return Evaluate(Kind::Integer); }
    const Code::Expr* EvaluateBoolean() const override { return Evaluate(Kind::Boolean); }

protected:
    // The node returned must already be of the kind asked: either build it in that kind or pass it
    // through Converted.
    virtual const Code::Expr* Evaluate(Kind kind) const = 0;

    Code::CodeArena& Arena() const { return ctx_.Arena(); }
    // An operand's evaluator, made with this evaluator's index arguments when it holds any.
    CompEvaluatorPtr Sub(const CompTermPtr& term) const { return EvaluatorOf(ctx_, *term, index_); }
    // Reads one operand in the given kind. The evaluator lives only for this call, while the node
    // it returns is used after it.
    const Code::Expr* Operand(const CompTermPtr& term, Kind kind) const {
        CompEvaluatorPtr e = Sub(term);
        const ScalarEvaluator& s = EvaluatorAs<ScalarEvaluator>(e);
        switch (kind) {
        case Kind::Double: return s.EvaluateDouble();
        case Kind::Integer: return s.EvaluateInteger();
        case Kind::Boolean: return s.EvaluateBoolean();
        }
        // Reached only by a Kind value outside the enumeration, since each case above returns.
        ThrowInvalidOperation();
    }
    // value, built in the kind native, read in the kind asked.
    const Code::Expr* Converted(const Code::Expr* value, Kind native, Kind asked) const {
        // Matching kinds add no conversion to the generated code.
        if (native == asked) return value;
        switch (asked) {
        case Kind::Double: return Convert::ToDouble(Arena(), value);
        case Kind::Integer: return Convert::ToInteger(Arena(), value);
        case Kind::Boolean: return Convert::ToBoolean(Arena(), value);
        }
        ThrowInvalidOperation();
    }

    CodeContext& ctx_;
    // A view of the list copied into the arena; empty when the term is read without an index.
    IndexArguments index_;
};

// A constant is the same for each element, so it passes an empty index list. Its native kind is
// boolean; a request for a number goes through Converted.
class BooleanEvaluator final : public ScalarTermEvaluator {
public:
    BooleanEvaluator(CodeContext& ctx, bool value) : ScalarTermEvaluator(ctx, {}), value_(value) {}
    const Code::Expr* Evaluate(Kind kind) const override {
        return Converted(Arena().Bool(value_), Kind::Boolean, kind);
    }

private:
    bool value_;
};

// An integer constant: asked as an integer it is the bare literal, otherwise that literal with a
// conversion around it.
class IntegerEvaluator final : public ScalarTermEvaluator {
public:
    IntegerEvaluator(CodeContext& ctx, std::int32_t value) : ScalarTermEvaluator(ctx, {}), value_(value) {}
    const Code::Expr* Evaluate(Kind kind) const override { return Converted(Arena().Int(value_), Kind::Integer, kind); }

private:
    std::int32_t value_;
};

// A double constant. The form of the literal, such as a cast for 2.0 or a field for infinity, is
// settled by DoubleLiteral before any conversion.
class DoubleEvaluator final : public ScalarTermEvaluator {
public:
    DoubleEvaluator(CodeContext& ctx, double value) : ScalarTermEvaluator(ctx, {}), value_(value) {}
    const Code::Expr* Evaluate(Kind kind) const override {
        return Converted(OperatorCode::DoubleLiteral(Arena(), value_), Kind::Double, kind);
    }

private:
    double value_;
};

// Two-operand arithmetic, worked out in double unless an integer is asked for and the operator
// keeps integers. A sum asked as an integer reads both operands as integers, so conversions fall
// on the operands; a quotient asked as an integer divides doubles and converts the result.
class NumericDiEvaluator final : public ScalarTermEvaluator {
public:
    NumericDiEvaluator(CodeContext& ctx, const Terms::NumericDiTerm& term, IndexArguments index)
        : ScalarTermEvaluator(ctx, index), term_(term) {}

    const Code::Expr* Evaluate(Kind kind) const override {
        if (kind == Kind::Integer && OperatorCode::IsIntegerNumericDi(term_.Code())) {
            // The left operand is built in its own statement because C++ does not fix the order in
            // which call arguments are evaluated; this way its code is always built before the
            // right one's.
            const Code::Expr* left = Operand(term_.Left(), Kind::Integer);
            return OperatorCode::NumericDi(Arena(), term_.Code(), left, Operand(term_.Right(), Kind::Integer));
        }
        // Also taken by an integer request when the operator is a division, a power, a logarithm
        // or an arctangent.
        return Converted(EvaluateAsDouble(), Kind::Double, kind);
    }

private:
    const Code::Expr* EvaluateAsDouble() const {
        // The power has to branch off here, since NumericDi throws for code 4.
        if (term_.Code() == 4) return EvaluatePower();
        const Code::Expr* left = Operand(term_.Left(), Kind::Double);
        return OperatorCode::NumericDi(Arena(), term_.Code(), left, Operand(term_.Right(), Kind::Double));
    }
    // A small literal integer exponent folds into a multiplication helper.
    const Code::Expr* EvaluatePower() const {
        // The bounds match the range 1 to 5 that PowerByLiteral accepts. So x ^ 3 becomes Pow3(x),
        // while x ^ 0, x ^ 6 and an exponent that is a variable or a double literal go on to the
        // general power.
        if (const auto* e = dynamic_cast<const Terms::IntegerTerm*>(term_.Right().get());
            e && e->Value() > 0 && e->Value() < 6)
            return OperatorCode::PowerByLiteral(Arena(), Operand(term_.Left(), Kind::Double), e->Value());
        const Code::Expr* base = Operand(term_.Left(), Kind::Double);
        return OperatorCode::Power(Arena(), base, Operand(term_.Right(), Kind::Double));
    }

    const Terms::NumericDiTerm& term_;
};

// One-operand arithmetic. Negation and absolute value stay integer when an integer is asked for; a
// function such as the square root reads its operand as a double and has its result converted.
class NumericMonoEvaluator final : public ScalarTermEvaluator {
public:
    NumericMonoEvaluator(CodeContext& ctx, const Terms::NumericMonoTerm& term, IndexArguments index)
        : ScalarTermEvaluator(ctx, index), term_(term) {}

    const Code::Expr* Evaluate(Kind kind) const override {
        // The test must come first, because NumericMonoInteger throws for codes above 1.
        if (kind == Kind::Integer && OperatorCode::IsIntegerNumericMono(term_.Code()))
            return OperatorCode::NumericMonoInteger(Arena(), term_.Code(), Operand(term_.Operand(), Kind::Integer));
        const Code::Expr* value =
            OperatorCode::NumericMonoDouble(Arena(), term_.Code(), Operand(term_.Operand(), Kind::Double));
        return Converted(value, Kind::Double, kind);
    }

private:
    const Terms::NumericMonoTerm& term_;
};

// The operand is read as a boolean whatever kind is asked; only the finished result is converted.
class LogicalMonoEvaluator final : public ScalarTermEvaluator {
public:
    LogicalMonoEvaluator(CodeContext& ctx, const Terms::LogicalMonoTerm& term, IndexArguments index)
        : ScalarTermEvaluator(ctx, index), term_(term) {}

    const Code::Expr* Evaluate(Kind kind) const override {
        const Code::Expr* value =
            OperatorCode::LogicalMono(Arena(), term_.Code(), Operand(term_.Operand(), Kind::Boolean));
        return Converted(value, Kind::Boolean, kind);
    }

private:
    const Terms::LogicalMonoTerm& term_;
};

// Joins two conditions. As with the negation, the kind asked affects only the result and never the
// operands.
class LogicalDiEvaluator final : public ScalarTermEvaluator {
public:
    LogicalDiEvaluator(CodeContext& ctx, const Terms::LogicalDiTerm& term, IndexArguments index)
        : ScalarTermEvaluator(ctx, index), term_(term) {}

    const Code::Expr* Evaluate(Kind kind) const override {
        // Built before the call so that the left side's code is made first.
        const Code::Expr* left = Operand(term_.Left(), Kind::Boolean);
        const Code::Expr* value =
            OperatorCode::LogicalDi(Arena(), term_.Code(), left, Operand(term_.Right(), Kind::Boolean));
        return Converted(value, Kind::Boolean, kind);
    }

private:
    const Terms::LogicalDiTerm& term_;
};

// A comparison involves two separate kinds: the operands are read in the kind their recorded types
// share, and the boolean result is then converted to the kind asked. A comparison asked as a
// double therefore can still compare integers.
class RelationEvaluator final : public ScalarTermEvaluator {
public:
    RelationEvaluator(CodeContext& ctx, const Terms::RelationTerm& term, IndexArguments index)
        : ScalarTermEvaluator(ctx, index), term_(term) {}

    const Code::Expr* Evaluate(Kind kind) const override {
        const Kind operands = OperandKind();
        const Code::Expr* left = Operand(term_.Left(), operands);
        const Code::Expr* value = OperatorCode::Relation(Arena(), term_.Code(), left, Operand(term_.Right(), operands));
        return Converted(value, Kind::Boolean, kind);
    }

private:
    // The narrowest kind both recorded operand types share.
    Kind OperandKind() const {
        // The tests run from the narrowest kind to the widest. Two integers are compared as
        // integers, while an integer and a double pass only the last test and are compared as
        // doubles. A pair with a type that is not scalar passes none and throws.
        const CompType* a = term_.LeftSignal().Type.get();
        const CompType* b = term_.RightSignal().Type.get();
        if (CompType::IsBoolean(a) && CompType::IsBoolean(b)) return Kind::Boolean;
        if (CompType::IsInteger(a) && CompType::IsInteger(b)) return Kind::Integer;
        if (CompType::IsScalar(a) && CompType::IsScalar(b)) return Kind::Double;
        ThrowInvalidOperation();
    }

    const Terms::RelationTerm& term_;
};

// A choice between two values. It has no native kind: the kind asked is handed to both branches,
// so they agree in type and the result needs no conversion.
class InlineConditionEvaluator final : public ScalarTermEvaluator {
public:
    InlineConditionEvaluator(CodeContext& ctx, const Terms::InlineConditionTerm& term, IndexArguments index)
        : ScalarTermEvaluator(ctx, index), term_(term) {}

    const Code::Expr* Evaluate(Kind kind) const override {
        // All three parts are built here whatever the condition is; the choice itself is made when
        // the generated code runs.
        const Code::Expr* condition = Operand(term_.Condition(), Kind::Boolean);
        const Code::Expr* thenValue = Operand(term_.Then(), kind);
        const Code::Expr* elseValue = Operand(term_.Else(), kind);
        return OperatorCode::InlineCondition(Arena(), condition, thenValue, elseValue);
    }

private:
    const Terms::InlineConditionTerm& term_;
};

// The call of a function term on argument terms. It prepares an evaluator for each argument, lets
// the function's evaluator build the code, and takes the result as a double.
class LambdaEvaluator final : public ScalarTermEvaluator {
public:
    LambdaEvaluator(CodeContext& ctx, const Terms::LambdaTerm& term, IndexArguments index)
        : ScalarTermEvaluator(ctx, index), term_(term) {}

    const Code::Expr* Evaluate(Kind kind) const override {
        // The function decides how to read each argument: none is read yet.
        std::vector<CompEvaluatorPtr> held;
        // These are plain pointers to the evaluators owned by held, which must therefore stay
        // alive until EvaluateFunction has returned.
        std::vector<const ScalarEvaluator*> arguments;
        held.reserve(term_.Arguments().size());
        arguments.reserve(term_.Arguments().size());
        for (const CompTermPtr& a : term_.Arguments()) {
            held.push_back(Sub(a));
            arguments.push_back(&EvaluatorAs<ScalarEvaluator>(held.back()));
        }
        CompEvaluatorPtr function = Sub(term_.Function());
        // An argument whose evaluator is not a scalar one has already been met in the loop, before
        // the function's own evaluator is made.
        return Converted(EvaluatorAs<FunctionEvaluator>(function).EvaluateFunction(arguments), Kind::Double, kind);
    }

private:
    const Terms::LambdaTerm& term_;
};

// A table used as a function. It gives no value by itself: LambdaEvaluator calls it with the
// arguments, and it combines the table's x and y code with the one argument into a call of
// Transform.
class TableFuncEvaluator final : public FunctionEvaluator {
public:
    TableFuncEvaluator(CodeContext& ctx, const Terms::TableFuncTerm& term, IndexArguments index)
        : ctx_(ctx), term_(term), index_(ctx.Arena().List<Code::Expr>(index)) {}

    const Code::Expr* EvaluateFunction(std::span<const ScalarEvaluator* const> arguments) const override {
        // The count is checked before arguments[0] is read below; an empty list or two arguments
        // end here, with the term attached to the error.
        if (arguments.size() != 1) throw Exceptions::InvalidTermException(term_.Self(), "Expected only one argument");
        // Code 0 is the one table function with a form here; others are refused before any code is
        // built.
        if (term_.Code() != 0) ThrowInvalidOperation();
        CompEvaluatorPtr table = EvaluatorOf(ctx_, *term_.Table(), index_);
        const TableEvaluator& t = EvaluatorAs<TableEvaluator>(table);
        // Both come from the same table evaluator, and naming them first keeps the order x, y,
        // argument when the code is built.
        const Code::Expr* x = t.EvaluateTableX();
        const Code::Expr* y = t.EvaluateTableY();
        // The argument is read only now, and as a double, whatever its native kind is.
        return OperatorCode::BuiltInCall(ctx_.Arena(), "Transform", {x, y, arguments[0]->EvaluateDouble()});
    }

private:
    CodeContext& ctx_;
    const Terms::TableFuncTerm& term_;
    // Copied into the arena like the scalar evaluators' list, and used to select the table when
    // the function is evaluated.
    IndexArguments index_;
};

}  // namespace

// An empty list means that no index is held, so the overload without indexes is called instead of
// one with an empty selection.
CompEvaluatorPtr EvaluatorOf(CodeContext& context, const CompTerm& term, IndexArguments held) {
    return held.empty() ? GetEvaluator(context, term) : GetEvaluator(context, term, held);
}

// The same choice for an expression in place of a term.
CompEvaluatorPtr EvaluatorOf(CodeContext& context, const CompExpr& expr, IndexArguments held) {
    return held.empty() ? GetEvaluator(context, expr) : GetEvaluator(context, expr, held);
}

// A unit is read through its value source, with the index arguments passed on under the same rule
// for an empty list.
CompEvaluatorPtr OfUnit(CodeContext& context, const CompUnit& unit, IndexArguments arguments) {
    return EvaluatorOf(context, ValueSource(unit), arguments);
}

// Gives callers outside this namespace the same exception that the evaluators raise for a request
// they cannot meet.
void Refuse() { ThrowInvalidOperation(); }

// The constants' versions take no index arguments and copy the value, so these evaluators do not
// depend on the term afterwards.
CompEvaluatorPtr Make(CodeContext& c, const Terms::BooleanTerm& t) {
    return std::make_shared<BooleanEvaluator>(c, t.Value());
}
CompEvaluatorPtr Make(CodeContext& c, const Terms::IntegerTerm& t) {
    return std::make_shared<IntegerEvaluator>(c, t.Value());
}
CompEvaluatorPtr Make(CodeContext& c, const Terms::DoubleTerm& t) {
    return std::make_shared<DoubleEvaluator>(c, t.Value());
}
// From here on the evaluator keeps a reference to the term, which must outlive it. The index list
// may be temporary, since the constructor copies it into the arena.
CompEvaluatorPtr Make(CodeContext& c, const Terms::NumericDiTerm& t, IndexArguments a) {
    return std::make_shared<NumericDiEvaluator>(c, t, a);
}
CompEvaluatorPtr Make(CodeContext& c, const Terms::NumericMonoTerm& t, IndexArguments a) {
    return std::make_shared<NumericMonoEvaluator>(c, t, a);
}
CompEvaluatorPtr Make(CodeContext& c, const Terms::LogicalMonoTerm& t, IndexArguments a) {
    return std::make_shared<LogicalMonoEvaluator>(c, t, a);
}
CompEvaluatorPtr Make(CodeContext& c, const Terms::LogicalDiTerm& t, IndexArguments a) {
    return std::make_shared<LogicalDiEvaluator>(c, t, a);
}
CompEvaluatorPtr Make(CodeContext& c, const Terms::RelationTerm& t, IndexArguments a) {
    return std::make_shared<RelationEvaluator>(c, t, a);
}
// The indexes given here reach the condition as well as both branches.
CompEvaluatorPtr Make(CodeContext& c, const Terms::InlineConditionTerm& t, IndexArguments a) {
    return std::make_shared<InlineConditionEvaluator>(c, t, a);
}
CompEvaluatorPtr Make(CodeContext& c, const Terms::LambdaTerm& t, IndexArguments a) {
    return std::make_shared<LambdaEvaluator>(c, t, a);
}
// The result is a function evaluator and not a scalar one, so it is of use as the function of a
// lambda term, not as an operand.
CompEvaluatorPtr Make(CodeContext& c, const Terms::TableFuncTerm& t, IndexArguments a) {
    return std::make_shared<TableFuncEvaluator>(c, t, a);
}

}  // namespace Tarnwell::Lang::Computations::Generators::TermEvaluators
