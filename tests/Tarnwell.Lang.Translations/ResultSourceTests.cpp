/*
 * Checks that C::resultSource turns a computation into a tree of result sources, with one array
 * source per level of nesting and a call of the item maker per element. Counting builds the same
 * values at several computation levels, the maker records the calls it gets, and Tree flattens the
 * finished source into text for comparison. Transact-level values take another path: they give an
 * empty object and leave the maker uncalled. The work happens inside a block run, because the
 * maker evaluates its dynamics at a grid point of that run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShapeTesting.h"
#include "Simulation.Quendel.Results/ResultArray.h"
#include "Simulation.Quendel.Results/ResultObject.h"
#include "Simulation.Quendel.Results/ResultSourceExtensions.h"
#include "Simulation.Quendel.Results/ResultSourceModule.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

namespace Results = ::Simulation::Quendel::Results;
using R1d = R1<double>;
using R2d = R2<double>;

// The tree of a source as text: "name" for an item or object, "name{subscript: element, ...}" for
// an array; every source's id must be the expected one.
std::string Tree(const ResultSource& s, const ResultId& id) {
    if (const auto* array = s.Array()) {
        // The cast to a reference throws std::bad_cast for another kind of array, so such a source
        // fails the test instead of giving a misleading tree.
        const auto& basic = dynamic_cast<const Results::BasicResultArray&>(*array);
        EXPECT_EQ(basic.Id(), id);
        std::string text = basic.Name() + "{";
        auto items = basic.Items();
        // Reading the subscript with at(i) throws if there are fewer subscripts than items; the
        // same id goes down the recursion, so nested arrays are compared with it too.
        for (std::size_t i = 0; i < items.size(); ++i)
            text += (i ? ", " : "") + basic.Subscript().at(i) + ": " + Tree(items[i], id);
        return text + "}";
    }
    return Results::ResultSourceModule::Name(s);
}

}  // namespace

TEST(ResultSources, NameEveryElementRowMajorUnderOneId) {
    const ResultId id = Results::ResultIdCase::CustomResultId;
    struct Case {
        TranslationValue<double> x;
        std::string tree;
        std::vector<std::string> made;  // the item maker's calls, in order
    };
    const Case cases[] = {
        {Row(-1, {1, 2}), "x{.[-1]: x.[-1], .[0]: x.[0]}", {"x.[-1]=1", "x.[0]=2"}},
        {TranslationArray2(R2d(0, {R1d(1, {1, 2}), R1d(1, {3, 4})})),
         "x{.[0]: x.[0]{.[1]: x.[0].[1], .[2]: x.[0].[2]}, .[1]: x.[1]{.[1]: x.[1].[1], .[2]: x.[1].[2]}}",
         {"x.[0].[1]=1", "x.[0].[2]=2", "x.[1].[1]=3", "x.[1].[2]=4"}},
        // Each row is named from its own start index; an empty row is still a level of its own.
        {TranslationArray2(R2d(1, {R1d(0, {1}), R1d(-2, {2}), R1d(5, {})})),
         "x{.[1]: x.[1]{.[0]: x.[1].[0]}, .[2]: x.[2]{.[-2]: x.[2].[-2]}, .[3]: x.[3]{}}", {"x.[1].[0]=1", "x.[2].[-2]=2"}},
        {Row(0, {}), "x{}", {}},
        {TranslationItem(3.0), "x", {"x=3"}},
    };
    for (CompCase level : {CompCase::ConstTranslation, CompCase::ParameterTranslation, CompCase::DynamicsTranslation}) {
        for (const Case& c : cases) {
            int evaluations = 0;
            std::vector<std::string> made;
            InBlockRun([&](const SimRun& r) {
                ResultSource s = C::resultSource("x", Counting(level, c.x, evaluations), id,
                                                 [&](const ResultName& name, const Q::Dynamics<double>& d,
                                                     const ResultId& itemId) {
                                                     EXPECT_EQ(itemId, id);
                                                     // Evaluating the dynamics ties the name to its
                                                     // element: for Row(-1, {1, 2}) the second call must
                                                     // record "x.[0]=2", so a right name on the wrong
                                                     // value shows up.
                                                     made.push_back(name + "=" + ValueText(d.Invoke(GridPoint(r, 0))));
                                                     return ResultSource::From(name, d, itemId);
                                                 });
                EXPECT_EQ(Tree(s, id), c.tree);
            });
            // The comparison covers the order and the number of calls; an empty row adds none, as
            // the third case shows with two entries for three rows.
            EXPECT_EQ(made, c.made);
        }
    }
}

TEST(ResultSources, AConstantItemBecomesOneDynamicsUnderTheNameAndTransactValuesGiveAnEmptyObject) {
    const ResultId id = Results::ResultIdCase::TimeId;
    InBlockRun([&](const SimRun& r) {
        int calls = 0;
        auto maker = [&](const ResultName& name, const Q::Dynamics<double>& d, const ResultId& itemId) {
            ++calls;
            EXPECT_EQ(name, "c");
            // The constant reaches the maker as dynamics, so it must give 2.5 at a later grid
            // point as well.
            EXPECT_EQ(d.Invoke(GridPoint(r, 3)), 2.5);
            return ResultSource::From(name, d, itemId);
        };
        C::resultSource("c", ConstTranslation(TranslationItem(2.5)), id, maker);
        EXPECT_EQ(calls, 1);

        int evaluations = 0;
        for (const auto& x : {TranslationItem(1.0), Row(0, {1, 2})}) {
            ResultSource s = C::resultSource("t", Counting(CompCase::TransactTranslation, x, evaluations), id, maker);
            const auto* object = s.Object();
            // A failed ASSERT leaves this lambda at once, which keeps the lines below from reading
            // through a null object.
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->Name(), "t");
            EXPECT_TRUE(object->TypeId() == Results::ResultTypeId(Results::ResultTypeIdCase::EmptyId));
            EXPECT_TRUE(object->Properties().empty());
        }
        // The count is still the 1 left by the constant above, so neither transact value reached
        // the maker.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(evaluations, 0);
    });
}
