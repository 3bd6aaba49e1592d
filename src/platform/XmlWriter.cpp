#include "platform/XmlWriter.h"

#include <algorithm>
#include <cstring>

#include <libxml/chvalid.h>
#include <libxml/tree.h>
#include <libxml/xmlstring.h>
#include <libxml/xmlwriter.h>

namespace Tarnwell::Xml {

namespace {

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }
const xmlChar* X(const char* s) { return reinterpret_cast<const xmlChar*>(s); }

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
            if (*p < 0x20 && *p != '\t' && *p != '\n' && *p != '\r')
                throw XmlException("The text holds a character that XML cannot hold.");
            escape |= escaped.in[*p];
            ++p;
            --left;
            continue;
        }
        int len = left > 4 ? 4 : static_cast<int>(left);
        int c = xmlGetUTF8Char(p, &len);
        if (c < 0 || len <= 0) throw XmlException("The text is not valid UTF-8.");
        if (!xmlIsCharQ(c)) throw XmlException("The text holds a character that XML cannot hold.");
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
    const xmlChar* Get() const { return X(c_); }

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

struct XmlWriter::Impl {
    xmlBufferPtr buffer = nullptr;
    xmlTextWriterPtr writer = nullptr;
    int depth = 0;
    bool document = false;
    bool finished = false;
};

XmlWriter::XmlWriter() : impl_(std::make_unique<Impl>()) {
    impl_->buffer = xmlBufferCreate();
    if (!impl_->buffer) throw XmlException("The XML writer could not be created.");
    // Grown by doubling: an exact fit would copy a large document over and over.
    xmlBufferSetAllocationScheme(impl_->buffer, XML_BUFFER_ALLOC_DOUBLEIT);
    impl_->writer = xmlNewTextWriterMemory(impl_->buffer, 0);
    if (!impl_->writer) {
        xmlBufferFree(impl_->buffer);
        throw XmlException("The XML writer could not be created.");
    }
    xmlTextWriterSetIndent(impl_->writer, 1);
    xmlTextWriterSetIndentString(impl_->writer, reinterpret_cast<const xmlChar*>("\t"));
}

XmlWriter::~XmlWriter() {
    if (impl_->writer) xmlFreeTextWriter(impl_->writer);
    if (impl_->buffer) xmlBufferFree(impl_->buffer);
}

void XmlWriter::Check(int result, const char* what) {
    if (result < 0) throw XmlException(std::string("The XML writer failed to write ") + what + ".");
}

void XmlWriter::WriteStartDocument() {
    Check(xmlTextWriterStartDocument(impl_->writer, "1.0", "utf-8", nullptr), "the declaration");
    impl_->document = true;
}

void XmlWriter::WriteEndDocument() {
    Check(xmlTextWriterEndDocument(impl_->writer), "the end of the document");
    impl_->depth = 0;
    impl_->finished = true;
}

void XmlWriter::WriteStartElement(std::string_view localName) {
    CheckedName n(localName);
    Check(xmlTextWriterStartElement(impl_->writer, n.Get()), "an element");
    ++impl_->depth;
}

void XmlWriter::WriteEndElement() {
    if (impl_->depth == 0) throw XmlException("There was no XML start tag open.");
    Check(xmlTextWriterEndElement(impl_->writer), "an end tag");
    --impl_->depth;
}

void XmlWriter::WriteFullEndElement() {
    if (impl_->depth == 0) throw XmlException("There was no XML start tag open.");
    Check(xmlTextWriterFullEndElement(impl_->writer), "an end tag");
    --impl_->depth;
}

void XmlWriter::WriteAttributeString(std::string_view localName, std::string_view value) {
    CheckedName n(localName);
    // Written as it is unless something in it needs escaping.
    std::string escaped;
    if (CheckText(value, AttributeSpecials)) {
        escaped = Escape(value, true);
        value = escaped;
    }
    Check(xmlTextWriterStartAttribute(impl_->writer, n.Get()), "an attribute");
    Check(xmlTextWriterWriteRawLen(impl_->writer, X(value.data()), static_cast<int>(value.size())), "an attribute");
    Check(xmlTextWriterEndAttribute(impl_->writer), "an attribute");
}

void XmlWriter::WriteString(std::string_view text) {
    std::string escaped;
    if (CheckText(text, TextSpecials)) {
        escaped = Escape(text, false);
        text = escaped;
    }
    Check(xmlTextWriterWriteRawLen(impl_->writer, X(text.data()), static_cast<int>(text.size())), "text");
}

void XmlWriter::WriteElementString(std::string_view localName, std::string_view value) {
    WriteStartElement(localName);
    if (!value.empty()) WriteString(value);
    WriteEndElement();
}

void XmlWriter::WriteComment(std::string_view text) {
    CheckText(text);
    std::string t(text);
    if (t.find("--") != std::string::npos || (!t.empty() && t.back() == '-'))
        throw XmlException("An XML comment cannot contain '--', and '-' cannot be the last character.");
    Check(xmlTextWriterWriteComment(impl_->writer, X(t)), "a comment");
}

std::string XmlWriter::ToString() {
    if (!impl_->finished) {
        if (impl_->document) {
            WriteEndDocument();
        } else {
            while (impl_->depth > 0) WriteEndElement();
        }
    }
    Check(xmlTextWriterFlush(impl_->writer), "its buffer");
    const xmlChar* content = xmlBufferContent(impl_->buffer);
    return content ? std::string(reinterpret_cast<const char*>(content), static_cast<std::size_t>(xmlBufferLength(impl_->buffer)))
                   : std::string();
}

}  // namespace Tarnwell::Xml
