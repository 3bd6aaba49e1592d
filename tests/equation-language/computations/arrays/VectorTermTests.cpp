/*
 * Checks vector literals: their shape and item type, their conversion between the literal and the
 * vector form, and item lookup by position. Resolved sets a literal on a new unit and takes the
 * vector term out of the expression its hidden unit holds, so the shape and lookup tests work on
 * the resolved term, while the conversion test starts from the compiled one.
 */
#include <gtest/gtest.h>

#include <string>

#include "ArrayTesting.h"
#include "equation-language/computations/exprs/arrays/VectorExpr.h"
#include "equation-language/computations/spaces/CompIndex.h"
#include "equation-language/computations/terms/arrays/VectorTerm.h"
#include "equation-language/computations/types/CompType.h"

using namespace Tarnwell::Lang::Computations;
using namespace Tarnwell::Lang::Computations::Testing;

namespace {

// The vector of a literal set on a new unit, as its hidden unit holds it.
const Terms::VectorTerm* Resolved(TermSystem& t, const std::string& text) {
    // The name is static and grows with each call, across tests too, so no call replaces the unit
    // behind a pointer returned earlier. The term belongs to that unit's expression, so the
    // pointer is of use only while the system lives.
    static std::string name = "v";
    name += "'";
    CompUnit& u = t.Unit(name);
    TermSystem::Set(u, Compile(text));
    auto* e = dynamic_cast<const Exprs::VectorExpr*>(Hidden(u).Resolvent().get());
    return e ? &e->Term() : nullptr;
}

TEST(VectorTerm, HasTheShapeAndItemTypeOfARectangularLiteral) {
    TermSystem t;
    struct Case {
        const char* text;
        std::vector<std::int32_t> shape;
        CompTypePtr item;  // none for Error
    };
    // Rows of unequal length, or a number beside a row, leave an empty shape. Items without a
    // common type keep their shape, as {2} in the last case, but give no array type. An integer
    // beside a real gives a scalar item.
    const Case cases[] = {
        {"[[1, 2], [3, 4]]", {2, 2}, CompType::DiscreteInteger()},
        {"[[1, 2], [3]]", {}, nullptr},
        {"[[1, 2], 3]", {}, nullptr},
        {"[1, 2.5]", {2}, CompType::DiscreteScalar()},
        {"[true, false]", {2}, CompType::DiscreteBoolean()},
        {"[1, Queue.create()]", {2}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Terms::VectorTerm* v = Resolved(t, c.text);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->GetRange(), c.shape);
        // Held in a local because the raw array pointer below borrows from it.
        CompTypePtr type = v->GetType();
        auto* array = dynamic_cast<const Types::ArrayType*>(type.get());
        if (!c.item) {
            EXPECT_FALSE(array);
            continue;
        }
        ASSERT_TRUE(array);
        EXPECT_EQ(array->Element(), c.item);
        // The index has one dimension per level of the shape.
        ASSERT_TRUE(array->Index());
        // Both counts agree because the index of a literal has no parent to add dimensions.
        EXPECT_EQ(array->Index()->SubRank(), static_cast<std::int32_t>(c.shape.size()));
        EXPECT_EQ(array->Index()->Rank(), static_cast<std::int32_t>(c.shape.size()));
    }
}

TEST(VectorTerm, AnIndexFromAShapeCountsItsDimensions) {
    const Indices::RangeIndex outer(std::vector<std::int32_t>{3}, nullptr);
    // SubRank counts an index's own dimensions and Rank adds those of its parents: 2 and 2 + 1 =
    // 3. The inner index keeps the address of the outer one, which must therefore outlive it.
    const Indices::RangeIndex inner(std::vector<std::int32_t>{2, 4}, &outer);
    EXPECT_EQ(inner.SubRank(), 2);
    EXPECT_EQ(inner.Rank(), 3);
    EXPECT_EQ(inner.Parent(), &outer);
}

TEST(VectorTerm, ConvertsBetweenLiteralAndVectorAndPrints) {
    auto proto = std::dynamic_pointer_cast<const Terms::VectorProtoTerm>(Compile("[[1, x], [3, 4]]"));
    ASSERT_TRUE(proto);
    EXPECT_EQ(proto->ToString(), "((1, x), (3, 4))");
    // The number passed picks the wrapper put around each item: 1 gives init, and 2 is refused
    // below.
    EXPECT_EQ(proto->ToVector(1)->ToString(), "((init (1), init (x)), (init (3), init (4)))");
    EXPECT_EQ(proto->ToVector(0)->ToProtoVector(1)->ToString(), "((const (1), const (x)), (const (3), const (4)))");
    EXPECT_THROW(proto->ToVector(2), std::invalid_argument);
    // A unit set to the literal holds an array.
    TermSystem t;
    CompUnit& u = t.Unit("u");
    TermSystem::Set(u, Compile("[[1, 2], [3, 4]]"));
    EXPECT_TRUE(CompType::IsArray(u.Signal().Type.get()));
}

TEST(VectorTerm, GetItemWalksTheNestingLevelsFromAPosition) {
    TermSystem t;
    const Terms::VectorTerm* v = Resolved(t, "[[1, 2, 3], [4, 5, 6]]");
    ASSERT_TRUE(v);
    struct Case {
        std::vector<std::int32_t> indices;
        std::size_t first;
        const char* item;
    };
    // Positions count from 0, and reading starts at the given offset: {9, 1, 0} from 1 skips the 9
    // and takes row 1, item 0, which is 4. Fewer positions than levels give a whole row.
    for (const Case& c : {Case{{1, 2}, 0, "6"}, Case{{0, 1}, 0, "2"}, Case{{9, 1, 0}, 1, "4"}, Case{{1}, 0, "(4, 5, 6)"}})
        EXPECT_EQ(v->GetItem(c.indices, c.first)->ToString(), c.item);
    // Each level has its own bound, 2 rows and 3 items here, and a negative position is out of
    // range as well.
    EXPECT_THROW(v->GetItem({2, 0}, 0), std::out_of_range);
    EXPECT_THROW(v->GetItem({0, 3}, 0), std::out_of_range);
    EXPECT_THROW(v->GetItem({0, -1}, 0), std::out_of_range);
    EXPECT_THROW(v->GetItem({0, 0, 0}, 0), std::invalid_argument);  // a number has no items
    // Starting at 1 in a list of one leaves no position to read, which is an invalid argument
    // rather than a range error.
    EXPECT_THROW(v->GetItem({0}, 1), std::invalid_argument);
}

}  // namespace
