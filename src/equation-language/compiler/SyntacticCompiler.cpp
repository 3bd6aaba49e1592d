/*
 * Turns a syntax tree into a tree of computation terms by recursive descent. CompileExpr is the
 * entry for each subtree: it watches the stack depth and passes the node to CompileTerm, which
 * picks the term by the node's exact class. Plain names go on to CompileName, and calls go through
 * CompileCall to a lambda term or to CompileBuiltIn, which checks the argument count before it
 * builds the term. Some arguments, such as table points and the order of a delay, are read as
 * literals straight from the tree and never compiled. Errors found here are thrown as
 * CompilationException, located at the offending node where there is one.
 */
#include "equation-language/compiler/SyntacticCompiler.h"

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "equation-language/computations/terms/arrays/ArrayTerm.h"
#include "equation-language/computations/terms/arrays/RangePropertyTerm.h"
#include "equation-language/computations/terms/arrays/RangeTerm.h"
#include "equation-language/computations/terms/arrays/SubscriptTerm.h"
#include "equation-language/computations/terms/arrays/VectorTerm.h"
#include "equation-language/computations/terms/blocks/BlockConstructTerms.h"
#include "equation-language/computations/terms/blocks/DoActionTerm.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/DiscreteTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/InlineConditionTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/numeric/LogicalDiTerm.h"
#include "equation-language/computations/terms/numeric/LogicalMonoTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/numeric/NumericMonoTerm.h"
#include "equation-language/computations/terms/numeric/NumericPolyTerm.h"
#include "equation-language/computations/terms/numeric/RelationTerm.h"
#include "equation-language/computations/terms/random/RandomTerms.h"
#include "equation-language/computations/terms/resources/CreateEntityTerm.h"
#include "equation-language/computations/terms/resources/CreateStorageTerm.h"
#include "equation-language/computations/terms/sd/DelayNTerm.h"
#include "equation-language/computations/exprs/resources/ResourceStatistics.h"
#include "equation-language/computations/terms/sd/IntegTerm.h"
#include "equation-language/computations/terms/sd/NpvTerm.h"
#include "equation-language/computations/terms/sd/SmoothNTerm.h"
#include "equation-language/computations/terms/streams/StreamTerms.h"
#include "equation-language/computations/terms/tables/LambdaTerm.h"
#include "equation-language/computations/terms/tables/TableFuncTerm.h"
#include "equation-language/computations/terms/tables/TableTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "equation-language/syntax/SyntacticExceptions.h"
#include "equation-language/syntax/SyntacticNameRegistry.h"
#include "platform/Excerpt.h"
#include "platform/LargeStack.h"
#include "equation-language/syntax/SyntacticTermHelpers.h"

namespace Tarnwell::Lang::Syntaxis {

using namespace Terms;
using namespace Computations;
using namespace Computations::Terms;
using Exceptions::CompilationException;
using Code = SyntacticNameCode;

namespace {

// Being noreturn, this and FailWith may end a function that returns a value, or a case of a
// switch, with no return after them.
[[noreturn]] void Fail(const std::string& message, const SyntacticTerm& at) { throw CompilationException(message, at.Location); }
// The message followed by an excerpt of the term's text: a term may span a whole long equation.
[[noreturn]] void FailWith(const std::string& message, const SyntacticTerm& at) { Fail(message + Excerpt(at.ToString()), at); }

// The highest order of a delay or smoothing, far beyond any model.
constexpr std::int32_t MaxOrder = 10'000;

// Negation without overflow: the scanner never reads a negative literal, but the tree is data.
std::int32_t Negated(std::int32_t v) { return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v)); }

// Null comes back both for a missing term and for a term of another kind. Callers that then quote
// the term in an error dereference it, so they need it to be present.
const SyntacticVector* AsVector(const SyntacticTermPtr& t) { return dynamic_cast<const SyntacticVector*>(t.get()); }

// A code without a registered name gives an empty string. The text serves the error messages and
// also the lookup of resource statistics in CompileBuiltIn.
std::string NameText(Code code) {
    auto name = SyntacticNameRegistry::ToName(code);
    return name ? std::string(*name) : std::string();
}

// The operator code of a one-argument numeric function, or -1.
std::int32_t MonoCode(Code code) {
    // The numbers 0, 6 and 12 are left out here because they are used elsewhere: 0 is the unary
    // minus in CompileTerm, while 6 and 12 are the one-argument Log and Atan in CompileBuiltIn,
    // which also accept two arguments.
    switch (code) {
        case Code::Abs: return 1;
        case Code::Sqrt: return 2;
        case Code::Int: return 3;
        case Code::Round: return 4;
        case Code::Exp: return 5;
        case Code::Sin: return 7;
        case Code::Cos: return 8;
        case Code::Tan: return 9;
        case Code::Asin: return 10;
        case Code::Acos: return 11;
        case Code::Sinh: return 13;
        case Code::Cosh: return 14;
        case Code::Tanh: return 15;
        default: return -1;
    }
}

// The operator code of an aggregate, or -1.
std::int32_t PolyCode(Code code) {
    // Zero is a valid code, so the result has to be tested with >= 0 and not as a truth value.
    switch (code) {
        case Code::Min: return 0;
        case Code::Max: return 1;
        case Code::Mean: return 2;
        case Code::Sum: return 3;
        case Code::Prod: return 4;
        default: return -1;
    }
}

// A drawing term over its parameters in the order written; the count was checked.
template <typename T>
CompTermPtr Draw(const std::vector<CompTermPtr>& a) {
    // The length comes from the term's own Arguments type and a is indexed without a check, so the
    // count a caller passes to counted must be at least that length; a longer list would lose its
    // tail silently.
    typename T::Arguments args;
    for (std::size_t i = 0; i < args.size(); ++i) args[i] = a[i];
    return T::Make(std::move(args));
}

// Arithmetic, relations and logic are each numbered from 0, so a code means something only
// together with its term class: addition, equality and conjunction all give 0. The composition of
// blocks has no code and gives -1, which CompileTerm does not use.
std::int32_t BinaryCode(SyntacticBinaryOpCode code) {
    switch (code) {
        case SyntacticBinaryOpCode::Addition: return 0;
        case SyntacticBinaryOpCode::Subtraction: return 1;
        case SyntacticBinaryOpCode::Multiplication: return 2;
        case SyntacticBinaryOpCode::Division: return 3;
        case SyntacticBinaryOpCode::Equality: return 0;
        case SyntacticBinaryOpCode::Inequality: return 1;
        case SyntacticBinaryOpCode::Less: return 2;
        case SyntacticBinaryOpCode::LessOrEqual: return 3;
        case SyntacticBinaryOpCode::Greater: return 4;
        case SyntacticBinaryOpCode::GreaterOrEqual: return 5;
        case SyntacticBinaryOpCode::Conjunction: return 0;
        case SyntacticBinaryOpCode::Disjunction: return 1;
        default: return -1;
    }
}

// The syntactic node kinds are final: the kind of a node is its exact class, so the compiler's
// dispatch compares classes instead of searching the class tree once for every kind it tries.
template <class T>
const T* ExactlyAs(const SyntacticTerm* t) {
    // Comparing exact classes would miss a derived class, so a node kind that is not final is
    // refused at compile time.
    static_assert(std::is_final_v<T>);
    return t && typeid(*t) == typeid(T) ? static_cast<const T*>(t) : nullptr;
}

}  // namespace

// ---- argument helpers

CompTermPtr SyntacticCompiler::CompileArg(const SyntacticTermPtr& arguments) const {
    SyntacticTermPtr arg = arguments;
    // Lists of one item are peeled off however deeply they nest, so ((x)) compiles as x. An empty
    // list or one of two items fails at the level where it is found.
    while (const SyntacticVector* v = AsVector(arg)) {
        if (v->Items.size() != 1) FailWith("Only one argument is expected: ", *v);
        arg = v->Items[0];
    }
    return CompileExpr(arg);
}

// A bare term counts as a list of one. An empty list gives an empty result without an error, so a
// caller that needs an operand must check for it.
SyntacticCompiler::CompTermList SyntacticCompiler::CompileArgs(const SyntacticTermPtr& arguments) const {
    if (const SyntacticVector* v = AsVector(arguments)) return CompileAll(v->Items);
    return {CompileExpr(arguments)};
}

// The reference points into the tree node and holds only as long as the tree does. The term must
// not be null, since the error message reads it.
const SyntacticTermList& SyntacticCompiler::ExpectVector(const SyntacticTermPtr& term) {
    const SyntacticVector* v = AsVector(term);
    if (!v) FailWith("Expected a list of arguments: ", *term);
    return v->Items;
}

const SyntacticTermList& SyntacticCompiler::ExpectVector(const SyntacticTermPtr& term, std::size_t n) {
    const SyntacticVector* v = AsVector(term);
    // A bare term fails here even when n is 1, because it is not a list.
    if (!v || v->Items.size() != n) FailWith("Expected a list of " + std::to_string(n) + " arguments: ", *term);
    return v->Items;
}

std::int32_t SyntacticCompiler::ExpectInteger(const SyntacticTermPtr& term) {
    if (auto i = dynamic_cast<const SyntacticInteger*>(term.get())) return i->Value;
    // A minus sign is a separate node around the literal, so -5 arrives as a negation of 5 and has
    // to be unwrapped. Nothing is evaluated beyond that: 2 + 3 is refused although its value is an
    // integer.
    if (auto neg = dynamic_cast<const SyntacticUnaryOp*>(term.get()); neg && neg->Code == SyntacticUnaryOpCode::Negation)
        if (auto i = dynamic_cast<const SyntacticInteger*>(neg->Operand.get())) return Negated(i->Value);
    FailWith("Expected integer number: ", *term);
}

std::int32_t SyntacticCompiler::ExpectPositiveInteger(const SyntacticTermPtr& term) {
    std::int32_t n = ExpectInteger(term);
    // The sign has been applied by now, so -3 is reported as -3; zero is refused too.
    if (n <= 0) Fail("Expected positive integer number: " + std::to_string(n), *term);
    return n;
}

double SyntacticCompiler::ExpectDouble(const SyntacticTermPtr& term) {
    // Integer literals are widened, so whole and fractional numbers may be mixed, as in the point
    // (2, 0.5).
    auto literal = [](const SyntacticTerm* t) -> std::optional<double> {
        if (auto i = dynamic_cast<const SyntacticInteger*>(t)) return static_cast<double>(i->Value);
        if (auto d = dynamic_cast<const SyntacticDouble*>(t)) return d->Value;
        return std::nullopt;
    };
    if (auto v = literal(term.get())) return *v;
    // One minus sign is unwrapped; a second one leaves another operation as the operand, which is
    // no literal and fails below.
    if (auto neg = dynamic_cast<const SyntacticUnaryOp*>(term.get()); neg && neg->Code == SyntacticUnaryOpCode::Negation)
        if (auto v = literal(neg->Operand.get())) return -*v;
    FailWith("Expected number: ", *term);
}

// Each item of a list becomes one argument, and a term that is not a list becomes the single
// argument. An empty list therefore makes a call without arguments, and no count is checked
// against the function here.
CompTermPtr SyntacticCompiler::CompileLambda(const CompTermPtr& function, const SyntacticTermPtr& arguments) const {
    CompTermList args;
    if (const SyntacticVector* v = AsVector(arguments))
        args = CompileAll(v->Items);
    else
        args.push_back(CompileExpr(arguments));
    return LambdaTerm::Make(function, std::move(args));
}

SyntacticCompiler::CompTermList SyntacticCompiler::CompileAll(const SyntacticTermList& items) const {
    CompTermList out;
    out.reserve(items.size());
    // Items compile from left to right, so of several faulty ones the first is reported.
    for (const SyntacticTermPtr& item : items) out.push_back(CompileExpr(item));
    return out;
}

// The name is carried over as text. Whether such a variable exists is not checked at this point.
CompTermPtr SyntacticCompiler::CompileVariable(const SyntacticName& name) const { return VariableTerm::Make(name.Name); }

// ---- expressions

CompTermPtr SyntacticCompiler::CompileExpr(const SyntacticTermPtr& term) const {
    // A missing term has no node to take a location from, so the error carries an empty one.
    // Optional parts of a node must be tested for null before they are passed in.
    if (!term) throw CompilationException("Incomplete expression", SyntacticLocation{});
    // The walk recurses several frames per level of the tree. Shallow trees compile on the
    // caller's stack; below HopDepth the rest moves to a stack large enough for every tree the
    // parser admits, in every build.
    constexpr std::int32_t HopDepth = 48;
    // 256 shifted left by 20 bits is 268,435,456 bytes, or 256 MiB.
    constexpr std::size_t LargeStackBytes = 256u << 20;
    thread_local std::int32_t depth = 0;
    thread_local bool onLargeStack = false;
    // The depth counts the calls already open on this thread: the outermost call sees 0, and the
    // 49th nested one sees 48 and hops. The flag keeps the calls below it from hopping again,
    // although their depth may also be past the limit.
    if (depth >= HopDepth && !onLargeStack) {
        CompTermPtr result;
        RunOnLargeStack(LargeStackBytes, [&] {
            onLargeStack = true;
            result = CompileTerm(term);
        });
        return result;
    }
    // The destructor lowers the count on an exception too. Without that, each failed equation
    // would leave the depth raised, and later shallow trees on the same thread would hop for no
    // reason.
    struct Level {
        std::int32_t& Depth;
        explicit Level(std::int32_t& d) : Depth(++d) {}
        ~Level() { --Depth; }
    } level(depth);
    return CompileTerm(term);
}

CompTermPtr SyntacticCompiler::CompileTerm(const SyntacticTermPtr& term) const {
    // CompileExpr has already refused a null term, so t can be dereferenced in the branches below.
    // The kinds exclude one another, which means the order of the tests changes speed and not the
    // result.
    const SyntacticTerm* t = term.get();
    if (auto i = ExactlyAs<SyntacticInteger>(t)) return IntegerTerm::Make(i->Value);
    if (auto d = ExactlyAs<SyntacticDouble>(t)) return DoubleTerm::Make(d->Value);
    if (auto name = ExactlyAs<SyntacticName>(t)) return CompileName(*name);
    if (auto c = ExactlyAs<SyntacticIfThenElse>(t)) {
        // C++ leaves the evaluation order of function arguments open, so the parts are compiled in
        // statements of their own. An error in the condition is then reported before one in a
        // branch. The other kinds with several parts below follow the same pattern.
        CompTermPtr cond = CompileExpr(c->Condition);
        CompTermPtr a = CompileExpr(c->Then);
        return InlineConditionTerm::Make(std::move(cond), std::move(a), CompileExpr(c->Else));
    }
    if (auto u = ExactlyAs<SyntacticUnaryOp>(t)) {
        if (u->Code == SyntacticUnaryOpCode::Inverse) return LogicalMonoTerm::Make(CompileExpr(u->Operand));
        // A minus before a literal is folded into the literal, so -5 becomes one integer term and
        // not an operation on 5. Just one sign is folded: the operand of the outer minus in -(-5)
        // is an operation, so that one becomes a numeric term with code 0 over the integer -5.
        if (auto i = ExactlyAs<SyntacticInteger>(u->Operand.get())) return IntegerTerm::Make(Negated(i->Value));
        if (auto d = ExactlyAs<SyntacticDouble>(u->Operand.get())) return DoubleTerm::Make(-d->Value);
        return NumericMonoTerm::Make(CompileExpr(u->Operand), 0);
    }
    if (auto b = ExactlyAs<SyntacticBinaryOp>(t)) {
        // An assignment is refused before its operands are compiled, so this message comes ahead
        // of any error inside them. The Assignment case in the switch below is therefore never
        // reached.
        if (b->Code == SyntacticBinaryOpCode::Assignment)
            Fail("The assignment operator is invalid in the current context", *b);
        CompTermPtr left = CompileExpr(b->Left);
        CompTermPtr right = CompileExpr(b->Right);
        std::int32_t code = BinaryCode(b->Code);
        switch (b->Code) {
            case SyntacticBinaryOpCode::Addition:
            case SyntacticBinaryOpCode::Subtraction:
            case SyntacticBinaryOpCode::Multiplication:
            case SyntacticBinaryOpCode::Division: return NumericDiTerm::Make(std::move(left), std::move(right), code);
            case SyntacticBinaryOpCode::Conjunction:
            case SyntacticBinaryOpCode::Disjunction: return LogicalDiTerm::Make(std::move(left), std::move(right), code);
            case SyntacticBinaryOpCode::ComposeBlock: return ComposeBlockTerm::Make(std::move(left), std::move(right));
            case SyntacticBinaryOpCode::Assignment: break;
            // The comparisons end up here, with the codes 0 to 5 from BinaryCode.
            default: return RelationTerm::Make(std::move(left), std::move(right), code);
        }
    }
    if (auto m = ExactlyAs<SyntacticMultiOp>(t)) {
        (void)m;
        Fail("Yet not supported multiple operator Pipe", *t);
    }
    if (auto f = ExactlyAs<SyntacticFunctor>(t)) return CompileCall(*f);
    if (auto s = ExactlyAs<SyntacticSubscript>(t)) {
        const SyntacticTermList indexTerms = SyntacticSubscriptHelper::GetIndex(s->Index);
        // The array is compiled ahead of its indices, so an error in the array expression is
        // reported first.
        CompTermPtr array = CompileExpr(s->Term);
        return SubscriptTerm::Make(std::move(array), CompileAll(indexTerms));
    }
    if (auto a = ExactlyAs<SyntacticArray>(t)) {
        // Names and ranges come back as two separate lists and are handed on in the same order.
        // The term takes the names as plain text, so the nodes are reduced to their strings below.
        auto [names, rangeTerms] = SyntacticArrayHelper::GetVariableBinds(a->Binds);
        CompTermList ranges = CompileAll(rangeTerms);
        std::vector<std::string> texts;
        texts.reserve(names.size());
        for (const auto& name : names) texts.push_back(name->Name);
        CompTermPtr element = CompileExpr(a->Item);
        return ArrayTerm::Make(std::move(element), std::move(ranges), std::move(texts));
    }
    if (auto v = ExactlyAs<SyntacticInitArray>(t)) return VectorProtoTerm::Make(CompileAll(v->Items));
    if (auto r = ExactlyAs<SyntacticRange>(t)) {
        CompTermPtr from = CompileExpr(r->From);
        return RangeTerm::Make(std::move(from), CompileExpr(r->To));
    }
    // A list has a meaning only as call arguments, where the argument helpers open it before its
    // items get here. A list nested as one item of an argument list, as in f((1, 2), 3), does
    // reach this line and is refused.
    if (ExactlyAs<SyntacticVector>(t)) Fail("Unexpected list of terms", *t);
    if (auto a = ExactlyAs<SyntacticDoAction>(t)) return DoActionTerm::Make(CompileExpr(a->Action));
    if (auto b = ExactlyAs<SyntacticSelectBlock>(t)) {
        CompTermPtr cond = CompileExpr(b->Condition);
        CompTermPtr then = CompileExpr(b->Then);
        return CompTerm::SelectBlock(std::move(cond), std::move(then), CompileExpr(b->Else));
    }
    if (auto a = ExactlyAs<SyntacticAssignBlock>(t)) return MakeAssignBlockTerm(a->Attribute, CompileExpr(a->Value));
    if (auto p = ExactlyAs<SyntacticPreemptBlock>(t)) {
        // Both modes are optional, and a null term tells Preempt that one was left out. They are
        // tested first because CompileExpr throws on null.
        CompTermPtr priority = p->PriorityMode ? CompileExpr(p->PriorityMode) : nullptr;
        CompTermPtr removal = p->RemovalMode ? CompileExpr(p->RemovalMode) : nullptr;
        CompTermPtr facility = CompileExpr(p->Facility);
        // The form with a transfer needs both the destination and the attribute; otherwise the
        // shorter form is built.
        if (p->Transfer && p->TransferAttribute)
            return BlockForms::Preempt(std::move(facility), std::move(priority), std::move(removal), CompileExpr(p->Transfer),
                                       *p->TransferAttribute);
        return BlockForms::Preempt(std::move(facility), std::move(priority), std::move(removal));
    }
    FailWith("Unrecognized term: ", *t);
}

CompTermPtr SyntacticCompiler::CompileName(const SyntacticName& name) const {
    // Custom marks a name that is not a keyword, which becomes a variable. The name of a built-in
    // function standing without arguments, such as Sin, has no case here and falls through to the
    // error.
    switch (name.Code) {
        case Code::Custom: return CompileVariable(name);
        case Code::Time: return CompTerm::Time();
        case Code::StartTime: return CompTerm::StartTime();
        case Code::StopTime: return CompTerm::StopTime();
        case Code::DTime: return CompTerm::DTime();
        case Code::MinDTime: return CompTerm::MinDTime();
        case Code::MaxDTime: return CompTerm::MaxDTime();
        case Code::Pi: return CompTerm::Pi();
        case Code::True: return CompTerm::True();
        case Code::False: return CompTerm::False();
        case Code::RunIndex: return CompTerm::RunIndex();
        case Code::RunCount: return CompTerm::RunCount();
        case Code::Infinity: return DoubleTerm::Make(std::numeric_limits<double>::infinity());
        case Code::NaN: return DoubleTerm::Make(std::numeric_limits<double>::quiet_NaN());
        case Code::TerminateBlock: return CompTerm::TerminateBlock();
        case Code::IdentityBlock: return CompTerm::IdentityBlock();
        case Code::EmptyStream: return CompTerm::EmptyStream();
        default: Fail("The " + name.Name + " keyword is not supported", name);
    }
}

// ---- calls

CompTermPtr SyntacticCompiler::CompileCall(const SyntacticFunctor& call) const {
    // A built-in name must be caught before the function part is compiled as an expression,
    // because CompileName would refuse it as an unsupported keyword. Custom names become a lambda
    // call on the variable, and any other callee, such as a subscripted one, is compiled like an
    // ordinary expression first.
    if (auto name = dynamic_cast<const SyntacticName*>(call.Function.get())) {
        if (name->Code == Code::Custom) return CompileLambda(CompileVariable(*name), call.Arguments);
        return CompileBuiltIn(*name, call.Arguments);
    }
    return CompileLambda(CompileExpr(call.Function), call.Arguments);
}

// The function is looked for in three steps: the one-argument numeric functions, then the
// aggregates, then the switch, whose default tries the resource statistics by name. A new function
// needs an entry in just one of them, since the first match wins. The arguments must not be null,
// as the error messages print them.
CompTermPtr SyntacticCompiler::CompileBuiltIn(const SyntacticName& name, const SyntacticTermPtr& args) const {
    const Code code = name.Code;
    const std::string text = NameText(code);
    // A parenthesised list of a counted length, with the name's own message otherwise.
    auto counted = [&](std::size_t n) -> CompTermList {
        // Differs from exact below only in the error, which names the function; a term that is not
        // a list still gets the general message of ExpectVector.
        const SyntacticTermList& items = ExpectVector(args);
        if (items.size() != n) FailWith("The " + text + " function must have " + std::to_string(n) + " arguments: ", *args);
        return CompileAll(items);
    };
    // The items are returned uncompiled, so a caller can still read one of them as a literal, as
    // SmoothN does with its order. The message names just the two bounds, which fits as long as hi
    // is lo + 1.
    auto between = [&](std::size_t lo, std::size_t hi) -> const SyntacticTermList& {
        const SyntacticTermList& items = ExpectVector(args);
        if (items.size() < lo || items.size() > hi)
            FailWith("The " + text + " function must have " + std::to_string(lo) + " or " + std::to_string(hi) + " arguments: ",
                     *args);
        return items;
    };
    auto exact = [&](std::size_t n) { return CompileAll(ExpectVector(args, n)); };
    auto one = [&] { return CompileArg(args); };
    // One argument or a list of two, for the resource blocks' optional count.
    auto oneOrTwo = [&]() -> CompTermList {
        // A bare term is paired with null for the count left out, so the result has two elements
        // in both cases and callers may read a[1] without a check.
        const SyntacticVector* v = AsVector(args);
        if (!v) return {CompileExpr(args), nullptr};
        if (v->Items.size() != 2) FailWith("The " + text + " function must have either 1 or 2 arguments: ", *args);
        return CompileAll(v->Items);
    };

    // Log and Atan are missing from this table on purpose of their second form: with two arguments
    // they build a different term, so the switch handles them.
    if (std::int32_t mono = MonoCode(code); mono >= 0) return NumericMonoTerm::Make(one(), mono);
    if (std::int32_t poly = PolyCode(code); poly >= 0) {
        CompTermList operands = CompileArgs(args);
        // An aggregate of nothing has no value and no type.
        if (operands.empty()) FailWith("At least one argument is expected: ", *args);
        return NumericPolyTerm::Make(poly, std::move(operands));
    }

    switch (code) {
        case Code::Discrete: return DiscreteTerm::Make(one());
        case Code::Init: return InitTerm::Make(one());
        case Code::Step: {
            // Two forms share the name. A variable, a subscript or a call is taken as a reference
            // to a table and wrapped in a discrete table function; a list of two is the scalar
            // form. A bare number fits neither and fails.
            const SyntacticTerm* a = args.get();
            if (auto n = dynamic_cast<const SyntacticName*>(a)) return DiscreteTerm::Make(TableFuncTerm::Make(CompileVariable(*n), 0));
            if (dynamic_cast<const SyntacticSubscript*>(a) || dynamic_cast<const SyntacticFunctor*>(a))
                return DiscreteTerm::Make(TableFuncTerm::Make(CompileExpr(args), 0));
            if (const SyntacticVector* v = AsVector(args); v && v->Items.size() == 2) {
                CompTermList hs = CompileAll(v->Items);
                return CompTerm::Step(hs[0], hs[1]);
            }
            FailWith("Expected either a table reference or two scalar arguments: ", *args);
        }
        case Code::Table: {
            // Points are read as literals and not compiled, so a variable in a coordinate is an
            // error. The points (0, 1.5) and (2, -3) give xs = {0, 2} and ys = {1.5, -3}; both
            // lists grow together and keep the written order.
            std::vector<double> xs, ys;
            for (const SyntacticTermPtr& point : ExpectVector(args)) {
                const SyntacticTermList& xy = ExpectVector(point, 2);
                xs.push_back(ExpectDouble(xy[0]));
                ys.push_back(ExpectDouble(xy[1]));
            }
            return TableTerm::FromXY(xs, ys);
        }
        case Code::Pulse: {
            // The count has been checked by now, so a size other than 2 means 3 and a[2] exists.
            CompTermList a = CompileAll(between(2, 3));
            if (a.size() == 2) return CompTerm::Pulse(a[0], a[1]);
            return CompTerm::Pulse(a[0], a[1], a[2]);
        }
        case Code::Ramp: {
            CompTermList a = exact(3);
            return CompTerm::Ramp(a[0], a[1], a[2]);
        }
        case Code::Forecast: {
            CompTermList a = exact(3);
            return CompTerm::Forecast(a[0], a[1], a[2]);
        }
        case Code::Trend: {
            CompTermList a = exact(3);
            return CompTerm::Trend(a[0], a[1], a[2]);
        }
        case Code::SinWave:
        case Code::CosWave: {
            CompTermList a = exact(2);
            return code == Code::SinWave ? CompTerm::SinWave(a[0], a[1]) : CompTerm::CosWave(a[0], a[1]);
        }
        case Code::RandomStream: {
            CompTermList a = counted(2);
            return CompTerm::RandomStream(a[0], a[1]);
        }
        case Code::RandomIntStream: {
            CompTermList a = counted(2);
            return CompTerm::RandomIntStream(a[0], a[1]);
        }
        case Code::TriangularStream: {
            CompTermList a = counted(3);
            return CompTerm::TriangularStream(a[0], a[1], a[2]);
        }
        case Code::NormalStream: {
            CompTermList a = counted(2);
            return CompTerm::NormalStream(a[0], a[1]);
        }
        case Code::ErlangStream: {
            CompTermList a = counted(2);
            return CompTerm::ErlangStream(a[0], a[1]);
        }
        case Code::BinomialStream: {
            CompTermList a = counted(2);
            return CompTerm::BinomialStream(a[0], a[1]);
        }
        case Code::Npv:
        case Code::Npve: {
            CompTermList a = counted(4);
            // The run's own time step is supplied as the fifth operand; the equation gives just
            // the four before it.
            if (code == Code::Npv) return NpvTerm::Make(a[0], a[1], a[2], a[3], CompTerm::DTime());
            return NpveTerm::Make(a[0], a[1], a[2], a[3], CompTerm::DTime());
        }
        case Code::Integ: {
            CompTermList a = exact(2);
            return IntegTerm::Make(a[0], a[1]);
        }
        case Code::Smooth:
        case Code::Smooth3:
        case Code::Delay:
        case Code::Delay3: {
            CompTermList a = CompileAll(between(2, 3));
            // The plain names are of first order and those ending in 3 of third order. Both end in
            // the same terms as SmoothN and DelayN, with the order fixed here instead of written
            // in the equation.
            const std::int32_t order = (code == Code::Smooth || code == Code::Delay) ? 1 : 3;
            // Without a third argument the initial value is the input's own, taken through an
            // InitTerm. The input term is then shared by both operands and not compiled twice.
            CompTermPtr initial = a.size() == 3 ? a[2] : InitTerm::Make(a[0]);
            if (code == Code::Smooth || code == Code::Smooth3) return SmoothNTerm::Make(a[0], a[1], initial, order);
            return DelayNTerm::Make(a[0], a[1], initial, order);
        }
        case Code::SmoothN:
        case Code::DelayN: {
            // The order stands third and the optional initial value fourth, so it is items[3] that
            // decides whether the default is needed.
            const SyntacticTermList& items = between(3, 4);
            CompTermPtr x = CompileExpr(items[0]);
            CompTermPtr time = CompileExpr(items[1]);
            CompTermPtr initial = items.size() == 4 ? CompileExpr(items[3]) : InitTerm::Make(x);
            // The order has to be written as a literal such as 3, since the term is built with a
            // fixed order; a variable or a sum is refused. This check runs after the other items
            // have compiled, so their errors come first.
            const std::int32_t order = ExpectPositiveInteger(items[2]);
            // Each stage is a level of its own: an absurd order would exhaust the run's memory.
            if (order > MaxOrder)
                Fail("The order is too large: " + std::to_string(order) + "; at most " + std::to_string(MaxOrder) +
                         " is allowed.",
                     *items[2]);
            if (code == Code::SmoothN) return SmoothNTerm::Make(x, time, initial, order);
            return DelayNTerm::Make(x, time, initial, order);
        }
        case Code::Power:
        case Code::Mod: {
            CompTermList a = exact(2);
            // The codes 4 and 5 continue the arithmetic codes 0 to 3 of BinaryCode, as all of them
            // go to NumericDiTerm.
            return NumericDiTerm::Make(a[0], a[1], code == Code::Power ? 4 : 5);
        }
        case Code::Log:
        case Code::Atan: {
            const SyntacticVector* v = AsVector(args);
            // The two forms use separate numberings: a bare argument makes a NumericMonoTerm with
            // 6 or 12, filling the gaps in MonoCode, and a pair makes a NumericDiTerm with 6 or 7.
            // A list of any other length is refused, even one of a single item.
            if (!v) return NumericMonoTerm::Make(CompileExpr(args), code == Code::Log ? 6 : 12);
            if (v->Items.size() != 2) FailWith("One or two arguments are expected: ", *args);
            CompTermList a = CompileAll(v->Items);
            return NumericDiTerm::Make(a[0], a[1], code == Code::Log ? 6 : 7);
        }
        case Code::Length:
        case Code::Low:
        case Code::High: {
            // The three names differ only in this number: 0 for Length, 1 for Low and 2 for High.
            const std::int32_t property = code == Code::Length ? 0 : code == Code::Low ? 1 : 2;
            if (!AsVector(args)) return RangePropertyTerm::Make(CompileExpr(args), property);
            const SyntacticTermList& items = ExpectVector(args, 2);
            CompTermPtr x = CompileExpr(items[0]);
            // The second argument is read as an integer literal and not compiled, so an expression
            // is refused there.
            return RangePropertyTerm::Make(std::move(x), property, ExpectInteger(items[1]));
        }
        // The count given to counted must agree with the Arguments of the term named in Draw,
        // because Draw itself checks nothing. Functions of one parameter use one() and build their
        // term directly.
        case Code::Random: return Draw<RandomTerm>(counted(2));
        case Code::RandomInt: return Draw<RandomIntTerm>(counted(2));
        case Code::Triangular: return Draw<TriangularTerm>(counted(3));
        case Code::Normal: return Draw<NormalTerm>(counted(2));
        case Code::Exponential: return ExponentialTerm::Make(one());
        case Code::Erlang: return Draw<ErlangTerm>(counted(2));
        case Code::Binomial: return Draw<BinomialTerm>(counted(2));
        case Code::RandomParam: return Draw<RandomParamTerm>(counted(2));
        case Code::RandomIntParam: return Draw<RandomIntParamTerm>(counted(2));
        case Code::TriangularParam: return Draw<TriangularParamTerm>(counted(3));
        case Code::NormalParam: return Draw<NormalParamTerm>(counted(2));
        case Code::ExponentialParam: return ExponentialParamTerm::Make(one());
        case Code::ErlangParam: return Draw<ErlangParamTerm>(counted(2));
        case Code::BinomialParam: return Draw<BinomialParamTerm>(counted(2));
        case Code::Poisson:
        case Code::PoissonParam: {
            SyntacticTermPtr arg = args;
            // One level of list is opened here instead of through CompileArg, so a wrong count is
            // reported with the function's name. A list nested inside it reaches CompileTerm and
            // fails there.
            if (const SyntacticVector* v = AsVector(args)) {
                if (v->Items.size() != 1) Fail("The " + text + " function must have 1 argument", *args);
                arg = v->Items[0];
            }
            CompTermPtr rate = CompileExpr(arg);
            if (code == Code::Poisson) return PoissonTerm::Make(std::move(rate));
            return PoissonParamTerm::Make(std::move(rate));
        }
        case Code::TakeStream: {
            CompTermList a = counted(2);
            // Only the second argument is wrapped in a ConstantTerm; the stream is passed on as it
            // is. The exponential and Poisson streams below wrap their single parameter in the
            // same way.
            return TakeStreamTerm::Make(a[0], ConstantTerm::Make(a[1]));
        }
        case Code::ExponentialStream: return ExponentialStreamTerm::Make(ConstantTerm::Make(one()));
        case Code::PoissonStream: return PoissonStreamTerm::Make(ConstantTerm::Make(one()));
        case Code::RunBlock: {
            CompTermList a = counted(2);
            return RunBlockTerm::Make(a[0], a[1]);
        }
        case Code::RunBlockByStream: {
            CompTermList a = counted(2);
            return BlockForms::RunByStream(a[0], a[1]);
        }
        case Code::SplitBlock: {
            CompTermList a = counted(2);
            return SplitBlockTerm::Make(a[0], a[1]);
        }
        case Code::TransferBlock: return TransferBlockTerm::Make(one());
        case Code::AdvanceBlock: return AdvanceBlockTerm::Make(one());
        case Code::PriorityBlock: return PriorityBlockTerm::Make(one());
        case Code::AssembleBlock: return AssembleBlockTerm::Make(one());
        case Code::GatherBlock: return GatherBlockTerm::Make(one());
        case Code::MatchChainBlock: return MatchChainBlockTerm::Make(one());
        case Code::GeneratorBlockByStream: return BlockForms::GeneratorByStream(one());
        case Code::SeizeBlock: return BlockForms::Seize(one());
        case Code::ReleaseBlock: return BlockForms::Release(one());
        case Code::ReturnBlock: return BlockForms::Return(one());
        case Code::QueueBlock:
        case Code::DepartBlock:
        case Code::EnterBlock:
        case Code::LeaveBlock: {
            // The second element is null when no count was written, and it is handed on as null to
            // the block form.
            CompTermList a = oneOrTwo();
            if (code == Code::QueueBlock) return BlockForms::Queue(a[0], a[1]);
            if (code == Code::DepartBlock) return BlockForms::Depart(a[0], a[1]);
            if (code == Code::EnterBlock) return BlockForms::Enter(a[0], a[1]);
            return BlockForms::Leave(a[0], a[1]);
        }
        case Code::CreateStorage: return CreateStorageTerm::Make(ConstantTerm::Make(one()));
        case Code::CreateQueue:
        case Code::CreateFacility:
        case Code::CreateMatchChain: {
            // An empty list is required, not merely the absence of items: a bare term is no list
            // and already fails in ExpectVector.
            if (!ExpectVector(args).empty()) FailWith("The " + text + " function must have no arguments: ", *args);
            if (code == Code::CreateQueue) return CreateQueueTerm::Make();
            if (code == Code::CreateFacility) return CreateFacilityTerm::Make();
            return CreateMatchChainTerm::Make();
        }
        // The name is known but has no meaning as a function here, so it gets a message of its own
        // before the general one in the default.
        case Code::Transact: Fail("The simple transact expressions are supported within blocks only", name);
        default:
            // Statistics are found by the name's text and not by its code, so they need no cases
            // in this switch. The argument is compiled only once a statistic is found; an unknown
            // function is thus reported as such, before any error in its arguments.
            if (const ResourceStatisticTraits* statistic = FindResourceStatistic(text)) return statistic->MakeTerm(one());
            Fail("Not supported function " + ToString(code), name);
    }
}

}  // namespace Tarnwell::Lang::Syntaxis
