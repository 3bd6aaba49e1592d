#include <gtest/gtest.h>

#include <compare>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Tarnwell.Lang.Translations/Translator/UnitMap.h"

namespace Tarnwell::Lang::Translations::Detail::Translator {
namespace {

// Units ordered by a number: one kind that tells its number (sorted by it), one that only compares.
struct Numbered {
    std::int64_t N;
    std::string Text;
    std::int64_t Number() const { return N; }
    std::string ToString() const { return Text; }
    friend std::strong_ordering operator<=>(const Numbered& a, const Numbered& b) { return a.N <=> b.N; }
    friend bool operator==(const Numbered& a, const Numbered& b) { return a.N == b.N; }
};
struct Compared {
    std::int64_t N;
    std::string Text;
    std::string ToString() const { return Text; }
    friend std::strong_ordering operator<=>(const Compared& a, const Compared& b) { return a.N <=> b.N; }
    friend bool operator==(const Compared& a, const Compared& b) { return a.N == b.N; }
};
static_assert(NumberOrdered<Numbered> && !NumberOrdered<Compared>);

template <typename U>
class UnitIndexTest : public ::testing::Test {};
using Kinds = ::testing::Types<Numbered, Compared>;
TYPED_TEST_SUITE(UnitIndexTest, Kinds);

// Keys ascend without repeats, the first listed of equal units is kept, and every unit is found by
// its address or by an equal unit elsewhere; enough units that the open hash probes past collisions.
// Numbers close together and far apart, which a numbered index keeps in different tables.
TYPED_TEST(UnitIndexTest, AscendingDistinctFirstListedFoundByAddressOrEquality) {
    using U = TypeParam;
    for (const std::int64_t step : {2, 1000}) {
        std::deque<U> units;
        std::vector<const U*> listing;
        const std::int64_t count = 3000;
        for (std::int64_t i = 0; i < count; ++i) {
            // A scattered order: 7919 is prime to the count.
            const std::int64_t n = (i * 7919) % count * step;
            listing.push_back(&units.emplace_back(U{n, "first " + std::to_string(n)}));
        }
        for (std::int64_t n = 0; n < step * count; n += 3 * step) listing.push_back(&units.emplace_back(U{n, "again"}));
        std::vector<std::uint32_t> positions;
        UnitIndex<U> index(listing, &positions);
        ASSERT_EQ(static_cast<std::size_t>(count), index.size());
        ASSERT_EQ(listing.size(), positions.size());
        for (std::size_t i = 0; i < listing.size(); ++i) EXPECT_EQ(listing[i]->N, index.Keys()[positions[i]]->N) << i;
        for (std::size_t k = 0; k < index.size(); ++k) {
            const U& key = *index.Keys()[k];
            EXPECT_EQ(static_cast<std::int64_t>(k) * step, key.N);
            EXPECT_EQ("first " + std::to_string(key.N), key.Text);
            EXPECT_EQ(k, index.Find(key));
            const U copy{key.N, "copy"};
            EXPECT_EQ(k, index.Find(copy));
        }
        for (std::int64_t n : {std::int64_t{-2}, std::int64_t{1}, step * count - 1, step * count, step * count * 9})
            EXPECT_EQ(NotFound, index.Find(U{n, "missing"})) << n;
    }
    EXPECT_EQ(0u, UnitIndex<U>({}).size());
    EXPECT_EQ(NotFound, UnitIndex<U>({}).Find(U{0, "none"}));
}

// A listing of distinct units in ascending order, with gaps, becomes the keys as it stands; a
// repeat or a step back anywhere, even at the end, gives the positions instead.
TYPED_TEST(UnitIndexTest, AscendingListingIsTheKeys) {
    using U = TypeParam;
    std::deque<U> units;
    std::vector<const U*> listing;
    for (std::int64_t n = 0; n < 2000; ++n) listing.push_back(&units.emplace_back(U{n * 3 - 7, "u"}));
    struct Case {
        const U* last;  // appended to the listing, or none
        bool isKeys;
        std::size_t added;  // keys it adds
    };
    const U repeat{listing.back()->N, "repeat"}, back{-8, "back"};
    for (const Case& c : {Case{nullptr, true, 0}, Case{&repeat, false, 0}, Case{&back, false, 1}}) {
        std::vector<const U*> list = listing;
        if (c.last) list.push_back(c.last);
        std::vector<std::uint32_t> positions{42};
        UnitIndex<U> index(list, &positions);
        ASSERT_EQ(listing.size() + c.added, index.size());
        EXPECT_EQ(c.isKeys && NumberOrdered<U>, index.ListingIsKeys());
        if (index.ListingIsKeys()) {
            EXPECT_EQ(list, index.Keys());
            EXPECT_TRUE(positions.empty());
        } else {
            ASSERT_EQ(list.size(), positions.size());
            for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i]->N, index.Keys()[positions[i]]->N) << i;
        }
        for (std::size_t k = 0; k < listing.size(); k += 7) {
            EXPECT_EQ(k + c.added, index.Find(*listing[k]));
            EXPECT_EQ(k + c.added, index.Find(U{listing[k]->N, "copy"}));
        }
        EXPECT_EQ(NotFound, index.Find(U{-6, "between"}));
    }
}

// A map over an index answers through it; one whose entries do not match the index searches.
TEST(UnitMapTest, LooksUpThroughAMatchingIndexOnly) {
    const Numbered a{1, "a"}, b{5, "b"}, c{9, "c"};
    auto index = std::make_shared<const UnitIndex<Numbered>>(std::vector<const Numbered*>{&c, &a, &b});
    UnitMap<Numbered, int> indexed({{&a, 10}, {&b, 50}, {&c, 90}}, index);
    UnitMap<Numbered, int> other({{&a, 10}, {&c, 90}}, index);
    for (const auto* map : {&indexed, &other}) {
        EXPECT_EQ(10, map->at(a));
        EXPECT_EQ(90, map->at(Numbered{9, "c again"}));
        EXPECT_FALSE(map->contains(Numbered{4, "d"}));
    }
    EXPECT_EQ(50, indexed.at(b));
    EXPECT_FALSE(other.contains(b));
    EXPECT_THROW(other.at(b), std::out_of_range);
}

}  // namespace
}  // namespace Tarnwell::Lang::Translations::Detail::Translator
