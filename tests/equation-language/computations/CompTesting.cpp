/*
 * Supplies the expressions, units and domains that the graph tests are built from. GetResolvent
 * links a unit to its listed inputs, makes its hidden units and returns a copy that reads both;
 * GetInitial does the like for an initial unit, with each input replaced by its Initial() unit.
 * The free functions fill a Spec and wrap it in a shared expression, and the TestSystem helpers
 * make the units and domains. The only state shared between systems is the counter behind the
 * hidden spaces' names.
 */
#include "CompTesting.h"

#include <atomic>
#include <stdexcept>

#include "Simulation.Quendel/Computation.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "model/events/NotSupportedException.h"
#include "platform/NumberText.h"

namespace Tarnwell::Lang::Computations::Testing {

namespace {
std::atomic<std::int64_t> hiddenMade{0};
}

std::int64_t TestExpr::HiddenMade() { return hiddenMade; }

// The returned copy has an empty Hidden list and names the hidden units among its Inputs instead.
CompExprPtr TestExpr::GetResolvent(CompUnit& unit) const {
    Spec resolved = spec_;
    resolved.Hidden.clear();
    resolved.HiddenLevels.clear();
    for (CompUnit* x : spec_.Inputs) unit.Inputs().Add(*x);
    // The inputs are linked by now, so a test can check that the caller takes them out again.
    if (!spec_.FailWith.empty()) throw std::invalid_argument(spec_.FailWith);
    for (std::size_t k = 0; k < spec_.Hidden.size(); ++k) {
        CompSystem& system = *unit.System();
        // The counter is raised before use, so the first space in the process is "(test-1)" and a
        // later system goes on from there.
        auto* space = system.MakeSpace<Spaces::AppendantSpace>(*unit.Space(),
                                                               "(test-" + NumberText::ToString(++hiddenMade) + ")");
        CompUnit* hidden = space->HiddenUnits().Allocate("(value)");
        unit.Inputs().Add(*hidden);
        // The level is set before the expression, which thus arrives at a unit of the right level.
        // With two Hidden entries and one level, the second unit keeps its default.
        if (k < spec_.HiddenLevels.size()) hidden->SetLevel(spec_.HiddenLevels[k]);
        hidden->SetRawExpr(spec_.Hidden[k]);
        resolved.Inputs.push_back(hidden);
    }
    return std::make_shared<TestExpr>(std::move(resolved));
}

// Hidden units are carried over only when this runs on a resolvent, since its Inputs already list
// them.
CompExprPtr TestExpr::GetInitial(CompUnit& initialUnit) const {
    Spec initial = spec_;
    initial.Inputs.clear();
    initial.Hidden.clear();
    for (CompUnit* x : spec_.Inputs) {
        CompUnit* i = x->Initial();
        initialUnit.Inputs().Add(*i);
        initial.Inputs.push_back(i);
    }
    return std::make_shared<TestExpr>(std::move(initial));
}

CompSignal TestExpr::GetSignal() const {
    // GetResolvent appends hidden units at the back, so a listed input stays first; with none
    // listed, the first hidden unit gives the signal.
    if (spec_.SignalOfFirstInput) return spec_.Inputs.empty() ? CompSignal::None() : spec_.Inputs.front()->Signal();
    return spec_.Signal;
}

CompTranslation TestExpr::GetTranslation(const CompTranslationMap&) const { throw NotSupportedException(); }

TestExprPtr Reads(std::vector<CompUnit*> inputs) {
    TestExpr::Spec spec;
    spec.Inputs = std::move(inputs);
    return std::make_shared<TestExpr>(std::move(spec));
}

TestExprPtr Typed(const CompTypePtr& type, std::vector<CompUnit*> inputs) {
    TestExpr::Spec spec;
    spec.Inputs = std::move(inputs);
    spec.Signal = CompSignal{type, CompDimension::Undefined()};
    return std::make_shared<TestExpr>(std::move(spec));
}

TestExprPtr WithHidden(std::vector<CompUnit*> inputs, std::vector<CompUnit*> hiddenInputs) {
    TestExpr::Spec spec;
    spec.Inputs = std::move(inputs);
    spec.Hidden.push_back(Reads(std::move(hiddenInputs)));
    return std::make_shared<TestExpr>(std::move(spec));
}

CompUnit& TestSystem::Unit(const std::string& name, std::int32_t counter) {
    CompUnit& u = *RootSpace().Units().Resolve(name);
    u.SetCounter(counter);
    return u;
}

TestUnit& TestSystem::MakeTestUnit(const std::string& name, std::int32_t counter) {
    auto& space = static_cast<Spaces::SimpleSpace&>(RootSpace());
    TestUnit* u = system->MakeUnit<TestUnit>(space, name);
    // The unit is made through the system to get the TestUnit type, not by Resolve, so it is
    // created explicitly before its counter is set.
    u->Create();
    u->SetCounter(counter);
    return *u;
}

CompDomain& TestSystem::SubDomain(CompDomain* parent) {
    // The system takes ownership; callers hold only a reference.
    return *system->AddDomain(std::make_unique<CompDomain>(*system, parent ? parent : &Root()));
}

}  // namespace Tarnwell::Lang::Computations::Testing
