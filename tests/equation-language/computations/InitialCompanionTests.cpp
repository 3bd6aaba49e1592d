// Initial companions made while a unit is being resolved: every unit that the making reaches
// gets its companion's formula, even behind the unit that has none yet.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "CompTesting.h"
#include "Simulation.Quendel/Computation.h"
#include "Tarnwell.Lang.Translations/TranslationOption.h"
#include "equation-language/computations/spaces/CompSubSpace.h"
#include "equation-language/computations/terms/base/Expansion.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;

// Reads read, then makes a hidden unit whose companion it asks for at once, as the expansions of
// integrals, delays and smoothings do; the unit is still without a formula meanwhile.
class ReadThenExpand final : public CompExpr {
public:
    explicit ReadThenExpand(CompUnit& read) : read_(&read) {}
    CompExprPtr GetResolvent(CompUnit& u) const override {
        u.Inputs().Add(*read_);
        CompSubSpace& space = Terms::MakeHiddenSpace(Terms::HiddenSpaceKind::Dependent, *u.Space(), "(expansion)");
        CompUnit& hidden = *space.HiddenUnits().Allocate("(value)");
        hidden.SetRawExpr(Reads({}));
        u.Inputs().Add(hidden);
        u.Children().Add(hidden);
        hidden.Initial();
        return Reads({read_, &hidden});
    }
    CompExprPtr GetInitial(CompUnit&) const override { return nullptr; }
    std::optional<CompParameter> GetParameter() const override { return std::nullopt; }
    CompSignal GetSignal() const override { return CompSignal{CompType::Scalar(), CompDimension::Undefined()}; }
    CompTranslation GetTranslation(const CompTranslationMap&) const override { throw std::logic_error("none"); }
    CompTermPtr ToTerm() const override { return nullptr; }
    std::string ToString() const override { return "read then expand"; }
    void Accept(CompExprVisitor&) const override {}

private:
    CompUnit* read_;
};

TEST(InitialCompanionTest, AUnitReadBeforeAnExpansionGetsItsCompanionsFormula) {
    TestSystem t;
    CompUnit& y = t.Unit("y");
    y.SetRawExpr(Reads({}));
    ASSERT_EQ(y.InitialField(), nullptr);
    CompUnit& u = t.Unit("u");
    u.SetRawExpr(std::make_shared<ReadThenExpand>(y));
    ASSERT_NE(y.InitialField(), nullptr);
    EXPECT_NE(y.InitialField()->Resolvent(), nullptr);
    EXPECT_TRUE(y.InitialField()->IsResolved());
    EXPECT_TRUE(u.IsResolved());
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
