#include "platform/XmlWriter.h"

#include <algorithm>
#include <vector>
#include <cstdint>
#include <cstring>

#include <libxml/chvalid.h>
#include <libxml/tree.h>
#include <libxml/xmlstring.h>

namespace Tarnwell::Xml {

namespace {

const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

// "U+0001": the character a message names.
std::string CodePoint(std::uint32_t c) {
    static const char digits[] = "0123456789ABCDEF";
    std::string hex;
    do {
        hex.insert(hex.begin(), digits[c & 0xF]);
        c >>= 4;
    } while (c != 0);
    while (hex.size() < 4) hex.insert(hex.begin(), '0');
    return "U+" + hex;
}

[[noreturn]] void FailCharacter(std::uint32_t c) {
    throw XmlException("The text holds a character that XML cannot hold: " + CodePoint(c) + ".");
}

// A set of ASCII characters.
struct AsciiSet {
    bool in[128] = {};
    constexpr explicit AsciiSet(std::string_view chars) {
        for (char c : chars) in[static_cast<unsigned char>(c)] = true;
    }
};
constexpr AsciiSet NoSpecials("");

// Checks that the text is valid UTF-8 of characters that XML can hold, and tells whether it holds
// one of the ASCII characters in escaped (which then need escaping). Runs of plain ASCII, by far
// the most text, are checked byte by byte without decoding.
bool CheckText(std::string_view text, const AsciiSet& escaped = NoSpecials) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    bool escape = false;
    while (left > 0) {
        if (*p < 0x80) {
            if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r') FailCharacter(*p);
            escape |= escaped.in[*p];
            ++p;
            --left;
            continue;
        }
        int len = left > 4 ? 4 : static_cast<int>(left);
        int c = xmlGetUTF8Char(p, &len);
        if (c < 0 || len <= 0) throw XmlException("The text is not valid UTF-8.");
        if (!xmlIsCharQ(c)) FailCharacter(static_cast<std::uint32_t>(c));
        p += len;
        left -= static_cast<std::size_t>(len);
    }
    return escape;
}

bool IsAsciiNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsAsciiNameChar(char c) { return IsAsciiNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

// A checked name as a C string; short names, which are all this program writes, without
// allocating.
class CheckedName {
public:
    explicit CheckedName(std::string_view name) {
        if (name.size() < sizeof small_) {
            std::memcpy(small_, name.data(), name.size());
            small_[name.size()] = '\0';
            c_ = small_;
        } else {
            large_.assign(name);
            c_ = large_.c_str();
        }
        // Plain ASCII names pass at once; anything else goes to the full check.
        if (!name.empty() && IsAsciiNameStart(name[0]) &&
            std::all_of(name.begin() + 1, name.end(), [](char c) { return IsAsciiNameChar(c); }))
            return;
        CheckText(name);
        if (name.empty() || xmlValidateName(X(c_), 0) != 0)
            throw XmlException("Invalid name character in '" + std::string(name) + "'.");
    }
    CheckedName(const CheckedName&) = delete;
    CheckedName& operator=(const CheckedName&) = delete;
    std::string_view Get() const { return c_; }

private:
    char small_[64];
    std::string large_;
    const char* c_;
};

// The characters that need escaping in attribute values (markup, and the white space that
// attribute normalisation would change) and in element text (as the writer's own text call
// escapes it).
constexpr AsciiSet AttributeSpecials("&<>\"\t\n\r");
constexpr AsciiSet TextSpecials("&<>\"\r");

std::string Escape(std::string_view v, bool attribute) {
    std::string out;
    out.reserve(v.size() + 8);
    for (char c : v) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t': out += attribute ? "&#x9;" : "\t"; break;
            case '\n': out += attribute ? "&#xA;" : "\n"; break;
            case '\r': out += attribute ? "&#xD;" : "&#13;"; break;
            default: out += c;
        }
    }
    return out;
}

}  // namespace


// The layout of project files: the declaration alone on the first line, every element and comment
// on a line of its own indented by one tab per level, an element holding only text on one line,
// an empty element as "<x />", no line break after the last end tag. Once an element holds text,
// nothing inside it is indented any more, so its text reads back unchanged.
struct XmlWriter::Impl {
    struct Open {
        std::string name;
        bool children = false;  // an element or comment was indented inside it
        bool mixed = false;     // text was written inside it (or inside an ancestor)
    };
    std::string out;
    std::vector<Open> open;
    bool tagOpen = false;
    bool document = false;
    bool finished = false;

    void CloseStartTag() {
        if (tagOpen) {
            out += '>';
            tagOpen = false;
        }
    }
    void NewLine(std::size_t depth) {
        out += '\n';
        out.append(depth, '\t');
    }
    // Places a new element or comment.
    void Indent() {
        CloseStartTag();
        if (open.empty()) {
            if (!out.empty()) out += '\n';
            return;
        }
        Open& parent = open.back();
        if (parent.mixed) return;
        parent.children = true;
        NewLine(open.size());
    }
};

XmlWriter::XmlWriter() : impl_(std::make_unique<Impl>()) { impl_->out.reserve(256); }

XmlWriter::~XmlWriter() = default;

void XmlWriter::WriteStartDocument() {
    if (!impl_->out.empty()) throw XmlException("The XML declaration must come first.");
    impl_->out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
    impl_->document = true;
}

void XmlWriter::WriteEndDocument() {
    while (!impl_->open.empty()) WriteEndElement();
    impl_->finished = true;
}

void XmlWriter::WriteStartElement(std::string_view localName) {
    CheckedName n(localName);
    if (impl_->finished) throw XmlException("The XML document is already complete.");
    impl_->Indent();
    bool mixed = !impl_->open.empty() && impl_->open.back().mixed;
    impl_->out += '<';
    impl_->out += n.Get();
    impl_->open.push_back({std::string(n.Get()), false, mixed});
    impl_->tagOpen = true;
}

void XmlWriter::WriteEndElement() {
    if (impl_->open.empty()) throw XmlException("There was no XML start tag open.");
    Impl::Open& top = impl_->open.back();
    if (impl_->tagOpen) {
        impl_->out += " />";
        impl_->tagOpen = false;
    } else {
        if (top.children && !top.mixed) impl_->NewLine(impl_->open.size() - 1);
        impl_->out += "</";
        impl_->out += top.name;
        impl_->out += '>';
    }
    impl_->open.pop_back();
}

void XmlWriter::WriteFullEndElement() {
    if (impl_->open.empty()) throw XmlException("There was no XML start tag open.");
    impl_->CloseStartTag();
    WriteEndElement();
}

void XmlWriter::WriteAttributeString(std::string_view localName, std::string_view value) {
    CheckedName n(localName);
    if (!impl_->tagOpen) throw XmlException("An attribute can only be written inside a start tag.");
    std::string& out = impl_->out;
    out += ' ';
    out += n.Get();
    out += "=\"";
    if (CheckText(value, AttributeSpecials))
        out += Escape(value, true);
    else
        out += value;
    out += '"';
}

void XmlWriter::WriteString(std::string_view text) {
    if (impl_->open.empty()) throw XmlException("Text can only be written inside an element.");
    const bool escape = CheckText(text, TextSpecials);
    impl_->CloseStartTag();
    impl_->open.back().mixed = true;
    if (escape)
        impl_->out += Escape(text, false);
    else
        impl_->out += text;
}

void XmlWriter::WriteElementString(std::string_view localName, std::string_view value) {
    WriteStartElement(localName);
    if (!value.empty()) WriteString(value);
    WriteEndElement();
}

void XmlWriter::WriteComment(std::string_view text) {
    CheckText(text);
    if (text.find("--") != std::string_view::npos || (!text.empty() && text.back() == '-'))
        throw XmlException("An XML comment cannot contain '--', and '-' cannot be the last character.");
    impl_->Indent();
    impl_->out += "<!--";
    impl_->out += text;
    impl_->out += "-->";
}

std::string XmlWriter::ToString() {
    if (!impl_->finished) {
        if (impl_->document)
            WriteEndDocument();
        else
            while (!impl_->open.empty()) WriteEndElement();
    }
    return impl_->out;
}

}  // namespace Tarnwell::Xml
