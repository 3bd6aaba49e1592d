#include "platform/XmlReader.h"

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include <mutex>

#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"

namespace Tarnwell::Xml {

namespace {

// No external entity, DTD or schema is ever loaded, from a file or from the network.
// Only a DOCTYPE can name one, and the reader refuses every DOCTYPE.
xmlParserInputPtr RefuseExternalEntity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

void InstallEntityLoader() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(RefuseExternalEntity);
    });
}

std::string Text(const xmlChar* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); }

std::string Owned(xmlChar* s) {
    std::string r = Text(s);
    if (s) xmlFree(s);
    return r;
}

const char* TypeName(XmlNodeType t) {
    switch (t) {
        case XmlNodeType::None: return "None";
        case XmlNodeType::Element: return "Element";
        case XmlNodeType::Attribute: return "Attribute";
        case XmlNodeType::Text: return "Text";
        case XmlNodeType::CDATA: return "CDATA";
        case XmlNodeType::EntityReference: return "EntityReference";
        case XmlNodeType::ProcessingInstruction: return "ProcessingInstruction";
        case XmlNodeType::Comment: return "Comment";
        case XmlNodeType::DocumentType: return "DocumentType";
        case XmlNodeType::Whitespace: return "Whitespace";
        case XmlNodeType::SignificantWhitespace: return "SignificantWhitespace";
        case XmlNodeType::EndElement: return "EndElement";
        case XmlNodeType::XmlDeclaration: return "XmlDeclaration";
    }
    return "None";
}

bool IsText(XmlNodeType t) {
    return t == XmlNodeType::Text || t == XmlNodeType::CDATA || t == XmlNodeType::Whitespace ||
           t == XmlNodeType::SignificantWhitespace;
}

}  // namespace

struct XmlReader::Impl {
    std::string text;
    xmlTextReaderPtr reader = nullptr;
    std::string error;
    int errorLine = 0;
    int errorColumn = 0;

    static void OnError(void* self, xmlErrorPtr e) {
        auto* impl = static_cast<Impl*>(self);
        if (!e || e->level < XML_ERR_ERROR || !impl->error.empty()) return;
        std::string m = e->message ? e->message : "XML parser error";
        while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
        impl->error = m.empty() ? "XML parser error" : m;
        impl->errorLine = e->line;
        impl->errorColumn = e->int2;
    }
};

XmlReader::XmlReader(std::string_view text) : impl_(std::make_unique<Impl>()) {
    InstallEntityLoader();
    impl_->text.assign(text);
    if (impl_->text.size() > static_cast<std::size_t>(INT32_MAX)) throw XmlException("The XML document is too large.");
    // Entities are never substituted and no DTD is loaded: the default options leave both off.
    const int options = XML_PARSE_NONET | XML_PARSE_NOXINCNODE;
    impl_->reader = xmlReaderForMemory(impl_->text.data(), static_cast<int>(impl_->text.size()), nullptr, nullptr,
                                       options);
    if (!impl_->reader) throw XmlException("The XML reader could not be created.");
    xmlTextReaderSetStructuredErrorHandler(impl_->reader, &Impl::OnError, impl_.get());
}

XmlReader::~XmlReader() {
    if (impl_ && impl_->reader) xmlFreeTextReader(impl_->reader);
}

void XmlReader::Fail(const std::string& message) const {
    int line = LineNumber(), position = LinePosition();
    std::string m = message;
    if (line > 0) m += " Line " + NumberText::ToString(line) + ", position " + NumberText::ToString(position) + ".";
    throw XmlException(m, line, position);
}

void XmlReader::Check(int result) {
    if (!impl_->error.empty()) {
        int line = impl_->errorLine, position = impl_->errorColumn;
        std::string m = impl_->error;
        if (line > 0) m += " Line " + NumberText::ToString(line) + ", position " + NumberText::ToString(position) + ".";
        eof_ = true;
        throw XmlException(m, line, position);
    }
    if (result < 0) {
        eof_ = true;
        Fail("The XML document is not well-formed.");
    }
}

bool XmlReader::Read() {
    if (eof_) return false;
    started_ = true;
    int r = xmlTextReaderRead(impl_->reader);
    Check(r);
    if (r == 0) {
        eof_ = true;
        return false;
    }
    switch (NodeType()) {
        case XmlNodeType::DocumentType:
            eof_ = true;
            Fail("DTD is prohibited in this XML document.");
        case XmlNodeType::EntityReference:
            eof_ = true;
            Fail("Entity references are not allowed in this XML document.");
        default:
            return true;
    }
}

XmlNodeType XmlReader::NodeType() const {
    if (!started_ || eof_) return XmlNodeType::None;
    switch (xmlTextReaderNodeType(impl_->reader)) {
        case XML_READER_TYPE_ELEMENT: return XmlNodeType::Element;
        case XML_READER_TYPE_ATTRIBUTE: return XmlNodeType::Attribute;
        case XML_READER_TYPE_TEXT: return XmlNodeType::Text;
        case XML_READER_TYPE_CDATA: return XmlNodeType::CDATA;
        case XML_READER_TYPE_ENTITY_REFERENCE: return XmlNodeType::EntityReference;
        case XML_READER_TYPE_PROCESSING_INSTRUCTION: return XmlNodeType::ProcessingInstruction;
        case XML_READER_TYPE_COMMENT: return XmlNodeType::Comment;
        case XML_READER_TYPE_DOCUMENT_TYPE: return XmlNodeType::DocumentType;
        case XML_READER_TYPE_WHITESPACE: return XmlNodeType::Whitespace;
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE: return XmlNodeType::SignificantWhitespace;
        case XML_READER_TYPE_END_ELEMENT: return XmlNodeType::EndElement;
        case XML_READER_TYPE_XML_DECLARATION: return XmlNodeType::XmlDeclaration;
        default: return XmlNodeType::None;
    }
}

std::string XmlReader::LocalName() const { return started_ ? Text(xmlTextReaderConstLocalName(impl_->reader)) : ""; }
std::string XmlReader::Name() const { return started_ ? Text(xmlTextReaderConstName(impl_->reader)) : ""; }
std::string XmlReader::NamespaceUri() const {
    return started_ ? Text(xmlTextReaderConstNamespaceUri(impl_->reader)) : "";
}
std::string XmlReader::Value() const { return started_ ? Text(xmlTextReaderConstValue(impl_->reader)) : ""; }
int XmlReader::Depth() const { return started_ && !eof_ ? xmlTextReaderDepth(impl_->reader) : 0; }
bool XmlReader::IsEmptyElement() const {
    return NodeType() == XmlNodeType::Element && xmlTextReaderIsEmptyElement(impl_->reader) == 1;
}
int XmlReader::LineNumber() const { return started_ ? xmlTextReaderGetParserLineNumber(impl_->reader) : 0; }
int XmlReader::LinePosition() const { return started_ ? xmlTextReaderGetParserColumnNumber(impl_->reader) : 0; }

std::optional<std::string> XmlReader::GetAttribute(std::string_view name) const {
    if (NodeType() != XmlNodeType::Element) return std::nullopt;
    std::string n(name);
    xmlChar* v = xmlTextReaderGetAttribute(impl_->reader, reinterpret_cast<const xmlChar*>(n.c_str()));
    if (!v) return std::nullopt;
    return Owned(v);
}

int XmlReader::AttributeCount() const {
    return NodeType() == XmlNodeType::Element ? xmlTextReaderAttributeCount(impl_->reader) : 0;
}

XmlNodeType XmlReader::MoveToContent() {
    if (!started_ && !Read()) return XmlNodeType::None;
    for (;;) {
        XmlNodeType t = NodeType();
        switch (t) {
            case XmlNodeType::Element:
            case XmlNodeType::EndElement:
            case XmlNodeType::Text:
            case XmlNodeType::CDATA:
            case XmlNodeType::EntityReference:
                return t;
            case XmlNodeType::None:
                if (eof_) return t;
                [[fallthrough]];
            default:
                if (!Read()) return XmlNodeType::None;
        }
    }
}

bool XmlReader::IsStartElement() { return MoveToContent() == XmlNodeType::Element; }

bool XmlReader::IsStartElement(std::string_view localName) { return IsStartElement() && IsAtElement(localName); }

bool XmlReader::IsAtElement(std::string_view localName) const {
    return NodeType() == XmlNodeType::Element && LocalName() == localName && NamespaceUri().empty();
}

void XmlReader::ReadStartElement() {
    if (MoveToContent() != XmlNodeType::Element)
        Fail(std::string("Element expected, found ") + TypeName(NodeType()) + ".");
    Read();
}

void XmlReader::ReadStartElement(std::string_view localName) {
    if (MoveToContent() != XmlNodeType::Element || LocalName() != localName)
        Fail("Element \"" + std::string(localName) + "\" was not found.");
    Read();
}

void XmlReader::ReadEndElement() {
    if (MoveToContent() != XmlNodeType::EndElement)
        Fail(std::string("End element expected, found ") + TypeName(NodeType()) + ".");
    Read();
}

std::string XmlReader::ReadContentAsString() {
    if (NodeType() == XmlNodeType::Element) {
        std::string m = "The ReadContentAsString method is not supported on node type Element.";
        if (int line = LineNumber(); line > 0)
            m += " Line " + NumberText::ToString(line) + ", position " + NumberText::ToString(LinePosition()) + ".";
        throw InvalidOperationException(m);
    }
    std::string s;
    for (;;) {
        XmlNodeType t = NodeType();
        if (IsText(t)) s += Value();
        else if (t != XmlNodeType::Comment && t != XmlNodeType::ProcessingInstruction) return s;
        if (!Read()) return s;
    }
}

std::string XmlReader::ReadElementText() {
    if (MoveToContent() != XmlNodeType::Element)
        Fail(std::string("Element expected, found ") + TypeName(NodeType()) + ".");
    if (IsEmptyElement()) return std::string();
    Read();
    return ReadContentAsString();
}

std::string XmlReader::ReadElementContentAsString() {
    if (MoveToContent() != XmlNodeType::Element)
        Fail(std::string("The ReadElementContentAsString method is not supported on node type ") +
             TypeName(NodeType()) + ".");
    if (IsEmptyElement()) {
        Read();
        return std::string();
    }
    Read();
    std::string s = NodeType() == XmlNodeType::Element ? std::string() : ReadContentAsString();
    if (NodeType() == XmlNodeType::Element)
        Fail("ReadElementContentAs() methods cannot be called on an element that has child elements.");
    if (NodeType() != XmlNodeType::EndElement) Fail("Unexpected end of file while parsing the element content.");
    Read();
    return s;
}

std::string XmlReader::ReadInnerXml() {
    if (!started_) Read();
    if (NodeType() != XmlNodeType::Element) {
        Read();
        return std::string();
    }
    std::string s = Owned(xmlTextReaderReadInnerXml(impl_->reader));
    Check(0);
    Skip();
    return s;
}

std::string XmlReader::ReadOuterXml() {
    if (!started_) Read();
    if (NodeType() != XmlNodeType::Element) {
        std::string v = IsText(NodeType()) ? Value() : std::string();
        Read();
        return v;
    }
    std::string s = Owned(xmlTextReaderReadOuterXml(impl_->reader));
    Check(0);
    Skip();
    return s;
}

void XmlReader::Skip() {
    if (!started_) {
        Read();
        return;
    }
    if (NodeType() == XmlNodeType::Element && !IsEmptyElement()) {
        int depth = Depth();
        for (;;) {
            if (!Read()) Fail("Unexpected end of file while skipping an element.");
            if (NodeType() == XmlNodeType::EndElement && Depth() == depth) break;
        }
    }
    Read();
}

}  // namespace Tarnwell::Xml
