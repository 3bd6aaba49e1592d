#include <gtest/gtest.h>

#include "platform/Format.h"
#include "platform/TextError.h"

using Tarnwell::Format;

TEST(Format, FillsPlaceholdersInOrder) {
    EXPECT_EQ(Format("integ (Euler): incorrect phase = %i", 3), "integ (Euler): incorrect phase = 3");
    EXPECT_EQ(Format("An error has happened: %s", std::string("boom")), "An error has happened: boom");
    EXPECT_EQ(Format("%A and %A", 0.5, -2), "0.5 and -2");
    EXPECT_EQ(Format("100%% of %s", "it"), "100% of it");
    EXPECT_EQ(Format("no placeholders"), "no placeholders");
    EXPECT_EQ(Format("%+A!", true), "true!");
}

// A message kept apart from its language fills its arguments in one pass: an argument's own "%2"
// is text, and a marker without an argument stays.
TEST(MessageText, FillsItsArgumentsOnceAndAppendsThePlace) {
    using Tarnwell::MessageText;
    EXPECT_EQ(Tarnwell::FillPattern("%1 and %2, %3 %", {"a %2", "b"}), "a %2 and b, %3 %");
    EXPECT_EQ((MessageText{"Not found node %1", {"X"}, 0, 0}.ToString()), "Not found node X");
    EXPECT_EQ((MessageText{"Bad \"%1\".", {"n"}, 12, 5}.ToString()), "Bad \"n\". Line 12, position 5.");
    const Tarnwell::TextError e(MessageText{"%1 left", {"one"}, 3, 4});
    EXPECT_STREQ(e.what(), "one left Line 3, position 4.");
    EXPECT_EQ(e.Text().arguments, std::vector<std::string>{"one"});
}
