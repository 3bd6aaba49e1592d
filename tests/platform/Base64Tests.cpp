/*
 * Exercises the Base64 decoder with fixed texts, malformed texts and generated data. Good texts
 * decode to known bytes, malformed ones must raise FormatException, and the round trip encodes
 * with the test helper Base64Text before decoding again.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Base64Text.h"
#include "platform/Base64.h"
#include "platform/FormatException.h"

using namespace Tarnwell;

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(Base64, DecodesWithPaddingAndWhiteSpace) {
    struct Case { const char* text; const char* bytes; };
    // White space is skipped even inside a group and between two padding signs. In "/+/+" the
    // values 63, 62, 63, 62 pack into the bytes FF EF FE.
    const Case cases[] = {
        {"", ""},           {"TWFu", "Man"},          {"TWE=", "Ma"},        {"TQ==", "M"},
        {" T W\tF u ", "Man"}, {"TWFu\r\nTQ==\n", "ManM"}, {"TQ = =", "M"}, {"/+/+", "\xff\xef\xfe"},
        {"\n\n", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Text(Base64::Decode(c.text)), c.bytes) << c.text;
}

TEST(Base64, RefusesEverythingElse) {
    const std::string bad[] = {"TWF",   "TQ=",      "T===",  "====", "TQ==TWFu", "TQ==\nT", "TW-u", "TWFu=",
                               "TWE=x", "TW_u",     "TWFu!", "=TWF", std::string("TW\0u", 4), "TWFu\xC3\xA9",
                               "TQ==="};
    for (const auto& text : bad) EXPECT_THROW(Base64::Decode(text), FormatException) << text;
}

TEST(Base64, RoundTripsEverySize) {
    std::mt19937 random(5);
    // Sizes 0 to 199 cover each remainder by three, so each padding length occurs.
    for (std::size_t size = 0; size < 200; ++size) {
        std::vector<std::uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        EXPECT_EQ(Base64::Decode(Testing::Base64Text(bytes)), bytes) << size;
        EXPECT_EQ(Base64::Decode(Testing::Base64Text(bytes, 76)), bytes) << size;
    }
}

}  // namespace
