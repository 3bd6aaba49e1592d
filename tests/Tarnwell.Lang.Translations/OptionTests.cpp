/*
 * Checks how the functions of O treat an operand that holds a translation, an index or nothing,
 * and how the system values are shared. An absent eager operand, an index included, ends the
 * operation with none and no error, while a lazy operand that yields no translation counts as 0.0
 * in the run. GeneralError keeps the two kinds of exception apart, and Counted shows whether a
 * lazy part ran. The last test compares the system values of M and O by address, then reads those
 * of M in five runs.
 */
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ModelTesting.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

// True for the none alternative alone: an index gives false here although O::IsSome rejects it
// too, so the tests can tell the two apart.
bool IsNone(const TranslationOption& x) { return std::holds_alternative<NoneTranslation>(x); }

// The message of the general error that f raises; a TranslationException does not count.
std::string GeneralError(const std::function<void()>& f) {
    // Handlers are tried in order, so the one for TranslationException stands first and gets it
    // even if that type derives from std::runtime_error. An exception of neither type leaves the
    // helper.
    try {
        f();
    } catch (const TranslationException&) {
        return "<translation error>";
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "<none>";
}

TranslationOption Index(Translation t) { return IndexTranslation{std::move(t)}; }

// A lazy operand that counts its runs and yields x.
O::LazyOption Counted(int& runs, TranslationOption x) {
    // runs is held by reference and must outlive the option, while x is copied in. The count rises
    // at invocation, not when the option is built.
    return O::LazyOption([&runs, x](const SimRun&) {
        ++runs;
        return x;
    });
}

}  // namespace

TEST(OptionBasics, PresenceUnwrappingAndIndexForms) {
    TranslationOption three = O::FromInt(3);
    ASSERT_TRUE(O::IsSome(three));
    EXPECT_EQ(std::get<IntTranslation>(O::Get(three)).Value.ConstValue().Item(), 3);
    EXPECT_FALSE(O::IsSome(TranslationOption::None()));
    EXPECT_FALSE(O::IsSome(Index(Int(1))));

    EXPECT_EQ(GeneralError([] { O::Get(TranslationOption::None()); }), "Expected some translation.");
    EXPECT_EQ(GeneralError([] { O::Get(Index(Int(1))); }), "Expected some translation.");
    EXPECT_EQ(GeneralError([] { O::ToIndex(O::FromInt(1)); }), "Expected to see index.");
    EXPECT_EQ(GeneralError([] { O::ToIndex(TranslationOption::None()); }), "Expected to see index.");

    // FromIndex turns a present translation into an index and ToIndex takes it out again, so the 3
    // comes back. An index is not wrapped twice: it gives none, as none itself does.
    TranslationOption index = O::FromIndex(three);
    ASSERT_TRUE(std::holds_alternative<IndexTranslation>(index));
    EXPECT_EQ(std::get<IntTranslation>(O::ToIndex(index)).Value.ConstValue().Item(), 3);
    EXPECT_TRUE(IsNone(O::FromIndex(index)));
    EXPECT_TRUE(IsNone(O::FromIndex(TranslationOption::None())));

    EXPECT_EQ(std::get<BooleanTranslation>(O::Get(O::FromBoolean(true))).Value.ConstValue().Item(), true);
    EXPECT_EQ(std::get<DoubleTranslation>(O::Get(O::FromDouble(2.5))).Value.ConstValue().Item(), 2.5);
    auto table = std::get<LookupTranslation>(O::Get(O::Table(Q::Table({{0, 1}, {1, 2}}))));
    // 0.5 lies halfway between the points (0, 1) and (1, 2), so linear interpolation gives 1 + 0.5
    // * (2 - 1) = 1.5.
    EXPECT_EQ(std::get<TableTranslation>(table).Value.Item().Lookup(0.5), 1.5);
    auto range = std::get<EnumTranslation>(O::Get(O::FromRange(O::FromInt(1), O::FromInt(4))));
    EXPECT_EQ(std::get<RangeTranslation>(range).Value.Item(), (IndexRange{1, 4}));
}

TEST(OptionRules, AnAbsentEagerOperandMakesTheResultAbsentSilently) {
    // Nothing past the absent operand is looked at: the string would be refused by Add.
    EXPECT_TRUE(IsNone(O::Add(TranslationOption::None(), SomeTranslation{String("a")})));
    EXPECT_TRUE(IsNone(O::Neg(Index(Int(1)))));
    EXPECT_TRUE(IsNone(O::Sub(O::FromInt(1), Index(Int(1)))));
    EXPECT_TRUE(IsNone(O::FromRange(O::FromInt(1), TranslationOption::None())));
    // The absent eager operand settles the result, so a default-made lazy operand will do here.
    EXPECT_TRUE(IsNone(O::Integ(O::LazyOption(), TranslationOption::None())));
    EXPECT_TRUE(IsNone(O::DelayN(O::LazyOption(), TranslationOption::None(), 1, O::FromDouble(0))));
    auto table = O::Table(Q::Table({{0, 0}, {10, 100}}));
    std::vector<TranslationOption> arguments{O::FromDouble(1), TranslationOption::None()};
    EXPECT_TRUE(IsNone(O::Apply(table, arguments)));
    EXPECT_TRUE(IsNone(O::Apply(TranslationOption::None(), std::vector{O::FromDouble(1)})));
    // Present operands reach the working function, whose errors come through unchanged.
    EXPECT_EQ(TranslationError([] { O::Add(SomeTranslation{String("a")}, O::FromInt(1)); }),
              "Expected numeric operands.");
    // Two integer operands still give a double: 2 to the power 3 is 8.0.
    EXPECT_EQ(std::get<DoubleTranslation>(O::Get(O::Pow(O::FromInt(2), O::FromInt(3)))).Value.ConstValue().Item(), 8.0);
}

TEST(OptionRules, AnAbsentConditionGivesNoneInEveryRunWithoutUsingTheParts) {
    int runs = 0;
    O::LazyOption result =
        O::IfThenElse(TranslationOption::None(), Counted(runs, O::FromInt(1)), Counted(runs, O::FromInt(2)));
    // The result is a lazy option even without a condition, so its none shows when a run invokes
    // it; two separate runs are tried.
    for (int i = 0; i < 2; ++i) InRun(MakeSpecs(0, 1, 1), [&](const SimRun& r) { EXPECT_TRUE(IsNone(result.Invoke(r))); });
    EXPECT_EQ(runs, 0);
}

TEST(OptionRules, AnAbsentLazyOperandStandsForTheConstantZero) {
    InRun(MakeSpecs(0, 3, 1), [](const SimRun& r) {
        // IfThenElse whose then-part yields no translation: the constant 0.0 in the run.
        int runs = 0;
        // Both parts count into the same variable, so a final count of 1 together with the value
        // 0.0 shows that the then-part ran once and the else-part not at all.
        O::LazyOption chosen = O::IfThenElse(O::FromBoolean(true), Counted(runs, TranslationOption::None()),
                                             Counted(runs, O::FromInt(2)));
        EXPECT_EQ(runs, 0);  // mapped, not run
        Translation t = O::Get(chosen.Invoke(r));
        EXPECT_EQ(std::get<DoubleTranslation>(t).Value.ConstValue().Item(), 0.0);
        EXPECT_EQ(runs, 1);

        // The same for an index range yielded where a derivative is expected: the stock stays put.
        TranslationOption stock = O::Integ(O::LazyOption([](const SimRun&) { return TranslationOption(IndexTranslation{Int(1)}); }),
                                           O::FromDouble(5));
        // The missing derivative counts as zero, so after three steps the stock is 5 + 3 * 0 = 5.
        EXPECT_EQ(NumberAt(O::Get(stock), GridPoint(r, 3)), 5.0);
    });
}

TEST(SystemValues, OneSetServesEveryRun) {
    struct Pair {
        const Translation& plain;
        const TranslationOption& option;
    };
    const Pair pairs[] = {{M::Time(), O::Time()},   {M::StartTime(), O::StartTime()}, {M::StopTime(), O::StopTime()},
                          {M::DT(), O::DT()},       {M::RunIndex(), O::RunIndex()},   {M::RunCount(), O::RunCount()}};
    // Gives the address of the item inside a translation, so a match means shared storage and not
    // just equal numbers. The lambdas spell out const void* because std::visit needs the same
    // return type for each alternative.
    auto payload = [](const Translation& t) -> const void* {
        return std::visit(
            [](const auto& c) -> const void* {
                if constexpr (requires { c.Value.Case(); })
                    return Detail::WithLevel(c.Value.Case(), [&](auto l) -> const void* {
                        return &c.Value.template Value<decltype(l)::value>().Item();
                    });
                else
                    return nullptr;
            },
            static_cast<const Translation::variant&>(t));
    };
    for (const Pair& p : pairs) EXPECT_EQ(payload(O::Get(p.option)), payload(p.plain));  // the very value
    EXPECT_EQ(LevelOf(M::Time()), CompCase::DynamicsTranslation);
    EXPECT_EQ(LevelOf(M::DT()), CompCase::ParameterTranslation);
    EXPECT_TRUE(std::holds_alternative<IntTranslation>(M::RunIndex()));

    // Several runs on several threads reading them first see one set.
    std::vector<const Translation*> seen(4);
    std::vector<std::thread> threads;
    // Each thread writes its own slot of a vector sized beforehand, so the writes need no lock. i
    // is captured by value because the loop goes on changing it.
    for (std::size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&seen, i] { seen[i] = &M::RunCount(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(std::set<const Translation*>(seen.begin(), seen.end()).size(), 1u);

    std::set<double> indices;
    for (std::int32_t i = 0; i < 5; ++i) {
        Q::SimulationModule::RunBySeriesIndex(5, i, MakeSpecs(2, 6, 0.5), Sim<Q::Unit>([&](const SimRun& r) {
            EXPECT_EQ(NumberAt(M::RunCount(), GridPoint(r, 0)), 5.0);
            indices.insert(NumberAt(M::RunIndex(), GridPoint(r, 0)));
            EXPECT_EQ(NumberAt(M::Time(), GridPoint(r, 0)), 2.0);
            // Iteration 3 lies at 2 + 3 * 0.5 = 3.5.
            EXPECT_EQ(NumberAt(M::Time(), GridPoint(r, 3)), 3.5);
            EXPECT_EQ(NumberAt(M::StartTime(), GridPoint(r, 3)), 2.0);
            EXPECT_EQ(NumberAt(M::StopTime(), GridPoint(r, 3)), 6.0);
            EXPECT_EQ(NumberAt(M::DT(), GridPoint(r, 3)), 0.5);
            return Q::Unit{};
        }));
    }
    EXPECT_EQ(indices.size(), 5u);
}
