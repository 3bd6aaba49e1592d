/*
 * Builds the process class for one integration method: its fields, its properties and the
 * generated Initialize, Correct and Iterate. Builder walks the domain's branches once, keeps the
 * initial and the iterated units in walk order, and lets the hooks of each unit's expression
 * append statements to the three method bodies. While the initial units are walked, a
 * ParameterBinding marks the parameter units with the code that reads their value, which replaces
 * their equation. In the generated class the constructor runs Initialize, Iterate then advances
 * one step and sets the started flag, and Correct refuses to run until that flag is set. The order
 * of statements matters throughout, since later ones read fields set by earlier ones.
 */
#include "ProcessGenerator.h"

#include <algorithm>
#include <any>
#include <string>

#include "equation-language/computations/CompUnitNames.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/types/CompType.h"
#include "equation-language/computations/units/CompUnit.h"
#include "equation-language/generators/TypeNames.h"
#include "platform/ArgumentException.h"
#include "platform/InvalidCastException.h"

namespace Tarnwell::Lang::Computations::Generators {

// The tests run in this order so that the subtraction cannot wrap: the index is first known to be
// non-negative and within the array. With 5 places, index 3 and 3 parameters, 5 - 3 = 2 is less
// than 3 and the call throws before anything is copied.
void ProcessParameterCollection::CopyTo(std::span<ProcessParameter> array, std::int32_t index) const {
    if (index < 0 || static_cast<std::size_t>(index) > array.size() || array.size() - index < items_.size())
        throw ArgumentException("The array is too small for the parameters");
    std::copy(items_.begin(), items_.end(), array.begin() + index);
}

// The narrower kinds are tested before the general scalar test, so a type that passes more than
// one test gets the first matching kind and not Double.
ParameterKind ParameterKindOf(const CompUnit& unit) {
    const CompType* type = unit.Signal().Type.get();
    if (CompType::IsBoolean(type)) return ParameterKind::Boolean;
    if (CompType::IsInteger(type)) return ParameterKind::Integer;
    if (CompType::IsScalar(type)) return ParameterKind::Double;
    throw InvalidOperationException("A model parameter must be a number or a flag");
}

std::string_view ParameterClassOf(ParameterKind kind) {
    switch (kind) {
        case ParameterKind::Boolean: return TypeNames::BooleanParameter;
        case ParameterKind::Integer: return TypeNames::IntegerParameter;
        case ParameterKind::Double: return TypeNames::DoubleParameter;
    }
    throw InvalidOperationException("Unknown parameter kind");
}

// Gives each parameter the code that casts its element of the "parameters" argument to the class
// of its kind and reads Number. The index follows the collection's order, the same order in which
// ModelGenerator fills the default array: the first parameter reads parameters[0], the second
// parameters[1].
ParameterBinding::ParameterBinding(CodeContext& context, const ProcessParameterCollection& parameters) {
    Code::CodeArena& a = context.Arena();
    std::int32_t i = 0;
    try {
        for (const ProcessParameter& p : parameters) {
            const Code::Expr* element = a.Index(a.Argument("parameters"), {a.Int(i++)});
            const Code::Expr* value =
                a.Property(a.Cast(a.Type(ParameterClassOf(ParameterKindOf(*p.Unit))), element), "Number");
            Record(*p.Unit, value);
            // The value is recorded on both units, because Initialize may meet either of them
            // while Correct skips initial units and finds only the other.
            if (p.InitialUnit != p.Unit) Record(*p.InitialUnit, value);
        }
    } catch (...) {
        // A constructor that throws gets no destructor call, so the marks made so far must be
        // removed here or they would stay on the units.
        Clear();
        throw;
    }
}

ParameterBinding::~ParameterBinding() { Clear(); }

// The cast needs the exact type that Record stores, const Code::Expr*; storing another pointer
// type would make it throw. A unit without a mark of this binding gives null.
const Code::Expr* ParameterBinding::Find(CompUnit& unit) const {
    auto& annotations = unit.Annotations();
    auto it = annotations.find(this);
    return it == annotations.end() ? nullptr : std::any_cast<const Code::Expr*>(it->second);
}

// The unit is listed before it is marked, so Clear also reaches it if the marking fails. The key
// is this binding's address, which keeps the marks of two live bindings apart.
void ParameterBinding::Record(CompUnit& unit, const Code::Expr* value) {
    units_.push_back(&unit);
    unit.Annotations()[this] = value;
}

// Marks must not outlive the binding: a later one could be created at the same address and would
// take them for its own. A second call finds an empty list and does nothing.
void ParameterBinding::Clear() {
    for (CompUnit* u : units_) u->Annotations().erase(this);
    units_.clear();
}

namespace {

using Code::BinaryOp;
using Code::Expr;
using Code::Stmt;

// These are the levels GetParameters collects from; the two must agree, or a parameter would
// belong to a unit that the initial walk does not reach.
constexpr std::int32_t InitialLevels[] = {1, 2};
constexpr std::int32_t IterantLevels[] = {4};

// A unit met in a branch walk, and whether it may take a model parameter's value: the branch's
// root, or the unit whose initial companion the root is.
struct WalkedUnit {
    CompUnit* Unit;
    bool Candidate;
};

// Collects the units level by level, branch by branch and in trace order. The generated statements
// keep this order.
std::vector<WalkedUnit> Walk(const CompDomain& domain, std::span<const std::int32_t> levels) {
    std::vector<WalkedUnit> units;
    for (std::int32_t level : levels) {
        auto branches = domain.Branches()[level].GetEnumerator();
        while (branches.MoveNext()) {
            CompUnit& root = branches.Current()->Root();
            // Owner is null unless the root is an initial companion, so in other branches the root
            // alone can be a candidate.
            CompUnit* owner = root.IsInitialUnit() ? root.InitialOwner() : nullptr;
            auto trace = branches.Current()->Trace().GetEnumerator();
            while (trace->MoveNext()) {
                CompUnit* u = trace->Current();
                units.push_back({u, u == &root || (owner != nullptr && u == owner)});
            }
        }
    }
    return units;
}

// The unit a partial copy stands for, followed to the end.
const CompUnit& Owning(const CompUnit& unit) {
    const CompUnit* u = &unit;
    while (u->Principal() != nullptr) u = u->Principal();
    return *u;
}

enum class OutputKind { Scalar, Table, Function };

// Decides whether a unit appears in one of the process's collections. Counter and type are read
// from the unit at the end of the principal chain, so a partial copy is listed when its original
// is referenced. A zero counter keeps the unit out of every collection.
bool IsOutput(const CompUnit& unit, OutputKind kind) {
    const CompUnit& owner = Owning(unit);
    if (owner.Counter() == 0) return false;
    const CompType* type = owner.Signal().Type.get();
    switch (kind) {
        case OutputKind::Scalar: return CompType::IsScalar(type);
        case OutputKind::Table: return CompType::IsTable(type);
        // A type that passes both tests counts as a table only, so it is not listed under
        // functions as well.
        case OutputKind::Function: return CompType::IsFunction(type) && !CompType::IsTable(type);
    }
    return false;
}

// The hooks that take a parameter value in place of an equation are called with a TermExpr, hence
// this checked conversion.
const Exprs::TermExpr& AsTermExpr(const CompUnit& unit) {
    const auto* e = dynamic_cast<const Exprs::TermExpr*>(unit.Resolvent().get());
    if (e == nullptr) throw InvalidCastException("A model parameter's unit has no plain formula");
    return *e;
}

// Holds what is needed to build one process class. Context, domain and parameters are kept by
// reference and must outlive the builder. Both walks are done once in the constructor, so the
// generated methods agree on the order and number of units.
class Builder {
public:
    Builder(CodeContext& context, CompDomain& domain, CompMethod method, const ProcessParameterCollection& parameters)
        : c_(context), a_(context.Arena()), domain_(domain), method_(method), parameters_(parameters),
          initial_(Walk(domain, InitialLevels)), iterant_(Walk(domain, IterantLevels)) {}

    const Code::TypeDecl* Build() {
        std::vector<const Code::Member*> members;
        const CompUnitEnumeratorPtr units = domain_.Units().GetEnumerator();
        while (units->MoveNext()) {
            CompUnit* u = units->Current();
            // Units that are not resolved simply get no declaration here, whereas an unresolved
            // unit met in a walk makes ExprOf throw.
            if (u->IsResolved() && u->Resolvent()) AddDeclaratorTo(c_, *u->Resolvent(), members, method_);
        }
        auto field = [&](std::string_view type, std::string_view name) {
            members.push_back(a_.Field(Code::Access::Private, a_.Type(type), name));
        };
        field(TypeNames::SimulationRun, "run");
        for (std::string_view name : {"mint", "maxt", "limitt", "t", "dt"}) field(TypeNames::Double, name);
        field(TypeNames::Boolean, "started");
        field(TypeNames::SimulationConstantCollection, "constants");
        field(TypeNames::SimulationVariableCollection, "variables");
        field(TypeNames::SimulationTableCollection, "tables");
        field(TypeNames::SimulationFunctionCollection, "functions");
        auto property = [&](std::string_view type, std::string_view name, const Expr* value) {
            members.push_back(a_.Property(Code::Access::Public, a_.Type(type), name, a_.List<Stmt>({a_.Return(value)})));
        };
        property(TypeNames::SimulationRun, "Run", Field("run"));
        property(TypeNames::Double, "MinTime", Field("mint"));
        property(TypeNames::Double, "MaxTime", Field("maxt"));
        property(TypeNames::Double, "DTime", Field("dt"));
        property(TypeNames::Double, "Time", Field("t"));
        property(TypeNames::SimulationConstantCollection, "Constants", Field("constants"));
        property(TypeNames::SimulationVariableCollection, "Variables", Field("variables"));
        property(TypeNames::SimulationTableCollection, "Tables", Field("tables"));
        property(TypeNames::SimulationFunctionCollection, "Functions", Field("functions"));
        property(TypeNames::Boolean, "IsIterated", Field("started"));
        property(TypeNames::SimulationMethod, "Method",
                 a_.Field(a_.TypeReference(a_.Type(TypeNames::SimulationMethod)),
                          ProcessGenerator::GetProcessField(method_)));

        const Code::Parameter run{a_.Type(TypeNames::SimulationRun), "run"};
        const Code::Parameter pars{a_.Type(TypeNames::SimulationParameterCollection), "parameters"};
        const Code::Parameter point{a_.Type(TypeNames::SimulationPoint), "point"};
        const std::string_view name = ProcessGenerator::GetProcessName(method_);
        members.push_back(a_.Constructor(
            Code::Access::Public, name, {run, pars},
            a_.List<Stmt>({Blank(), a_.Eval(a_.Invoke(a_.This(), "Initialize",
                                                      {a_.Argument("run"), a_.Argument("parameters")}))})));
        members.push_back(a_.Method(Code::Access::Public, nullptr, "Dispose", {}, {}));
        // The three bodies are built one after another, so the hooks run first for Initialize,
        // then for Correct, then for Iterate.
        members.push_back(a_.Method(Code::Access::Public, nullptr, "Initialize", {run, pars}, a_.List(Initialize())));
        members.push_back(a_.Method(Code::Access::Public, nullptr, "Correct", {pars, point}, a_.List(Correct())));
        members.push_back(a_.Method(Code::Access::Public, nullptr, "Iterate", {point}, a_.List(Iterate())));

        const Code::TypeRef* bases[] = {a_.Type(TypeNames::Object), a_.Type(TypeNames::SimulationIterator)};
        return a_.Class(name, a_.List<Code::TypeRef>(std::span<const Code::TypeRef* const>(bases)),
                        a_.List(members));
    }

private:
    const Expr* Field(std::string_view name) { return a_.Field(a_.This(), name); }
    const Stmt* Blank() { return a_.SnippetStatement(""); }
    const Stmt* Set(std::string_view field, const Expr* value) { return a_.Assign(Field(field), value); }
    const Stmt* Check(const Expr* condition, std::string_view exception) {
        return a_.If(condition, a_.List<Stmt>({a_.Throw(a_.New(a_.Type(exception), {}))}));
    }
    const Stmt* StepCheck() {
        return Check(a_.Binary(Field("dt"), BinaryOp::LessThanOrEqual, a_.Double(0)), TypeNames::InvalidDTimeException);
    }
    // The stop time less three quarters of a step: with maxt = 10 and dt = 0.5 the limit is 10 -
    // 0.375 = 9.625. The expression reads the fields, so both must be assigned before limitt in
    // the generated code.
    const Expr* Limit() {
        return a_.Binary(Field("maxt"), BinaryOp::Subtract,
                         a_.Binary(Field("dt"), BinaryOp::Multiply, a_.Double(0.75)));
    }

    // The current value of a built-in time unit of the domain.
    const Expr* BuiltIn(const std::string& name) {
        // The unit is looked up in the root domain's root space. A sub-model then needs its own
        // partial copy, since its code must be generated from the unit of its own domain.
        CompUnit* unit = domain_.System().RootDomain().RootSpace().Units().Item(name);
        if (unit == nullptr) throw InvalidOperationException("The model has no built-in unit " + name);
        if (&domain_ != &domain_.System().RootDomain()) {
            unit = unit->GetPartial(domain_);
            if (unit == nullptr) throw InvalidOperationException("The sub-model has no copy of " + name);
        }
        if (!unit->Resolvent()) throw InvalidOperationException("The built-in unit " + name + " is not resolved");
        return Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(GetEvaluator(c_, *unit->Resolvent()))
            .EvaluateDouble();
    }

    // Turns a missing expression into an exception before it is dereferenced.
    static const CompExpr& ExprOf(const CompUnit& unit) {
        if (!unit.Resolvent()) throw InvalidOperationException("A unit of the model is not resolved");
        return *unit.Resolvent();
    }

    const Expr* DoubleOf(const CompUnit& unit) {
        return Evaluators::EvaluatorAs<Evaluators::ScalarEvaluator>(GetEvaluator(c_, ExprOf(unit))).EvaluateDouble();
    }

    // The initial branches' units with parameter binding: a candidate that carries a parameter's
    // value takes it in place of its equation.
    void BoundWalk(std::vector<const Stmt*>& s, bool correct) {
        // The marks last for this walk only; the binding's destructor removes them on return and
        // also when a hook throws.
        ParameterBinding binding(c_, parameters_);
        for (const WalkedUnit& w : initial_) {
            // Correct leaves out initial units, so starting values are set by Initialize alone.
            if (correct && w.Unit->IsInitialUnit()) continue;
            const CompExpr& expr = ExprOf(*w.Unit);
            // The validator comes before the corrector of the same unit, and it is added whether
            // or not the unit takes a parameter value.
            if (correct) AddValidatorTo(c_, expr, s, method_);
            // A unit can be marked and still be met inside another branch; only a candidate takes
            // the parameter value, elsewhere it keeps its equation.
            const Expr* value = w.Candidate ? binding.Find(*w.Unit) : nullptr;
            if (value != nullptr) {
                if (correct)
                    AddCorrectorTo(c_, AsTermExpr(*w.Unit), s, value);
                else
                    AddInitiatorTo(c_, AsTermExpr(*w.Unit), s, value);
            } else if (correct) {
                AddCorrectorTo(c_, expr, s, method_);
            } else {
                AddInitiatorTo(c_, expr, s, method_);
            }
        }
    }

    // "constants = new SimulationConstantCollection(new SimulationConstant[] { ... })"; in Correct
    // each element also takes the old element's init number.
    const Stmt* Constants(bool correct) {
        std::vector<const Expr*> items;
        // Counts listed constants and not walked units: for a scalar, a table and a scalar, the
        // scalars get 0 and 1. Initialize and Correct use the same walk and filter, so index i in
        // Correct refers to the same constant that Initialize placed there.
        std::int32_t i = 0;
        for (const WalkedUnit& w : initial_) {
            if (!IsOutput(*w.Unit, OutputKind::Scalar)) continue;
            std::vector<const Expr*> args{a_.Long(w.Unit->Number()), a_.String(w.Unit->GetEncodedName()),
                                          DoubleOf(*w.Unit)};
            // The old collection can be read here because the generated assignment replaces the
            // field only after the whole new array has been built.
            if (correct) args.push_back(a_.Property(a_.Index(Field("constants"), {a_.Int(i)}), "InitNumber"));
            items.push_back(a_.New(a_.Type(TypeNames::SimulationConstant), a_.List(args)));
            ++i;
        }
        return Collection("constants", TypeNames::SimulationConstantCollection, TypeNames::SimulationConstant, items);
    }

    // Lists the referenced scalar units of the iterated branches. Besides number, name and value,
    // each gets its position among the listed variables, since i advances only for units that pass
    // the filter.
    const Stmt* Variables() {
        std::vector<const Expr*> items;
        std::int32_t i = 0;
        for (const WalkedUnit& w : iterant_) {
            if (!IsOutput(*w.Unit, OutputKind::Scalar)) continue;
            items.push_back(a_.New(a_.Type(TypeNames::SimulationVariable),
                                   {a_.Long(w.Unit->Number()), a_.String(w.Unit->GetEncodedName()), a_.Int(i++),
                                    DoubleOf(*w.Unit)}));
        }
        return Collection("variables", TypeNames::SimulationVariableCollection, TypeNames::SimulationVariable, items);
    }

    // Tables and functions are listed by number and name alone, without a value, and come from the
    // initial branches only. Correct does not rebuild them.
    const Stmt* Named(std::string_view field, OutputKind kind, std::string_view collection, std::string_view element) {
        std::vector<const Expr*> items;
        for (const WalkedUnit& w : initial_) {
            if (!IsOutput(*w.Unit, kind)) continue;
            items.push_back(
                a_.New(a_.Type(element), {a_.Long(w.Unit->Number()), a_.String(w.Unit->GetEncodedName())}));
        }
        return Collection(field, collection, element, items);
    }

    // Writes "field = new collection(new element[] { ... })". With no items the field still gets a
    // collection, made from an array without elements.
    const Stmt* Collection(std::string_view field, std::string_view collection, std::string_view element,
                           const std::vector<const Expr*>& items) {
        return Set(field, a_.New(a_.Type(collection), {a_.NewArray(a_.Type(element), a_.List(items))}));
    }

    // Body of the generated Initialize. It checks the method first, then sets the simple
    // variables, the time fields, the iterated variables and last the collections, whose constants
    // and variables take values set before.
    std::vector<const Stmt*> Initialize() {
        std::vector<const Stmt*> s;
        s.push_back(Blank());
        s.push_back(a_.Declare(a_.Type(TypeNames::SimulationContext), "ctx",
                               a_.Property(a_.Argument("run"), "Context")));
        s.push_back(Blank());
        s.push_back(Check(a_.Binary(a_.Property(a_.This(), "Method"), BinaryOp::IdentityInequality,
                                    a_.Property(a_.Variable("ctx"), "Method")),
                          TypeNames::InvalidMethodException));
        s.push_back(Blank());
        s.push_back(a_.Comment("initialization of simple variables"));
        BoundWalk(s, false);
        s.push_back(Blank());
        s.push_back(a_.Comment("initialization of special variables"));
        s.push_back(Set("run", a_.Argument("run")));
        // The time settings follow the simple variables, so formulas for start, stop and step can
        // use values already assigned, parameter values among them.
        s.push_back(Set("mint", BuiltIn(CompUnitNames::StartTime())));
        s.push_back(Set("maxt", BuiltIn(CompUnitNames::StopTime())));
        s.push_back(Set("dt", BuiltIn(CompUnitNames::DT())));
        // Reads the field mint, so it has to come after the assignment of mint.
        s.push_back(Set("t", Field("mint")));
        s.push_back(Set("limitt", Limit()));
        s.push_back(Set("started", a_.Bool(false)));
        s.push_back(Blank());
        // Throws in the generated code for a zero or negative step, before any iterated variable
        // is initialized.
        s.push_back(StepCheck());
        s.push_back(Blank());
        s.push_back(a_.Comment("initialization of iterative variables"));
        for (const WalkedUnit& w : iterant_) AddInitiatorTo(c_, ExprOf(*w.Unit), s, method_);
        s.push_back(Blank());
        s.push_back(Constants(false));
        s.push_back(Blank());
        s.push_back(Variables());
        s.push_back(Blank());
        s.push_back(Named("tables", OutputKind::Table, TypeNames::SimulationTableCollection, TypeNames::SimulationTable));
        s.push_back(Blank());
        s.push_back(Named("functions", OutputKind::Function, TypeNames::SimulationFunctionCollection,
                          TypeNames::SimulationFunction));
        return s;
    }

    // Body of the generated Correct, which applies changed parameters to a process already under
    // way. Simple variables, stop time, step and limit are set again and the constants are
    // rebuilt; t, mint and the collection of variables stay as they are.
    std::vector<const Stmt*> Correct() {
        std::vector<const Stmt*> s;
        s.push_back(Blank());
        // IsIterated returns the started flag, which Initialize clears and Iterate sets, so the
        // generated method throws until the first step has been made.
        s.push_back(Check(a_.Binary(a_.Property(a_.This(), "IsIterated"), BinaryOp::IdentityInequality, a_.Bool(true)),
                          TypeNames::NotIteratedException));
        s.push_back(Blank());
        s.push_back(a_.Comment("correction of simple variables"));
        BoundWalk(s, true);
        s.push_back(Blank());
        // The start time is evaluated again after the simple variables have been corrected and
        // compared with the stored mint. A parameter change that moves it ends in an exception,
        // since the steps already made began at the old time.
        s.push_back(Check(a_.Binary(Field("mint"), BinaryOp::IdentityInequality, BuiltIn(CompUnitNames::StartTime())),
                          TypeNames::ModifiedStartTimeException));
        s.push_back(Blank());
        s.push_back(a_.Comment("correction of special variables"));
        s.push_back(Set("maxt", BuiltIn(CompUnitNames::StopTime())));
        s.push_back(Set("dt", BuiltIn(CompUnitNames::DT())));
        s.push_back(Set("limitt", Limit()));
        s.push_back(Blank());
        s.push_back(StepCheck());
        s.push_back(Blank());
        s.push_back(a_.Comment("correction of iterative variables"));
        // Iterated units get their validators but no correctors.
        for (const WalkedUnit& w : iterant_) AddValidatorTo(c_, ExprOf(*w.Unit), s, method_);
        s.push_back(Blank());
        s.push_back(Constants(true));
        return s;
    }

    // Time advances before the phases of the Euler and RungeKutta2 methods, so code of a phase
    // that reads t sees the new time.
    void TimeStep(std::vector<const Stmt*>& s) {
        s.push_back(Blank());
        s.push_back(a_.Comment("increase the time parameter"));
        s.push_back(Set("t", a_.Binary(Field("t"), BinaryOp::Add, Field("dt"))));
    }

    // Appends the statements of one phase for the iterated units in walk order. A phase is
    // finished for the whole list before the next one begins.
    void Phase(std::vector<const Stmt*>& s, std::int32_t phase) {
        s.push_back(Blank());
        std::string comment = "iterate the variables with help of the ";
        comment += NameOf(method_);
        comment += " method in phase ";
        comment += std::to_string(phase);
        s.push_back(a_.Comment(comment));
        for (const WalkedUnit& w : iterant_) AddIteratorTo(c_, ExprOf(*w.Unit), s, method_, phase);
    }

    // Body of the generated Iterate, which makes one step. There is no default case, because
    // Generate refuses an unknown method before a Builder exists.
    std::vector<const Stmt*> Iterate() {
        std::vector<const Stmt*> s;
        s.push_back(Blank());
        s.push_back(Set("started", a_.Bool(true)));
        switch (method_) {
            case CompMethod::Euler:
            case CompMethod::RungeKutta2:
                TimeStep(s);
                for (std::int32_t phase : PhasesOf(method_)) Phase(s, phase);
                break;
            case CompMethod::RungeKutta4:
                s.push_back(Blank());
                s.push_back(a_.Comment("calculate the future value for the time parameter"));
                // The end time must be computed before t is moved to the middle of the step. With
                // t = 2 and dt = 0.5, nextt is 2.5, phases 1 and 2 run at t = 2.25, and phases 3
                // and 0 run at t = 2.5.
                s.push_back(a_.Declare(a_.Type(TypeNames::Double), "nextt",
                                       a_.Binary(Field("t"), BinaryOp::Add, Field("dt"))));
                s.push_back(Blank());
                s.push_back(a_.Comment("increase the time parameter"));
                s.push_back(Set("t", a_.Binary(Field("t"), BinaryOp::Add,
                                               a_.Binary(Field("dt"), BinaryOp::Multiply, a_.Double(0.5)))));
                Phase(s, 1);
                Phase(s, 2);
                s.push_back(Blank());
                s.push_back(a_.Comment("get the next time parameter"));
                // Assigning nextt gives the same rounding as a single addition of dt, which adding
                // a second half step might not.
                s.push_back(Set("t", a_.Variable("nextt")));
                Phase(s, 3);
                Phase(s, 0);
                break;
        }
        return s;
    }

    CodeContext& c_;
    Code::CodeArena& a_;
    CompDomain& domain_;
    CompMethod method_;
    const ProcessParameterCollection& parameters_;
    std::vector<WalkedUnit> initial_;
    std::vector<WalkedUnit> iterant_;
};

}  // namespace

namespace ProcessGenerator {

// The class, its constructor and the "new" expression in the model's Simulate all take their name
// from here, so they cannot drift apart.
std::string_view GetProcessName(CompMethod method) {
    switch (method) {
        case CompMethod::Euler: return "EulerProcess";
        case CompMethod::RungeKutta2: return "RK2Process";
        case CompMethod::RungeKutta4: return "RK4Process";
    }
    throw ArgumentException("Unknown integration method");
}

std::string_view GetProcessField(CompMethod method) {
    GetProcessName(method);  // the same refusal for an unknown method
    return NameOf(method);
}

const Code::TypeDecl* Generate(CodeContext& context, CompDomain& domain, CompMethod method,
                               const ProcessParameterCollection& parameters) {
    GetProcessName(method);  // an unknown method fails before any hook runs
    return Builder(context, domain, method, parameters).Build();
}

}  // namespace ProcessGenerator

}  // namespace Tarnwell::Lang::Computations::Generators
