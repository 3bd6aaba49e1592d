#include <gtest/gtest.h>

#include <optional>
#include <string>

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
