#include <gtest/gtest.h>

#include "platform/Format.h"

using Tarnwell::Format;

TEST(Format, FillsPlaceholdersInOrder) {
    EXPECT_EQ(Format("integ (Euler): incorrect phase = %i", 3), "integ (Euler): incorrect phase = 3");
    EXPECT_EQ(Format("An error has happened: %s", std::string("boom")), "An error has happened: boom");
    EXPECT_EQ(Format("%A and %A", 0.5, -2), "0.5 and -2");
    EXPECT_EQ(Format("100%% of %s", "it"), "100% of it");
    EXPECT_EQ(Format("no placeholders"), "no placeholders");
    EXPECT_EQ(Format("%+A!", true), "true!");
}
