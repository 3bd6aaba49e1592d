/*
 * Checks how a text is cut into coded tokens. Nothing of the text is lost unless comments are
 * skipped: spacers, unknown symbols and bytes that are not UTF-8 all become tokens, so joining the
 * tokens gives the text back. Most tests flatten the tokens into pairs of code and text and
 * compare them with a table. Others look at keyword and delimiter lookup, number values and the
 * exceptions for numbers that cannot be read.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "equation-language/syntax/SyntacticTokenEnumeration.h"
#include "model/names/FormatException.h"

using namespace Tarnwell::Lang::Syntaxis;
using namespace Tarnwell::Lang::Syntaxis::Tokens;
using C = SyntacticTokenCode;

namespace {

using Scanned = std::vector<std::pair<C, std::string>>;

// Reduces tokens to values that can be compared, since the enumeration hands out pointers.
Scanned Scan(const std::string& text, bool skipComments = false) {
    Scanned out;
    for (const auto& t : SyntacticTokenEnumeration(text, skipComments)) out.emplace_back(t->Code(), t->Text());
    return out;
}

TEST(SyntacticTokenEnumeration, TokensJoinBackIntoTheText) {
    // The texts include line ends of every mix, an open quote and broken UTF-8, because these are
    // where a scanner is most likely to drop or repeat a byte.
    const std::string texts[] = {
        "",
        "a+b",
        "a + b",
        "x +\r\n  y\n\rz\r\rw\n",
        "integ(inflow - outflow, 100) * price / 2 // note",
        "[x * 2 | x <- 1 .. 5]",
        "\"quoted name with \\\" and spaces\" + 1",
        "\"unclosed quote runs to the end + 2",
        "вход\u00a0+\u2003выход * 2\u3000",
        "x..y 1..5 .5 1. a.b.c",
        "Block.preempt(f, priorityMode := 1, transfer(b) via transact.X) >>> Block.terminate",
        "if a <= b then c >= d else e != f :+: g == h",
        "a \xff b \xc3 \xc0\x80 \xed\xa0\x80 \xe2\x82",  // bytes that are not UTF-8
        "\x80\x80\xbf",
        "€ § → && ** || => >> >>>> ===",
        "\t\v\f",
    };
    for (const std::string& text : texts) {
        auto tokens = SyntacticTokenEnumeration(text).ToList();
        EXPECT_EQ(SyntacticTokenConvert::ToString(tokens), text);
        // An empty token would leave no trace in the joined text, so it needs a check of its own.
        for (const auto& t : tokens) EXPECT_FALSE(t->Text().empty()) << text;
    }
}

TEST(SyntacticTokenEnumeration, CutsTextsIntoCodedTokens) {
    struct Case {
        std::string text;
        Scanned tokens;
    };
    // Delimiters are cut by the longest match from the left: >>>> gives >>> and >, and <--> gives
    // <- and ->. Runs such as >> or && stay one token with the code None. A dot belongs to a
    // number or word unless a second dot follows, so 1..5 is an integer, a range and an integer,
    // while "x." is one word. The ! joins only a directly preceding do. Quotes keep spaces and
    // operators inside a word, and an escaped quote does not end it, but a byte that is not UTF-8
    // splits even a quoted word.
    const Case cases[] = {
        {"a+b", {{C::Word, "a"}, {C::Plus, "+"}, {C::Word, "b"}}},
        {"a + b", {{C::Word, "a"}, {C::Spacer, " "}, {C::Plus, "+"}, {C::Spacer, " "}, {C::Word, "b"}}},
        {"1..5", {{C::Integer, "1"}, {C::Range, ".."}, {C::Integer, "5"}}},
        {"1.5", {{C::Double, "1.5"}}},
        {".5", {{C::Double, ".5"}}},
        {"2e3", {{C::Double, "2e3"}}},
        {"1e+5", {{C::Double, "1e+5"}}},
        {"do!", {{C::DoAction, "do!"}}},
        {"do! x", {{C::DoAction, "do!"}, {C::Spacer, " "}, {C::Word, "x"}}},
        {"go!", {{C::Word, "go"}, {C::None, "!"}}},
        {"do !", {{C::Word, "do"}, {C::Spacer, " "}, {C::None, "!"}}},
        {"a:=b", {{C::Word, "a"}, {C::Assignment, ":="}, {C::Word, "b"}}},
        {"a: =b", {{C::Word, "a"}, {C::Colon, ":"}, {C::Spacer, " "}, {C::Equivalency, "="}, {C::Word, "b"}}},
        {">>>", {{C::ComposeBlock, ">>>"}}},
        {">>", {{C::None, ">>"}}},
        {"=>", {{C::None, "=>"}}},
        {">>>>", {{C::ComposeBlock, ">>>"}, {C::Greater, ">"}}},
        {"&& ** ||", {{C::None, "&&"}, {C::Spacer, " "}, {C::None, "**"}, {C::Spacer, " "}, {C::None, "||"}}},
        {":+:", {{C::PlusPipe, ":+:"}}},
        {":+", {{C::None, ":+"}}},
        {"<-->", {{C::LeftArrow, "<-"}, {C::RightArrow, "->"}}},
        {"<=>===!=", {{C::LessOrEqual, "<="}, {C::GreaterOrEqual, ">="}, {C::Equality, "=="}, {C::Inequality, "!="}}},
        {"(){}[],;|^/*", {{C::LeftParenthesis, "("}, {C::RightParenthesis, ")"}, {C::LeftBrace, "{"},
                          {C::RightBrace, "}"}, {C::LeftBracket, "["}, {C::RightBracket, "]"}, {C::Comma, ","},
                          {C::Semicolon, ";"}, {C::VerticalLine, "|"}, {C::Power, "^"}, {C::Slash, "/"},
                          {C::Star, "*"}}},
        {"Block.assign", {{C::AssignBlock, "Block.assign"}}},
        {"block.assign", {{C::Word, "block.assign"}}},
        {"Block.select Block.preempt", {{C::SelectBlock, "Block.select"}, {C::Spacer, " "}, {C::PreemptBlock, "Block.preempt"}}},
        {"Queue.create(", {{C::Word, "Queue.create"}, {C::LeftParenthesis, "("}}},
        {"x..", {{C::Word, "x"}, {C::Range, ".."}}},
        {"x.", {{C::Word, "x."}}},
        {"_a1", {{C::Word, "_a1"}}},
        {"\"a b\\\" + c\"+d", {{C::Word, "\"a b\\\" + c\""}, {C::Plus, "+"}, {C::Word, "d"}}},
        {"x\"a b\"y z", {{C::Word, "x\"a b\"y"}, {C::Spacer, " "}, {C::Word, "z"}}},
        {"\"open + 1", {{C::Word, "\"open + 1"}}},
        {"вход*2", {{C::Word, "вход"}, {C::Star, "*"}, {C::Integer, "2"}}},
        {"a\u00a0b", {{C::Word, "a"}, {C::Spacer, "\u00a0"}, {C::Word, "b"}}},
        {"€", {{C::None, "€"}}},
        {"a\xff" "b", {{C::Word, "a"}, {C::None, "\xff"}, {C::Word, "b"}}},
        {"\"a\xc3\"", {{C::Word, "\"a"}, {C::None, "\xc3"}, {C::Word, "\""}}},
        {"\xe2\x82", {{C::None, "\xe2"}, {C::None, "\x82"}}},
        {"1\xff", {{C::Integer, "1"}, {C::None, "\xff"}}},
    };
    for (const auto& c : cases) EXPECT_EQ(Scan(c.text), c.tokens) << c.text;
}

TEST(SyntacticTokenEnumeration, RecognisesEveryKeywordExactly) {
    const std::pair<const char*, C> keywords[] = {
        {"or", C::Or},           {"and", C::And},         {"not", C::Not},           {"if", C::If},
        {"then", C::Then},       {"else", C::Else},       {"module", C::Module},     {"reservoir", C::Reservoir},
        {"conveyor", C::Conveyor}, {"queue", C::Queue},   {"oven", C::Oven},         {"inflow", C::Inflow},
        {"outflow", C::Outflow}, {"overflow", C::Overflow}, {"leakflow", C::LeakageFlow},
        {"unknownFlow", C::UnknownFlow}, {"of", C::Of},   {"from", C::From},         {"experiment", C::Experiment},
        {"series", C::Series},   {"seriesX", C::SeriesX}, {"seriesY", C::SeriesY},   {"do!", C::DoAction},
        {"Block.assign", C::AssignBlock}, {"Block.select", C::SelectBlock}, {"Block.preempt", C::PreemptBlock},
    };
    for (const auto& [text, code] : keywords) {
        EXPECT_EQ(SyntacticWord::GetCode(text), code) << text;
        // One more letter turns a keyword into a plain word, so the lookup must compare whole
        // words and not beginnings.
        EXPECT_EQ(SyntacticWord::GetCode(std::string(text) + "s"), C::Word) << text;
    }
    for (const char* other : {"", "Or", "IF", "unknownflow", "seriesZ", "Block.assigN", "ofx", "x"})
        EXPECT_EQ(SyntacticWord::GetCode(other), C::Word) << other;
    // This run is scanned as one token but has no meaning of its own, so it shares None with the
    // empty text.
    EXPECT_EQ(SyntacticDelimiter::GetCode("=>"), C::None);
    EXPECT_EQ(SyntacticDelimiter::GetCode(""), C::None);
    EXPECT_EQ(SyntacticDelimiter::GetCode(">>>"), C::ComposeBlock);
}

TEST(SyntacticTokenEnumeration, ReadsNumberValues) {
    // Gives the first token. The casts to a reference below throw std::bad_cast if the scanner
    // chose the other number kind, so they check the kind along with the value.
    auto one = [](const std::string& text) { return SyntacticTokenEnumeration(text).ToList().at(0); };
    EXPECT_EQ(dynamic_cast<SyntacticInteger&>(*one("2147483647")).Value, 2147483647);
    // Leading zeros do not make the number octal.
    EXPECT_EQ(dynamic_cast<SyntacticInteger&>(*one("007")).Value, 7);
    EXPECT_EQ(dynamic_cast<SyntacticDouble&>(*one("2e3")).Value, 2000.0);
    EXPECT_EQ(dynamic_cast<SyntacticDouble&>(*one(".5")).Value, 0.5);
    EXPECT_EQ(dynamic_cast<SyntacticDouble&>(*one("1.")).Value, 1.0);
    EXPECT_EQ(dynamic_cast<SyntacticDouble&>(*one("2.5E-1")).Value, 0.25);
    // A double that is too large becomes infinity, whereas an integer that is too large throws, as
    // RefusesMalformedNumbers shows.
    EXPECT_EQ(dynamic_cast<SyntacticDouble&>(*one("1e400")).Value, HUGE_VAL);
    EXPECT_EQ(one("2147483647")->ToString(), "(Integer: 2147483647)");
    EXPECT_EQ(one("0.25")->ToString(), "(Double: 0.25)");
    EXPECT_EQ(one("a")->ToString(), "(Word: a)");
    EXPECT_EQ(one(" ")->ToString(), "Spacer");
    EXPECT_EQ(one("+")->ToString(), "(Delimeter: '+')");
}

TEST(SyntacticTokenEnumeration, RefusesMalformedNumbers) {
    for (const char* text : {"1e5-3", "2else", ".", "1e", "1.2.3", "1e5e3", "\u0663", "1\u0663"}) {
        // Getting the enumerator scans nothing yet; the error comes from the first MoveNext. The
        // enumerator is used after the temporary enumeration is gone, so it must not refer back to
        // it. The last two texts hold an Arabic-Indic digit, which is refused both alone and after
        // an ASCII one.
        auto e = SyntacticTokenEnumeration(text).GetEnumerator();
        EXPECT_THROW(e.MoveNext(), Tarnwell::Names::FormatException) << text;
    }
    auto e = SyntacticTokenEnumeration("2147483648").GetEnumerator();
    EXPECT_THROW(e.MoveNext(), std::overflow_error);
    // Even a value far beyond 64 bits is reported as an overflow and not as a format error.
    auto f = SyntacticTokenEnumeration("99999999999999999999999").GetEnumerator();
    EXPECT_THROW(f.MoveNext(), std::overflow_error);
}

TEST(SyntacticTokenEnumeration, SkipsCommentsWhenAsked) {
    // The comment ends before the line break, which stays as a spacer. The spaces on both sides of
    // the comment remain two tokens, since they are not merged across it.
    EXPECT_EQ(Scan("a // note\nb", true),
              (Scanned{{C::Word, "a"}, {C::Spacer, " "}, {C::Spacer, "\n"}, {C::Word, "b"}}));
    EXPECT_EQ(Scan("//only", true), Scanned{});
    // A lone \r ends a comment as well, so the second comment is found on a line of its own.
    EXPECT_EQ(Scan("//one\r//two\nx", true), (Scanned{{C::Spacer, "\r"}, {C::Spacer, "\n"}, {C::Word, "x"}}));
    EXPECT_EQ(Scan("a // b", false),
              (Scanned{{C::Word, "a"}, {C::Spacer, " "}, {C::Slash, "/"}, {C::Slash, "/"}, {C::Spacer, " "},
                       {C::Word, "b"}}));
}

TEST(SyntacticTokenEnumeration, EveryEnumerationStartsAfresh) {
    // Reading the enumeration must not use it up: the list, the loop and the second list each see
    // the same five tokens.
    SyntacticTokenEnumeration tokens("a + b");
    EXPECT_EQ(tokens.ToList().size(), 5u);
    std::size_t n = 0;
    for (const auto& t : tokens) n += t->Text().size();
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(tokens.ToList().size(), 5u);
}

}  // namespace
