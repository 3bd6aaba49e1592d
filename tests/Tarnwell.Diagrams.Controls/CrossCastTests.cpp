/*
 * Checks that CrossCast, which remembers answers per class, agrees with dynamic_cast on the same
 * objects. The class templates give Wanted a different place in each layout or leave it out, and
 * each value of N makes a separate class to remember. Objects are visited in rounds through Base
 * pointers, so answers are asked for again after other classes have come between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Tarnwell.Diagrams.Controls/CrossCast.h"

namespace Tarnwell::Diagrams::Controls {
namespace {

struct Base {
    virtual ~Base() = default;
    int base = 1;
};
struct Wanted {
    virtual ~Wanted() = default;
    virtual int Which() const = 0;
};
// Its data sits between Base and Wanted in Right, which moves Wanted to another offset than in
// Left.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {};
};

// Classes that place the wanted interface at different offsets, through virtual bases, or
// not at all.
template <int N>
struct Left : Base, Wanted {
    int Which() const override { return N; }
};
template <int N>
struct Right : Base, Padding, Wanted {
    int Which() const override { return N; }
};
// Base is virtual here, so in Diamond its position depends on the complete object and a Base
// pointer cannot be cast down statically.
struct Shared : virtual Base {};
template <int N>
struct Diamond : Shared, Padding, virtual Wanted {
    int Which() const override { return N; }
};
// Lacks Wanted altogether, so the answer to remember is a null result.
template <int N>
struct Without : Base, Padding {
    int n = N;
};

// More classes than the cache holds, visited twice in rounds: every answer, first seen or
// remembered, is the one a plain dynamic_cast gives.
TEST(CrossCastTest, AgreesWithDynamicCastForEveryClassLayoutAcrossEvictions) {
    std::vector<std::unique_ptr<Base>> objects;
    objects.push_back(std::make_unique<Left<1>>());
    objects.push_back(std::make_unique<Right<2>>());
    objects.push_back(std::make_unique<Diamond<3>>());
    objects.push_back(std::make_unique<Without<4>>());
    objects.push_back(std::make_unique<Left<5>>());
    objects.push_back(std::make_unique<Right<6>>());
    objects.push_back(std::make_unique<Diamond<7>>());
    objects.push_back(std::make_unique<Without<8>>());
    objects.push_back(std::make_unique<Left<9>>());
    objects.push_back(std::make_unique<Right<10>>());
    objects.push_back(std::make_unique<Diamond<11>>());
    // A second object of a class already in the list: a remembered answer must lead into this
    // object and not back to the earlier one.
    objects.push_back(std::make_unique<Right<2>>());
    for (int round = 0; round < 3; ++round) {
        for (const auto& o : objects) {
            Wanted* expected = dynamic_cast<Wanted*>(o.get());
            Wanted* got = CrossCast<Wanted>(o.get());
            ASSERT_EQ(got, expected) << "round " << round << ", " << typeid(*o).name();
            if (got) {
                EXPECT_EQ(got->Which(), expected->Which());
            }
            // The const form must find the same address as the cast through a mutable pointer.
            const Base* constant = o.get();
            EXPECT_EQ(CrossCast<const Wanted>(constant), expected);
        }
    }
    // A null pointer has no object whose class could be looked up, so it has to give null.
    EXPECT_EQ(CrossCast<Wanted>(static_cast<Base*>(nullptr)), nullptr);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Controls
