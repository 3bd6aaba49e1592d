/*
 * Checks how a single result item converts its data to a double, to sampling statistics, to either
 * of the two, and to text. Conversions yield computations rather than numbers, so each test opens
 * a simulation run, takes a point in it and invokes the converted value there. The Try forms
 * answer an impossible conversion with an empty optional, while the Get forms throw an error that
 * names the item. The remaining tests cover timing statistics, which depend on the point of
 * reading, renaming, and number symbols supplied by a format provider.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/TestRun.h"
#include "TestResults.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Results;
using namespace ::Simulation::Quendel::Results::Testing;
using ::Simulation::Quendel::Testing::InRun;
using ::Simulation::Quendel::Testing::MakeSpecs;
using ::Simulation::Quendel::Testing::SimRun;
using SamplingStatsModule::FromInt32sToDoubles;

namespace {

// One row of the conversion table. An empty optional says that the item must refuse this
// conversion, so it is an expectation in itself and not a value left out.
struct Reading {
    std::string name;
    ResultSource source;
    ResultTypeIdCase type;
    std::optional<double> asDouble;
    std::optional<DoubleSamplingStats> asStats;
    std::string asText;
};

// Compares field by field, so that a failure shows which figure differs and for which row.
void ExpectSameStats(const DoubleSamplingStats& a, const DoubleSamplingStats& b, const std::string& name) {
    EXPECT_EQ(a.Count(), b.Count()) << name;
    EXPECT_EQ(a.Minimum(), b.Minimum()) << name;
    EXPECT_EQ(a.Maximum(), b.Maximum()) << name;
    // NaN is unequal even to itself, so two NaN figures are accepted explicitly; otherwise
    // statistics with an undefined mean could never match.
    for (auto [x, y] : {std::pair{a.Mean(), b.Mean()}, std::pair{a.Mean2(), b.Mean2()}})
        EXPECT_TRUE((std::isnan(x) && std::isnan(y)) || x == y) << name << ": " << x << " vs " << y;
}

}  // namespace

// Single numbers convert to a double and to statistics of one observation. Lists and sampling
// statistics convert only to statistics, and a string only to text. An empty list still converts,
// giving statistics without observations.
TEST(ResultItem, EveryClassConvertsAsItsRowSays) {
    using namespace SamplingStatsModule;
    IntSamplingStats intStats = EmptyInt32s.Add(2).Add(4);
    DoubleSamplingStats doubleStats = EmptyDoubles.Add(0.5);
    const std::vector<Reading> rows = {
        {"int", Item<std::int32_t>("i", -7), ResultTypeIdCase::IntId, -7.0, EmptyDoubles.Add(-7), "-7"},
        {"double", Item<double>("d", 0.25), ResultTypeIdCase::DoubleId, 0.25, EmptyDoubles.Add(0.25), "0.25"},
        {"int list", Item<std::vector<std::int32_t>>("il", {1, 2, 3}), ResultTypeIdCase::IntListId, std::nullopt,
         EmptyDoubles.Add(1).Add(2).Add(3), "[1; 2; 3]"},
        {"empty int list", Item<std::vector<std::int32_t>>("e", {}), ResultTypeIdCase::IntListId, std::nullopt,
         FromInt32sToDoubles(EmptyInt32s), "[]"},
        {"double list", Item<std::vector<double>>("dl", {1.5, -2}), ResultTypeIdCase::DoubleListId, std::nullopt,
         EmptyDoubles.Add(1.5).Add(-2), "[1.5; -2]"},
        {"int stats", Item<IntSamplingStats>("is", intStats), ResultTypeIdCase::IntSamplingStatsId, std::nullopt,
         FromInt32sToDoubles(intStats), intStats.ToString()},
        {"double stats", Item<DoubleSamplingStats>("ds", doubleStats), ResultTypeIdCase::DoubleSamplingStatsId, std::nullopt,
         doubleStats, doubleStats.ToString()},
        {"string", Item<std::string>("s", "hello"), ResultTypeIdCase::StringId, std::nullopt, std::nullopt, "hello"},
    };
    InRun(MakeSpecs(0, 1, 1), [&](const SimRun& r) {
        Point p = RunModule::integStartPoint(r);
        for (const Reading& row : rows) {
            const ResultItem& item = *row.source.Item();
            EXPECT_EQ(item.TypeId(), ResultTypeId(row.type)) << row.name;
            auto d = item.TryGetDoubleValue();
            // The presence must agree before either optional is dereferenced. A failed ASSERT
            // leaves only this lambda, but that also skips the remaining rows.
            ASSERT_EQ(d.has_value(), row.asDouble.has_value()) << row.name;
            if (d) {
                EXPECT_EQ(d->Data().Invoke(p), *row.asDouble) << row.name;
            }
            auto s = item.TryGetDoubleStatsValue();
            ASSERT_EQ(s.has_value(), row.asStats.has_value()) << row.name;
            if (s) {
                ExpectSameStats(s->Data().Invoke(p), *row.asStats, row.name);
            }
            EXPECT_EQ(item.GetStringValue(nullptr).Data().Invoke(p), row.asText) << row.name;
            EXPECT_EQ(item.GetStringValue(nullptr).Name(), item.Name()) << row.name;
        }
    });
}

// Timing statistics need an iteration count to become sampling statistics. The conversion takes it
// from the point at which the value is read, so the same item can give different figures at
// different points.
TEST(ResultItem, TimingStatisticsAreNormalisedByTheIterationOfTheReadingPoint) {
    IntTimingStats ints = TimingStatsModule::EmptyInt32s.Add(0, 2).Add(1, 4).Add(3, 4);
    DoubleTimingStats doubles = TimingStatsModule::EmptyDoubles.Add(0, 0.5).Add(2, 1.5);
    InRun(MakeSpecs(0, 10, 1), [&](const SimRun& r) {
        // The iteration 5 chosen here must agree with the argument of both Normalise calls below;
        // changing one without the other breaks the comparison.
        Point p = PointModule::gridPoint(RunModule::integStartPoint(r), 5, 0);
        auto i = Item<IntTimingStats>("q", ints);
        auto d = Item<DoubleTimingStats>("s", doubles);
        auto readStats = [&](const ResultSource& s) {
            DoubleStatsChoice c = s.Item()->GetDoubleStatsChoiceValue().Data().Invoke(p);
            // Index 1 is the statistics alternative, which the std::get below relies on. Timing
            // statistics offer no plain double to prefer.
            EXPECT_EQ(c.index(), 1u);
            return std::get<DoubleSamplingStats>(c);
        };
        ExpectSameStats(readStats(i), FromInt32sToDoubles(ints.Normalise(5)), "int timing");
        ExpectSameStats(readStats(d), doubles.Normalise(5), "double timing");
        EXPECT_FALSE(i.Item()->TryGetDoubleValue());
        EXPECT_EQ(i.Item()->TypeId(), ResultTypeId(ResultTypeIdCase::IntTimingStatsId));
        // The text comes from the timing statistics as they were recorded, without the
        // normalisation.
        EXPECT_EQ(i.Item()->GetStringValue(nullptr).Data().Invoke(p), ints.ToString());
    });
}

// The error must name the item, since a caller converting a whole set could not otherwise tell
// which result failed. The messages are compared in full, so a change of wording has to be made
// here too.
TEST(ResultItem, GetFailuresNameTheItem) {
    auto w = Item<DoubleSamplingStats>("w", SamplingStatsModule::EmptyDoubles);
    try {
        w.Item()->GetDoubleValue();
        // Reached only if nothing was thrown. FAIL records the failure and returns, so it does not
        // end up in the catch block.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot represent w as a source of double floating point values.");
    }
    auto s = Item<std::string>("label", "x");
    try {
        s.Item()->GetDoubleStatsChoiceValue();
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Cannot represent label as either a source of statistics based on double floaing point values or double "
                     "values themselves.");
    }
}

TEST(ResultItem, ChoicePrefersThePlainDoubleAndRenameSharesTheData) {
    InRun(MakeSpecs(0, 1, 1), [](const SimRun& r) {
        Point p = RunModule::integStartPoint(r);
        auto i = Item<std::int32_t>("i", 3);
        // An integer has both a double and statistics to offer, and the double wins: 3 is read as
        // 3.0. With the other alternative std::get would throw.
        EXPECT_EQ(std::get<double>(i.Item()->GetDoubleStatsChoiceValue().Data().Invoke(p)), 3.0);
        auto w = Item<DoubleSamplingStats>("w", SamplingStatsModule::EmptyDoubles.Add(1));
        EXPECT_EQ(std::get<DoubleSamplingStats>(w.Item()->GetDoubleStatsChoiceValue().Data().Invoke(p)).Count(), 1);
        // Renaming makes a new item over the same data and leaves the old one as it was, so
        // holders of the first see no change.
        auto renamed = i.Item()->Rename("j");
        EXPECT_EQ(renamed->Name(), "j");
        EXPECT_EQ(i.Item()->Name(), "i");
        EXPECT_EQ(renamed->GetDoubleValue().Data().Invoke(p), 3.0);
        EXPECT_EQ(renamed->TypeId(), ResultTypeId(ResultTypeIdCase::IntId));
    });
}

TEST(ResultItem, TextFollowsTheProvidersNumberSymbols) {
    struct Comma final : IFormatProvider {
        Tarnwell::NumberText::NumberFormat number{',', "n/a", "inf", "-inf"};
        FormatObject GetFormat(FormatKind kind) const override {
            // The pointer leads into the provider itself and is valid only as long as the provider
            // lives, so a value read later cannot rely on it.
            if (kind == FormatKind::Number) return &number;
            return std::monostate{};
        }
    };
    InRun(MakeSpecs(0, 1, 1), [](const SimRun& r) {
        Point p = RunModule::integStartPoint(r);
        auto list = Item<std::vector<double>>("l", {0.5, std::nan("")});
        // Declared outside the block so that it outlives the provider. When invoked, 0.5 becomes
        // \"0,5\" and NaN becomes \"n/a\".
        std::optional<ResultValue<std::string>> text;
        {
            Comma comma;
            text = list.Item()->GetStringValue(&comma);
        }
        // The value keeps its own copy of the symbols once the provider is gone.
        EXPECT_EQ(text->Data().Invoke(p), "[0,5; n/a]");
    });
}
