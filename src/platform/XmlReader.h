#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/XmlException.h"

namespace Tarnwell::Xml {

enum class XmlNodeType {
    None,
    Element,
    Attribute,
    Text,
    CDATA,
    EntityReference,
    ProcessingInstruction,
    Comment,
    DocumentType,
    Whitespace,
    SignificantWhitespace,
    EndElement,
    XmlDeclaration,
};

class XmlParse;

// A document in memory that has passed the reader's checks of the raw text (its size, its encoding,
// the attributes of its tags), so that a scan and a reader of the same text check it once. It
// refers to the text, which must outlive it unchanged. After XmlReader::ScanAndKeep it also holds
// what that scan parsed, which the first reader of it in place reads on from.
class CheckedXml {
public:
    std::string_view Text() const { return text_; }

private:
    friend class XmlReader;
    explicit CheckedXml(std::string_view text) : text_(text) {}
    std::string_view text_;
    // Taken by the first reader in place: the parse is read once.
    mutable std::shared_ptr<XmlParse> parse_;
};

// A forward-only pull reader over an XML document in memory. Outside input is not trusted:
// entities are never substituted, no DTD is loaded, the network is never used, a DOCTYPE is
// refused, and every parser error becomes an XmlException with its line and position.
class XmlReader {
public:
    // The reader keeps a copy of the text.
    explicit XmlReader(std::string_view text);
    explicit XmlReader(const CheckedXml& text);
    // Reads the checked text where it is, with no copy: a whole project's text is large, and its
    // caller keeps it until the reader is gone. The text must outlive the reader.
    struct InPlace {};
    XmlReader(const CheckedXml& text, InPlace);
    ~XmlReader();
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // The next node; false at the end of the document.
    bool Read();
    bool IsEof() const { return eof_; }

    XmlNodeType NodeType() const;
    std::string LocalName() const;
    // The qualified name.
    std::string Name() const;
    std::string NamespaceUri() const;
    std::string Value() const;
    int Depth() const;
    bool IsEmptyElement() const;
    // The place of the current node, counted from 1: the first character of an element's (or end
    // tag's, or processing instruction's) name, of a text, or of a comment's or character data's
    // content; the end of the document past its last node. 0 before the first Read.
    int LineNumber() const;
    int LinePosition() const;

    // The value of an attribute of the current element by qualified name; none when absent.
    std::optional<std::string> GetAttribute(std::string_view name) const;
    // The same value without a copy where the parser holds it as one text; valid until the reader
    // moves or is asked for another attribute.
    std::optional<std::string_view> GetAttributeView(std::string_view name) const;
    int AttributeCount() const;

    // Skips to the next content node (element, end element, text, CDATA, entity reference)
    // and returns its type; None at the end.
    XmlNodeType MoveToContent();
    bool IsStartElement();
    bool IsStartElement(std::string_view localName);
    // Whether the current node, without moving, is a start element (of that name).
    bool IsAtElement() const;
    bool IsAtElement(std::string_view localName) const;
    // Whether the current node is text, white space or character data, without telling which.
    bool IsTextNode() const;
    // Checks that the current content node is an element (of that name) and reads past it.
    void ReadStartElement();
    void ReadStartElement(std::string_view localName);
    // Checks that the current content node is an end element and reads past it.
    void ReadEndElement();
    // The text content of the current element (no child elements allowed); reads past its end.
    std::string ReadElementContentAsString();
    // The text of the run of text, white space and character-data nodes at the current position,
    // skipping comments and processing instructions; stops at the next element start or end tag.
    // The empty text on an end tag; InvalidOperationException on an element start.
    std::string ReadContentAsString();
    // The text of the element at the current content node up to its first tag, the reader left
    // on that tag (the end tag for an element that holds only text). An empty element gives the
    // empty text and the reader stays on it. InvalidOperationException when the first child is an
    // element; XmlException when the content node is no element.
    std::string ReadElementText();
    // The markup inside / including the current element; reads past its end.
    std::string ReadInnerXml();
    std::string ReadOuterXml();
    // Skips the current element with everything inside it, or reads one node.
    void Skip();

    // Parses the document as a walk of Read calls would, building nothing, and refuses what such
    // a walk refuses with the same messages, up to the end of the first element of that local
    // name in no namespace. At that element's start, found(its attribute of that qualified name)
    // runs; what it throws ends the parse and goes on to the caller. False, when the whole
    // document is well-formed, for a document without such an element.
    static bool Scan(std::string_view text, std::string_view localName, std::string_view attribute,
                     const std::function<void(const std::optional<std::string>&)>& found);
    static bool Scan(const CheckedXml& text, std::string_view localName, std::string_view attribute,
                     const std::function<void(const std::optional<std::string>&)>& found);
    // Scan, keeping the nodes it parsed in text for the first reader of it in place, which reads
    // them and parses on from where the scan stopped: the document is parsed once.
    static bool ScanAndKeep(CheckedXml& text, std::string_view localName, std::string_view attribute,
                            const std::function<void(const std::optional<std::string>&)>& found);
    // The checks of the raw text that the reader and Scan make before they parse, with their
    // errors.
    static CheckedXml Precheck(std::string_view text);

private:
    struct Impl;
    [[noreturn]] void Fail(const std::string& message) const;
    static bool Scan(XmlParse& parse, std::string_view localName, std::string_view attribute,
                     const std::function<void(const std::optional<std::string>&)>& found);
    std::string Markup(bool outer);
    std::unique_ptr<Impl> impl_;
    bool started_ = false;
    bool eof_ = false;
};

// Offers every node directly inside the element at the current content node to visit(reader):
// elements, text, white space and the end tags of children. It reads on after each visit and
// stops at the element's end tag, or one node later when a visit moved onto that tag. False,
// with nothing read, when the content node is no element or an empty one.
template <class Visit>
bool VisitChildren(XmlReader& reader, Visit&& visit) {
    if (!reader.IsStartElement() || reader.IsEmptyElement()) return false;
    const int depth = reader.Depth();
    while (reader.Read()) {
        const int at = reader.Depth();
        if (at <= depth) break;
        if (at == depth + 1) visit(reader);
    }
    return true;
}

}  // namespace Tarnwell::Xml
