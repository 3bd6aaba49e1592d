/*
 * Checks sets of results as a whole: searching by name, walking down to the items, converting them
 * in sequence, renaming, and the transforms built on these. Most tests build a small tree of
 * arrays, objects, items and separators and compare two views of the outcome, the names of the top
 * sources and the names of the items beneath them. The two views differ when a match or a renamed
 * source brings its contents along. Sets are passed by shared pointer, and the operations return
 * new sets or sequences instead of changing their input.
 */
#include <gtest/gtest.h>

#include "Simulation.Quendel.Results/ResultSeparator.h"
#include "Simulation.Quendel.Results/ResultTransform.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/TestRun.h"
#include "TestResults.h"

using namespace ::Simulation::Quendel;
using namespace ::Simulation::Quendel::Results;
using namespace ::Simulation::Quendel::Results::Testing;
using ::Simulation::Quendel::Testing::InRun;
using ::Simulation::Quendel::Testing::MakeSpecs;
using ::Simulation::Quendel::Testing::SimRun;
using Strings = std::vector<std::string>;

namespace {

// A minimal separator: a named source that holds no items. It lets the tests see that such a
// source can be found by name and yet adds nothing to the items.
class TestSeparator final : public ResultSeparator {
public:
    explicit TestSeparator(std::string name) : name_(std::move(name)) {}
    const std::string& Name() const override { return name_; }
    ResultTypeId TypeId() const override { return ResultTypeIdCase::SeparatorId; }
    // The object is shared as const, so a new name means a new object.
    std::shared_ptr<const ResultSeparator> Rename(std::string name) const override {
        return std::make_shared<const TestSeparator>(std::move(name));
    }

private:
    std::string name_;
};

ResultSource Separator(std::string name) {
    return ResultSource::Of(std::shared_ptr<const ResultSeparator>(std::make_shared<const TestSeparator>(std::move(name))));
}

// An array a of two objects a[1] and a[2], then a queue q and a plain x.
ResultSetPtr Model() {
    return ResultSetModule::Create({
        Array("a", {Object("a[1]", {{"content", 1}, {"rate", 2}}), Object("a[2]", {{"content", 3}, {"rate", 4}})}),
        Object("q", {{"content", 5}, {"rate", 6}}),
        DoubleItem("x", 7),
        Separator("---"),
    });
}

}  // namespace

// A name matches itself and itself followed by a subscript. So \"x\" finds \"x[1]\", but neither
// \"x1\", which merely starts alike, nor the property \"x.y\". An empty name finds nothing.
TEST(ResultSetModule, FindByNameTakesTheNameAndItsSubscripts) {
    auto set = ResultSetModule::Create({DoubleItem("x"), DoubleItem("x[1]"), DoubleItem("x1"), DoubleItem("x.y")});
    struct Case {
        std::string wanted;
        Strings found;
    };
    for (const Case& c : std::vector<Case>{{"x", {"x", "x[1]"}}, {"x[1]", {"x[1]"}}, {"x1", {"x1"}}, {"nothing", {}}, {"", {}}})
        EXPECT_EQ(Names(ResultSetModule::FindByName(c.wanted, set)), c.found) << c.wanted;
}

// The search goes below the top level, and whatever matches becomes a source of the new set with
// everything it contains. Thus \"q\" brings both of its properties, while \"q.rate\" brings that
// one alone.
TEST(ResultSetModule, FindSearchesPropertiesAndElementsAndReturnsMatchesWhole) {
    auto set = Model();
    struct Case {
        std::string wanted;
        Strings found;
        Strings items;
    };
    const std::vector<Case> cases = {
        {"q.rate", {"q.rate"}, {"q.rate"}},
        {"q", {"q"}, {"q.content", "q.rate"}},
        {"a", {"a"}, {"a[1].content", "a[1].rate", "a[2].content", "a[2].rate"}},
        {"a[2]", {"a[2]"}, {"a[2].content", "a[2].rate"}},
        {"a[2].rate", {"a[2].rate"}, {"a[2].rate"}},
        {"---", {"---"}, {}},
    };
    for (const Case& c : cases) {
        auto found = ResultSetModule::FindByName(c.wanted, set);
        EXPECT_EQ(Names(found), c.found) << c.wanted;
        EXPECT_EQ(ItemNames(found), c.items) << c.wanted;
    }
    // The result follows the order of the set and not that of the request: q stands before x in
    // the model, although x is asked for first.
    EXPECT_EQ(Names(ResultSetModule::FindByNames({"x", "q.content"}, set)), (Strings{"q.content", "x"}));
    EXPECT_TRUE(ResultTransformModule::FindByNames({})(set)->Sources().empty());
}

TEST(ResultSetModule, ItemsWalkDepthFirstAndAfreshEachTime) {
    // The sequence is taken from a temporary set pointer, so it has to keep the set alive for the
    // loops that follow.
    auto items = ResultSetModule::Items(Model());
    Strings expected{"a[1].content", "a[1].rate", "a[2].content", "a[2].rate", "q.content", "q.rate", "x"};
    EXPECT_EQ(ItemNames(Model()), expected);
    Strings twice;
    // Each pass must start from the first item again. A sequence used up by the first pass would
    // give 7 names instead of 14.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& item : items) twice.push_back(item->Name());
    EXPECT_EQ(twice.size(), 2 * expected.size());
    EXPECT_TRUE(ResultSetModule::Items(ResultSetModule::Empty()).ToVector().empty());
}

// Conversion happens when an element is read, not when the sequence is made or advanced. The items
// before a bad one can therefore still be used, and the error appears only on reaching it.
TEST(ResultSetModule, ValueSequencesStopAtTheFirstItemThatCannotConvert) {
    auto set = ResultSetModule::Create({DoubleItem("x", 1), Item<std::string>("label", "t"), DoubleItem("y", 2)});
    // An iterator may outlive the sequence it came from.
    auto it = ResultSetModule::DoubleValues(set).begin();
    EXPECT_EQ((*it).Name(), "x");
    ++it;
    EXPECT_THROW(*it, std::runtime_error);
    EXPECT_EQ(ResultSetModule::FormatStringValues(nullptr, set).ToVector().size(), 3u);
    // Selecting \"y\" first leaves the string item out, so the whole sequence can be read without
    // an error.
    EXPECT_EQ(ResultSetModule::DoubleStatsChoiceValues(ResultSetModule::FindByName("y", set)).ToVector().size(), 1u);
}

// An array takes its type from its elements and its signal from theirs. Without elements the type
// is an array of EmptyId and there is nothing to announce. The plain items give no known signal,
// so neither does their array.
TEST(ResultArray, KindAndSignalOfArrays) {
    auto empty = Array("e", {});
    EXPECT_EQ(ResultSourceModule::TypeId(empty), ResultTypeId::ArrayId(ResultTypeIdCase::EmptyId));
    EXPECT_EQ(ResultSourceModule::Signal(empty).Case(), ResultSignalCase::EmptyResultSignal);
    auto doubles = Array("d", {DoubleItem("d[1]"), DoubleItem("d[2]")});
    EXPECT_EQ(ResultSourceModule::TypeId(doubles), ResultTypeId::ArrayId(ResultTypeIdCase::DoubleId));
    EXPECT_EQ(ResultSourceModule::Signal(doubles).Case(), ResultSignalCase::UnknownResultSignal);
    EXPECT_EQ(ResultSourceModule::Signal(Separator("s")).Case(), ResultSignalCase::EmptyResultSignal);

    // Only the array itself is renamed; its elements keep the names they had.
    auto renamed = ResultSourceModule::Rename("e2", doubles);
    EXPECT_EQ(ResultSourceModule::Name(renamed), "e2");
    EXPECT_EQ(ItemNames(ResultSetModule::Create({renamed})), (Strings{"d[1]", "d[2]"}));
}

TEST(ResultSourceModule, EmptyObjectHasNoPropertiesAndRenamesKeepingItsKind) {
    auto e = ResultSourceModule::Empty("nothing", ResultIdCase::TimeId);
    EXPECT_EQ(ResultSourceModule::TypeId(e), ResultTypeId(ResultTypeIdCase::EmptyId));
    EXPECT_TRUE(e.Object()->Properties().empty());
    EXPECT_EQ(ResultSourceModule::Signal(e).Case(), ResultSignalCase::EmptyResultSignal);
    auto r = ResultSourceModule::Rename("other", e);
    EXPECT_EQ(ResultSourceModule::Name(r), "other");
    EXPECT_EQ(ResultSourceModule::TypeId(r), ResultTypeId(ResultTypeIdCase::EmptyId));
}

// The function is asked for a new name at each level, and an empty answer removes that source. The
// signal of the array still has to cover the removed element.
TEST(ResultSetModule, RenamingDropsElementsButNotTheirSignal) {
    // The second element announces its changes; dropping it must not silence the array.
    InRun(MakeSpecs(0, 1, 1), [](const SimRun& r) {
        auto source = SignalSource<Unit>::New(&r);
        auto announced = ResultSource::Of(std::shared_ptr<const ResultItem>(std::make_shared<const DoubleResultItem>(
            ResultValue<double>::FromData("a[2]", EventiveBuilder::Return(1.0), ResultSignal::Of(source->Publish()), std::nullopt))));
        auto set = ResultSetModule::Create({Array("a", {Item<double>("a[1]", 0.0), announced})});
        auto renamed = ResultSetModule::TryRenameAll(
            [](const std::string& n) -> std::optional<std::string> {
                if (n == "a[2]") return std::nullopt;
                return "new " + n;
            },
            set);
        EXPECT_EQ(Names(renamed), (Strings{"new a"}));
        EXPECT_EQ(ItemNames(renamed), (Strings{"new a[1]"}));
        // a[1] changes unannounced, a[2] announced: together a mix, though a[2] is no longer listed.
        EXPECT_EQ(ResultSourceModule::Signal(renamed->Sources()[0]).Case(), ResultSignalCase::ResultSignalMix);
        // When the name of the array itself is refused, the whole source goes, along with its
        // elements.
        auto dropped = ResultSetModule::TryRenameAll([](const std::string&) { return std::optional<std::string>(); }, set);
        EXPECT_TRUE(dropped->Sources().empty());
    });
}

// Parts in parentheses are auxiliary and vanish from the middle of a name, but a name that ends in
// one, subscripts aside, is dropped. Trailing subscripts join the part before them:
// \"a.(h).x.[1].[2]\" loses \"(h)\" and becomes \"a.x[1][2]\". A subscript in the middle stays as
// it is, and one with nothing before it drops the result.
TEST(ResultTransformModule, EssentialNames) {
    struct Case {
        std::string input;
        std::optional<std::string> result;
    };
    const std::vector<Case> cases = {
        {"x", "x"},           {"a.b", "a.b"},   {"a.(b).c", "a.c"},         {"(b)", std::nullopt},
        {"a.(b)", std::nullopt}, {"x.[1]", "x[1]"}, {"a.(h).x.[1].[2]", "a.x[1][2]"}, {"(h).[1]", std::nullopt},
        {"[1]", std::nullopt}, {"q[1].content", "q[1].content"}, {"a..b", "a..b"}, {"", ""},
        {"(a).b.[1]", "b[1]"}, {"a.[1].b", "a.[1].b"},
    };
    for (const Case& c : cases) {
        auto set = ResultTransformModule::Essential()(ResultSetModule::Create({DoubleItem(c.input)}));
        Strings expected;
        if (c.result) expected.push_back(*c.result);
        EXPECT_EQ(Names(set), expected) << c.input;
    }
}

// The rule applies to properties too: q itself stays and only its auxiliary property disappears.
TEST(ResultTransformModule, EssentialHidesAuxiliaryResultsInsideObjects) {
    auto set = ResultSetModule::Create({DoubleItem("x"), DoubleItem("(aux)"), DoubleItem("y.(aux)"), Object("q", {{"content", 1}, {"(aux)", 2}})});
    auto essential = ResultTransformModule::Essential()(set);
    EXPECT_EQ(Names(essential), (Strings{"x", "q"}));
    EXPECT_EQ(ItemNames(essential), (Strings{"x", "q.content"}));
}

TEST(ResultTransformModule, EmptyAndIdentity) {
    auto set = Model();
    EXPECT_TRUE(ResultTransformModule::Empty()(set)->Sources().empty());
    // A default transform hands back the very set it was given, without building another.
    EXPECT_EQ(ResultTransform()(set), set);
    EXPECT_EQ(Names(ResultTransformModule::FindByName("x")(set)), (Strings{"x"}));
}
