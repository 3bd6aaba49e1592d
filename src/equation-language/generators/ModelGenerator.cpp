/*
 * Builds the class that a simulation starts from: it holds the default parameters and, when asked
 * to simulate, creates the process class that fits the run's integration method. Generate first
 * collects the parameters, then turns them into an array of parameter objects, and last hands the
 * same collection to ProcessGenerator for each nested process class. The position of a parameter
 * in that collection is its index in the generated array, so both sides must see the same order.
 * The model counter is the only state kept between calls.
 */
#include "ModelGenerator.h"

#include <atomic>
#include <string>

#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/TypeNames.h"
#include "platform/InvalidCastException.h"

namespace Tarnwell::Lang::Computations::Generators::ModelGenerator {

namespace {

using Code::BinaryOp;
using Code::Expr;
using Code::Stmt;

std::atomic<std::int64_t> modelCounter{0};

// A unit with a principal is judged by the principal's counter, and its own counter is then
// ignored.
bool IsReferenced(const CompUnit& unit) {
    const CompUnit* owner = unit.Principal();
    return (owner != nullptr ? owner->Counter() : unit.Counter()) != 0;
}

// The default value of a model parameter: its initial-value unit's formula, of the parameter's kind.
const Expr* DefaultOf(CodeContext& context, const ProcessParameter& p, ParameterKind kind) {
    // GetParameters tests the formula of Unit only, so a separate initial unit has its formula
    // checked here before it is used as the default.
    const auto* formula = dynamic_cast<const Exprs::TermExpr*>(p.InitialUnit->Resolvent().get());
    if (formula == nullptr) throw InvalidCastException("A model parameter's initial value has no plain formula");
    const CompEvaluatorPtr evaluator = GetInnerEvaluator(context, *formula);
    const auto& scalar = Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(evaluator);
    switch (kind) {
        case ParameterKind::Boolean: return scalar.EvaluateBoolean();
        case ParameterKind::Integer: return scalar.EvaluateInteger();
        case ParameterKind::Double: return scalar.EvaluateDouble();
    }
    throw InvalidOperationException("Unknown parameter kind");
}

// Builds a nested if/else chain by recursion, one method per level. Starting from Euler it
// compares run.Context.Method with Euler, then in the else branch with RungeKutta2, then with
// RungeKutta4, whose else branch throws. The step to the next method adds one to the enum value,
// so the three methods must stay consecutive and RungeKutta4 must stay last, or the recursion
// misses its end.
const Stmt* Selection(Code::CodeArena& a, CompMethod method) {
    const Expr* runMethod = a.Property(a.Property(a.Argument("run"), "Context"), "Method");
    const Expr* member = a.Field(a.TypeReference(a.Type(TypeNames::SimulationMethod)),
                                 ProcessGenerator::GetProcessField(method));
    const Expr* process =
        a.New(a.Type(ProcessGenerator::GetProcessName(method)), {a.Argument("run"), a.Argument("pars")});
    const Stmt* otherwise =
        method == CompMethod::RungeKutta4
            ? a.Throw(a.New(a.Type(TypeNames::ArgumentException), {}))
            : Selection(a, static_cast<CompMethod>(static_cast<std::int32_t>(method) + 1));
    return a.If(a.Binary(runMethod, BinaryOp::IdentityEquality, member), a.List<Stmt>({a.Return(process)}),
                a.List<Stmt>({otherwise}));
}

}  // namespace

std::int64_t NextModelNumber() { return ++modelCounter; }

ProcessParameterCollection GetParameters(const CompDomain& domain) {
    std::vector<ProcessParameter> items;
    for (std::int32_t level : {1, 2}) {
        auto branches = domain.Branches()[level].GetEnumerator();
        while (branches.MoveNext()) {
            CompUnit* u = &branches.Current()->Root();
            // A root that is an initial companion stands for its owner: the filters below judge
            // the owner, and the parameter takes the owner's number and name.
            if (u->IsInitialUnit() && u->InitialOwner() != nullptr && u->InitialOwner() != u) u = u->InitialOwner();
            if (!IsReferenced(*u) || !CompType::IsScalar(u->Signal().Type.get()) || !u->Parameter() ||
                dynamic_cast<const Exprs::TermExpr*>(u->Resolvent().get()) == nullptr)
                continue;
            // The default comes from the companion initial unit where there is a separate one,
            // else from the unit itself.
            CompUnit* initial = u->InitialField();
            items.push_back({initial != nullptr && initial != u ? initial : u, u});
        }
    }
    return ProcessParameterCollection(std::move(items));
}

const Code::TypeDecl* Generate(CodeContext& context, CompDomain& domain) {
    // The number is taken before generation starts, so a failed call still uses it up: if Model3
    // fails, the next class is Model4.
    std::string name = "Model";
    name += std::to_string(NextModelNumber());
    return Generate(context, domain, name);
}

const Code::TypeDecl* Generate(CodeContext& context, CompDomain& domain, std::string_view className) {
    Code::CodeArena& a = context.Arena();
    const ProcessParameterCollection parameters = GetParameters(domain);

    std::vector<const Expr*> items;
    for (const ProcessParameter& p : parameters) {
        const ParameterKind kind = ParameterKindOf(*p.Unit);
        items.push_back(a.New(a.Type(ParameterClassOf(kind)), {a.Long(p.Unit->Number()),
                                                              a.String(p.Unit->GetEncodedName()),
                                                              DefaultOf(context, p, kind)}));
    }
    const Code::TypeRef* collection = a.Type(TypeNames::SimulationParameterCollection);
    const Code::TypeRef* iterator = a.Type(TypeNames::SimulationIterator);
    const Code::Parameter run{a.Type(TypeNames::SimulationRun), "run"};
    const Code::Parameter pars{collection, "pars"};

    std::vector<const Code::Member*> members;
    members.push_back(a.Property(Code::Access::Public, collection, "Parameters",
                                 a.List<Stmt>({a.Return(a.Field(a.This(), "parameters"))})));
    members.push_back(a.Field(Code::Access::Private, collection, "parameters",
                              a.New(collection, {a.NewArray(a.Type(TypeNames::SimulationParameter), a.List(items))})));
    // The overload without parameters passes the default collection on, so the choice of process
    // is written once, in the two-argument overload.
    members.push_back(a.Method(
        Code::Access::Public, iterator, "Simulate", {run},
        a.List<Stmt>({a.Return(a.Invoke(a.This(), "Simulate", {a.Argument("run"), a.Field(a.This(), "parameters")}))})));
    members.push_back(a.Method(Code::Access::Public, iterator, "Simulate", {run, pars},
                               a.List<Stmt>({a.SnippetStatement(""), Selection(a, CompMethod::Euler)})));
    members.push_back(a.Method(Code::Access::Public, nullptr, "Dispose", {}, {}));
    for (CompMethod method : {CompMethod::Euler, CompMethod::RungeKutta2, CompMethod::RungeKutta4})
        members.push_back(a.Nested(ProcessGenerator::Generate(context, domain, method, parameters)));

    return a.Class(a.Text(className), a.List<Code::TypeRef>({a.Type(TypeNames::Object), a.Type(TypeNames::SimulationModel)}),
                   a.List(members));
}

}  // namespace Tarnwell::Lang::Computations::Generators::ModelGenerator
