#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "equation-language/computations/CompExpr.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/spaces/CompIndex.h"
#include "equation-language/computations/spaces/SimpleSpace.h"
#include "equation-language/computations/units/CompUnit.h"

// A small expression for graph tests: it reads the units it lists, may make hidden units of its
// own (as the language's terms do), and has a fixed signal or the signal of its first input.
namespace Tarnwell::Lang::Computations::Testing {

class TestExpr;
using TestExprPtr = std::shared_ptr<const TestExpr>;

class TestExpr final : public CompExpr {
public:
    struct Spec {
        std::vector<CompUnit*> Inputs;
        CompSignal Signal = CompSignal{CompType::Scalar(), CompDimension::Undefined()};
        bool SignalOfFirstInput = false;
        std::optional<CompParameter> Parameter;
        // Each makes a hidden unit "(value)" in a fresh space under the resolving unit's space,
        // read by the unit and given this expression.
        std::vector<TestExprPtr> Hidden;
        // Levels of the hidden units, in the order of Hidden (Variable when missing).
        std::vector<CompLevel> HiddenLevels;
        std::string Text = "test";
        // When set, resolution throws std::invalid_argument with this text after adding the inputs.
        std::string FailWith;
    };

    explicit TestExpr(Spec spec) : spec_(std::move(spec)) {}
    const Spec& GetSpec() const { return spec_; }

    CompExprPtr GetInitial(CompUnit& initialUnit) const override;
    CompExprPtr GetResolvent(CompUnit& unit) const override;
    std::optional<CompParameter> GetParameter() const override { return spec_.Parameter; }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override { return nullptr; }
    std::string ToString() const override { return spec_.Text; }
    // Graph tests never generate source.
    void Accept(CompExprVisitor&) const override {}

    // The hidden units made by resolutions so far, process-wide.
    static std::int64_t HiddenMade();

private:
    Spec spec_;
};

// Joins two texts (plain concatenation, in a form that keeps the compiler's overlap check quiet).
inline std::string Cat(std::string a, const std::string& b) {
    a += b;
    return a;
}

// An expression reading units, with a scalar signal.
TestExprPtr Reads(std::vector<CompUnit*> inputs);
// An expression reading nothing, with the given type.
TestExprPtr Typed(const CompTypePtr& type, std::vector<CompUnit*> inputs = {});
// An expression that reads units and makes one hidden unit reading hiddenInputs.
TestExprPtr WithHidden(std::vector<CompUnit*> inputs, std::vector<CompUnit*> hiddenInputs);

// A unit of the root space whose partial copies get fixed expressions.
class TestUnit : public Spaces::SimpleSpace::Unit {
public:
    using Spaces::SimpleSpace::Unit::Unit;
    CompExprPtr GetPartialExpr(bool activated) const override { return activated ? active : inactive; }
    CompExprPtr active;
    CompExprPtr inactive;
};

// An index of one dimension of its own under parent, adding no units.
class FixedIndex final : public Indices::AbstractIndex {
public:
    explicit FixedIndex(const CompIndex* parent) : AbstractIndex(parent) {}
    std::int32_t Rank() const override { return 1; }
    std::int32_t SubRank() const override { return 1; }
    CompUnit* ArrayUnit() const override { return nullptr; }
    const CompUnitCollection& SubUnits() const override { return EmptyUnitCollection::Instance(); }
};

// A system with helpers to make units in its root space.
struct TestSystem {
    std::shared_ptr<CompSystem> system = CompSystem::Make();

    CompDomain& Root() const { return system->RootDomain(); }
    CompSpace& RootSpace() const { return Root().RootSpace(); }
    // A unit named name in the root space, counter 1 unless told otherwise.
    CompUnit& Unit(const std::string& name, std::int32_t counter = 1);
    TestUnit& MakeTestUnit(const std::string& name, std::int32_t counter = 1);
    // A sub-model domain under parent (the root by default).
    CompDomain& SubDomain(CompDomain* parent = nullptr);
};

}  // namespace Tarnwell::Lang::Computations::Testing
