#include "platform/XmlWriter.h"

#include <libxml/chvalid.h>
#include <libxml/tree.h>
#include <libxml/xmlstring.h>
#include <libxml/xmlwriter.h>

namespace Tarnwell::Xml {

namespace {

const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// Only valid UTF-8 of characters that XML can hold.
void CheckText(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t left = text.size();
    while (left > 0) {
        int len = left > 4 ? 4 : static_cast<int>(left);
        int c = xmlGetUTF8Char(p, &len);
        if (c < 0 || len <= 0) throw XmlException("The text is not valid UTF-8.");
        if (!xmlIsCharQ(c)) throw XmlException("The text holds a character that XML cannot hold.");
        p += len;
        left -= static_cast<std::size_t>(len);
    }
}

std::string CheckedName(std::string_view name) {
    std::string n(name);
    CheckText(n);
    if (n.empty() || n.find('\0') != std::string::npos || xmlValidateName(X(n), 0) != 0)
        throw XmlException("Invalid name character in '" + n + "'.");
    return n;
}

std::string CheckedText(std::string_view text) {
    std::string t(text);
    if (t.find('\0') != std::string::npos) throw XmlException("The text holds a character that XML cannot hold.");
    CheckText(t);
    return t;
}

// Attribute values keep their UTF-8 text; only markup and the white space that attribute
// normalisation would change are escaped.
std::string EscapeAttribute(const std::string& v) {
    std::string out;
    out.reserve(v.size() + 8);
    for (char c : v) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t': out += "&#x9;"; break;
            case '\n': out += "&#xA;"; break;
            case '\r': out += "&#xD;"; break;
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
    std::string n = CheckedName(localName);
    Check(xmlTextWriterStartElement(impl_->writer, X(n)), "an element");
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
    std::string n = CheckedName(localName);
    std::string v = EscapeAttribute(CheckedText(value));
    Check(xmlTextWriterStartAttribute(impl_->writer, X(n)), "an attribute");
    Check(xmlTextWriterWriteRaw(impl_->writer, X(v)), "an attribute");
    Check(xmlTextWriterEndAttribute(impl_->writer), "an attribute");
}

void XmlWriter::WriteString(std::string_view text) {
    std::string t = CheckedText(text);
    Check(xmlTextWriterWriteString(impl_->writer, X(t)), "text");
}

void XmlWriter::WriteElementString(std::string_view localName, std::string_view value) {
    WriteStartElement(localName);
    if (!value.empty()) WriteString(value);
    WriteEndElement();
}

void XmlWriter::WriteComment(std::string_view text) {
    std::string t = CheckedText(text);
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
