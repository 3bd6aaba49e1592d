// Literals, operators, relations and the inline condition: typing, text and translation.
#include <array>
#include <cmath>

#include "BooleanTerm.h"
#include "DoubleTerm.h"
#include "InlineConditionTerm.h"
#include "IntegerTerm.h"
#include "LogicalDiTerm.h"
#include "LogicalMonoTerm.h"
#include "NumericDiTerm.h"
#include "NumericMonoTerm.h"
#include "RelationTerm.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOperators.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations::Terms {

namespace TOM = Translations::TranslationOptionModule;
namespace TOO = Translations::TranslationOptionOperators;
using ::Simulation::Quendel::SimulationBuilder;
namespace SM = ::Simulation::Quendel::SimulationModule;
using Translations::TranslationOption;
using Option1 = TranslationOption (*)(const TranslationOption&);
using Option2 = TranslationOption (*)(const TranslationOption&, const TranslationOption&);

namespace {

// The dimension is left undefined, so the signals built here settle the type alone.
CompSignal Typed(const CompTypePtr& t) { return CompSignal{t, CompDimension::Undefined()}; }
CompSignal ErrorSignal() { return Typed(Types::InstructionType::Error()); }

// t reduced with s; none when either is missing or the result leaves the scalar kinds.
CompTypePtr ReduceScalar(const CompTypePtr& t, const CompTypePtr& s) {
    // A null on either side gives null, which lets calls be nested: once an inner step fails, the
    // outer ones fail too and the caller tests just the final result.
    if (!t || !s) return nullptr;
    CompTypePtr r = t->Reduce(*s);
    return CompType::IsScalar(r.get()) ? r : nullptr;
}

// Keeps whether t is discrete and drops its numeric kind. Callers pass a type they have already
// accepted as scalar.
const CompTypePtr& BooleanOf(const CompTypePtr& t) {
    return CompType::IsDiscrete(t.get()) ? CompType::DiscreteBoolean() : CompType::Boolean();
}

struct MonoOperator {
    const char* Name;  // the function's name; null for the negation
    Option1 Translate;
    bool IntegerBase;
};
// The index is the operator code, so the order of the rows must stay that of the codes listed in
// NumericMonoTerm.h. "int" has no integer base although it yields an integer: GetSignal gives code
// 3 its result type separately.
const std::array<MonoOperator, 16> MonoOperators{{
    {nullptr, &TOM::Neg, true},
    {"abs", &TOM::Abs, true},
    {"sqrt", &TOM::Sqrt, false},
    {"int", &TOM::Truncate, false},
    {"round", &TOM::Round, false},
    {"exp", &TOM::Exp, false},
    {"log", &TOM::Log, false},
    {"sin", &TOM::Sin, false},
    {"cos", &TOM::Cos, false},
    {"tan", &TOM::Tan, false},
    {"arcsin", &TOM::Asin, false},
    {"arccos", &TOM::Acos, false},
    {"arctan", &TOM::Atan, false},
    {"sinh", &TOM::Sinh, false},
    {"cosh", &TOM::Cosh, false},
    {"tanh", &TOM::Tanh, false},
}};

const MonoOperator& MonoOf(std::int32_t code) {
    // The check comes before the cast, since a negative code would turn into a huge index.
    if (code < 0 || code >= static_cast<std::int32_t>(MonoOperators.size())) ThrowInvalidState();
    return MonoOperators[static_cast<std::size_t>(code)];
}

// Divides two logarithms: for a = 8 and b = 2 that is about 2.079 / 0.693 = 3. The first operand
// is the argument and the second the base.
TranslationOption LogOfBase(const TranslationOption& a, const TranslationOption& b) {
    return TOM::Div(TOM::Log(a), TOM::Log(b));
}

struct DiOperator {
    const char* Infix;  // " + " and the like; null for a function
    const char* Name;   // the function's name
    Option2 Translate;
    bool IntegerBase;
};
// The index is the operator code. Each row sets either Infix or Name and leaves the other null;
// ToString relies on that to choose the layout.
const std::array<DiOperator, 8> DiOperators{{
    {" + ", nullptr, &TOM::Add, true},
    {" - ", nullptr, &TOM::Sub, true},
    {" * ", nullptr, &TOM::Mult, true},
    {" / ", nullptr, &TOM::Div, false},
    {" ^ ", nullptr, &TOM::Pow, false},
    {nullptr, "mod", &TOM::Modulo, true},
    {nullptr, "log", &LogOfBase, false},
    {nullptr, "arctan", &TOM::Atan2, false},
}};

const DiOperator& DiOf(std::int32_t code) {
    if (code < 0 || code >= static_cast<std::int32_t>(DiOperators.size())) ThrowInvalidState();
    return DiOperators[static_cast<std::size_t>(code)];
}

struct Relation {
    const char* Infix;
    Option2 Translate;
};
// The index is the relation code, from 0 for == to 5 for >=, so moving a row changes what existing
// codes mean.
const std::array<Relation, 6> Relations{{
    {" == ", &TOO::Equal},
    {" != ", &TOO::NotEqual},
    {" < ", &TOO::Less},
    {" <= ", &TOO::LessOrEqual},
    {" > ", &TOO::Greater},
    {" >= ", &TOO::GreaterOrEqual},
}};

const Relation& RelationOf(std::int32_t code) {
    if (code < 0 || code >= static_cast<std::int32_t>(Relations.size())) ThrowInvalidState();
    return Relations[static_cast<std::size_t>(code)];
}

// Applies f to the option that x yields, staying within the simulation. The lambda captures just a
// function pointer, so it holds no reference to a local.
CompTranslation Apply1(Option1 f, CompTranslation x) {
    return SM::Map([f](const TranslationOption& a) { return f(a); }, std::move(x));
}

// Both operands feed f as values, which suits operators that need the two of them. LogicalDiTerm
// binds instead, to keep its right operand from being evaluated up front.
CompTranslation Apply2(Option2 f, CompTranslation x, CompTranslation y) {
    return SM::Lift2([f](const TranslationOption& a, const TranslationOption& b) { return f(a, b); }, std::move(x),
                     std::move(y));
}

// The type of two scalar operands reduced into the discrete double type, as a boolean.
CompSignal ComparisonSignal(const CompTypePtr& left, const CompTypePtr& right) {
    // Starting from the discrete double type accepts mixed operands, such as an integer against a
    // double. The numeric kind is then dropped, and only whether the result is discrete passes to
    // the boolean.
    CompTypePtr t = ReduceScalar(ReduceScalar(CompType::DiscreteScalar(), left), right);
    return t ? Typed(BooleanOf(t)) : ErrorSignal();
}

}  // namespace

// ---- literals

CompSignal BooleanTerm::GetSignal() const { return Typed(CompType::DiscreteBoolean()); }
CompTranslation BooleanTerm::GetTranslation(const CompTranslationMap&) const {
    return SimulationBuilder::Return(TOM::FromBoolean(value_));
}

CompSignal DoubleTerm::GetSignal() const { return Typed(CompType::DiscreteScalar()); }
CompTranslation DoubleTerm::GetTranslation(const CompTranslationMap&) const {
    return SimulationBuilder::Return(TOM::FromDouble(value_));
}

std::string DoubleTerm::ToString() const {
    // NaN and the infinities are handled before the number formatter is reached. Negative infinity
    // is written like a negation of "infinity". Below, -2.5 gets parentheses, but negative zero
    // does not, as it is not less than zero.
    if (std::isnan(value_)) return "nan";
    if (std::isinf(value_)) return value_ > 0 ? "infinity" : "(- infinity)";
    std::string text = NumberText::ToShortest(value_);
    return value_ < 0 ? Cat({"(", text, ")"}) : text;
}

CompSignal IntegerTerm::GetSignal() const { return Typed(CompType::DiscreteInteger()); }
CompTranslation IntegerTerm::GetTranslation(const CompTranslationMap&) const {
    return SimulationBuilder::Return(TOM::FromInt(value_));
}

std::string IntegerTerm::ToString() const {
    std::string text = NumberText::ToString(value_);
    // The parentheses keep a sign apart from an operator before it: 3 minus -2 reads "(3 - (-2))".
    return value_ < 0 ? Cat({"(", text, ")"}) : text;
}

// ---- unary numeric operators

CompSignal NumericMonoTerm::GetSignal() const {
    // A bad code is reported as an error type here, so it must be caught before MonoOf, which
    // throws. Translation and text let it throw.
    if (code_ < 0 || code_ >= static_cast<std::int32_t>(MonoOperators.size())) return ErrorSignal();
    // The starting type decides the result: abs starts from integer and keeps an integer operand
    // integer, while sqrt starts from double and turns it into a double.
    const CompTypePtr& base = MonoOf(code_).IntegerBase ? CompType::DiscreteInteger() : CompType::DiscreteScalar();
    CompTypePtr t = ReduceScalar(base, TypeOf(operand_));
    if (!t) return ErrorSignal();
    // Code 3 is "int": the result is an integer whatever the operand's numeric kind, and stays
    // discrete only if the reduced type is.
    if (code_ == 3) return Typed(CompType::IsDiscrete(t.get()) ? CompType::DiscreteInteger() : CompType::Integer());
    return Typed(t);
}

CompTranslation NumericMonoTerm::GetTranslation(const CompTranslationMap& map) const {
    return Apply1(MonoOf(code_).Translate, TranslationOf(operand_, map));
}

std::string NumericMonoTerm::ToString() const {
    const MonoOperator& op = MonoOf(code_);
    // Only the negation has no name: code 0 over x gives "(- x)", code 2 gives "sqrt (x)".
    if (!op.Name) return Cat({"(- ", TextOf(operand_), ")"});
    return Cat({op.Name, " (", TextOf(operand_), ")"});
}

// ---- binary numeric operators

CompSignal NumericDiTerm::GetSignal() const {
    if (code_ < 0 || code_ >= static_cast<std::int32_t>(DiOperators.size())) return ErrorSignal();
    const CompTypePtr& base = DiOf(code_).IntegerBase ? CompType::DiscreteInteger() : CompType::DiscreteScalar();
    // The operands are folded in one after the other. For 1 + 2.5 the integer base meets an
    // integer, then a double, and ends as double; for 1 / 2 the base is already double, so two
    // integers still give a double.
    CompTypePtr t = ReduceScalar(ReduceScalar(base, TypeOf(left_)), TypeOf(right_));
    return t ? Typed(t) : ErrorSignal();
}

CompTranslation NumericDiTerm::GetTranslation(const CompTranslationMap& map) const {
    // The lookup comes first, so a bad code throws before either operand is translated. The named
    // locals then fix the order, left before right, which function arguments would leave open.
    Option2 f = DiOf(code_).Translate;
    CompTranslation a = TranslationOf(left_, map);
    CompTranslation b = TranslationOf(right_, map);
    return Apply2(f, std::move(a), std::move(b));
}

std::string NumericDiTerm::ToString() const {
    const DiOperator& op = DiOf(code_);
    // Code 0 over a and b gives "(a + b)"; code 5 has no infix and gives "mod (a, b)".
    if (op.Infix) return Cat({"(", TextOf(left_), op.Infix, TextOf(right_), ")"});
    return Cat({op.Name, " (", TextOf(left_), ", ", TextOf(right_), ")"});
}

// ---- logical operators

CompSignal LogicalMonoTerm::GetSignal() const {
    if (code_ != 0) return ErrorSignal();
    // Numbers are accepted as well as booleans, because the operand only has to reduce with the
    // double type to a scalar.
    CompTypePtr t = ReduceScalar(CompType::DiscreteScalar(), TypeOf(operand_));
    return t ? Typed(BooleanOf(t)) : ErrorSignal();
}

CompTranslation LogicalMonoTerm::GetTranslation(const CompTranslationMap& map) const {
    if (code_ != 0) ThrowInvalidState();
    return Apply1(&TOO::Not, TranslationOf(operand_, map));
}

std::string LogicalMonoTerm::ToString() const {
    if (code_ != 0) ThrowInvalidState();
    return Cat({"(! ", TextOf(operand_), ")"});
}

CompSignal LogicalDiTerm::GetSignal() const {
    if (code_ != 0 && code_ != 1) return ErrorSignal();
    // The typing rule is that of the relations, so numeric operands are allowed and the result is
    // a boolean.
    return ComparisonSignal(TypeOf(left_), TypeOf(right_));
}

CompTranslation LogicalDiTerm::GetTranslation(const CompTranslationMap& map) const {
    if (code_ != 0 && code_ != 1) ThrowInvalidState();
    CompTranslation a = TranslationOf(left_, map);
    CompTranslation b = TranslationOf(right_, map);
    auto decide = code_ == 0 ? &TOO::And : &TOO::Or;
    // Only the left translation is bound. The right one is already built but is passed on whole,
    // so And or Or can leave it out when x decides. Using Apply2 here would evaluate both sides.
    return SimulationBuilder::Bind(std::move(a), [decide, b = std::move(b)](const TranslationOption& x) { return decide(x, b); });
}

std::string LogicalDiTerm::ToString() const {
    if (code_ != 0 && code_ != 1) ThrowInvalidState();
    return Cat({"(", TextOf(left_), code_ == 0 ? " && " : " || ", TextOf(right_), ")"});
}

// ---- relations

CompSignal RelationTerm::GetSignal() const {
    // Both operand signals are stored in members as a side effect of this const method. This
    // happens before the code is checked, so they are refreshed even when the result is an error.
    leftSignal_ = left_ ? left_->GetSignal() : CompSignal::None();
    rightSignal_ = right_ ? right_->GetSignal() : CompSignal::None();
    if (code_ < 0 || code_ >= static_cast<std::int32_t>(Relations.size())) return ErrorSignal();
    // A missing operand counts as a null type, which ComparisonSignal turns into the error signal.
    return ComparisonSignal(left_ ? leftSignal_.Type : nullptr, right_ ? rightSignal_.Type : nullptr);
}

CompTranslation RelationTerm::GetTranslation(const CompTranslationMap& map) const {
    // As with the binary operators, a bad code throws before the operands are translated.
    Option2 f = RelationOf(code_).Translate;
    CompTranslation a = TranslationOf(left_, map);
    CompTranslation b = TranslationOf(right_, map);
    return Apply2(f, std::move(a), std::move(b));
}

std::string RelationTerm::ToString() const {
    return Cat({"(", TextOf(left_), RelationOf(code_).Infix, TextOf(right_), ")"});
}

// ---- inline condition

CompTermPtr InlineConditionTerm::GetInitial(CompUnit& u) const {
    // The operands are converted in separate statements to fix the order: condition, then, else.
    // Both branches are converted, since which one applies is known only when the translation
    // runs.
    CompTermPtr c = InitialOf(condition_, u);
    CompTermPtr a = InitialOf(then_, u);
    CompTermPtr b = InitialOf(else_, u);
    return Make(std::move(c), std::move(a), std::move(b));
}

CompTermPtr InlineConditionTerm::GetResolvent(CompUnit& u) const {
    // The order is that of GetInitial, so hidden units the operands add to u are requested in a
    // fixed sequence.
    CompTermPtr c = ResolventOf(condition_, u);
    CompTermPtr a = ResolventOf(then_, u);
    CompTermPtr b = ResolventOf(else_, u);
    return Make(std::move(c), std::move(a), std::move(b));
}

CompSignal InlineConditionTerm::GetSignal() const {
    CompTypePtr c = TypeOf(condition_);
    // This test must precede BooleanOf, which expects a scalar type.
    if (!CompType::IsScalar(c.get())) return ErrorSignal();
    // The condition takes part in the fold, so its being discrete or not bears on the result as
    // well as the branches do. With a discrete condition, an integer and a double branch give a
    // double.
    CompTypePtr t = ReduceScalar(ReduceScalar(BooleanOf(c), TypeOf(then_)), TypeOf(else_));
    return t ? Typed(t) : ErrorSignal();
}

CompTranslation InlineConditionTerm::GetTranslation(const CompTranslationMap& map) const {
    CompTranslation c = TranslationOf(condition_, map);
    CompTranslation a = TranslationOf(then_, map);
    CompTranslation b = TranslationOf(else_, map);
    // The branches are captured as whole translations, not as values. IfThenElse receives them
    // with the condition's value x, so the branch not chosen need not run.
    return SimulationBuilder::Bind(std::move(c), [a = std::move(a), b = std::move(b)](const TranslationOption& x) {
        return TOM::IfThenElse(x, a, b);
    });
}

std::string InlineConditionTerm::ToString() const {
    return Cat({"inline if ", TextOf(condition_), " then ", TextOf(then_), " else ", TextOf(else_)});
}

}  // namespace Tarnwell::Lang::Computations::Terms
