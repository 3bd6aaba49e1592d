/*
 * Checks the cursor that the parser reads tokens through. It passes over spacers, yet counts them
 * in the token index and in the offset, line and column that it keeps for error messages. The
 * tests compare these four numbers before the first token, on tokens and at the end of the text,
 * and then check the step back by one token.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <tuple>

#include "equation-language/syntax/SyntacticExceptions.h"
#include "equation-language/syntax/SyntacticTokenizer.h"

using namespace Tarnwell::Lang::Syntaxis;

namespace {

using Place = std::tuple<int, int, int, int>;  // offset, line, column, token index

Place PlaceOf(const SyntacticLocation& l) { return {l.Offset, l.Line, l.Column, l.TokenIndex}; }

// The location of the last token of a text that is not a spacer.
Place LastPlace(const std::string& text) {
    SyntacticTokenEnumeration tokens(text);
    SyntacticTokenizer t(tokens.SharedText(), tokens.GetEnumerator());
    // Spacers do not stop the loop, so the last place kept is that of a real token; a text without
    // one would give four zeros.
    Place place{};
    while (t.MoveNext()) place = PlaceOf(t.Location());
    return place;
}

TEST(SyntacticTokenizer, TracksOffsetLineColumnAndTokenIndex) {
    struct Case {
        std::string text;
        Place last;
    };
    const Case cases[] = {
        {"y", {0, 1, 1, 0}},
        {"x +\r\n  y", {7, 2, 3, 4}},
        {"x +\n\r  y", {7, 2, 3, 4}},
        {"x +\r\r  y", {7, 3, 3, 4}},
        {"x +\n\n  y", {7, 3, 3, 4}},
        {"x +\r\n\r\ny", {7, 3, 1, 4}},
        {"x +\n\r\ny", {6, 3, 1, 4}},
        {"x   y", {4, 1, 5, 2}},
        {"a\n b\n  c", {7, 3, 3, 4}},
        // Characters, not bytes: Cyrillic letters, a no-break space, a wide space and the euro.
        {"вход +\u00a0выход\u3000€", {13, 1, 14, 6}},
        {"α\n  βγ δ", {7, 2, 6, 4}},
        // Each byte that is not UTF-8 counts as one character.
        {"a\xff\xfe b", {4, 1, 5, 4}},
    };
    for (const auto& c : cases) EXPECT_EQ(LastPlace(c.text), c.last) << c.text;
}

TEST(SyntacticTokenizer, StandsJustAfterTheLastTokenAtTheEnd) {
    SyntacticTokenEnumeration tokens("a + ");
    SyntacticTokenizer t(tokens.SharedText(), tokens.GetEnumerator());
    EXPECT_EQ(PlaceOf(t.Location()), Place(0, 1, 1, -1));
    ASSERT_TRUE(t.MoveNext());
    ASSERT_TRUE(t.MoveNext());
    EXPECT_EQ(t.Current()->Text(), "+");
    // The trailing spacer is passed too, so the end is offset 4 and index 4. Further calls leave
    // the place unchanged.
    EXPECT_FALSE(t.MoveNext());
    EXPECT_EQ(PlaceOf(t.Location()), Place(4, 1, 5, 4));
    EXPECT_FALSE(t.MoveNext());
    EXPECT_EQ(PlaceOf(t.Location()), Place(4, 1, 5, 4));
    try {
        t.AssertNext();
        FAIL();
    } catch (const Exceptions::IncompleteExpressionException& e) {
        EXPECT_EQ(PlaceOf(e.Location()), Place(4, 1, 5, 4));
        EXPECT_STREQ(e.what(), "Incomplete expression");
    }
}

TEST(SyntacticTokenizer, PushesBackOneToken) {
    const std::string text = "a b";
    auto list = SyntacticTokenEnumeration(text).ToList();
    SyntacticTokenizer t(std::make_shared<const std::string>(text), list);
    EXPECT_THROW(t.PushBack(), std::logic_error);  // no current token yet
    ASSERT_TRUE(t.MoveNext());
    t.PushBack();
    // There is room for one token only: after a step back, MoveNext must come before the next one.
    EXPECT_THROW(t.PushBack(), std::logic_error);
    ASSERT_TRUE(t.MoveNext());
    EXPECT_EQ(t.Current()->Text(), "a");
    EXPECT_EQ(t.Location().TokenIndex, 0);
    ASSERT_TRUE(t.MoveNext());
    EXPECT_EQ(t.Current()->Text(), "b");
    EXPECT_EQ(t.Location().TokenIndex, 2);
    EXPECT_FALSE(t.MoveNext());
    // Past the end there is no current token to give back.
    EXPECT_THROW(t.PushBack(), std::logic_error);
}

}  // namespace
