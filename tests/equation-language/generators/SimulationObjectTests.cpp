/*
 * Checks equality, hash codes and collections of the simulation objects. Two objects are equal
 * when class and fields agree, and equal objects must hash alike, which matters for doubles, where
 * 0.0 equals -0.0 and NaN equals nothing. Collections compare their class, length and elements in
 * order, and they accept null elements.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "equation-language/generators/runtime/SimulationObjectCollection.h"

namespace {

using namespace Tarnwell::Lang::Simulations;
using namespace Tarnwell::Lang::Simulations::Parameters;

template <class T, class... A>
std::shared_ptr<const T> Make(A&&... args) {
    return std::make_shared<const T>(std::forward<A>(args)...);
}

bool Eq(const SimulationObjectCollection& x, const SimulationObjectCollection& y) { return x.Equals(&y); }

// Equality is tried from both sides, since each call is answered by a different object.
void ExpectEqualAndSameHash(const SimulationObject& a, const SimulationObject& b) {
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_TRUE(b.Equals(&a));
    EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
}

TEST(SimulationObject, EqualityNeedsTheSameClassAndEveryField) {
    const double nan = std::nan("");
    ExpectEqualAndSameHash(SimulationConstant(3, "a.b", 1.5, 2), SimulationConstant(3, "a.b", 1.5, 2));
    ExpectEqualAndSameHash(SimulationVariable(3, "v", 1, 0.5), SimulationVariable(3, "v", 1, 0.5));
    ExpectEqualAndSameHash(SimulationTable(4, "t"), SimulationTable(4, "t"));
    // The two zeros compare equal though their bits differ, so the hash has to bring them
    // together.
    ExpectEqualAndSameHash(DoubleParameter(5, "p", 0.0), DoubleParameter(5, "p", -0.0));
    ExpectEqualAndSameHash(IntegerParameter(5, "p", -7), IntegerParameter(5, "p", -7));

    const SimulationConstant c(3, "a.b", 1.5, 2);
    // The table owns the objects made with new. The second loop deletes them but spares c, which
    // is a local variable; deleting the null entry does nothing.
    const std::pair<const SimulationObject*, const SimulationObject*> unequal[] = {
        {&c, nullptr},
        {&c, new SimulationConstant(3, "a.b", 1.5, 3)},
        {&c, new SimulationConstant(3, "a.B", 1.5, 2)},
        {&c, new SimulationConstant(4, "a.b", 1.5, 2)},
        {&c, new SimulationVariable(3, "a.b", 0, 1.5)},
        {new SimulationTable(4, "t"), new SimulationFunction(4, "t")},
        {new SimulationVariable(3, "v", 1, 0.5), new SimulationVariable(3, "v", 2, 0.5)},
        {new IntegerParameter(5, "p", 1), new DoubleParameter(5, "p", 1)},
        {new SimulationConstant(1, "n", nan), new SimulationConstant(1, "n", nan)},
    };
    for (const auto& [a, b] : unequal) {
        EXPECT_FALSE(a->Equals(b));
        if (b != nullptr) {
            EXPECT_FALSE(b->Equals(a));
        }
    }
    for (const auto& [a, b] : unequal) {
        if (a != &c) delete a;
        delete b;
    }

    // Being the same object does not help here: the NaN field is compared by value and fails. The
    // hash still disregards a NaN's sign and payload.
    const SimulationConstant notANumber(1, "n", nan);
    EXPECT_FALSE(notANumber.Equals(&notANumber));
    EXPECT_EQ(notANumber.GetHashCode(), SimulationConstant(1, "n", -nan, std::nan("7")).GetHashCode());
}

// Where identifier and name agree, their share cancels under exclusive or, leaving 6 ^ 0 = 6 for
// the integers and 1 for the booleans. A value of zero adds nothing, so a table hashes like an
// integer parameter of 0 although the two classes differ. The identifier 0x100000001 has the
// halves 1 and 1, and 1 ^ 1 = 0.
TEST(SimulationObject, HashesFollowTheirFields) {
    const BooleanParameter yes(9, "b", true), no(9, "b", false);
    EXPECT_FALSE(yes.Equals(&no));
    EXPECT_EQ(yes.GetHashCode() ^ no.GetHashCode(), 1);
    EXPECT_EQ(IntegerParameter(9, "b", 6).GetHashCode() ^ IntegerParameter(9, "b", 0).GetHashCode(), 6);
    EXPECT_EQ(SimulationTable(9, "b").GetHashCode(), IntegerParameter(9, "b", 0).GetHashCode());
    // The identifier's two halves fold together.
    EXPECT_EQ(SimulationTable(0x100000001LL, "b").GetHashCode(), SimulationTable(0, "b").GetHashCode());

    // The upper and lower 32 bits are folded together: 1.0 has the bits 3FF00000 00000000 and
    // gives 0x3FF00000. The NaNs share one value with infinity, which is harmless because equal
    // hashes do not imply equal objects.
    EXPECT_EQ(DoubleHash(0.0), 0);
    EXPECT_EQ(DoubleHash(-0.0), 0);
    EXPECT_EQ(DoubleHash(std::nan("")), 0x7FF00000);
    EXPECT_EQ(DoubleHash(-std::nan("3")), 0x7FF00000);
    EXPECT_EQ(DoubleHash(std::numeric_limits<double>::infinity()), 0x7FF00000);
    EXPECT_EQ(DoubleHash(1.0), 0x3FF00000);
}

TEST(SimulationObjectCollection, ComparesClassAndElementsInOrder) {
    auto a = Make<SimulationConstant>(1, "a", 1.0);
    auto b = Make<SimulationConstant>(2, "b", 2.0);
    const SimulationConstantCollection ab({a, b});
    EXPECT_TRUE(Eq(ab, SimulationConstantCollection({Make<SimulationConstant>(1, "a", 1.0),
                                                            Make<SimulationConstant>(2, "b", 2.0)})));
    EXPECT_FALSE(Eq(ab, SimulationConstantCollection({b, a})));
    EXPECT_FALSE(Eq(ab, SimulationConstantCollection({a, b, a})));
    EXPECT_FALSE(Eq(ab, SimulationConstantCollection({a})));
    // A null element matches another null but no object, and comparing it must not follow the
    // pointer.
    EXPECT_FALSE(Eq(ab, SimulationConstantCollection({a, nullptr})));
    EXPECT_TRUE(Eq(SimulationConstantCollection({a, nullptr}), SimulationConstantCollection({a, nullptr})));
    // Both collections are empty, so nothing but their class can make them differ.
    EXPECT_FALSE(Eq(SimulationConstantCollection(std::vector<std::shared_ptr<const SimulationConstant>>{}),
                    SimulationVariableCollection(std::vector<std::shared_ptr<const SimulationVariable>>{})));
    EXPECT_FALSE(ab.Equals(nullptr));
    // The same object matches itself even where its value equals nothing.
    auto nan = Make<SimulationConstant>(1, "n", std::nan(""));
    EXPECT_TRUE(Eq(SimulationConstantCollection({nan}), SimulationConstantCollection({nan})));

    const SimulationParameterCollection pars({Make<BooleanParameter>(1, "p", true), Make<DoubleParameter>(2, "q", 2)});
    EXPECT_EQ(pars.Count(), 2);
    EXPECT_EQ(pars[1]->Name(), "q");
    EXPECT_THROW(pars[2], Tarnwell::ArgumentException);
    // Copying from position 1 fills slots 1 and 2 and leaves slot 0 null. From position 2 the
    // second element would need a slot 3, so the copy is refused.
    std::vector<std::shared_ptr<const SimulationParameter>> target(3);
    pars.CopyTo(target, 1);
    EXPECT_EQ(target[0], nullptr);
    EXPECT_EQ(target[2], pars[1]);
    EXPECT_THROW(pars.CopyTo(target, 2), Tarnwell::ArgumentException);
}

}  // namespace
