/*
 * Checks how numbers turn into text and back: the shortest decimal layout, the XML spellings of
 * infinity and NaN, and integer parsing. The Parse functions report bad text as an empty optional,
 * while the To functions that read text throw, so both styles are tested. Two tests feed written
 * text back to the parser and expect the same value.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>

#include "platform/FormatException.h"
#include "platform/NumberText.h"

using namespace Tarnwell;

TEST(NumberText, ShortestRoundTripLayout) {
    struct Case { double x; const char* text; };
    // Small values change to an exponent between 0.0001 and 0.00001, and the exponent has at least
    // two digits. For large ones magnitude alone does not decide: 1e15 becomes "1E+15", yet
    // 1234567890123456 needs all its sixteen digits and stays plain.
    const Case cases[] = {
        {0.0, "0"}, {-0.0, "-0"}, {1.0, "1"}, {2.0, "2"}, {0.5, "0.5"}, {0.1, "0.1"}, {-0.25, "-0.25"},
        {1e10, "10000000000"}, {1e14, "100000000000000"}, {1e15, "1E+15"}, {1e20, "1E+20"},
        {0.0001, "0.0001"}, {0.00001, "1E-05"}, {1.5e-7, "1.5E-07"}, {1.4142135623730951, "1.4142135623730951"},
        {123456789012345680.0, "1.2345678901234568E+17"}, {1234567890123456.0, "1234567890123456"},
        {1e100, "1E+100"}, {5e-324, "5E-324"}, {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {3.3e-7, "3.3E-07"}, {100.0, "100"}, {12.5, "12.5"},
    };
    for (const auto& c : cases) EXPECT_EQ(NumberText::ToShortest(c.x), c.text) << c.text;
}

TEST(NumberText, SpecialValues) {
    double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(NumberText::ToShortest(std::nan("")), "NaN");
    EXPECT_EQ(NumberText::ToShortest(inf), "Infinity");
    EXPECT_EQ(NumberText::ToShortest(-inf), "-Infinity");
    EXPECT_EQ(NumberText::ToXml(inf), "INF");
    EXPECT_EQ(NumberText::ToXml(-inf), "-INF");
    EXPECT_EQ(NumberText::ToXml(-0.0), "-0");
    // The caller may supply the three special names and the decimal separator, here a comma.
    EXPECT_EQ(NumberText::ToShortest(2.5, "NaN", "Infinity", "-Infinity", ','), "2,5");
}

TEST(NumberText, LocaleDoesNotLeak) {
    const char* old = std::setlocale(LC_ALL, nullptr);
    // The text setlocale returns may be overwritten by its next call, so it is copied before the
    // locale changes and can be restored at the end.
    std::string saved = old ? old : "C";
    // Both locales write a decimal comma, so a locale-dependent conversion would give "0,25". The
    // checks run only where one of them is installed.
    if (std::setlocale(LC_ALL, "ru_RU.UTF-8") || std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        EXPECT_EQ(NumberText::ToShortest(0.25), "0.25");
        EXPECT_EQ(NumberText::ParseDouble("0.25"), 0.25);
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, RoundTripsEveryShortestText) {
    // The last value is 2^53 + 1, which a double cannot hold; the literal itself is already
    // rounded to 9007199254740992, and that must come back.
    const double values[] = {0.1, 1.0 / 3, 2.0 / 3, 1e-300, 6.02214076e23, -123.456, 9007199254740993.0};
    for (double v : values) {
        auto back = NumberText::ParseDouble(NumberText::ToShortest(v));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, v);
    }
}

TEST(NumberText, ParsesDecimalAndXmlForms) {
    EXPECT_EQ(NumberText::ParseDouble(" 1.5 "), 1.5);
    EXPECT_EQ(NumberText::ParseDouble("+2"), 2.0);
    EXPECT_EQ(NumberText::ParseDouble("-1E-05"), -1e-5);
    EXPECT_EQ(NumberText::ParseDouble(".5"), 0.5);
    // Too large a number is still well-formed text and reads as infinity, not as an empty result.
    EXPECT_EQ(NumberText::ParseDouble("1e999"), std::numeric_limits<double>::infinity());
    // The words for infinity are refused here, "INF" included; only the XML variant below takes
    // them, and it minds their case.
    for (const char* bad : {"", " ", "abc", "1,5", "inf", "nan", "+-1", "1.5x", "0x10", "INF"})
        EXPECT_FALSE(NumberText::ParseDouble(bad).has_value()) << bad;
    EXPECT_EQ(NumberText::ParseXmlDouble("INF"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(NumberText::ParseXmlDouble(" -INF"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(*NumberText::ParseXmlDouble("NaN")));
    EXPECT_FALSE(NumberText::ParseXmlDouble("nan").has_value());
    // Decimal text reads alike both ways, white space around it included.
    for (const char* text : {" 1.5 ", "\t-2\n", "+2", "\r\n.5\t", "1e999", "-1e-999 ", "", " ", "+ 1", "1 .5", "+-1"})
        EXPECT_EQ(NumberText::ParseXmlDouble(text), NumberText::ParseDouble(text)) << text;
}

// Short decimals are read by a path of their own: every one must read as from_chars reads it,
// bit for bit, up to the longest that path takes and past it.
TEST(NumberText, ShortDecimalsReadAsFromCharsReadsThem) {
    // The reference takes no leading plus sign or white space, and would leave v at 0 on such
    // text, so the samples given to it have neither.
    auto fromChars = [](const std::string& text) {
        double v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    };
    auto same = [&](const std::string& text) {
        const std::optional<double> read = NumberText::ParseXmlDouble(text);
        // A failed ASSERT leaves only this lambda, before the empty optional is dereferenced; the
        // caller's loop goes on.
        ASSERT_TRUE(read.has_value()) << text;
        const double expected = fromChars(text);
        // Comparing bytes tells -0 from 0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&*read, &expected, sizeof expected), 0) << text;
    };
    for (const char* text : {"0",
                             "-0",
                             "0.0",
                             "-0.0",
                             "80",
                             "25.5",
                             "-45.75",
                             "0.1",
                             "0.3",
                             "1.7976931348623",
                             "999999999999999",
                             "99999999999999.9",
                             "0.000000000000001",
                             "9007199254740993",
                             "0.12345678901234567",
                             "123456789012345678",
                             "000000000000000.5",
                             "1.",
                             ".5",
                             "-.5",
                             "1e5",
                             "4.35",
                             "1234567.8901234"})
        same(text);
    // The fixed seed gives the same samples on each run, so a failure can be repeated.
    std::mt19937_64 random(12);
    for (int i = 0; i < 200000; ++i) {
        const int length = 1 + static_cast<int>(random() % 17);
        std::string digits;
        for (int k = 0; k < length; ++k) digits += static_cast<char>('0' + random() % 10);
        // The point may fall at either end. With digits "123", 0 gives "0.123", 1 gives "1.23" and
        // 3 gives "123" with no point at all.
        const std::size_t point = random() % (digits.size() + 1);
        std::string text = (random() % 2 ? "-" : "") + digits.substr(0, point);
        if (point < digits.size()) text += (point == 0 ? "0." : ".") + digits.substr(point);
        same(text);
    }
}

TEST(NumberText, ParsesIntegers) {
    EXPECT_EQ(NumberText::ParseInt32(" -42 "), -42);
    EXPECT_EQ(NumberText::ParseInt32("+7"), 7);
    // The lowest int32 has no positive counterpart, so a parser that read the digits first and
    // negated afterwards would overflow here.
    EXPECT_EQ(NumberText::ParseInt32("-2147483648"), INT32_MIN);
    EXPECT_FALSE(NumberText::ParseInt32("2147483648").has_value());
    EXPECT_FALSE(NumberText::ParseInt32("1.0").has_value());
    EXPECT_FALSE(NumberText::ParseInt32("+-1").has_value());
    EXPECT_EQ(NumberText::ParseInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(NumberText::ToString(std::int32_t{-5}), "-5");
}

TEST(NumberText, RequiredValuesTellFormatFromOverflow) {
    EXPECT_EQ(NumberText::ToInt32(" +12 "), 12);
    EXPECT_EQ(NumberText::ToInt64("-9223372036854775808"), INT64_MIN);
    // Well-formed digits out of range must raise overflow_error, even when, as in the last text,
    // they would not fit 64 bits either.
    for (const char* overflow : {"2147483648", " -2147483649", "+99999999999999999999"})
        EXPECT_THROW(NumberText::ToInt32(overflow), std::overflow_error) << overflow;
    EXPECT_THROW(NumberText::ToInt64("9223372036854775808"), std::overflow_error);
    // The last text is a digit outside ASCII, which counts as bad format. So does a lone sign or a
    // fraction, even a zero one.
    for (const char* bad : {"", " ", "-", "1.0", "1e3", "x", "+-1", "1 2", "٣"}) {
        EXPECT_THROW(NumberText::ToInt32(bad), FormatException) << bad;
        EXPECT_THROW(NumberText::ToInt64(bad), FormatException) << bad;
    }
    EXPECT_EQ(NumberText::ToXmlDouble(" -INF "), -std::numeric_limits<double>::infinity());
    try {
        NumberText::ToXmlDouble(std::string(200, '9') + "x");
        FAIL();
    } catch (const FormatException& e) {
        EXPECT_LT(std::string(e.what()).size(), 120u);  // outside text is quoted only in part
    }
}

TEST(NumberText, SinglePrecisionXmlForm) {
    struct Case { float x; const char* text; };
    // Digits are the fewest that identify the float, not its double value: 0.1f gives "0.1",
    // though widened to double it is about 0.100000001. The exponent rule again looks beyond
    // magnitude, as 1e7 gets one and the larger 16777216 does not.
    const Case cases[] = {{12.0f, "12"}, {9.5f, "9.5"}, {0.1f, "0.1"}, {-0.0f, "-0"}, {1e7f, "1E+07"},
                          {16777216.0f, "16777216"}, {1e-5f, "1E-05"}, {3.4028235e38f, "3.4028235E+38"}};
    for (const auto& c : cases) EXPECT_EQ(NumberText::ToXml(c.x), c.text) << c.text;
    EXPECT_EQ(NumberText::ToXml(std::numeric_limits<float>::infinity()), "INF");
    EXPECT_EQ(NumberText::ToXml(std::numeric_limits<float>::quiet_NaN()), "NaN");
    // The text is parsed as a double and then narrowed, which must give the same float again.
    // 1e-38f lies below the smallest normal float, so subnormal values are covered too.
    for (float f : {0.1f, 1.0f / 3, 12.25f, 1e-38f})
        EXPECT_EQ(static_cast<float>(*NumberText::ParseXmlDouble(NumberText::ToXml(f))), f);
}
