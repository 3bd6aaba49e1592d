#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/XmlException.h"
#include "platform/XmlReader.h"

using namespace Tarnwell::Xml;

namespace {

// What a scan for <project> ends with: the attribute it was given, or the refusal's text and place.
struct Outcome {
    bool found = false;
    std::optional<std::string> attribute;
    std::string error;
    int line = 0, position = 0;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
    return out << (o.found ? "found " : "not found ") << o.attribute.value_or("(none)") << " / " << o.error << " ("
               << o.line << ", " << o.position << ")";
}

// The same question answered by a walk of Read calls, up to the end of the first <project>.
Outcome ByReading(const std::string& text) {
    Outcome o;
    try {
        XmlReader reader(text);
        while (reader.Read()) {
            if (reader.NodeType() != XmlNodeType::Element || !reader.IsAtElement("project")) continue;
            o.found = true;
            o.attribute = reader.GetAttribute("min-version");
            if (reader.IsEmptyElement()) return o;
            const int depth = reader.Depth();
            while (reader.Read())
                if (reader.NodeType() == XmlNodeType::EndElement && reader.Depth() == depth) return o;
            return o;
        }
    } catch (const XmlException& e) {
        o = Outcome{false, std::nullopt, e.what(), e.LineNumber(), e.LinePosition()};
    }
    return o;
}

Outcome ByScanning(const std::string& text) {
    Outcome o;
    try {
        o.found = XmlReader::Scan(text, "project", "min-version",
                                  [&](const std::optional<std::string>& value) { o.attribute = value; });
    } catch (const XmlException& e) {
        o = Outcome{false, std::nullopt, e.what(), e.LineNumber(), e.LinePosition()};
    }
    return o;
}

Outcome ByScanningAndKeeping(const std::string& text) {
    Outcome o;
    try {
        CheckedXml checked = XmlReader::Precheck(text);
        o.found = XmlReader::ScanAndKeep(checked, "project", "min-version",
                                         [&](const std::optional<std::string>& value) { o.attribute = value; });
    } catch (const XmlException& e) {
        o = Outcome{false, std::nullopt, e.what(), e.LineNumber(), e.LinePosition()};
    }
    return o;
}

// Every node a walk of Read calls meets, with its value, attributes and place, and how it ends.
std::vector<std::string> Walk(XmlReader& reader) {
    std::vector<std::string> seen;
    try {
        while (reader.Read()) {
            std::string node = std::to_string(static_cast<int>(reader.NodeType())) + " " + reader.Name() + " " +
                               std::to_string(reader.Depth()) + " " + reader.Value() + " " +
                               reader.GetAttribute("guid").value_or("-") + " " + std::to_string(reader.LineNumber()) +
                               ":" + std::to_string(reader.LinePosition());
            seen.push_back(std::move(node));
        }
        seen.push_back("end");
    } catch (const XmlException& e) {
        seen.push_back(e.what());
    }
    return seen;
}

std::string Padded(const std::string& before, const std::string& fault) {
    // Past the first chunks the parser is fed, so that a fault falls inside a later one.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<project version=\"5.0\" min-version=\"1.0\">\n";
    for (int i = 0; i < 60; ++i) text += "\t<node guid=\"" + std::to_string(i) + "\"><p>1; 2</p></node>\n";
    return text + before + fault;
}

}  // namespace

// The scan that checks a file before the open model is cleared refuses what reading it refuses,
// in the same words and at the same place, and finds what reading finds.
TEST(XmlReaderScan, RefusesAndFindsWhatAWalkOfReadsDoes) {
    const std::string huge(10'000'001, 'x');
    const std::string cases[] = {
        "",
        "<p",
        "<project/>",
        "<project min-version=\"6.0\"/>",
        "<?xml version=\"1.0\"?><model><graphs /></model>",
        "<model><project min-version=\"2.5\"><a/></project></model>",
        "<x:project xmlns:x=\"urn:x\" min-version=\"9\"/>",
        "<project x:min-version=\"9\" xmlns:x=\"urn:x\" min-version=\"a &amp; b&#x41;\"/>",
        "<project min-version=\"1.0\"><a></b></project>",
        "<project><a>&undeclared;</a></project>",
        "<project><a>\xFF</a></project>",
        "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<project>" + std::string(3000, 'a') + "\x81</project>",
        "<!DOCTYPE project [<!ENTITY e \"e\">]><project>&e;</project>",
        "<project a=\"1\" a=\"2\"/>",
        "<project>\n<a>" + huge + "</a></project>",
        "<project>\n<a>" + huge.substr(0, 6'000'000) + "<!---->" + huge.substr(0, 6'000'000) + "</a></project>",
        "<project>\n<a b=\"" + huge + "\"/></project>",
        "<a/><b/>",
        "<project></project><garbage",
        "<project><a>",
        Padded("", "<broken attr=></project>"),
        Padded("</project>", ""),
        Padded("", "<a>unclosed"),
        Padded("<a>", "</project>"),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text.substr(0, 120));
        EXPECT_EQ(ByScanning(text), ByReading(text));
        EXPECT_EQ(ByScanningAndKeeping(text), ByScanning(text));
    }
}

// A reader of a text in place after ScanAndKeep reads the nodes the scan kept and parses on from
// where it stopped, node for node as a reader of its own parse, refusing what comes after the
// project as that one does; a second reader of the same text parses it again.
TEST(XmlReaderScan, AReaderOfWhatTheScanKeptReadsAsAFreshOne) {
    const std::string tails[] = {"</project>\n<!-- after -->\n", "</project>" + std::string(2000, ' ') + "<x/><y/>"};
    for (const std::string& tail : tails) {
        const std::string text = Padded(tail, "");
        XmlReader fresh(text);
        const std::vector<std::string> expected = Walk(fresh);
        CheckedXml checked = XmlReader::Precheck(text);
        ASSERT_TRUE(
            XmlReader::ScanAndKeep(checked, "project", "min-version", [](const std::optional<std::string>&) {}));
        XmlReader kept(checked, XmlReader::InPlace{});
        EXPECT_EQ(Walk(kept), expected);
        XmlReader again(checked, XmlReader::InPlace{});
        EXPECT_EQ(Walk(again), expected);
        EXPECT_GT(expected.size(), 300u);
    }
}

// What the found element's handler throws ends the scan, before the rest of the document is
// parsed, and reaches the caller as it was thrown.
TEST(XmlReaderScan, TheHandlersRefusalComesFirst) {
    const std::string text = "<project min-version=\"6.0\">" + std::string(2000, ' ') + "<a></b></project>";
    try {
        XmlReader::Scan(text, "project", "min-version", [](const std::optional<std::string>& v) {
            throw XmlException("newer: " + v.value_or(""));
        });
        ADD_FAILURE() << "accepted";
    } catch (const XmlException& e) {
        EXPECT_STREQ(e.what(), "newer: 6.0");
    }
}
