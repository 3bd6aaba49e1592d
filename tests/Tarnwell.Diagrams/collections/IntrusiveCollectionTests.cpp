/*
 * Tests a list whose links are stored inside its items, so that one item can be in several lists,
 * each using its own pair of links. The tests add, remove and relink items and compare the
 * resulting order as a string of names. They also cover changing a list during its enumeration,
 * the list's ownership of its items, and removing a range from a plain vector.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams/collections/Extensions.h"
#include "Tarnwell.Diagrams/collections/IntrusiveCollection.h"

namespace Tarnwell::Diagrams::Collections {
namespace {

// Carries two sets of links, so an item can be in a FirstList and a SecondList at the same time.
// The structs below tell a list type which set to use.
struct Item {
    explicit Item(std::string n) : name(std::move(n)) {}
    std::string name;
    IntrusiveLinks<Item> first, second;
};
struct FirstLinks {
    static IntrusiveLinks<Item>& Links(Item& i) { return i.first; }
    static const IntrusiveLinks<Item>& Links(const Item& i) { return i.first; }
};
struct SecondLinks {
    static IntrusiveLinks<Item>& Links(Item& i) { return i.second; }
    static const IntrusiveLinks<Item>& Links(const Item& i) { return i.second; }
};
using FirstList = IntrusiveList<Item, FirstLinks>;
using SecondList = IntrusiveList<Item, SecondLinks>;

// Takes the common base type, so it serves both list types.
std::string Names(const IntrusiveCollection<Item>& list) {
    std::string s;
    for (const auto& i : list) s += i->name;
    return s;
}

TEST(IntrusiveCollectionTest, LinksLiveInTheItemsOfEachList) {
    FirstList list;
    SecondList other;
    std::vector<std::shared_ptr<Item>> items;
    for (const char* n : {"a", "b", "c", "d"}) items.push_back(std::make_shared<Item>(n));
    list.AddRange(items);
    other.Add(items[2]);
    other.Add(items[0]);
    EXPECT_EQ(Names(list), "abcd");
    EXPECT_EQ(Names(other), "ca");
    EXPECT_EQ(list.Count(), 4u);

    // Removing from the middle, the tail and the head joins the neighbours.
    struct Step {
        std::size_t index;
        std::string after;
    };
    // Indexes refer to items, not to the shrinking list: from abcd, b goes first, then d, a and c,
    // leaving acd, ac, c and nothing.
    for (const Step& s : std::vector<Step>{{1, "acd"}, {3, "ac"}, {0, "c"}, {2, ""}}) {
        EXPECT_TRUE(list.Remove(*items[s.index]));
        EXPECT_EQ(Names(list), s.after);
        EXPECT_FALSE(list.Contains(*items[s.index]));
        EXPECT_FALSE(list.Remove(*items[s.index]));
    }
    EXPECT_EQ(list.Start(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    // a and c have left the first list, yet their second links, and with them the order ca, are
    // untouched.
    EXPECT_EQ(Names(other), "ca");
    EXPECT_TRUE(other.Contains(*items[0]));
}

// The walk from both ends meets in the middle: every length, odd or even, after removals and
// a relinking, gives the members in the order the enumeration gives them.
TEST(IntrusiveCollectionTest, MembersAndToVectorFollowTheListOrder) {
    for (std::size_t count : {0u, 1u, 2u, 3u, 4u, 7u, 8u}) {
        FirstList list;
        std::vector<std::shared_ptr<Item>> items;
        for (std::size_t i = 0; i < count; ++i) items.push_back(std::make_shared<Item>(std::string(1, char('a' + i))));
        list.AddRange(items);
        if (count > 2) {
            list.Remove(*items[1]);
            // Moves the last item to the front: with four items, removing b leaves acd, and the
            // new order is dac. Last() gives a plain pointer, so the owning pointer is taken from
            // the tag in the item's links.
            std::vector<std::shared_ptr<Item>> order{list.Last()->first.tag};
            for (const auto& i : list)
                if (i.get() != list.Last()) order.push_back(i);
            list.Relink(order);
        }
        std::string viaMembers, viaVector;
        for (Item* i : list.Members()) {
            viaMembers += i->name;
            EXPECT_EQ(list.Reference(*i).get(), i);
        }
        for (const auto& i : list.ToVector()) viaVector += i->name;
        SCOPED_TRACE(count);
        EXPECT_EQ(viaMembers, Names(list));
        EXPECT_EQ(viaVector, Names(list));
        EXPECT_EQ(list.Members().size(), list.Count());
    }
}

TEST(IntrusiveCollectionTest, AChangedListStopsItsEnumeration) {
    FirstList list;
    auto a = std::make_shared<Item>("a"), b = std::make_shared<Item>("b"), c = std::make_shared<Item>("c");
    list.AddRange(std::vector{a, b});
    try {
        for (const auto& i : list)
            if (i == a) list.Add(c);
        ADD_FAILURE() << "no error";
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "The collection was modified");
    }
    // Removing the last item while it is being visited ends the walk normally.
    std::string seen;
    // c did get into the list before the walk above was stopped, which is why three names are
    // expected here.
    for (const auto& i : list) {
        seen += i->name;
        if (i == c) list.Remove(*c);
    }
    EXPECT_EQ(seen, "abc");
}

TEST(IntrusiveCollectionTest, TheListHoldsItsItems) {
    std::weak_ptr<Item> weak;
    FirstList list;
    {
        auto a = std::make_shared<Item>("a");
        weak = a;
        list.Add(a);
    }
    ASSERT_FALSE(weak.expired());
    std::vector<std::shared_ptr<Item>> copy(3);
    list.CopyTo(copy, 1);
    EXPECT_EQ(copy[1], weak.lock());
    // The target has three slots, so offset 3 leaves no room for even one item.
    EXPECT_THROW(list.CopyTo(copy, 3), std::out_of_range);
    // The vector holds a second owning pointer to the item. Unless it is dropped first, the item
    // would survive Clear().
    copy.clear();
    list.Clear();
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(list.Count(), 0u);
}

#ifndef NDEBUG
// Built only without NDEBUG. The refusal ends the process, so EXPECT_DEATH runs the second Add in
// a child process.
TEST(IntrusiveCollectionDeathTest, AddingAMemberAgainIsRefused) {
    FirstList list;
    auto a = std::make_shared<Item>("a");
    list.Add(a);
    EXPECT_DEATH(list.Add(a), "");
}
#endif

TEST(IntrusiveCollectionTest, RemoveRangeOfAPlainListTakesFirstOccurrences) {
    std::vector<int> list{1, 2, 3, 2, 4};
    // Each value takes out one match at most: the first 2 goes and the second stays, 5 is not
    // found and is ignored, and 4 goes.
    Extensions::RemoveRange(list, std::vector<int>{2, 5, 4});
    EXPECT_EQ(list, (std::vector<int>{1, 3, 2}));
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Collections
