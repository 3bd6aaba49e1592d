#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "Translator/TranslatorTesting.h"

namespace {

using namespace Tarnwell::Lang::Translations::TestingPrelude;
namespace O = Tarnwell::Lang::Translations::TranslationOptionModule;

using Table = TranslationTable<TestUnit>;

// A unit whose translation is check(map, run), run last in the run; it yields 0.
void Probe(TestModel& model, std::vector<const TestUnit*> units, std::function<void(const TestMap&, const Q::Run&)> check) {
    auto& probe = model.Unit(1000, "probe");
    probe.Translate = [check](const TestMap& map) {
        return OptionSim([map, check](const Q::Run& r) {
            check(map, r);
            return IntOption(0);
        });
    };
    units.push_back(&probe);
    RunOnce(model.Translate(units));
}

std::int32_t IntIn(const TestMap& map, const TestUnit& unit, const Q::Run& r) { return IntOf(map.Item(unit).Invoke(r)); }

// a ← b ← c: c reads a through b; d and e are outside what a influences.
struct Chain {
    TestModel model;
    TestUnit& a = model.Unit(1, "a");
    TestUnit& b = model.Unit(2, "b");
    TestUnit& c = model.Unit(3, "c");
    TestUnit& d = model.Unit(4, "d");
    TestUnit& e = model.Unit(5, "e");
    Chain() {
        a.Translate = Units::Constant(1);
        b.Translate = Units::Plus(a, 1);
        c.Translate = Units::Plus(b, 1);
        d.Translate = Units::Constant(10);
        e.Translate = Units::Sum(d, c);
        model.Reads(b, {&a});
        model.Reads(c, {&b});
        model.Reads(e, {&d, &c});
    }
    std::vector<const TestUnit*> Units() const { return {&a, &b, &c, &d, &e}; }
};

TEST(TranslationMapTest, SubstituteTranslatesTheClosureAgainAndLeavesTheMapAsItWas) {
    Chain m;
    Probe(m.model, m.Units(), [&](const TestMap& map, const Q::Run& r) {
        EXPECT_EQ(3, IntIn(map, m.c, r));  // memoised before the substitution
        TestMap derived = map.Substitute(m.a, Q::SimulationBuilder::Return(IntOption(100)));
        EXPECT_EQ(100, IntIn(derived, m.a, r));
        EXPECT_EQ(101, IntIn(derived, m.b, r));
        EXPECT_EQ(102, IntIn(derived, m.c, r));
        EXPECT_EQ(112, IntIn(derived, m.e, r));
        EXPECT_EQ(10, IntIn(derived, m.d, r));
        EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3, 13}),
                  (std::vector<std::int32_t>{IntIn(map, m.a, r), IntIn(map, m.b, r), IntIn(map, m.c, r), IntIn(map, m.e, r)}));
        // The maps share what the substitution does not reach: one entry, translated once.
        EXPECT_EQ(map.Item(m.d).GetNode(), derived.Item(m.d).GetNode());
        EXPECT_NE(map.Item(m.b).GetNode(), derived.Item(m.b).GetNode());
        // The table of the derived map lists every unit once.
        EXPECT_EQ(map.Map().size(), derived.Map().size());
        EXPECT_EQ(derived.Item(m.c).GetNode(), derived.Map().at(m.c).GetNode());
    });
    EXPECT_EQ(1, m.d.Translations.load());
    EXPECT_EQ(2, m.b.Translations.load());
    EXPECT_EQ(2, m.c.Translations.load());
    EXPECT_EQ(2, m.e.Translations.load());
    EXPECT_EQ(1, m.a.Translations.load());  // the substituted unit is never translated again
}

// A substitution of a unit that nothing reads replaces that entry only; derived maps derive again.
TEST(TranslationMapTest, SubstituteWithoutInfluencesAndTwice) {
    Chain m;
    Probe(m.model, m.Units(), [&](const TestMap& map, const Q::Run& r) {
        TestMap onlyE = map.Substitute(m.e, Q::SimulationBuilder::Return(IntOption(-5)));
        EXPECT_EQ(-5, IntIn(onlyE, m.e, r));
        EXPECT_EQ(map.Item(m.c).GetNode(), onlyE.Item(m.c).GetNode());
        TestMap both = onlyE.Substitute(m.d, Q::SimulationBuilder::Return(IntOption(20)));
        EXPECT_EQ(20, IntIn(both, m.d, r));
        EXPECT_EQ(23, IntIn(both, m.e, r));  // e reads d again
        EXPECT_EQ(-5, IntIn(onlyE, m.e, r));
    });
}

// The initial unit of the substituted unit takes the start-time form of the substitute, and what
// reads the initial unit is translated again.
TEST(TranslationMapTest, SubstituteGivesTheInitialUnitTheStartTimeForm) {
    TestModel model;
    auto& x = model.Unit(1, "x");
    auto& x0 = model.Unit(2, "x0");
    auto& fromStart = model.Unit(3, "fromStart");
    x.Translate = Units::Constant(1);
    x0.Translate = Units::Constant(1);
    fromStart.Translate = Units::Plus(x0, 1);
    model.InitialOf(x, x0);
    model.Reads(fromStart, {&x0});
    Probe(model, {&x, &x0, &fromStart}, [&](const TestMap& map, const Q::Run& r) {
        TestMap derived = map.Substitute(x, Q::SimulationBuilder::Return(O::Time()));
        auto doubleOf = [](const TranslationOption& o) { return std::get<DoubleTranslation>(O::Get(o)).Value; };
        EXPECT_EQ(CompCase::DynamicsTranslation, doubleOf(derived.Item(x).Invoke(r)).Case());
        const auto initial = doubleOf(derived.Item(x0).Invoke(r));
        ASSERT_EQ(CompCase::SimulationTranslation, initial.Case());
        EXPECT_EQ(0.0, initial.SimulationValue().Item().Invoke(r));
        EXPECT_EQ(CompCase::SimulationTranslation, doubleOf(derived.Item(fromStart).Invoke(r)).Case());
        EXPECT_EQ(2, IntIn(map, fromStart, r));
    });
    EXPECT_EQ(2, fromStart.Translations.load());
    EXPECT_EQ(1, x0.Translations.load());
}

TranslationOption Range(std::int32_t low, std::int32_t high) { return O::FromIndex(O::FromRange(IntOption(low), IntOption(high))); }

// An arrayed definition: a unit whose translation is map.Arr(elem, ranges).
std::function<OptionSim(const TestMap&)> ArrayOf(const TestUnit& elem, std::vector<const TestUnit*> ranges) {
    return [&elem, ranges](const TestMap& map) { return map.Arr(elem, ranges); };
}

// The array of a range unit r and an element unit that reads it (so it is among r's influences).
struct Arrayed {
    TestModel model;
    TestUnit& r = model.Unit(1, "r");
    TestUnit& elem = model.Unit(2, "elem");
    TestUnit& array = model.Unit(3, "array");
    std::vector<const TestUnit*> Units() const { return {&r, &elem, &array}; }
    TranslationOption Run() { return RunOnce(model.Translate(Units())).at(array); }
};

TEST(TranslationMapTest, ArrOverOneRange) {
    Arrayed m;
    m.r.Translate = [](const TestMap&) { return Q::SimulationBuilder::Return(Range(1, 3)); };
    m.elem.Translate = Units::Times(m.r, 2);
    m.model.Reads(m.elem, {&m.r});
    m.array.Translate = ArrayOf(m.elem, {&m.r});
    EXPECT_EQ((IntArray{1, {{2, 4, 6}}, {}}), IntArrayOf(m.Run()));
    EXPECT_EQ(4, m.elem.Translations.load());  // once in the run's own map, once per element
}

TEST(TranslationMapTest, ArrWithoutRangesIsTheElementItself) {
    Arrayed m;
    m.r.Translate = Units::Constant(0);
    m.elem.Translate = Units::Constant(7);
    m.array.Translate = ArrayOf(m.elem, {});
    EXPECT_EQ(7, IntOf(m.Run()));
}

// The inner range is read in the map of the outer index, so its bounds may depend on it.
TEST(TranslationMapTest, ArrOverTwoRangesNests) {
    TestModel model;
    auto& outer = model.Unit(1, "outer");
    auto& inner = model.Unit(2, "inner");
    auto& elem = model.Unit(3, "elem");
    auto& array = model.Unit(4, "array");
    outer.Translate = [](const TestMap&) { return Q::SimulationBuilder::Return(Range(1, 2)); };
    inner.Translate = Units::Of({&outer}, [](const std::vector<TranslationOption>& x) {
        return O::FromIndex(O::FromRange(IntOption(0), x[0]));
    });
    elem.Translate = Units::Of({&outer, &inner}, [](const std::vector<TranslationOption>& x) {
        return O::Add(O::Mult(x[0], IntOption(10)), x[1]);
    });
    model.Reads(inner, {&outer});
    model.Reads(elem, {&outer, &inner});
    array.Translate = ArrayOf(elem, {&outer, &inner});
    // The inner range and the element are not listed: the substitutions add them to the derived maps.
    TranslationOption result = RunOnce(model.Translate({&outer, &array})).at(array);
    EXPECT_EQ((IntArray{1, {{10, 11}, {20, 21, 22}}, {0, 0}}), IntArrayOf(result));
}

TEST(TranslationMapTest, ArrErrors) {
    struct Case {
        const char* name;
        TranslationOption range;
        const char* message;
        bool translationError;
    };
    const Case cases[] = {
        {"low above high", Range(3, 1), "The array has zero length.", true},
        {"not an index", IntOption(3), "Expected to see index.", false},
        {"an index but not a range", O::FromIndex(IntOption(3)), "Expected to see a range.", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Arrayed m;
        m.r.Translate = [range = k.range](const TestMap&) { return Q::SimulationBuilder::Return(range); };
        m.elem.Translate = Units::Plus(m.r, 0);
        m.model.Reads(m.elem, {&m.r});
        m.array.Translate = ArrayOf(m.elem, {&m.r});
        try {
            m.Run();
            ADD_FAILURE() << "no error";
        } catch (const TranslationException& e) {
            EXPECT_TRUE(k.translationError);
            EXPECT_EQ(std::string(k.message), e.what());
        } catch (const std::runtime_error& e) {
            EXPECT_FALSE(k.translationError);
            EXPECT_EQ(std::string(k.message), e.what());
        }
    }
}

// Only the units that read the range, directly or not, are translated again for each element.
TEST(TranslationMapTest, ArrTranslatesOnlyTheClosureAgain) {
    TestModel model;
    auto& r = model.Unit(1, "r");
    auto& u1 = model.Unit(2, "u1");
    auto& u2 = model.Unit(3, "u2");
    auto& u3 = model.Unit(4, "u3");
    auto& w = model.Unit(5, "w");
    auto& elem = model.Unit(6, "elem");
    auto& array = model.Unit(7, "array");
    r.Translate = [](const TestMap&) { return Q::SimulationBuilder::Return(Range(0, 4)); };
    u1.Translate = Units::Plus(r, 1);
    u2.Translate = Units::Plus(u1, 1);
    u3.Translate = Units::Plus(u2, 1);
    w.Translate = Units::Constant(100);
    elem.Translate = Units::Sum(u3, w);
    model.Reads(u1, {&r});
    model.Reads(u2, {&u1});
    model.Reads(u3, {&u2});
    model.Reads(elem, {&u3, &w});
    array.Translate = ArrayOf(elem, {&r});
    // Only the array is listed: the others are translated where it reads them.
    auto table = RunOnce(model.Translate({&w, &array, &r}));
    EXPECT_EQ((IntArray{0, {{103, 104, 105, 106, 107}}, {}}), IntArrayOf(table.at(array)));
    for (const TestUnit* u : {&u1, &u2, &u3, &elem}) EXPECT_EQ(5, u->Translations.load()) << u->Text;
    EXPECT_EQ(1, w.Translations.load());
    EXPECT_EQ(1, r.Translations.load());
}

}  // namespace
