#include "platform/XmlReader.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlreader.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/InvalidOperationException.h"
#include "platform/Excerpt.h"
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

// No element of a project file comes near this many attributes (none has more than a few).
// libxml2 compares the attributes of one element pairwise for duplicates and walks the element's
// list of attributes to append each one, so its time per attribute grows with their number: up
// to this many it stays what it is for a few, and an element with more is refused before the
// parser sees it.
constexpr std::size_t MaxAttributes = 128;

// Line and 1-based byte position of an offset, for messages.
std::pair<int, int> LineAndPosition(std::string_view text, std::size_t offset) {
    std::size_t lineStart = 0;
    long line = 1;
    for (const char* p = text.data(); (p = static_cast<const char*>(std::memchr(p, '\n', text.data() + offset - p)));
         ++p) {
        ++line;
        lineStart = static_cast<std::size_t>(p - text.data()) + 1;
    }
    return {static_cast<int>(std::min<long>(line, INT32_MAX)), static_cast<int>(offset - lineStart + 1)};
}

[[noreturn]] void FailAt(std::string_view text, std::size_t offset, const std::string& message) {
    auto [line, position] = LineAndPosition(text, offset);
    throw XmlException(message + " Line " + NumberText::ToString(line) + ", position " + NumberText::ToString(position) +
                           ".",
                       line, position);
}

bool StartsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.substr(at, prefix.size()) == prefix;
}

std::string Lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

// The scan below reads markup as ASCII bytes, which holds for UTF-8 and the single-byte
// encodings built on ASCII. Project files are UTF-8; a document in any other encoding is refused.
void CheckEncoding(std::string_view text) {
    const auto* u = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t start = StartsWith(text, 0, "\xEF\xBB\xBF") ? 3 : 0;
    const bool wide = (text.size() >= 2 && ((u[0] == 0xFE && u[1] == 0xFF) || (u[0] == 0xFF && u[1] == 0xFE))) ||
                      (text.size() > start && u[start] == 0) || (text.size() > start + 1 && u[start + 1] == 0) ||
                      StartsWith(text, 0, "\x4C\x6F\xA7\x94");
    if (wide) throw XmlException("The encoding of the XML document is not supported: project files are UTF-8.");
    if (!StartsWith(text, start, "<?xml")) return;
    std::size_t end = text.find("?>", start);
    std::string_view declaration = text.substr(start, end == std::string_view::npos ? text.size() - start : end - start);
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return;
    std::size_t quote = declaration.find_first_of("\"'", at);
    std::size_t close = quote == std::string_view::npos ? quote : declaration.find(declaration[quote], quote + 1);
    std::string name =
        close == std::string_view::npos ? std::string() : Lower(declaration.substr(quote + 1, close - quote - 1));
    static const char* const allowed[] = {"utf-8", "utf8", "us-ascii", "ascii", "iso-8859-1", "latin1", "iso-latin-1"};
    for (const char* a : allowed)
        if (name == a) return;
    if (name.rfind("iso-8859-", 0) == 0 || name.rfind("windows-125", 0) == 0) return;
    if (name.size() > 40) name = name.substr(0, 40) + "...";
    throw XmlException("The encoding \"" + name + "\" of the XML document is not supported: project files are UTF-8.");
}

// An attribute of a start tag: its qualified name and the offset of the name.
struct AttributeName {
    std::string_view name;
    std::size_t offset;
    bool operator<(const AttributeName& other) const {
        return name != other.name ? name < other.name : offset < other.offset;
    }
};

// The qualified name that ends a tag's text before an attribute's "=": the last word of it.
// Empty when the text holds no "=", which the parser reports.
AttributeName NameBefore(std::string_view text, std::size_t from, std::size_t quote) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t end = quote;
    while (end > from && space(text[end - 1])) --end;
    if (end == from || text[end - 1] != '=') return {};
    --end;
    while (end > from && space(text[end - 1])) --end;
    std::size_t start = end;
    while (start > from && !space(text[start - 1])) --start;
    return {text.substr(start, end - start), start};
}

// Refuses the first name given twice in one start tag (libxml2 would, comparing every pair of
// the tag's attributes): the names are sorted, so equal ones lie side by side. The few names of
// a usual tag are compared pairwise.
void CheckDuplicates(std::string_view text, std::vector<AttributeName>& names) {
    if (names.size() < 2) return;
    if (names.size() <= 8) {
        for (std::size_t k = 1; k < names.size(); ++k)
            for (std::size_t j = 0; j < k; ++j)
                if (!names[k].name.empty() && names[k].name == names[j].name)
                    FailAt(text, names[k].offset, "Attribute " + Excerpt(names[k].name) + " redefined");
        return;
    }
    std::sort(names.begin(), names.end());
    const AttributeName* first = nullptr;
    for (std::size_t k = 1; k < names.size(); ++k)
        if (!names[k].name.empty() && names[k].name == names[k - 1].name && (!first || names[k].offset < first->offset))
            first = &names[k];
    if (first) FailAt(text, first->offset, "Attribute " + Excerpt(first->name) + " redefined");
}

// The first quote, "<" or ">" from i on: what ends a stretch of a start tag between its values.
// A test per character, where a search for any of a set would search the set for each.
std::size_t FindTagStop(std::string_view text, std::size_t i) {
    for (const std::size_t n = text.size(); i < n; ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'' || c == '<' || c == '>') return i;
    }
    return std::string_view::npos;
}

// A linear scan over the markup that counts the attributes of every start tag and refuses a name
// given twice in one. Anything it does not understand is left to the parser, which reports it.
void CheckAttributes(std::string_view text) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    std::vector<AttributeName> names;
    for (;;) {
        const void* lt = std::memchr(text.data() + i, '<', n - i);
        if (!lt) return;
        const std::size_t tag = static_cast<std::size_t>(static_cast<const char*>(lt) - text.data());
        i = tag + 1;
        // Most tags are start and end tags: the character after "<" tells them from the rest.
        const char kind = i < n ? text[i] : '\0';
        if (kind == '!' && StartsWith(text, tag, "<!--")) {
            i = text.find("-->", tag + 4);
        } else if (kind == '!' && StartsWith(text, tag, "<![CDATA[")) {
            i = text.find("]]>", tag + 9);
        } else if (kind == '!') {
            FailAt(text, tag, "DTD is prohibited in this XML document.");
        } else if (kind == '?') {
            i = text.find("?>", tag + 2);
        } else if (kind == '/') {
            i = text.find('>', tag + 2);
        } else {
            // A start tag: every attribute has exactly one quoted value, after its name and "=".
            std::size_t attributes = 0;
            names.clear();
            for (;;) {
                const std::size_t from = i;
                i = FindTagStop(text, i);
                if (i == std::string_view::npos || text[i] == '>' || text[i] == '<') break;
                names.push_back(NameBefore(text, from, i));
                i = text.find(text[i], i + 1);
                if (i == std::string_view::npos) break;
                ++i;
                if (++attributes > MaxAttributes)
                    FailAt(text, tag,
                           "An element has more than " + NumberText::ToString(static_cast<std::int32_t>(MaxAttributes)) +
                               " attributes.");
            }
            CheckDuplicates(text, names);
        }
        if (i == std::string_view::npos) return;
    }
}

bool IsText(XmlNodeType t) {
    return t == XmlNodeType::Text || t == XmlNodeType::CDATA || t == XmlNodeType::Whitespace ||
           t == XmlNodeType::SignificantWhitespace;
}

}  // namespace

namespace {

// The reader whose call into libxml2 is under way on this thread, or null.
thread_local void* currentReader = nullptr;

}  // namespace

struct XmlReader::Impl {
    // The reader's copy of the text, unless it reads the text in place.
    std::string text;
    xmlTextReaderPtr reader = nullptr;
    // The type of the node the reader is on, kept after every move. On a text node it is Text
    // until someone asks (textPending): telling white space from text reads the node's text and
    // asks each of its ancestors for xml:space, and most text nodes are the layout between
    // elements, which the readers pass over without asking.
    mutable XmlNodeType type = XmlNodeType::None;
    mutable bool textPending = false;
    // On an element without a namespace, its local name, kept after every move: readers ask
    // each element for its name several times, one child reader after another.
    std::string_view plainName;
    bool plain = false;
    std::string error;
    int errorLine = 0;
    int errorColumn = 0;

    std::string generic;  // what libxml2 said outside its structured errors
    // The last attribute value the parser had to put together, which a view refers to.
    std::string attribute;

    static void Keep(Impl* impl, std::string m, int line, int column) {
        std::replace(m.begin(), m.end(), '\n', ' ');
        while (!m.empty() && m.back() == ' ') m.pop_back();
        impl->error = m.empty() ? "XML parser error" : m;
        impl->errorLine = line;
        impl->errorColumn = column;
    }

    static void OnError(void* self, xmlErrorPtr e) {
        auto* impl = static_cast<Impl*>(self);
        if (!e || e->level < XML_ERR_ERROR || !impl->error.empty()) return;
        Keep(impl, e->message ? e->message : "", e->line, e->int2);
    }

    // The thread's handlers: a message goes to the reader whose call is under way, and nowhere
    // else (libxml2's own handlers would print to standard error).
    static void OnThreadError(void*, xmlErrorPtr e) {
        if (currentReader) OnError(currentReader, e);
    }

    static void OnThreadGenericError(void*, const char* format, ...) {
        auto* impl = static_cast<Impl*>(currentReader);
        if (!impl || impl->generic.size() >= 512) return;
        char buffer[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        impl->generic += buffer;
    }
};

namespace {

// While the reader calls into libxml2, every message of this thread goes to the reader, and the
// exception carries its text. The thread's handlers are installed once; a scope only says which
// reader is calling, so that it costs next to nothing per node.
class ErrorScope {
public:
    explicit ErrorScope(void* impl, xmlStructuredErrorFunc onError, xmlGenericErrorFunc onGeneric)
        : previous_(currentReader) {
        thread_local bool installed = false;
        if (!installed) {
            xmlSetStructuredErrorFunc(nullptr, onError);
            xmlSetGenericErrorFunc(nullptr, onGeneric);
            installed = true;
        }
        currentReader = impl;
    }
    ~ErrorScope() { currentReader = previous_; }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;

private:
    void* previous_;
};

XmlNodeType TypeOf(int type) {
    switch (type) {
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

}  // namespace

CheckedXml XmlReader::Precheck(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) throw XmlException("The XML document is too large.");
    CheckEncoding(text);
    CheckAttributes(text);
    return CheckedXml(text);
}

XmlReader::XmlReader(std::string_view text) : XmlReader(Precheck(text)) {}

XmlReader::XmlReader(const CheckedXml& checked) : impl_(std::make_unique<Impl>()) {
    impl_->text.assign(checked.Text());
    Open(impl_->text);
}

XmlReader::XmlReader(const CheckedXml& checked, InPlace) : impl_(std::make_unique<Impl>()) { Open(checked.Text()); }

void XmlReader::Open(std::string_view text) {
    InstallEntityLoader();
    // Entities are never substituted and no DTD is loaded: the default options leave both off.
    const int options = XML_PARSE_NONET | XML_PARSE_NOXINCNODE;
    ErrorScope errors(impl_.get(), &Impl::OnThreadError, &Impl::OnThreadGenericError);
    impl_->reader = xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, options);
    if (!impl_->reader) throw XmlException("The XML reader could not be created.");
    xmlTextReaderSetStructuredErrorHandler(impl_->reader, &Impl::OnError, impl_.get());
}

XmlReader::~XmlReader() {
    if (impl_ && impl_->reader) {
        ErrorScope errors(impl_.get(), &Impl::OnThreadError, &Impl::OnThreadGenericError);
        xmlFreeTextReader(impl_->reader);
    }
}

void XmlReader::Fail(const std::string& message) const {
    int line = LineNumber(), position = LinePosition();
    std::string m = message;
    if (line > 0) m += " Line " + NumberText::ToString(line) + ", position " + NumberText::ToString(position) + ".";
    throw XmlException(m, line, position);
}

void XmlReader::Refuse(const Impl& impl, int line, int position) {
    if (!impl.error.empty()) {
        // Messages raised below the parser (encoding errors) carry no place: the parser's is used.
        if (impl.errorLine > 0) {
            line = impl.errorLine;
            position = impl.errorColumn;
        }
        // The parser's limits speak of its internals; the user is told what the file holds.
        for (const char* limit : {"Huge input lookup", "huge text node", " too long", " too big"})
            if (impl.error.find(limit) != std::string::npos)
                throw XmlException(MessageText{"The XML document holds a text, a name or a value too long to be read.",
                                               {}, std::max(line, 0), std::max(position, 0)});
        if (line <= 0) throw XmlException(impl.error, line, position);
        throw XmlException(impl.error + " Line " + NumberText::ToString(line) + ", position " +
                               NumberText::ToString(position) + ".",
                           line, position);
    }
    std::string said = impl.generic;
    std::replace(said.begin(), said.end(), '\n', ' ');
    while (!said.empty() && said.back() == ' ') said.pop_back();
    if (said.empty()) said = "The XML document is not well-formed.";
    if (line > 0) said += " Line " + NumberText::ToString(line) + ", position " + NumberText::ToString(position) + ".";
    throw XmlException(said, line, position);
}

void XmlReader::Check(int result) {
    if (impl_->error.empty() && result >= 0) return;
    eof_ = true;
    Refuse(*impl_, LineNumber(), LinePosition());
}

// The parse of Scan: the parser's events without a tree.
struct XmlReader::Scanner {
    Impl impl;
    xmlParserCtxtPtr context = nullptr;
    std::string_view localName, attribute;
    int depth = 0;
    // The depth of the element once found, 0 before; whether it has ended.
    int foundDepth = 0;
    bool ended = false;
    std::optional<std::string> value;
    // The length of the text a reader's parser would be joining into one node.
    std::size_t text = 0;

    static Scanner& Of(void* self) { return *static_cast<Scanner*>(self); }

    static void OnStart(void* self, const xmlChar* localname, const xmlChar*, const xmlChar* uri, int, const xmlChar**,
                        int count, int, const xmlChar** attributes) {
        Scanner& s = Of(self);
        s.text = 0;
        ++s.depth;
        if (s.foundDepth != 0 || uri != nullptr || s.localName != reinterpret_cast<const char*>(localname)) return;
        s.foundDepth = s.depth;
        // Five entries an attribute: local name, prefix, namespace, value and its end.
        for (int k = 0; k < count; ++k) {
            const xmlChar* const* a = attributes + 5 * k;
            if (a[1] != nullptr || s.attribute != reinterpret_cast<const char*>(a[0])) continue;
            // The parser leaves an ampersand as a character reference for the tree builder.
            const std::string_view raw(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3]));
            std::string v;
            for (std::size_t at = 0;;) {
                const std::size_t amp = raw.find("&#38;", at);
                v.append(raw.substr(at, amp == std::string_view::npos ? raw.size() - at : amp - at));
                if (amp == std::string_view::npos) break;
                v += '&';
                at = amp + 5;
            }
            s.value = std::move(v);
            break;
        }
    }

    static void OnEnd(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
        Scanner& s = Of(self);
        s.text = 0;
        if (s.depth-- == s.foundDepth) s.ended = true;
    }

    // The tree builder joins adjacent text into one node and refuses to make it longer than
    // the parser's limit: so does the scan, in the builder's words and at the parser's place.
    static void OnText(void* self, const xmlChar*, int length) {
        Scanner& s = Of(self);
        const auto n = static_cast<std::size_t>(length);
        const bool joined = s.text != 0;
        s.text = joined ? s.text + n : n;
        if (!joined || s.text <= XML_MAX_TEXT_LENGTH || !s.impl.error.empty()) return;
        Impl::Keep(&s.impl, "xmlSAX2Characters: huge text node", xmlSAX2GetLineNumber(s.context),
                   xmlSAX2GetColumnNumber(s.context));
        xmlStopParser(s.context);
    }

    static void OnOther(void* self, const xmlChar*, const xmlChar*) { Of(self).text = 0; }
    static void OnComment(void* self, const xmlChar*) { Of(self).text = 0; }
    static void OnCData(void* self, const xmlChar*, int) { Of(self).text = 0; }
};

bool XmlReader::Scan(std::string_view text, std::string_view localName, std::string_view attribute,
                     const std::function<void(const std::optional<std::string>&)>& found) {
    return Scan(Precheck(text), localName, attribute, found);
}

bool XmlReader::Scan(const CheckedXml& checked, std::string_view localName, std::string_view attribute,
                     const std::function<void(const std::optional<std::string>&)>& found) {
    InstallEntityLoader();
    const std::string_view text = checked.Text();
    Scanner s;
    s.localName = localName;
    s.attribute = attribute;
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = &Scanner::OnStart;
    sax.endElementNs = &Scanner::OnEnd;
    sax.characters = &Scanner::OnText;
    sax.ignorableWhitespace = &Scanner::OnText;
    sax.processingInstruction = &Scanner::OnOther;
    sax.comment = &Scanner::OnComment;
    sax.cdataBlock = &Scanner::OnCData;
    ErrorScope errors(&s.impl, &Impl::OnThreadError, &Impl::OnThreadGenericError);
    // Fed as the reader feeds its parser, the first four bytes (none of a shorter text), then
    // chunks of 512, and looked at after each chunk as the reader does: what the parser says in
    // the chunk that holds the element's start comes before found, and in the chunk that holds
    // its end still counts.
    constexpr std::size_t First = 4, Chunk = 512;
    const std::size_t first = text.size() >= First ? First : 0;
    s.context = xmlCreatePushParserCtxt(&sax, &s, text.data(), static_cast<int>(first), nullptr);
    if (!s.context) throw XmlException("The XML reader could not be created.");
    std::unique_ptr<xmlParserCtxt, void (*)(xmlParserCtxtPtr)> owned(s.context, &xmlFreeParserCtxt);
    xmlCtxtUseOptions(s.context, XML_PARSE_NONET | XML_PARSE_NOXINCNODE);
    bool offered = false;
    for (std::size_t at = first;;) {
        const std::size_t n = std::min(Chunk, text.size() - at);
        const bool last = n < Chunk;
        const int result = xmlParseChunk(s.context, text.data() + at, static_cast<int>(n), last ? 1 : 0);
        at += n;
        if (!s.impl.error.empty() || result != 0)
            Refuse(s.impl, xmlSAX2GetLineNumber(s.context), xmlSAX2GetColumnNumber(s.context));
        if (s.foundDepth != 0 && !offered) {
            offered = true;
            found(s.value);
        }
        if (s.ended) return true;
        if (last) return false;
    }
}

bool XmlReader::Read() {
    if (eof_) return false;
    started_ = true;
    int r;
    {
        ErrorScope errors(impl_.get(), &Impl::OnThreadError, &Impl::OnThreadGenericError);
        r = xmlTextReaderRead(impl_->reader);
    }
    Check(r);
    if (r == 0) {
        eof_ = true;
        return false;
    }
    impl_->plain = false;
    const xmlNode* node = xmlTextReaderCurrentNode(impl_->reader);
    impl_->textPending = node && node->type == XML_TEXT_NODE;
    impl_->type = impl_->textPending ? XmlNodeType::Text : TypeOf(xmlTextReaderNodeType(impl_->reader));
    if (impl_->type == XmlNodeType::Element) {
        const xmlChar* name = xmlTextReaderConstLocalName(impl_->reader);
        const xmlChar* uri = xmlTextReaderConstNamespaceUri(impl_->reader);
        impl_->plain = name && (!uri || *uri == 0);
        impl_->plainName = impl_->plain ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
    }
    switch (impl_->type) {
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
    if (impl_->textPending) {
        impl_->type = TypeOf(xmlTextReaderNodeType(impl_->reader));
        impl_->textPending = false;
    }
    return impl_->type;
}

bool XmlReader::IsTextNode() const {
    if (!started_ || eof_) return false;
    return impl_->textPending || IsText(impl_->type);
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

std::optional<std::string_view> XmlReader::GetAttributeView(std::string_view name) const {
    if (NodeType() != XmlNodeType::Element) return std::nullopt;
    // The name as a C string; attribute names are short, so mostly without allocating.
    char small[64];
    std::string large;
    const char* n = small;
    if (name.size() < sizeof small) {
        std::memcpy(small, name.data(), name.size());
        small[name.size()] = '\0';
    } else {
        large.assign(name);
        n = large.c_str();
    }
    const auto* xname = reinterpret_cast<const xmlChar*>(n);
    // An unprefixed name other than xmlns is the attribute without namespace of the element, as
    // the reader's own look-up finds it; its usual value, one text, is read in place rather than
    // copied by the parser first.
    if (name.find(':') == std::string_view::npos && name != "xmlns") {
        const xmlNode* element = xmlTextReaderCurrentNode(impl_->reader);
        if (element && element->type == XML_ELEMENT_NODE) {
            const xmlAttr* attribute = xmlHasNsProp(element, xname, nullptr);
            if (!attribute) return std::nullopt;
            const xmlNode* value = attribute->type == XML_ATTRIBUTE_NODE ? attribute->children : nullptr;
            if (value && !value->next && (value->type == XML_TEXT_NODE || value->type == XML_CDATA_SECTION_NODE) &&
                value->content)
                return std::string_view(reinterpret_cast<const char*>(value->content));
        }
    }
    xmlChar* v = xmlTextReaderGetAttribute(impl_->reader, xname);
    if (!v) return std::nullopt;
    impl_->attribute = Owned(v);
    return std::string_view(impl_->attribute);
}

std::optional<std::string> XmlReader::GetAttribute(std::string_view name) const {
    std::optional<std::string_view> value = GetAttributeView(name);
    if (!value) return std::nullopt;
    return std::string(*value);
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

bool XmlReader::IsAtElement() const { return started_ && !eof_ && impl_->type == XmlNodeType::Element; }

bool XmlReader::IsAtElement(std::string_view localName) const {
    return impl_->plain && IsAtElement() && impl_->plainName == localName;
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
        if (IsTextNode()) {
            if (const xmlChar* v = xmlTextReaderConstValue(impl_->reader)) s += reinterpret_cast<const char*>(v);
        } else {
            const XmlNodeType t = NodeType();
            if (t != XmlNodeType::Comment && t != XmlNodeType::ProcessingInstruction) return s;
        }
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
    std::string s;
    {
        ErrorScope errors(impl_.get(), &Impl::OnThreadError, &Impl::OnThreadGenericError);
        s = Owned(xmlTextReaderReadInnerXml(impl_->reader));
    }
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
    std::string s;
    {
        ErrorScope errors(impl_.get(), &Impl::OnThreadError, &Impl::OnThreadGenericError);
        s = Owned(xmlTextReaderReadOuterXml(impl_->reader));
    }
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
