/*
 * Runs XML reader functions over short literal documents and checks two things after a run: the
 * result with its tag, and the node the pull reader was left on. Readers are plain callables
 * taking the reader, so tests pass lambdas where they need to count or log calls. The tags tell
 * apart a reader that declined, one that answered, and one that answered with an effect. Position
 * lives in the reader itself, so expectations that share one depend on their order.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Tarnwell.Diagrams/xml/XmlReaderModule.h"
#include "platform/InvalidOperationException.h"
#include "platform/XmlException.h"

using namespace Tarnwell;
using namespace Tarnwell::Diagrams::Xml;
using namespace Tarnwell::Diagrams::Xml::XmlReaderModule;
using Tarnwell::Xml::XmlNodeType;

namespace {

using Strings = std::vector<std::string>;

// Where the reader stands: "<name" on a start tag, "</name" on an end tag, "#ws" on white space.
std::string Position(PullReader& r) {
    // An empty element also gives "<name", so a test that must tell "<b/>" from "<b>" has to ask
    // IsEmptyElement as well.
    switch (r.NodeType()) {
        case XmlNodeType::Element: return "<" + r.LocalName();
        case XmlNodeType::EndElement: return "</" + r.LocalName();
        case XmlNodeType::Whitespace:
        case XmlNodeType::SignificantWhitespace: return "#ws";
        case XmlNodeType::Text: return "#text " + r.Value();
        case XmlNodeType::None: return "#none";
        default: return "#other";
    }
}

// Each reader answers with its value, or "skip".
template <class M>
std::string Answer(M&& m, PullReader& r) {
    auto result = m(r);
    return result.ToString();
}

// Skips on an element with another name, which is how the child walks below pass over "other" and
// "x".
const auto ItemText = Elem("item", Text());

TEST(XmlResult, TagsOrderBeforeValues) {
    using R = XmlResult<int>;
    // The value -5 matters: a skip compared as if it held 0 would sort above it and fail here.
    EXPECT_LT(R::Skip(), R::NewSuccess(-5));
    // The tag decides before the value is looked at, so 9 sorts below 1 here.
    EXPECT_LT(R::NewSuccess(9), R::NewSuccessWithEffect(1));
    EXPECT_LT(R::NewSuccess(1), R::NewSuccess(2));
    EXPECT_EQ(R::Skip(), R::Skip());
    EXPECT_NE(R::NewSuccess(1), R::NewSuccessWithEffect(1));
    EXPECT_EQ(R::NewSuccessWithEffect(3).ToString(), "SuccessWithEffect 3");
    EXPECT_EQ(XmlResult<std::string>::NewSuccess("a").ToString(), "Success a");
    EXPECT_EQ(R::Skip().ToString(), "Skip");
    EXPECT_THROW(R::Skip().Value(), InvalidOperationException);
}

TEST(XmlReaderModule, ElemSkipsWithoutConsumingTheElement) {
    // The declaration, comment and processing instruction have to be passed before Elem can
    // compare a name at all.
    PullReader r("<?xml version=\"1.0\"?>\n<!-- c --><?pi x?>\n<b/>");
    bool ran = false;
    auto a = Elem("a", [&ran](PullReader&) {
        ran = true;
        return XmlResult<int>::NewSuccess(1);
    });
    // On a name mismatch the inner reader must not run, and the element must stay current so that
    // another alternative can still try it.
    EXPECT_TRUE(a(r).IsSkip());
    EXPECT_FALSE(ran);
    EXPECT_EQ(Position(r), "<b");  // only what stood in front of the element was passed
    EXPECT_TRUE(r.IsEmptyElement());
}

TEST(XmlReaderModule, AttrNeverSkipsNorMoves) {
    PullReader r("<e k=\"v\"/>");
    // Attributes are looked up on the current element, so the reader has to stand on e first.
    r.MoveToContent();
    EXPECT_EQ(Attr("k")(r), XmlResult<std::optional<std::string>>::NewSuccess("v"));
    // A missing attribute is a success holding an empty optional; callers tell it from a present
    // one by the value, not by the tag.
    EXPECT_EQ(Attr("missing")(r), XmlResult<std::optional<std::string>>::NewSuccess(std::nullopt));
    EXPECT_EQ(Position(r), "<e");
}

TEST(XmlReaderModule, AlternationAndSequencing) {
    PullReader r("<e>12</e>");
    int secondRuns = 0;
    auto second = [&secondRuns](PullReader&) {
        ++secondRuns;
        return XmlResult<std::string>::NewSuccess("second");
    };
    // This call brings secondRuns to 1 and leaves the reader in front of e, which the next line
    // needs.
    EXPECT_EQ(OrElse(Skip<std::string>(), second)(r).ToString(), "Success second");
    // The first alternative succeeds, so the second must not run again and the count stays at 1.
    EXPECT_EQ(OrElse(Elem("e", Text()), second)(r).ToString(), "SuccessWithEffect 12");
    EXPECT_EQ(secondRuns, 1);
    EXPECT_EQ(Position(r), "</e");

    // These lambdas only return a tag and never touch the reader, so the checks below do not
    // depend on it standing on "</e".
    auto effectOne = [](PullReader&) { return XmlResult<int>::NewSuccessWithEffect(1); };
    auto plainOne = [](PullReader&) { return XmlResult<int>::NewSuccess(1); };
    auto two = [](int a) { return Return(a + 1); };
    // The effect of the first step survives a plain second step: effect 1, then plain 2, gives
    // effect 2.
    EXPECT_EQ(Bind(effectOne, two)(r), XmlResult<int>::NewSuccessWithEffect(2));
    EXPECT_EQ(Bind(plainOne, two)(r), XmlResult<int>::NewSuccess(2));
    // A skip in the second step makes the whole a skip, even though the first step reported an
    // effect.
    EXPECT_TRUE(Bind(effectOne, [](int) { return Skip<int>(); })(r).IsSkip());
    EXPECT_TRUE(Bind(Skip<int>(), two)(r).IsSkip());
    // Combine drops the first value but keeps its effect.
    EXPECT_EQ(Combine(effectOne, Return(std::string("x")))(r), XmlResult<std::string>::NewSuccessWithEffect("x"));
    EXPECT_EQ(Map([](int a) { return a * 10; }, effectOne)(r), XmlResult<int>::NewSuccessWithEffect(10));
    EXPECT_TRUE(Zero()(r).IsSuccess());
    EXPECT_EQ(XmlReaderModule::Run(r, Reader()), &r);
}

TEST(XmlReaderModule, ChildWalksCollectAndFind) {
    struct Case { const char* xml; Strings items; const char* after; };
    // Here r is the root, so where an indented walk reads one node past "</r" the input is over
    // and the position is "#none". For "<r/>" the walk never leaves the start tag.
    const Case cases[] = {
        {"<r><item>a</item><other/><item>b</item></r>", {"a", "b"}, "</r"},
        {"<r>\n\t<item>a</item>\n\t<other>t</other>\n\t<item>b</item>\n</r>", {"a", "b"}, "#none"},
        // An empty value element gives the empty text and the next sibling is still offered.
        {"<r><item/><item>b</item></r>", {"", "b"}, "</r"},
        {"<r>\n\t<item/>\n\t<item></item>\n\t<item>c</item>\n</r>", {"", "", "c"}, "#none"},
        {"<r/>", {}, "<r"},
    };
    for (const auto& c : cases) {
        PullReader r(c.xml);
        EXPECT_EQ(XmlReaderModule::Run(r, SelectContents(ItemText)), c.items) << c.xml;
        EXPECT_EQ(Position(r), c.after) << c.xml;
    }
}

TEST(XmlReaderModule, ChildWalkEndsOnTheEndTagOrOneNodeLater) {
    // Compact: the walk stops on the element's own end tag.
    PullReader compact("<p><r><item>a</item></r><next/></p>");
    // Stepping inside p gives r a following sibling, so one node too far shows up as "<next"
    // instead of the end of input.
    compact.ReadStartElement();
    EXPECT_EQ(XmlReaderModule::Run(compact, SelectContents(ItemText)), Strings{"a"});
    EXPECT_EQ(Position(compact), "</r");
    // Indented: the child reader's move over the last white space lands on the end tag, and the
    // walk's next read steps past it.
    PullReader indented("<p><r>\n\t<item>a</item>\n</r><next/></p>");
    indented.ReadStartElement();
    EXPECT_EQ(XmlReaderModule::Run(indented, SelectContents(ItemText)), Strings{"a"});
    // White space alone decides between "</r" and "<next", so code that follows a child walk
    // cannot rely on one fixed stopping place.
    EXPECT_EQ(Position(indented), "<next");
}

TEST(XmlReaderModule, TryFindContentsOffersNothingAfterTheFirstMatch) {
    PullReader r("<p><r><x/><item>a</item><item>b</item><x/></r><tail/></p>");
    r.ReadStartElement();
    Strings offered;
    // Logs where the reader stands before delegating, so skipped children are recorded too.
    auto reader = [&offered](PullReader& pr) {
        offered.push_back(Position(pr));
        return ItemText(pr);
    };
    EXPECT_EQ(XmlReaderModule::Run(r, TryFindContents(reader)), std::optional<std::string>("a"));
    EXPECT_EQ(offered, (Strings{"<x", "<item"}));
    // The search stops offering after the match but still passes the remaining children, ending on
    // "</r" as a full walk of this compact input does.
    EXPECT_EQ(Position(r), "</r");
    PullReader none("<r><x/></r>");
    EXPECT_EQ(XmlReaderModule::Run(none, TryFindContents(ItemText)), std::nullopt);
}

TEST(XmlReaderModule, ContentsOnAnEmptyElementStaysOnIt) {
    PullReader r("<r/>");
    int offered = 0;
    auto result = Contents([&offered](PullReader&) {
        ++offered;
        return XmlResult<Nothing>::NewSuccess({});
    })(r);
    // The tag says effect although the reader did not move, so this tag is no proof of movement.
    EXPECT_TRUE(result.IsSuccessWithEffect());
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(Position(r), "<r");
    // Not at an element at all: nothing is read either.
    PullReader end("<r></r>");
    end.ReadStartElement();
    EXPECT_TRUE(Contents(ItemText)(end).IsSuccessWithEffect());
    EXPECT_EQ(Position(end), "</r");
}

TEST(XmlReaderModule, TextReadsUpToTheFirstTag) {
    PullReader r("<x>12</x>");
    EXPECT_EQ(XmlReaderModule::Run(r, Text()), "12");
    EXPECT_EQ(Position(r), "</x");
    // The comment is dropped and the CDATA section joins the text around it: "a", "b" and "<c>"
    // give "ab<c>".
    PullReader mixed("<x>a<!--c-->b<![CDATA[<c>]]></x>");
    EXPECT_EQ(XmlReaderModule::Run(mixed, Text()), "ab<c>");
    PullReader startEnd("<x></x>");
    EXPECT_EQ(XmlReaderModule::Run(startEnd, Text()), "");
    EXPECT_EQ(Position(startEnd), "</x");
    // An empty element gives the empty text, neither the indentation after it nor an error.
    PullReader empty("<r><x/>\n\t<y/></r>");
    empty.ReadStartElement();
    EXPECT_EQ(XmlReaderModule::Run(empty, Text()), "");
    // The reader stays on the empty element, so moving on to y is left to the caller.
    EXPECT_EQ(Position(empty), "<x");
    PullReader child("<x><y/>t</x>");
    // A child element in front of the text is an error, not a skip, and the later "t" is not
    // looked for.
    EXPECT_THROW(Text()(child), InvalidOperationException);
    PullReader end("<r></r>");
    end.ReadStartElement();
    // On an end tag Text declines, whereas Contents succeeds there.
    EXPECT_TRUE(Text()(end).IsSkip());
}

TEST(XmlReaderModule, RunAndFindReportTheirErrors) {
    // Only XmlException is turned into text; another exception type escapes and fails the test,
    // and "no error" matches neither expected message.
    auto message = [](auto&& action) {
        try {
            action();
        } catch (const Tarnwell::Xml::XmlException& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    PullReader r("<r><x/></r>");
    // Run turns a skip into an exception. The skipped Elem leaves r unread, so the next line can
    // still search the same reader.
    EXPECT_EQ(message([&] { XmlReaderModule::Run(r, Elem("other", Text())); }), "Invalid input data");
    EXPECT_EQ(message([&] { XmlReaderModule::Run(r, FindContents(ItemText)); }), "Not found");
    PullReader found("<r><item>a</item></r>");
    EXPECT_EQ(XmlReaderModule::Run(found, FindContents(ItemText)), "a");
}

TEST(XmlReaderModule, InnerAndOuterXml) {
    PullReader r("<r><a k=\"1\"><b/></a><c/></r>");
    r.ReadStartElement();
    // Reading the outer markup consumes the whole element with its end tag, which puts the reader
    // on the next sibling.
    EXPECT_EQ(XmlReaderModule::Run(r, OuterXml()), "<a k=\"1\"><b/></a>");
    EXPECT_EQ(Position(r), "<c");
    PullReader inner("<a><b>t</b></a>");
    EXPECT_EQ(XmlReaderModule::Run(inner, Elem("a", InnerXml())), "<b>t</b>");
}

}  // namespace
