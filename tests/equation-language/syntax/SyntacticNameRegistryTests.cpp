/*
 * Checks the mapping between name codes and the texts of the language in both directions. ToName
 * gives the text of a code and ToCode the code of a text, with Custom as the answer for a text
 * that has no code. One test walks the whole range of codes, and the others pin chosen texts,
 * numbers and enumerator names.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "equation-language/syntax/SyntacticNameRegistry.h"

using namespace Tarnwell::Lang::Syntaxis::Terms;

namespace {

TEST(SyntacticNameRegistry, EveryCodeRoundTripsThroughItsText) {
    std::set<std::string> texts;
    // Each value from 1 up to the count must have a text, so the codes may have no gaps. Custom
    // has no text and must lie outside this range.
    for (std::int32_t c = 1; c < SyntacticNameCodeCount; ++c) {
        auto code = static_cast<SyntacticNameCode>(c);
        auto name = SyntacticNameRegistry::ToName(code);
        ASSERT_TRUE(name.has_value()) << c;
        EXPECT_EQ(SyntacticNameRegistry::ToCode(*name), code) << *name;
        // The insertion reports false for a text already in the set, which would mean that two
        // codes share it.
        EXPECT_TRUE(texts.insert(std::string(*name)).second) << "duplicate text " << *name;
    }
    EXPECT_EQ(texts.size(), 171u);
}

TEST(SyntacticNameRegistry, LooksUpExactCaseSensitiveTexts) {
    struct Case {
        std::string text;
        SyntacticNameCode code;
    };
    // An unknown text is not an error but gives Custom. The whole text must match: "ab" is not
    // taken as the start of "abs", and the space in "abs " is not trimmed.
    const Case cases[] = {
        {"time", SyntacticNameCode::Time},
        {"Time", SyntacticNameCode::Custom},
        {"PI", SyntacticNameCode::Custom},
        {"pi", SyntacticNameCode::Pi},
        {"dt", SyntacticNameCode::DTime},
        {"queue.create", SyntacticNameCode::Custom},
        {"Queue.create", SyntacticNameCode::CreateQueue},
        {"unknownFlow", SyntacticNameCode::Custom},
        {"unknownflow", SyntacticNameCode::UnknownFlow},
        {"", SyntacticNameCode::Custom},
        {"Queue.nonZeroEntryWaitTime", SyntacticNameCode::QueueNonZeroEntryWaitTime},
        {"abs", SyntacticNameCode::Abs},
        {"ab", SyntacticNameCode::Custom},
        {"abs ", SyntacticNameCode::Custom},
    };
    for (const auto& c : cases) EXPECT_EQ(SyntacticNameRegistry::ToCode(c.text), c.code) << c.text;
    // Pins one number in the enumeration, so a code added or removed before it is noticed.
    EXPECT_EQ(static_cast<int>(SyntacticNameCode::CreateQueue), 138);
}

TEST(SyntacticNameRegistry, GivesTextsAndMemberNamesOfCodes) {
    EXPECT_EQ(SyntacticNameRegistry::ToName(SyntacticNameCode::Power), "power");
    EXPECT_EQ(SyntacticNameRegistry::ToName(SyntacticNameCode::LeakageFlow), "leakflow");
    EXPECT_EQ(SyntacticNameRegistry::ToName(SyntacticNameCode::Custom), std::nullopt);
    // The value 172 is the first one past the 171 codes that have texts, and -1 lies below the
    // range. Both give no text instead of failing.
    EXPECT_EQ(SyntacticNameRegistry::ToName(static_cast<SyntacticNameCode>(172)), std::nullopt);
    EXPECT_EQ(SyntacticNameRegistry::ToName(static_cast<SyntacticNameCode>(-1)), std::nullopt);

    // ToString gives the enumerator's name, not the text in the language: DTime here, but dt in
    // the lookup above.
    EXPECT_EQ(ToString(SyntacticNameCode::DTime), "DTime");
    EXPECT_EQ(ToString(SyntacticNameCode::Pi), "Pi");
    EXPECT_EQ(ToString(SyntacticNameCode::Custom), "Custom");
    EXPECT_EQ(ToString(SyntacticNameCode::QueueNonZeroEntryWaitTime), "QueueNonZeroEntryWaitTime");
    // A value without an enumerator prints as its number.
    EXPECT_EQ(ToString(static_cast<SyntacticNameCode>(200)), "200");
}

}  // namespace
