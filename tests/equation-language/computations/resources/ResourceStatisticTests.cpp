#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>

#include "../terms/TermTesting.h"
#include "equation-language/computations/exprs/resources/ResourceStatisticExprs.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/spaces/TransactSpace.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/resources/CreateEntityTerm.h"
#include "equation-language/computations/terms/resources/CreateStorageTerm.h"
#include "equation-language/computations/terms/resources/ResourceStatisticTerms.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;
using Spaces::TransactSpace;

// A facility f, a queue q and a storage s of capacity 3 in the root space, a block's hidden unit
// in a transact space and one in a space nested below it.
struct StatisticsFixture : ::testing::Test {
    TermSystem t;
    CompUnit& f = Resource("f", CreateFacilityTerm::Make());
    CompUnit& q = Resource("q", CreateQueueTerm::Make());
    CompUnit& s = Resource("s", CreateStorageTerm::Make(ConstantTerm::Make(IntegerTerm::Make(3))));
    TransactSpace* transact = t.system->MakeSpace<TransactSpace>(t.RootSpace(), "(advance-block-0)");
    CompUnit& block = Hidden(*transact);
    CompUnit& nested = Hidden(*t.system->MakeSpace<Spaces::AppendantSpace>(*transact, "(transact-barrier-0)"));

    CompUnit& Resource(const char* name, const CompTermPtr& creation) {
        CompUnit& u = t.Unit(name);
        TermSystem::Set(u, creation);
        return u;
    }
    static CompUnit& Hidden(CompSubSpace& space) {
        CompUnit& u = *space.HiddenUnits().Allocate("(value)");
        u.SetCounter(1);
        return u;
    }
    // The resource name of the kind, and one of another kind.
    static const char* Own(ResourceKind k) {
        return k == ResourceKind::Facility ? "f" : k == ResourceKind::Queue ? "q" : "s";
    }
    static const char* Other(ResourceKind k) { return k == ResourceKind::Queue ? "f" : "q"; }
};

const CompTypePtr& ExpectedType(StatisticSignal s) {
    return s == StatisticSignal::S   ? CompType::DiscreteScalar()
           : s == StatisticSignal::T ? CompType::DiscreteIntegerTimingStats()
                                     : CompType::DiscreteDoubleSamplingStats();
}

// The start value's text; capacity stands for the storage's capacity at the start.
std::string ExpectedStart(StatisticStart start, const std::string& capacity) {
    const std::map<StatisticStart, std::string> texts{
        {StatisticStart::Integer0, "0"},
        {StatisticStart::Integer1, "1"},
        {StatisticStart::Double0, "0"},
        {StatisticStart::DoubleNaN, "nan"},
        {StatisticStart::False, "false"},
        {StatisticStart::Capacity, capacity},
        {StatisticStart::Stats0, "IntTimingStats.add(IntTimingStats.empty, 0)"},
        {StatisticStart::Stats1, "IntTimingStats.add(IntTimingStats.empty, 1)"},
        {StatisticStart::StatsCapacity, "IntTimingStats.add(IntTimingStats.empty, " + capacity + ")"},
        {StatisticStart::NoSamples, "FloatSamplingStats.empty"},
    };
    return texts.at(start);
}

TEST(ResourceStatisticTableTest, ThirtyReservedNamesEachFoundByName) {
    const auto& table = ResourceStatistics();
    ASSERT_EQ(table.size(), 30u);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ResourceStatisticTraits& q = table[i];
        SCOPED_TRACE(std::string(q.Name));
        EXPECT_EQ(static_cast<std::size_t>(q.Id), i);
        EXPECT_EQ(FindResourceStatistic(q.Name), &q);
        EXPECT_NE(q.Block, nullptr);
        EXPECT_EQ(q.Dynamics == nullptr, q.Id == ResourceStatistic::StorageCapacity);
        EXPECT_EQ(q.MakeTerm(VariableTerm::Make("r"))->ToString(), std::string(q.Name) + "(r)");
    }
    EXPECT_EQ(FindResourceStatistic("Facility.create"), nullptr);
}

// In an ordinary unit each statistic becomes a reference to the hidden unit "(value)" of a fresh
// numbered space, read by the unit at level Iterant, whose expression prints as the statistic and
// has the statistic's type over a resource of its kind and the invalid type over another.
TEST_F(StatisticsFixture, OverTheRunEachStatisticExpandsIntoANumberedHiddenUnit) {
    for (const ResourceStatisticTraits& st : ResourceStatistics()) {
        if (st.Id == ResourceStatistic::StorageCapacity) continue;
        SCOPED_TRACE(std::string(st.Name));
        const std::string own = Own(st.Kind);
        CompUnit& x = t.Unit(std::string("x.") + std::string(st.Stem));
        std::int64_t number = -1;
        for (int round = 0; round < 2; ++round) {
            CompTermPtr term = st.MakeTerm(VariableTerm::Make(own));
            TermSystem::Set(x, term);
            CompUnit& value = *x.Inputs().ToVector().front();
            const std::string space = value.Space()->Name();
            ASSERT_EQ(space.rfind(std::string(st.Prefix), 0), 0u) << space;
            // Resolving again takes the class's next number.
            const std::int64_t n = std::stoll(space.substr(st.Prefix.size()));
            if (number >= 0) {
                EXPECT_EQ(n, number + 1);
            }
            number = n;
            EXPECT_EQ(space, Numbered(std::string(st.Prefix), n));
            EXPECT_EQ(value.ToString(), space + ".(value)");
            EXPECT_EQ(value.Level(), CompLevel::Iterant);
            EXPECT_NE(dynamic_cast<Spaces::DependentSpace*>(value.Space()), nullptr);
            EXPECT_EQ(value.RawExprField()->ToString(), std::string(st.Name) + "(" + own + ")");
            EXPECT_EQ(value.Signal().Type, ExpectedType(st.Signal));
            EXPECT_EQ(value.Signal().Dimension, CompDimension::Undefined());
            EXPECT_EQ(x.Signal().Type, ExpectedType(st.Signal));
            // The resolved expression turns back into the dynamics term, which prints alike.
            EXPECT_EQ(value.Resolvent()->ToTerm()->ToString(), std::string(st.Name) + "(" + own + ")");
            ASSERT_NE(value.Initial(), nullptr);
            const std::string start = value.Initial()->Resolvent()->ToString();
            EXPECT_EQ(start, "const (" + ExpectedStart(st.Start, "Storage.capacity(" + s.Initial()->ToString() + ")") + ")");
            // Numbers keep their class: the integer counts and the double times.
            const CompTermPtr startTerm = value.Initial()->Resolvent()->ToTerm();
            const auto* constant = dynamic_cast<const ConstantTerm*>(startTerm.get());
            ASSERT_NE(constant, nullptr);
            const bool integer = st.Start == StatisticStart::Integer0 || st.Start == StatisticStart::Integer1;
            const bool real = st.Start == StatisticStart::Double0 || st.Start == StatisticStart::DoubleNaN;
            EXPECT_EQ(dynamic_cast<const IntegerTerm*>(constant->Operand().get()) != nullptr, integer);
            if (real) {
                const auto* d = dynamic_cast<const DoubleTerm*>(constant->Operand().get());
                ASSERT_NE(d, nullptr);
                if (st.Start == StatisticStart::DoubleNaN) {
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(d->Value()), 0xFFF8000000000000u);
                }
            }
        }
        CompTermPtr wrong = st.MakeTerm(VariableTerm::Make(Other(st.Kind)));
        TermSystem::Set(x, wrong);
        EXPECT_EQ(x.Inputs().ToVector().front()->Signal(), CompSignal::Error());
    }
}

// Inside a block computation each statistic is read for the current transact: the block form over
// the resolved resource, typed like the dynamics form and printing like it; below a block it is
// refused with a message.
TEST_F(StatisticsFixture, InsideABlockEachStatisticIsReadPerTransactAndRefusedBelowIt) {
    for (const ResourceStatisticTraits& st : ResourceStatistics()) {
        if (st.Id == ResourceStatistic::StorageCapacity) continue;
        SCOPED_TRACE(std::string(st.Name));
        const std::string own = Own(st.Kind);
        const std::string text = std::string(st.Name) + "(" + own + ")";
        CompTermPtr r = TermSystem::Set(block, st.MakeTerm(VariableTerm::Make(own)));
        EXPECT_EQ(r->ToString(), text);
        EXPECT_EQ(dynamic_cast<const PrecompiledTerm*>(r.get()), nullptr);
        EXPECT_EQ(block.Signal().Type, ExpectedType(st.Signal));
        // No hidden space: the block form reads the resource directly.
        EXPECT_EQ(InputNames(block).back(), own);

        TermSystem::Set(block, st.MakeTerm(VariableTerm::Make(Other(st.Kind))));
        EXPECT_EQ(block.Signal(), CompSignal::Error());

        CompTermPtr below = TermSystem::Set(nested, st.MakeTerm(VariableTerm::Make(own)));
        EXPECT_EQ(below->ToString(),
                  "errorMessage(\"The " + std::string(st.Name) + " function cannot be nested within block computation\")");
        EXPECT_EQ(nested.Signal(), CompSignal::Error());
    }
}

TEST_F(StatisticsFixture, StorageCapacityIsAConstantTermInEverySpace) {
    const ResourceStatisticTraits& cap = TraitsOf(ResourceStatistic::StorageCapacity);
    for (CompUnit* u : {&t.Unit("x"), &block, &nested}) {
        SCOPED_TRACE(u->ToString());
        CompTermPtr r = TermSystem::Set(*u, cap.MakeTerm(VariableTerm::Make("s")));
        ASSERT_NE(dynamic_cast<const StorageCapacityTerm*>(r.get()), nullptr);
        EXPECT_EQ(r->ToString(), "Storage.capacity(s)");
        EXPECT_EQ(u->Signal().Type, CompType::DiscreteScalar());
        EXPECT_EQ(InputNames(*u), std::vector<std::string>{"s"});
        TermSystem::Set(*u, cap.MakeTerm(VariableTerm::Make("q")));
        EXPECT_EQ(u->Signal(), CompSignal::Error());
    }
}

// The plain, dynamics and block terms answer their precompiled base for a signal, and both
// precompiled forms refuse one; the dynamics expression turns back into the dynamics term.
TEST(ResourceStatisticTermTest, PrecompiledFormsHaveNoSignalAndAllFormsPrintAlike) {
    CompTermPtr f = VariableTerm::Make("f");
    CompTermPtr plain = FacilityCountTerm::Make(f), dynamics = FacilityCountDynamicsTerm::Make(f),
                block = FacilityCountBlockTerm::Make(f);
    for (const CompTermPtr& term : {plain, dynamics, block}) EXPECT_EQ(term->ToString(), "Facility.count(f)");
    EXPECT_THROW(plain->GetSignal(), InvalidOperationException);
    EXPECT_THROW(dynamics->GetSignal(), InvalidOperationException);
    EXPECT_EQ(FacilityCountBlockTerm::Make(DoubleTerm::Make(1.0))->GetSignal(), CompSignal::Error());
    EXPECT_EQ(FacilityCountTerm::Expansion().Prefix(), "(facility-count-");
    EXPECT_EQ(&FacilityCountTerm::Expansion(), &FacilityCountDynamicsTerm::Expansion());
    EXPECT_NE(&FacilityCountTerm::Expansion(), &QueueContentTerm::Expansion());
    auto e = Exprs::FacilityCountDynamicsExpr::Make(nullptr, f);
    EXPECT_EQ(e->Unit(), nullptr);
    EXPECT_EQ(e->ToString(), "Facility.count(f)");
    EXPECT_NE(dynamic_cast<const FacilityCountDynamicsTerm*>(e->ToTerm().get()), nullptr);
    EXPECT_FALSE(e->GetParameter().has_value());
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
