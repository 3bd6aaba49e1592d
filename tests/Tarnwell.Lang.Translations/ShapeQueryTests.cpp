/*
 * Asks for the length, bounds and element count of values of up to three dimensions, and expects
 * one answer whatever the computation level. Ask turns either a result or a translation error into
 * text, so that a single table can hold both kinds of outcome. Each row of the table is run at
 * every level with elements built by Counting, whose shared counter must still be zero at the end:
 * shape is read from the nesting, not from the elements. The last test puts similar questions to
 * the value-level functions, where an index can overflow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ShapeTesting.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "platform/NumberText.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

using R1d = R1<double>;
using R2d = R2<double>;
using R3d = R3<double>;

enum class Query { Length, Low, High, LengthByDim, LowByDim, HighByDim, Card };

// The answer as text, or the message of the translation error.
std::string Ask(Query query, const TranslationComp<double>& x, std::int32_t dim) {
    std::string answer;
    std::string error = TranslationError([&] {
        auto constant = [&](const TranslationComp<std::int32_t>& c) {
            // A shape answer must be at the constant level even when x is not; otherwise this text
            // is returned, and it matches no expected entry in the table.
            if (c.Case() != CompCase::ConstTranslation) return std::string("not a constant");
            return Tarnwell::NumberText::ToString(c.ConstValue().Item());
        };
        switch (query) {
        case Query::Length: answer = constant(C::length(x)); break;
        case Query::Low: answer = constant(C::low(x)); break;
        case Query::High: answer = constant(C::high(x)); break;
        case Query::LengthByDim: answer = constant(C::lengthByDim(x, dim)); break;
        case Query::LowByDim: answer = constant(C::lowByDim(x, dim)); break;
        case Query::HighByDim: answer = constant(C::highByDim(x, dim)); break;
        // The count comes back as a plain number, not as a computation, so it skips the constant
        // check.
        case Query::Card: answer = Tarnwell::NumberText::ToString(C::card(x)); break;
        }
    });
    return error == "<none>" ? answer : error;
}

}  // namespace

TEST(ShapeQueries, AnswerAlikeAtEveryLevelWithoutEvaluatingAnElement) {
    const auto item = TranslationItem(1.0);
    const auto row = Row(1, {1, 2, 3});
    const auto emptyRow = Row(1, {});
    // The rows differ in length and start on purpose: dimension 1 is answered from the first row
    // alone (length 2, low 5, high 5 + 2 - 1 = 6), while the count adds up both rows to 2 + 3 = 5.
    const auto rows = TranslationArray2(R2d(0, {R1d(5, {1, 2}), R1d(0, {3, 4, 5})}));
    const auto emptyRows = TranslationArray2(R2d(7, {}));
    const auto firstRowEmpty = TranslationArray2(R2d(0, {R1d(0, {}), R1d(0, {1})}));
    // The first table has no rows, so dimension 1 has length 0 and dimension 2 has no first row to
    // read and gives the zero-length error, although the second table brings the count to 1.
    const auto firstEmpty3 = TranslationArray3(R3d(0, {R2d(0, {}), R2d(0, {R1d(0, {1})})}));
    const char* array = "Expected to see an array.";
    const char* multi = "Multi-dimensional array.";
    const char* illegal = "Illegal array dimension.";
    const char* zero = "The array has zero length.";
    struct Case {
        const TranslationValue<double>* x;
        Query query;
        std::int32_t dim;
        std::string expected;
    };
    // The high bound is low + length - 1, which falls one below low when there are no elements: 1
    // + 0 - 1 = 0 for emptyRow and 7 + 0 - 1 = 6 for emptyRows.
    const Case cases[] = {
        // An item counts one and has no bounds, whatever the dimension asked.
        {&item, Query::Card, 0, "1"},
        {&item, Query::Length, 0, array},
        {&item, Query::Low, 0, array},
        {&item, Query::High, 0, array},
        {&item, Query::LengthByDim, 0, array},
        {&item, Query::LowByDim, -1, array},
        {&item, Query::HighByDim, 9, array},
        // One dimension.
        {&row, Query::Length, 0, "3"},
        {&row, Query::Low, 0, "1"},
        {&row, Query::High, 0, "3"},
        {&row, Query::Card, 0, "3"},
        {&row, Query::LengthByDim, 0, "3"},
        {&row, Query::LengthByDim, 1, illegal},
        {&row, Query::LowByDim, -1, illegal},
        {&emptyRow, Query::Length, 0, "0"},
        {&emptyRow, Query::Low, 0, "1"},
        {&emptyRow, Query::High, 0, "0"},
        {&emptyRow, Query::Card, 0, "0"},
        {&emptyRow, Query::LengthByDim, 1, illegal},
        // Two dimensions: only the by-dimension forms answer, from the first row.
        {&rows, Query::Length, 0, multi},
        {&rows, Query::Low, 0, multi},
        {&rows, Query::High, 0, multi},
        {&rows, Query::LengthByDim, 0, "2"},
        {&rows, Query::LengthByDim, 1, "2"},
        {&rows, Query::LowByDim, 1, "5"},
        {&rows, Query::HighByDim, 1, "6"},
        {&rows, Query::Card, 0, "5"},
        {&rows, Query::LengthByDim, -1, illegal},
        {&rows, Query::LengthByDim, 2, illegal},
        // The empty test comes before the sign test.
        {&emptyRows, Query::LengthByDim, 0, "0"},
        {&emptyRows, Query::LowByDim, 0, "7"},
        {&emptyRows, Query::HighByDim, 0, "6"},
        {&emptyRows, Query::LengthByDim, 1, zero},
        {&emptyRows, Query::LengthByDim, 2, zero},
        {&emptyRows, Query::LengthByDim, -1, zero},
        {&emptyRows, Query::Card, 0, "0"},
        {&firstRowEmpty, Query::LengthByDim, 1, "0"},
        {&firstRowEmpty, Query::LengthByDim, -1, illegal},
        {&firstRowEmpty, Query::LengthByDim, 2, illegal},
        {&firstEmpty3, Query::LengthByDim, 1, "0"},
        {&firstEmpty3, Query::LengthByDim, 2, zero},
        {&firstEmpty3, Query::Length, 0, multi},
        {&firstEmpty3, Query::Card, 0, "1"},
    };
    InBlockRun([&](const SimRun&) {
        int evaluations = 0;
        for (const Case& c : cases) {
            for (CompCase level : AllLevels) {
                TranslationComp<double> x = Counting(level, *c.x, evaluations);
                EXPECT_EQ(Ask(c.query, x, c.dim), c.expected)
                    << "query " << static_cast<int>(c.query) << " dim " << c.dim << " level " << static_cast<int>(level);
            }
        }
        // One counter serves all cases and levels, so a single evaluation anywhere fails here.
        // Constant elements count nothing, so the check bears on the other four levels.
        EXPECT_EQ(evaluations, 0);
    });
}

TEST(ShapeQueries, ValueLevelAnswersAreItemsAndHigherIndicesWrap) {
    // The start is the largest 32-bit integer, so with two elements the high index is 2147483647 +
    // 2 - 1 = 2147483648, which wraps to -2147483648. That value is written below as -2147483647 -
    // 1 because the literal 2147483648 does not fit in a 32-bit int.
    auto row = RankedArray<std::string, 1>(2147483647, {"a", "b"});
    TranslationValue<std::string> x = TranslationArray1(row);
    EXPECT_EQ(V::length(x).Item(), 2);
    EXPECT_EQ(V::low(x).Item(), 2147483647);
    EXPECT_EQ(V::high(x).Item(), -2147483647 - 1);  // 32-bit wrap
    EXPECT_EQ(V::highByDim(x, 0).Item(), -2147483647 - 1);
    EXPECT_EQ(V::card(x), 2);
    EXPECT_EQ(V::card(TranslationItem(std::string("a"))), 1);
}
