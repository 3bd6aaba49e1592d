#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/Base64.h"
#include "platform/FormatException.h"

using namespace Tarnwell;

namespace {

std::string Text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// A plain encoder for the round trips, with a line break every so often.
std::string Encode(const std::vector<std::uint8_t>& bytes, std::size_t lineLength) {
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        std::uint32_t v = static_cast<std::uint32_t>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<std::uint32_t>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= bytes[i + 2];
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += i + 1 < bytes.size() ? alphabet[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? alphabet[v & 63] : '=';
        if (lineLength && out.size() % (lineLength + 2) == lineLength) out += "\r\n";
    }
    return out;
}

TEST(Base64, DecodesWithPaddingAndWhiteSpace) {
    struct Case { const char* text; const char* bytes; };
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
    for (std::size_t size = 0; size < 200; ++size) {
        std::vector<std::uint8_t> bytes(size);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        EXPECT_EQ(Base64::Decode(Encode(bytes, 0)), bytes) << size;
        EXPECT_EQ(Base64::Decode(Encode(bytes, 76)), bytes) << size;
    }
}

}  // namespace
