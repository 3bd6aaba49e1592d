/*
 * Checks how names and dotted name paths are read from text, printed, compared and ordered. The
 * name tests pin how a text splits into a base and a trailing number, because equality, hashing
 * and sorting rest on that split. The path tests build on it: a path is a sequence of names, read
 * from codes joined by dots, and can be shortened or completed relative to a name space. The path
 * tests that need real name spaces build a small tree, and one test reads a shared path from
 * several threads.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "TestTree.h"
#include "model/names/FormatException.h"
#include "model/names/Name.h"
#include "model/names/NameConvert.h"
#include "model/names/NamePath.h"

using namespace Tarnwell::Names;
using namespace Tarnwell::Names::Testing;

namespace {

// One row of the table: the input and the expected parts. A number of -1 means the text has no
// usable number; the base then still ends in a separator, so "Stock" has the base text "Stock "
// and the base code "Stock_".
struct FromTextCase {
    std::string text, code, baseText, baseCode;
    std::int64_t number;
};

class FromTextTable : public ::testing::TestWithParam<FromTextCase> {};

TEST_P(FromTextTable, SplitsTextAndNumber) {
    const auto& c = GetParam();
    Name n = Name::FromText(c.text);
    EXPECT_EQ(n.Text(), c.text);
    EXPECT_EQ(n.Code(), c.code);
    EXPECT_EQ(n.BaseText(), c.baseText);
    EXPECT_EQ(n.BaseCode(), c.baseCode);
    EXPECT_EQ(n.Number(), c.number);
}

// The text is kept as typed while the code is normalised: "Stock 007" stays as text but has the
// number 7 and the code "Stock_7". The 20-digit case does not fit in 64 bits, so its digits stay
// in the base and the number is -1.
INSTANTIATE_TEST_SUITE_P(
    Names, FromTextTable,
    ::testing::Values(FromTextCase{"Stock 2", "Stock_2", "Stock ", "Stock_", 2},
                      FromTextCase{"Stock", "Stock", "Stock ", "Stock_", -1},
                      FromTextCase{"Stock 2 ", "Stock_2", "Stock ", "Stock_", 2},
                      FromTextCase{"Stock ", "Stock", "Stock ", "Stock_", -1},
                      FromTextCase{"2", "2", "", "", 2}, FromTextCase{"", "", " ", "_", -1},
                      FromTextCase{"Stock 007", "Stock_7", "Stock ", "Stock_", 7},
                      FromTextCase{"A1b", "A1b", "A1b ", "A1b_", -1},
                      FromTextCase{"Stock2", "Stock2", "Stock", "Stock", 2},
                      FromTextCase{"X 99999999999999999999", "X_99999999999999999999", "X 99999999999999999999 ",
                                   "X_99999999999999999999_", -1},
                      // A no-break space after the digits is white space, but not for the integer reader.
                      FromTextCase{"Stock 2\u00A0", "Stock_2", "Stock 2 ", "Stock_2_", -1},
                      // Digits of another script end a name but make no number.
                      FromTextCase{"Stock \u0663", "Stock_\u0663", "Stock \u0663 ", "Stock_\u0663_", -1},
                      FromTextCase{"Запас 3", "Запас_3", "Запас ", "Запас_", 3}));

TEST(Name, EncodeText) {
    // Blanks, hyphens and underscores in a row shrink to one underscore, so "a - b" gives "a_b". A
    // leading blank is dropped but a trailing one is kept as an underscore, and the two invalid
    // bytes give one underscore each.
    const std::pair<std::string, std::string> cases[] = {
        {"Net flow", "Net_flow"}, {"a  b", "a_b"}, {"a - b", "a_b"}, {"a_ b", "a_b"}, {" a", "a"},
        {"a ", "a_"},             {"x(t)", "x_t_"}, {"   ", "_"},    {"", ""},        {"Größe", "Größe"},
        {"\xFF\xFE", "__"},  // bytes that are not UTF-8 are other characters
    };
    for (const auto& [text, code] : cases) EXPECT_EQ(Name::EncodeText(text), code) << text;
}

// "Stock - 2" equals "Stock 2" since both have the base code "Stock_" and the number 2. "Stock2"
// differs because its base code is "Stock", without the separator. Case counts, and equal names
// must share a hash.
TEST(Name, EqualityIsBaseCodeAndNumber) {
    EXPECT_EQ(Name::FromText("Stock_2"), Name::FromText("Stock 2"));
    EXPECT_EQ(Name::FromText("Stock - 2"), Name::FromText("Stock 2"));
    EXPECT_EQ(Name::FromText("Stock  2"), Name::FromText("Stock 2"));
    EXPECT_FALSE(Name::FromText("Stock2") == Name::FromText("Stock 2"));
    EXPECT_FALSE(Name::FromText("stock 2") == Name::FromText("Stock 2"));
    EXPECT_FALSE(Name::FromText("Stock") == Name::FromText("Stock 2"));
    EXPECT_EQ(Name::FromText("Stock_2").Hash(), Name::FromText("Stock 2").Hash());
    EXPECT_EQ(Name(), Name::Empty());
}

TEST(Name, CanonicalTextReadsBack) {
    for (std::string text : {"Stock 2", "Stock", "x(t)", "", "2", "X 99999999999999999999", "Größe 10"}) {
        Name n = Name::FromText(text);
        EXPECT_EQ(Name::FromText(Name::ToCanonicalText(n)), n) << text;
    }
    // This name has the code "Stock_2" but no number, so reading its code back gives the numbered
    // name "Stock 2", not the name itself.
    Name nbsp = Name::FromText("Stock 2\u00A0");
    EXPECT_EQ(Name::FromText(nbsp.Code()), Name::FromText("Stock 2"));
    EXPECT_EQ(Name::ToCanonicalText(static_cast<const Name*>(nullptr)), "");
}

// The new number is appended to the base text, replacing any number already there: "Stock " and 2
// give "Stock 2", while "Stock2" has the base "Stock" and gives "Stock3".
TEST(Name, FromSample) {
    Name s2 = Name::FromSample(Name::FromText("Stock"), 2);
    EXPECT_EQ(s2.Text(), "Stock 2");
    EXPECT_EQ(s2.Code(), "Stock_2");
    EXPECT_EQ(s2, Name::FromText("Stock 2"));
    Name s3 = Name::FromSample(Name::FromText("Stock2"), 3);
    EXPECT_EQ(s3.Text(), "Stock3");
    EXPECT_EQ(s3.Code(), "Stock3");
}

TEST(Name, OrderIsNaturalByNumberAndNeverEqualForDifferentNames) {
    std::vector<Name> names = {Name::FromText("Stock 10"), Name::FromText("Stock"), Name::FromText("Stock 2")};
    std::sort(names.begin(), names.end());
    // The name without a number comes first, then 2 before 10; plain text order would put "Stock
    // 10" before "Stock 2".
    EXPECT_EQ(names[0].Text(), "Stock");
    EXPECT_EQ(names[1].Text(), "Stock 2");
    EXPECT_EQ(names[2].Text(), "Stock 10");
    EXPECT_LT(Name::FromText("Stock").CompareTo(Name::FromText("Stock 2")), 0);
    EXPECT_EQ(Name::FromText("Stock 2").CompareTo(Name::FromText("Stock_2")), 0);
    // Texts that a collator may take as equal still differ ordinally.
    Name a = Name::FromText("a\u00ADb"), b = Name::FromText("ab");
    EXPECT_NE(Name::Compare(a, b), 0);
    // Swapping the arguments must flip the sign, or sorting with this order would be undefined.
    EXPECT_EQ(Name::Compare(a, b), -Name::Compare(b, a));
    // A null sorts before any name, and two nulls compare equal.
    EXPECT_LT(Name::Compare(nullptr, &a), 0);
    EXPECT_GT(Name::Compare(&a, nullptr), 0);
    EXPECT_EQ(Name::Compare(static_cast<const Name*>(nullptr), nullptr), 0);
}

// The result is the index of the first digit of the trailing number, past which blanks are
// ignored, or the text's length if there is none. Digits inside a name do not count: "A1b" gives
// 3.
TEST(Name, IndexOfNumber) {
    EXPECT_EQ(Name::IndexOfNumber("Stock 12 "), 6u);
    EXPECT_EQ(Name::IndexOfNumber("Stock"), 5u);
    EXPECT_EQ(Name::IndexOfNumber("A1b"), 3u);
    EXPECT_EQ(Name::IndexOfNumber(""), 0u);
}

TEST(NameConvert, DecodeRejectsBadCharactersWithTheirPosition) {
    // Positions start at 1 and count characters, not bytes: the hyphen in "Größe.a-b" is at 8,
    // though it is the tenth byte. A dot is invalid where it would leave an empty name, so "a..b"
    // fails at its second dot.
    const std::pair<std::string, std::string> cases[] = {
        {".a", "Invalid symbol [.] at position 1: .a"},
        {"a..b", "Invalid symbol [.] at position 3: a..b"},
        {"a.", "Invalid symbol [.] at position 2: a."},
        {"a b", "Invalid symbol [ ] at position 2: a b"},
        {"\"a\"", "Invalid symbol [\"] at position 1: \"a\""},
        {"Model..X", "Invalid symbol [.] at position 7: Model..X"},
        {"Größe.a-b", "Invalid symbol [-] at position 8: Größe.a-b"},
        // Of a long text, the first 80 characters.
        {std::string(150, 'a') + "-" + std::string(5000, 'b'),
         "Invalid symbol [-] at position 151: " + std::string(80, 'a') + "..."},
    };
    for (const auto& [text, message] : cases) {
        try {
            NameConvert::Decode(text);
            // Reached only if nothing was thrown; without it a text that is wrongly accepted would
            // pass unnoticed.
            ADD_FAILURE() << text;
        } catch (const FormatException& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    EXPECT_EQ(NameConvert::Decode("Model.Stock_2"), (std::vector<std::string>{"Model", "Stock_2"}));
    EXPECT_FALSE(NameConvert::FromString("").has_value());
    EXPECT_EQ(NameConvert::ToString(std::vector<Name>{}), "");
}

TEST(NamePath, ParsesAndPrints) {
    EXPECT_EQ(NamePath::FromString(""), nullptr);
    auto p = NamePath::FromString("Model.Stock_2");
    ASSERT_TRUE(p);
    ASSERT_EQ(p->Count(), 2);
    EXPECT_EQ((*p)[1], Name::FromText("Stock 2"));
    // The parsed name keeps the code as its text, yet equals "Stock 2" because equality ignores
    // the text.
    EXPECT_EQ((*p)[1].Text(), "Stock_2");
    EXPECT_THROW(NamePath::FromString("Model..X"), FormatException);

    auto q = std::make_shared<const NamePath>(std::vector<Name>{Name::FromText("Model"), Name::FromText("Stock 2")});
    EXPECT_EQ(q->ToString(), "Model.Stock_2");
    // Compares addresses, not contents.
    EXPECT_EQ(&q->ToString(), &q->ToString());  // built once
    EXPECT_EQ(q->ToText(), "Model.Stock_2");
    // The legend uses only the last name's text, in quotes; a text already in quotes is not quoted
    // again.
    EXPECT_EQ(q->ToLegend(), "\"Stock 2\"");
    EXPECT_EQ(NamePath::FromName(Name::FromText("Stock 2"))->ToText(), "Stock_2");
    EXPECT_EQ(NamePath::FromName(Name::FromText("\"quoted\""))->ToLegend(), "\"quoted\"");
    EXPECT_EQ(NamePath::ToString(nullptr), "");
    EXPECT_EQ(NamePath::ToLegend(nullptr), "");
    EXPECT_EQ(NamePath::FromParent(nullptr, Name::FromText("A"))->ToString(), "A");
    EXPECT_EQ(NamePath::FromParent(q, Name::FromText("A"))->ToString(), "Model.Stock_2.A");
}

// Paths are shared between threads: the first readers of a fresh path race to build its text, and
// every one of them gets the one text.
TEST(NamePath, TextBuiltOnceUnderConcurrentReads) {
    // A fresh path in each round gives the threads a new chance to race on the first read.
    for (int round = 0; round < 20; ++round) {
        auto p = NamePath::FromString("Model.Sector_" + std::to_string(round) + ".Stock");
        // Sized beforehand so that each thread writes its own element and the vector never
        // reallocates.
        std::vector<const std::string*> seen(8);
        {
            // The inner scope ends by joining the threads, so all pointers are written before they
            // are compared.
            std::vector<std::jthread> readers;
            for (std::size_t i = 0; i < seen.size(); ++i) readers.emplace_back([&, i] { seen[i] = &p->ToString(); });
        }
        for (const std::string* s : seen) {
            EXPECT_EQ(s, seen[0]);
            EXPECT_EQ(*s, "Model.Sector_" + std::to_string(round) + ".Stock");
        }
    }
}

TEST(NamePath, EqualityHashAndOrder) {
    auto a = NamePath::FromString("P.Stock_2");
    auto b = NamePath::FromString("P.Stock_2");
    auto prefix = NamePath::FromString("P");
    auto longer = NamePath::FromString("P.Stock_2.X");
    EXPECT_TRUE(NamePath::Equals(a, b));
    EXPECT_EQ(a->Hash(), b->Hash());
    EXPECT_FALSE(NamePath::Equals(a, nullptr));
    EXPECT_TRUE(NamePath::Equals(nullptr, nullptr));
    EXPECT_EQ(NamePath::Compare(a, b), 0);
    // A path sorts after its own prefix, and null sorts before any path.
    EXPECT_LT(NamePath::Compare(prefix, a), 0);
    EXPECT_LT(NamePath::Compare(a, longer), 0);
    EXPECT_GT(NamePath::Compare(longer, a), 0);
    EXPECT_GT(a->CompareTo(nullptr), 0);
    EXPECT_LT(NamePath::Compare(nullptr, a), 0);
}

TEST(NamePath, FromNamedReduceAndComplement) {
    // The tree owns the items, so the raw pointers below are valid only while it lives. Both D and
    // A hold an X, which makes the starting space matter.
    Tree t;
    TestSpace* p = t.Space("P");
    TestSpace* d = t.Space("D", p);
    TestSpace* a = t.Space("A", p);
    TestItem* x = t.Item("X", d);
    t.Item("X", a);

    EXPECT_EQ(NamePath::FromNamed(x)->ToString(), "P.D.X");
    EXPECT_EQ(NamePath::FromNamed(x, d)->ToString(), "X");
    // A is not an ancestor of this X, so the full path comes back.
    EXPECT_EQ(NamePath::FromNamed(x, a)->ToString(), "P.D.X");
    EXPECT_EQ(NamePath::FromNamed(nullptr), nullptr);

    EXPECT_EQ(NamePath::Reduce(NamePath::FromString("P.D.X"), d)->ToString(), "X");
    // Only the shared leading part goes: P.A.X seen from P.D loses P. Q.D.X shares no start with
    // P.D and stays whole.
    EXPECT_EQ(NamePath::Reduce(NamePath::FromString("P.A.X"), d)->ToString(), "A.X");
    EXPECT_EQ(NamePath::Reduce(NamePath::FromString("Q.D.X"), d)->ToString(), "Q.D.X");
    EXPECT_EQ(NamePath::Complement(NamePath::FromString("X"), d)->ToString(), "P.D.X");
    // D has no member A but its parent P has, so the path is completed from P.
    EXPECT_EQ(NamePath::Complement(NamePath::FromString("A.X"), d)->ToString(), "P.A.X");
    EXPECT_EQ(NamePath::Complement(NamePath::FromString("A.X"), nullptr)->ToString(), "A.X");
    // Completing a relative path and reducing it from the same space must give it back.
    for (std::string text : {"X", "A.X"}) {
        auto path = NamePath::FromString(text);
        EXPECT_TRUE(NamePath::Equals(NamePath::Reduce(NamePath::Complement(path, d), d), path)) << text;
    }
}

}  // namespace
