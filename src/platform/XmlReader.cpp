#include "platform/XmlReader.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <exception>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_set>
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

// The characters of a markup scan: white space, and what ends a stretch of a start tag between its
// values (quotes, "<" and ">"). One look-up a character instead of a compare with each.
enum : std::uint8_t { BlankChar = 1, TagStopChar = 2 };
constexpr std::array<std::uint8_t, 256> CharClasses = [] {
    std::array<std::uint8_t, 256> c{};
    for (unsigned char b : {' ', '\t', '\n', '\r'}) c[b] = BlankChar;
    for (unsigned char b : {'"', '\'', '<', '>'}) c[b] = TagStopChar;
    return c;
}();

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
    auto space = [](char c) { return CharClasses[static_cast<unsigned char>(c)] == BlankChar; };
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
std::size_t FindTagStop(std::string_view text, std::size_t i) {
    for (const std::size_t n = text.size(); i < n; ++i)
        if (CharClasses[static_cast<unsigned char>(text[i])] == TagStopChar) return i;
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

struct ParserErrors;
// The parse whose call into libxml2 is under way on this thread, or null.
thread_local ParserErrors* currentParse = nullptr;

// What libxml2 said while it parsed: the first error, or else its generic messages.
struct ParserErrors {
    std::string error;
    int errorLine = 0;
    int errorColumn = 0;
    std::string generic;  // what libxml2 said outside its structured errors

    void Keep(std::string m, int line, int column) {
        std::replace(m.begin(), m.end(), '\n', ' ');
        while (!m.empty() && m.back() == ' ') m.pop_back();
        error = m.empty() ? "XML parser error" : m;
        errorLine = line;
        errorColumn = column;
    }

    // The thread's handlers: a message goes to the parse whose call is under way, and nowhere
    // else (libxml2's own handlers would print to standard error).
    static void OnThreadError(void*, xmlErrorPtr e) {
        ParserErrors* self = currentParse;
        if (!self || !e || e->level < XML_ERR_ERROR || !self->error.empty()) return;
        self->Keep(e->message ? e->message : "", e->line, e->int2);
    }

    static void OnThreadGenericError(void*, const char* format, ...) {
        ParserErrors* self = currentParse;
        if (!self || self->generic.size() >= 512) return;
        char buffer[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        self->generic += buffer;
    }

    // The exception for what the parser said; the place, where it gave none, is (line, position).
    [[noreturn]] void Refuse(int line, int position) const {
        if (!error.empty()) {
            // Messages raised below the parser (encoding errors) carry no place: the parser's is used.
            if (errorLine > 0) {
                line = errorLine;
                position = errorColumn;
            }
            // The parser's limits speak of its internals; the user is told what the file holds.
            for (const char* limit : {"Huge input lookup", "huge text node", " too long", " too big"})
                if (error.find(limit) != std::string::npos)
                    throw XmlException(
                        MessageText{"The XML document holds a text, a name or a value too long to be read.",
                                    {},
                                    std::max(line, 0),
                                    std::max(position, 0)});
            if (line <= 0) throw XmlException(error, line, position);
            throw XmlException(
                error + " Line " + NumberText::ToString(line) + ", position " + NumberText::ToString(position) + ".",
                line, position);
        }
        std::string said = generic;
        std::replace(said.begin(), said.end(), '\n', ' ');
        while (!said.empty() && said.back() == ' ') said.pop_back();
        if (said.empty()) said = "The XML document is not well-formed.";
        if (line > 0)
            said += " Line " + NumberText::ToString(line) + ", position " + NumberText::ToString(position) + ".";
        throw XmlException(said, line, position);
    }
};

// While a parse calls into libxml2, every message of this thread goes to it, and the exception
// carries its text. The thread's handlers are installed once; a scope only says which parse is
// calling.
class ErrorScope {
public:
    explicit ErrorScope(ParserErrors* errors) : previous_(currentParse) {
        thread_local bool installed = false;
        if (!installed) {
            xmlSetStructuredErrorFunc(nullptr, &ParserErrors::OnThreadError);
            xmlSetGenericErrorFunc(nullptr, &ParserErrors::OnThreadGenericError);
            installed = true;
        }
        currentParse = errors;
    }
    ~ErrorScope() { currentParse = previous_; }
    ErrorScope(const ErrorScope&) = delete;
    ErrorScope& operator=(const ErrorScope&) = delete;

private:
    ParserErrors* previous_;
};

std::string_view View(const xmlChar* s) {
    return s ? std::string_view(reinterpret_cast<const char*>(s)) : std::string_view();
}

bool IsBlank(std::string_view s) {
    for (char c : s)
        if (CharClasses[static_cast<unsigned char>(c)] != BlankChar) return false;
    return true;
}

constexpr std::string_view XmlNamespace = "http://www.w3.org/XML/1998/namespace";

}  // namespace

// libxml2's push parser over a document in memory, fed as its pull reader fed it (the first four
// bytes, then chunks of 512), so that what it refuses, and where, stays what it was. Its events
// become compact nodes in blocks that a reader frees as it passes them: names are kept once in a
// table, and a value is a view of the document where the parser gave its bytes unchanged (most
// are), else a copy in its block. A scan keeps no nodes.
class XmlParse {
public:
    enum Flag : std::uint8_t {
        Empty = 1,     // an element written as <a/>
        Blank = 2,     // text of white space alone
        Declares = 4,  // an element that declares namespaces
    };
    // A value: an offset into the document, or into its block's copies when the length has
    // the Copied bit.
    static constexpr std::uint32_t Copied = 0x80000000u;
    struct Value {
        std::uint32_t at = 0, length = 0;
    };
    // 20 bytes a node, 12 an attribute: a project holds millions of nodes, all kept between the
    // check and the reading.
    struct Node {
        std::uint8_t kind;  // the XmlNodeType
        std::uint8_t flags;
        std::uint16_t level;  // the depth: nesting deeper than the tree builder's limit is refused
        std::uint32_t name;
        // The byte offset of the node's name (elements, processing instructions) or content.
        std::uint32_t offset;
        // An element's is where its attributes are in its block, the first and how many.
        Value value;
        XmlNodeType type() const { return static_cast<XmlNodeType>(kind); }
        std::int32_t depth() const { return level; }
    };
    struct Attribute {
        static constexpr std::uint32_t Declaration = 0x80000000u;  // xmlns, xmlns:p
        std::uint32_t name;
        Value value;
        std::uint32_t Id() const { return name & ~Declaration; }
        bool IsDeclaration() const { return (name & Declaration) != 0; }
    };
    static constexpr std::size_t BlockNodes = 1024;
    struct Block {
        std::unique_ptr<Node[]> nodes = std::make_unique_for_overwrite<Node[]>(BlockNodes);
        std::size_t size = 0;
        std::vector<Attribute> attributes;
        std::string copies;
    };
    struct Name {
        std::string local, prefix, uri, qualified;
    };

    XmlParse(std::string_view text, bool keep) : text_(text), keep_(keep) {
        InstallEntityLoader();
        names_.push_back({});  // 0: no name
        // The XML declaration is markup without a node: nodes are looked for after it.
        std::size_t at = StartsWith(text, 0, "\xEF\xBB\xBF") ? 3 : 0;
        if (StartsWith(text, at, "<?xml") && text.size() > at + 5 &&
            (text[at + 5] == ' ' || text[at + 5] == '\t' || text[at + 5] == '\r' || text[at + 5] == '\n')) {
            const std::size_t end = text.find("?>", at);
            at = end == std::string_view::npos ? text.size() : end + 2;
        }
        cursor_ = at;
        xmlSAXHandler sax{};
        sax.initialized = XML_SAX2_MAGIC;
        sax.startElementNs = &OnStart;
        sax.endElementNs = &OnEnd;
        sax.characters = &OnText;
        sax.ignorableWhitespace = &OnText;
        sax.processingInstruction = &OnInstruction;
        sax.comment = &OnComment;
        sax.cdataBlock = &OnCData;
        sax.reference = &OnReference;
        sax.internalSubset = &OnDoctype;
        ErrorScope errors(&errors_);
        const std::size_t first = text.size() >= First ? First : 0;
        context_ = xmlCreatePushParserCtxt(&sax, this, text.data(), static_cast<int>(first), nullptr);
        if (!context_) throw XmlException("The XML reader could not be created.");
        // Entities are never substituted and no DTD is loaded: the default options leave both off.
        xmlCtxtUseOptions(context_, XML_PARSE_NONET | XML_PARSE_NOXINCNODE);
        fed_ = first;
    }

    ~XmlParse() { Close(); }
    XmlParse(const XmlParse&) = delete;
    XmlParse& operator=(const XmlParse&) = delete;

    // Parses the next chunk, or ends the parse once the text is given: what the parser says
    // of the document's end comes when a reader asks for more than the text gave. False once
    // the parse is over.
    bool Feed() {
        if (finished_) return false;
        const std::size_t n = std::min(Chunk, text_.size() - fed_);
        const bool last = n == 0;
        int result;
        {
            ErrorScope errors(&errors_);
            result = xmlParseChunk(context_, last ? nullptr : text_.data() + fed_, static_cast<int>(n), last ? 1 : 0);
        }
        fed_ += n;
        if (!errors_.error.empty() || result != 0) {
            failed_ = true;
            failLine_ = xmlSAX2GetLineNumber(context_);
            failColumn_ = xmlSAX2GetColumnNumber(context_);
        }
        if (failed_ || last) {
            finished_ = true;
            Close();
        }
        return !finished_;
    }

    bool Finished() const { return finished_; }
    bool Failed() const { return failed_; }
    [[noreturn]] void Refuse() const { errors_.Refuse(failLine_, failColumn_); }

    // The nodes parsed so far, counted from the document's first.
    std::size_t Count() const { return count_; }
    Block& BlockOf(std::size_t index) { return *blocks_[index / BlockNodes - released_]; }
    const Node& At(std::size_t index) { return BlockOf(index).nodes[index % BlockNodes]; }
    // Frees the blocks wholly before that node.
    void ReleaseBefore(std::size_t index) {
        while (!blocks_.empty() && (released_ + 1) * BlockNodes <= index && blocks_.size() > 1) {
            blocks_.pop_front();
            ++released_;
        }
    }
    // Whether the node may still grow: text goes on in the next event of the same kind.
    bool Open(std::size_t index) const { return (openText_ || openCData_) && index + 1 == count_ && !finished_; }

    const Name& NameOf(std::uint32_t id) const { return names_[id]; }
    std::string_view TextOf(const Block& block, Value v) const {
        return v.length & Copied ? std::string_view(block.copies).substr(v.at, v.length & ~Copied)
                                 : text_.substr(v.at, v.length);
    }
    std::string_view Text() const { return text_; }

    // What a scan looks for; found once the element has started (foundDepth), and whether it
    // has ended.
    std::string_view scanName, scanAttribute;
    int foundDepth = 0;
    bool ended = false;
    std::optional<std::string> scanValue;

private:
    static constexpr std::size_t First = 4, Chunk = 512;

    void Close() {
        if (!context_) return;
        ErrorScope errors(&errors_);
        xmlFreeParserCtxt(context_);
        context_ = nullptr;
        ids_ = {};
        seen_ = {};
    }

    static XmlParse& Of(void* self) { return *static_cast<XmlParse*>(self); }

    Block& Last() {
        if (!last_ || last_->size == BlockNodes) [[unlikely]]
            return NewBlock();
        return *last_;
    }

    // Apart from Last, so that the add of every node does not pay for the rare new block.
    [[gnu::noinline]] Block& NewBlock() {
        blocks_.push_back(std::make_unique<Block>());
        last_ = blocks_.back().get();
        return *last_;
    }

    Node& Add(XmlNodeType type, std::uint32_t name, std::size_t offset) {
        openText_ = openCData_ = false;
        Block& b = Last();
        ++count_;
        Node& n = b.nodes[b.size++];
        n = Node{static_cast<std::uint8_t>(type),    0,
                 static_cast<std::uint16_t>(depth_), name,
                 static_cast<std::uint32_t>(offset), {static_cast<std::uint32_t>(b.attributes.size()), 0}};
        return n;
    }

    // A value as the parser gave it: a view of the document where its bytes are those at raw,
    // else a copy.
    Value ValueOf(std::string_view v, std::size_t raw) {
        if (raw <= text_.size() && text_.size() - raw >= v.size() && text_.compare(raw, v.size(), v) == 0)
            return {static_cast<std::uint32_t>(raw), static_cast<std::uint32_t>(v.size())};
        return Copy(v);
    }

    // A value the parser gave from its input at that offset of the document: the input holds the
    // document's bytes there, so it is a view with no compare of them. Else as ValueOf(v, raw).
    Value ValueAt(std::string_view v, std::size_t at, std::size_t raw) {
        if (at == raw && at <= text_.size() && text_.size() - at >= v.size()) {
            assert(text_.compare(at, v.size(), v) == 0);
            return {static_cast<std::uint32_t>(at), static_cast<std::uint32_t>(v.size())};
        }
        return ValueOf(v, raw);
    }

    Value Copy(std::string_view v) {
        std::string& copies = last_->copies;
        const Value r{static_cast<std::uint32_t>(copies.size()), static_cast<std::uint32_t>(v.size()) | Copied};
        copies.append(v);
        return r;
    }

    // Text that goes on in another event: still a view while the bytes follow in the document.
    // Where the parser gave the bytes from its input (at), they are the document's.
    void Extend(Value& value, std::string_view more, std::size_t at) {
        if (!(value.length & Copied)) {
            const std::size_t end = std::size_t{value.at} + value.length;
            if (text_.size() - end >= more.size() && (at == end || text_.compare(end, more.size(), more) == 0)) {
                assert(text_.compare(end, more.size(), more) == 0);
                value.length += static_cast<std::uint32_t>(more.size());
                return;
            }
            value = Copy(text_.substr(value.at, value.length));
        }
        last_->copies.append(more);
        value.length += static_cast<std::uint32_t>(more.size());
    }

    static constexpr std::size_t Unknown = std::string_view::npos;
    // The offset in the document of bytes in the parser's input, where that input is the
    // document's bytes (no encoding converted them); Unknown elsewhere.
    std::size_t OffsetOf(const xmlChar* at) const {
        const xmlParserInputPtr in = context_->input;
        if (!in || !in->buf || in->buf->encoder || at < in->base || at > in->end) return Unknown;
        return static_cast<std::size_t>(in->consumed) + static_cast<std::size_t>(at - in->base);
    }

    // The "<" of the next markup: text between two pieces of markup holds none.
    std::size_t NextMarkup() const {
        const void* lt =
            cursor_ < text_.size() ? std::memchr(text_.data() + cursor_, '<', text_.size() - cursor_) : nullptr;
        return lt ? static_cast<std::size_t>(static_cast<const char*>(lt) - text_.data()) : text_.size();
    }

    // The parser gives names from its dictionary, one pointer for each text: a name is found
    // again by its pointers first, and by its text only when they are new.
    std::uint32_t Intern(const xmlChar* local, const xmlChar* prefix, const xmlChar* uri) {
        const auto key = reinterpret_cast<std::uintptr_t>(local) ^ (reinterpret_cast<std::uintptr_t>(prefix) * 31) ^
                         (reinterpret_cast<std::uintptr_t>(uri) * 131);
        Seen& seen = seen_[(key ^ (key >> 11)) % seen_.size()];
        if (seen.local == local && seen.prefix == prefix && seen.uri == uri && seen.id != 0) return seen.id;
        const std::uint32_t id = InternText(local, prefix, uri);
        seen = Seen{local, prefix, uri, id};
        return id;
    }

    std::uint32_t InternText(const xmlChar* local, const xmlChar* prefix, const xmlChar* uri) {
        const std::string_view l = View(local), p = View(prefix), u = View(uri);
        const std::size_t hash = std::hash<std::string_view>{}(l) ^ (std::hash<std::string_view>{}(p)*31) ^
                                 (std::hash<std::string_view>{}(u)*131);
        if (ids_.empty()) ids_.assign(256, 0);
        for (std::size_t mask = ids_.size() - 1, k = hash & mask;; k = (k + 1) & mask) {
            const std::uint32_t id = ids_[k];
            if (id == 0) break;
            const Name& n = names_[id];
            if (n.local == l && n.prefix == p && n.uri == u) return id;
        }
        const auto id = static_cast<std::uint32_t>(names_.size());
        names_.push_back(Name{std::string(l), std::string(p), std::string(u),
                              p.empty() ? std::string(l) : std::string(p) + ":" + std::string(l)});
        if (names_.size() * 2 > ids_.size()) {
            // Grown: every name placed again.
            std::vector<std::uint32_t> grown(ids_.size() * 2, 0);
            for (std::uint32_t k = 1; k < names_.size(); ++k) {
                const Name& n = names_[k];
                const std::size_t h = std::hash<std::string_view>{}(n.local) ^
                                      (std::hash<std::string_view>{}(n.prefix) * 31) ^
                                      (std::hash<std::string_view>{}(n.uri) * 131);
                std::size_t at = h & (grown.size() - 1);
                while (grown[at] != 0) at = (at + 1) & (grown.size() - 1);
                grown[at] = k;
            }
            ids_ = std::move(grown);
        } else {
            std::size_t at = hash & (ids_.size() - 1);
            while (ids_[at] != 0) at = (at + 1) & (ids_.size() - 1);
            ids_[at] = id;
        }
        return id;
    }

    // The parser leaves an ampersand in an attribute value as a character reference for the tree
    // builder.
    static std::string AttributeText(std::string_view raw) {
        std::string v;
        for (std::size_t at = 0;;) {
            const std::size_t amp = raw.find("&#38;", at);
            v.append(raw.substr(at, amp == std::string_view::npos ? raw.size() - at : amp - at));
            if (amp == std::string_view::npos) break;
            v += '&';
            at = amp + 5;
        }
        return v;
    }

    static void OnStart(void* self, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri, int namespaces,
                        const xmlChar** declared, int count, int, const xmlChar** attributes) {
        XmlParse& p = Of(self);
        p.run_ = 0;
        // The tree builder's limit on nesting, in its words: the parser itself has none.
        if (static_cast<unsigned>(p.depth_) > xmlParserMaxDepth && !(p.context_->options & XML_PARSE_HUGE)) {
            p.Stop("Excessive depth in document: " + std::to_string(xmlParserMaxDepth) + " use XML_PARSE_HUGE option");
            return;
        }
        const int depth = p.depth_++;
        // Five entries an attribute: local name, prefix, namespace, value and its end.
        auto valueOf = [&](int k) {
            const xmlChar* const* a = attributes + 5 * k;
            return std::string_view(reinterpret_cast<const char*>(a[3]), static_cast<std::size_t>(a[4] - a[3]));
        };
        if (p.foundDepth == 0 && uri == nullptr && p.scanName == View(localname)) {
            p.foundDepth = p.depth_;
            for (int k = 0; k < count; ++k) {
                const xmlChar* const* a = attributes + 5 * k;
                if (a[1] != nullptr || p.scanAttribute != View(a[0])) continue;
                p.scanValue = AttributeText(valueOf(k));
                break;
            }
        }
        // The tree builder registers an xml:id and refuses one that is no name or is taken.
        for (int k = 0; k < count; ++k) {
            const xmlChar* const* a = attributes + 5 * k;
            if (!a[1] || View(a[1]) != "xml" || View(a[0]) != "id" || a[4] == a[3]) continue;
            std::string id = AttributeText(valueOf(k));
            if (xmlValidateNCName(BAD_CAST id.c_str(), 1) != 0) {
                p.Stop("xml:id : attribute value " + id + " is not an NCName");
                return;
            }
            if (!p.xmlIds_.insert(std::move(id)).second) {
                p.Stop("ID " + AttributeText(valueOf(k)) + " already defined");
                return;
            }
        }
        if (!p.keep_) return;
        const std::string_view text = p.text_;
        const std::size_t lt = p.NextMarkup();
        // Where the start tag ends, and where its values are written: from the parser's input
        // where it holds the document's bytes (it stops on the tag's "/>" or ">"), else by a
        // walk over the tag.
        p.values_.clear();
        std::size_t gt = text.size();
        const std::size_t stop = p.OffsetOf(p.context_->input->cur);
        if (stop < text.size() && text[stop] == '>') {
            gt = stop;
        } else if (stop < text.size() && text.size() - stop > 1 && text[stop] == '/' && text[stop + 1] == '>') {
            gt = stop + 1;
        } else {
            for (std::size_t i = lt + 1;;) {
                const std::size_t from = i;
                i = FindTagStop(text, i);
                if (i == std::string_view::npos) break;
                if (text[i] == '>') {
                    gt = i;
                    break;
                }
                if (text[i] == '<') break;
                const std::string_view name = NameBefore(text, from, i).name;
                const std::size_t close = text.find(text[i], i + 1);
                if (close == std::string_view::npos) break;
                if (name != "xmlns" && name.substr(0, 6) != "xmlns:") p.values_.push_back({i + 1, close - i - 1});
                i = close + 1;
            }
        }
        const bool empty = gt < text.size() && gt > lt && text[gt - 1] == '/';
        p.cursor_ = gt + 1;
        const std::uint32_t name = p.Intern(localname, prefix, uri);
        p.depth_ = depth;
        Node& n = p.Add(XmlNodeType::Element, name, lt + 1);
        p.depth_ = depth + 1;
        n.flags = static_cast<std::uint8_t>((empty ? Empty : 0) | (namespaces > 0 ? Declares : 0));
        Block& b = *p.last_;
        for (int k = 0; k < namespaces; ++k) {
            const xmlChar* declaredPrefix = declared[2 * k];
            const std::uint32_t id = declaredPrefix ? p.Intern(declaredPrefix, BAD_CAST "xmlns", nullptr)
                                                    : p.Intern(BAD_CAST "xmlns", nullptr, nullptr);
            const Value v = p.Copy(View(declared[2 * k + 1]));
            b.attributes.push_back(Attribute{id | Attribute::Declaration, v});
        }
        for (int k = 0; k < count; ++k) {
            const xmlChar* const* a = attributes + 5 * k;
            const std::string_view v = valueOf(k);
            Value value;
            // A value in the parser's input is the document's bytes as they are: the parser
            // copies out every value that holds a reference.
            if (const std::size_t at = p.OffsetOf(a[3]); at != Unknown)
                value = p.ValueAt(v, at, at);
            else if (v.find('&') != std::string_view::npos)
                value = p.Copy(AttributeText(v));
            else if (static_cast<std::size_t>(k) < p.values_.size() && p.values_[k].second == v.size())
                value = p.ValueOf(v, p.values_[k].first);
            else
                value = p.Copy(v);
            b.attributes.push_back(Attribute{p.Intern(a[0], a[1], a[2]), value});
        }
        n.value.length = static_cast<std::uint32_t>(b.attributes.size() - n.value.at);
        p.open_.push_back({name, empty});
    }

    static void OnEnd(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
        XmlParse& p = Of(self);
        p.run_ = 0;
        if (p.depth_-- == p.foundDepth) p.ended = true;
        if (!p.keep_ || p.open_.empty()) return;
        const auto [name, empty] = p.open_.back();
        p.open_.pop_back();
        if (empty) {
            p.openText_ = p.openCData_ = false;
            return;
        }
        const std::size_t lt = p.NextMarkup();
        const std::size_t gt = p.text_.find('>', lt);
        p.cursor_ = gt == std::string_view::npos ? p.text_.size() : gt + 1;
        p.Add(XmlNodeType::EndElement, name, lt + 2);
    }

    // The tree builder joins adjacent text into one node and refuses to make it longer than
    // the parser's limit: so does the parse, in the builder's words and at the parser's place.
    static void OnText(void* self, const xmlChar* ch, int length) {
        XmlParse& p = Of(self);
        const auto n = static_cast<std::size_t>(length);
        const bool joined = p.run_ != 0;
        p.run_ = joined ? p.run_ + n : n;
        if (joined && p.run_ > XML_MAX_TEXT_LENGTH && p.errors_.error.empty()) {
            p.errors_.Keep("xmlSAX2Characters: huge text node", xmlSAX2GetLineNumber(p.context_),
                           xmlSAX2GetColumnNumber(p.context_));
            xmlStopParser(p.context_);
            return;
        }
        if (!p.keep_) return;
        const std::string_view piece(reinterpret_cast<const char*>(ch), n);
        const std::size_t start = p.cursor_;
        // Past the text, so that the next markup is found from its end.
        const std::size_t at = p.OffsetOf(ch);
        if (at != Unknown && at >= p.cursor_) p.cursor_ = at + n;
        if (p.openText_) {
            Node& last = p.last_->nodes[p.last_->size - 1];
            p.Extend(last.value, piece, at);
            if ((last.flags & Blank) && !IsBlank(piece)) last.flags &= static_cast<std::uint8_t>(~Blank);
            return;
        }
        Node& node = p.Add(XmlNodeType::Text, 0, start);
        node.value = p.ValueAt(piece, at, start);
        node.flags = IsBlank(piece) ? Blank : 0;
        p.openText_ = true;
    }

    static void OnCData(void* self, const xmlChar* value, int length) {
        XmlParse& p = Of(self);
        p.run_ = 0;
        if (!p.keep_) return;
        const std::string_view piece(reinterpret_cast<const char*>(value), static_cast<std::size_t>(length));
        std::size_t start = p.cursor_;
        if (!p.openCData_ || p.section_ == 0) {
            // A section begins: the parser gives a long one in pieces, and the tree builder
            // joins adjacent sections into one node.
            const std::size_t lt = p.NextMarkup();
            start = std::min(lt + 9, p.text_.size());
            const std::size_t end = p.text_.find("]]>", start);
            p.cursor_ = end == std::string_view::npos ? p.text_.size() : end + 3;
            p.section_ = (end == std::string_view::npos ? p.text_.size() : end) - start;
        }
        p.section_ -= std::min(p.section_, piece.size());
        if (p.openCData_) {
            p.Extend(p.last_->nodes[p.last_->size - 1].value, piece, Unknown);
            return;
        }
        Node& node = p.Add(XmlNodeType::CDATA, 0, start);
        node.value = p.ValueOf(piece, start);
        p.openCData_ = true;
    }

    static void OnComment(void* self, const xmlChar* value) {
        XmlParse& p = Of(self);
        p.run_ = 0;
        if (!p.keep_) return;
        const std::size_t lt = p.NextMarkup();
        const std::size_t end = p.text_.find("-->", lt + 4);
        p.cursor_ = end == std::string_view::npos ? p.text_.size() : end + 3;
        Node& node = p.Add(XmlNodeType::Comment, 0, lt + 4);
        node.value = p.ValueOf(View(value), lt + 4);
    }

    static void OnInstruction(void* self, const xmlChar* target, const xmlChar* data) {
        XmlParse& p = Of(self);
        p.run_ = 0;
        if (!p.keep_) return;
        const std::size_t lt = p.NextMarkup();
        const std::size_t end = p.text_.find("?>", lt + 2);
        p.cursor_ = end == std::string_view::npos ? p.text_.size() : end + 2;
        const std::uint32_t name = p.Intern(target, nullptr, nullptr);
        Node& node = p.Add(XmlNodeType::ProcessingInstruction, name, lt + 2);
        node.value = p.Copy(View(data));
    }

    // The checks of the raw text refuse every DOCTYPE, so no entity is ever declared; should
    // either reach the parser, it is refused here in the same words.
    static void OnReference(void* self, const xmlChar*) {
        Of(self).Stop("Entity references are not allowed in this XML document.");
    }
    static void OnDoctype(void* self, const xmlChar*, const xmlChar*, const xmlChar*) {
        Of(self).Stop("DTD is prohibited in this XML document.");
    }
    void Stop(const std::string& message) {
        if (errors_.error.empty())
            errors_.Keep(message, xmlSAX2GetLineNumber(context_), xmlSAX2GetColumnNumber(context_));
        xmlStopParser(context_);
    }

    std::string_view text_;
    bool keep_;
    xmlParserCtxtPtr context_ = nullptr;
    ParserErrors errors_;
    std::size_t fed_ = 0;
    bool finished_ = false, failed_ = false;
    int failLine_ = 0, failColumn_ = 0;

    std::deque<std::unique_ptr<Block>> blocks_;
    Block* last_ = nullptr;
    std::size_t released_ = 0, count_ = 0;
    std::vector<Name> names_;
    std::vector<std::uint32_t> ids_;  // open addressing over names_, while the parser runs
    struct Seen {
        const xmlChar *local = nullptr, *prefix = nullptr, *uri = nullptr;
        std::uint32_t id = 0;
    };
    std::array<Seen, 512> seen_{};
    // The open elements: their names and whether each is written as <a/>.
    std::vector<std::pair<std::uint32_t, bool>> open_;
    std::vector<std::pair<std::size_t, std::size_t>> values_;
    std::unordered_set<std::string> xmlIds_;
    std::int32_t depth_ = 0;
    // Where the markup after the last node's may begin.
    std::size_t cursor_ = 0;
    // The length of the text the tree builder would be joining into one node.
    std::size_t run_ = 0;
    bool openText_ = false, openCData_ = false;
    // What is left of the character-data section being given in pieces.
    std::size_t section_ = 0;
};

struct XmlReader::Impl {
    // The reader's copy of the text, unless it reads the text in place.
    std::string text;
    std::shared_ptr<XmlParse> parse;
    // The current node, counted from the document's first, and its block.
    std::size_t index = 0;
    XmlParse::Block* block = nullptr;
    const XmlParse::Node* node = nullptr;
    // The name of an element or end tag, asked for again and again by readers; valid until the
    // next Read, which may add names.
    const XmlParse::Name* name = nullptr;
    // The namespaces declared by the open elements, with the depth of each declaring element.
    struct Declared {
        std::int32_t depth;
        std::string prefix, uri;
    };
    std::vector<Declared> declared;
    // The place last asked for: lines and positions are counted on from it.
    mutable std::size_t placeOffset = 0;
    mutable int placeLine = 1, placeColumn = 1;

    std::pair<int, int> Place(std::size_t offset) const {
        const std::string_view t = parse->Text();
        if (offset < placeOffset) {
            placeOffset = StartsWith(t, 0, "\xEF\xBB\xBF") ? 3 : 0;
            placeLine = placeColumn = 1;
        }
        offset = std::min(std::max(offset, placeOffset), t.size());
        const char* p = t.data() + placeOffset;
        const char* const end = t.data() + offset;
        // A carriage return alone ends a line too; one before a line feed is part of its end.
        if (std::memchr(p, '\r', static_cast<std::size_t>(end - p))) {
            for (; p < end; ++p) {
                const char c = *p;
                if (c == '\n' || (c == '\r' && (p + 1 == t.data() + t.size() || p[1] != '\n'))) {
                    ++placeLine;
                    placeColumn = 1;
                } else if (c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
                    ++placeColumn;
                }
            }
        } else {
            for (const char* nl;
                 (nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))));) {
                ++placeLine;
                placeColumn = 1;
                p = nl + 1;
            }
            // Characters, not bytes: every byte but the continuations of UTF-8 sequences.
            int chars = 0;
            for (; p < end; ++p) chars += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
            placeColumn += chars;
        }
        placeOffset = offset;
        return {placeLine, placeColumn};
    }

    // Read past the current node where Read's quick step does not.
    [[gnu::noinline]] static bool Next(XmlReader& reader);

    std::string_view ValueOf(const XmlParse::Node& n) const { return parse->TextOf(*block, n.value); }
    const XmlParse::Name& NameOf(std::uint32_t id) const { return parse->NameOf(id); }
    std::span<const XmlParse::Attribute> Attributes() const {
        return {block->attributes.data() + node->value.at, node->value.length};
    }
};

CheckedXml XmlReader::Precheck(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT32_MAX)) throw XmlException("The XML document is too large.");
    CheckEncoding(text);
    CheckAttributes(text);
    return CheckedXml(text);
}

XmlReader::XmlReader(std::string_view text) : XmlReader(Precheck(text)) {}

XmlReader::XmlReader(const CheckedXml& checked) : impl_(std::make_unique<Impl>()) {
    impl_->text.assign(checked.Text());
    impl_->parse = std::make_shared<XmlParse>(impl_->text, true);
}

XmlReader::XmlReader(const CheckedXml& checked, InPlace) : impl_(std::make_unique<Impl>()) {
    impl_->parse = checked.parse_ ? std::move(checked.parse_) : std::make_shared<XmlParse>(checked.Text(), true);
    checked.parse_.reset();
}

XmlReader::~XmlReader() = default;

void XmlReader::Fail(const std::string& message) const {
    int line = LineNumber(), position = LinePosition();
    std::string m = message;
    if (line > 0) m += " Line " + NumberText::ToString(line) + ", position " + NumberText::ToString(position) + ".";
    throw XmlException(m, line, position);
}

bool XmlReader::Scan(std::string_view text, std::string_view localName, std::string_view attribute,
                     const std::function<void(const std::optional<std::string>&)>& found) {
    return Scan(Precheck(text), localName, attribute, found);
}

bool XmlReader::Scan(const CheckedXml& checked, std::string_view localName, std::string_view attribute,
                     const std::function<void(const std::optional<std::string>&)>& found) {
    XmlParse parse(checked.Text(), false);
    return Scan(parse, localName, attribute, found);
}

bool XmlReader::ScanAndKeep(CheckedXml& checked, std::string_view localName, std::string_view attribute,
                            const std::function<void(const std::optional<std::string>&)>& found) {
    auto parse = std::make_shared<XmlParse>(checked.Text(), true);
    const bool r = Scan(*parse, localName, attribute, found);
    checked.parse_ = std::move(parse);
    return r;
}

bool XmlReader::Scan(XmlParse& s, std::string_view localName, std::string_view attribute,
                     const std::function<void(const std::optional<std::string>&)>& found) {
    s.scanName = localName;
    s.scanAttribute = attribute;
    // Looked at after each chunk as a reader does: what the parser says in the chunk that holds
    // the element's start comes before found, and in the chunk that holds its end still counts.
    bool offered = false;
    for (;;) {
        const bool more = s.Feed();
        if (s.Failed()) s.Refuse();
        if (s.foundDepth != 0 && !offered) {
            offered = true;
            found(s.scanValue);
        }
        if (s.ended) return true;
        if (!more) return false;
    }
}

bool XmlReader::Read() {
    // Most nodes are read on in the same block of the parse, with nothing to feed it and no
    // namespace declarations to follow: the rest is left to a call apart.
    if (started_ && !eof_) {
        Impl& m = *impl_;
        const XmlParse& p = *m.parse;
        const std::size_t next = m.index + 1;
        if (next < p.Count() && next % XmlParse::BlockNodes != 0 && !p.Open(next) && !p.Failed() &&
            m.declared.empty() && !(m.node[1].flags & XmlParse::Declares)) {
            m.index = next;
            m.node = m.node + 1;
            m.name = &p.NameOf(m.node->name);
            return true;
        }
    }
    return Impl::Next(*this);
}

bool XmlReader::Impl::Next(XmlReader& reader) {
    if (reader.eof_) return false;
    Impl& m = *reader.impl_;
    XmlParse& p = *m.parse;
    const std::size_t next = reader.started_ ? m.index + 1 : 0;
    reader.started_ = true;
    // Text is whole once the next node is there; what the parser refused in the chunks that
    // gave the node comes first.
    while ((next >= p.Count() || p.Open(next)) && p.Feed()) {}
    if (p.Failed()) {
        reader.eof_ = true;
        m.node = nullptr;
        p.Refuse();
    }
    if (next >= p.Count()) {
        reader.eof_ = true;
        m.node = nullptr;
        return false;
    }
    m.index = next;
    if (next % XmlParse::BlockNodes == 0 || !m.node) {
        p.ReleaseBefore(next);
        m.block = &p.BlockOf(next);
        m.node = &p.At(next);
    } else {
        ++m.node;
    }
    const XmlParse::Node& n = *m.node;
    m.name = &p.NameOf(n.name);
    if (!m.declared.empty()) {
        while (!m.declared.empty() && m.declared.back().depth >= n.depth()) m.declared.pop_back();
    }
    if (n.flags & XmlParse::Declares) {
        for (const XmlParse::Attribute& a : m.Attributes()) {
            if (!a.IsDeclaration()) continue;
            const XmlParse::Name& name = m.NameOf(a.Id());
            m.declared.push_back({n.depth(), name.prefix.empty() ? std::string() : name.local,
                                  std::string(m.parse->TextOf(*m.block, a.value))});
        }
    }
    return true;
}

XmlNodeType XmlReader::NodeType() const {
    if (!started_ || eof_) return XmlNodeType::None;
    const XmlParse::Node& n = *impl_->node;
    // libxml2's reader asks a text node, not its element, for xml:space, finds none there, and
    // so calls all white space significant: so does this reader.
    return n.type() == XmlNodeType::Text && (n.flags & XmlParse::Blank) ? XmlNodeType::SignificantWhitespace : n.type();
}

bool XmlReader::IsTextNode() const {
    if (!started_ || eof_) return false;
    return IsText(impl_->node->type());
}

std::string XmlReader::LocalName() const {
    if (!started_ || eof_) return "";
    const XmlParse::Node& n = *impl_->node;
    switch (n.type()) {
        case XmlNodeType::Element:
        case XmlNodeType::EndElement:
        case XmlNodeType::ProcessingInstruction:
            return impl_->NameOf(n.name).local;
        default:
            return Name();
    }
}

std::string XmlReader::Name() const {
    if (!started_ || eof_) return "";
    const XmlParse::Node& n = *impl_->node;
    switch (n.type()) {
        case XmlNodeType::Element:
        case XmlNodeType::EndElement:
        case XmlNodeType::ProcessingInstruction:
            return impl_->NameOf(n.name).qualified;
        case XmlNodeType::Text:
            return "#text";
        case XmlNodeType::CDATA:
            return "#cdata-section";
        case XmlNodeType::Comment:
            return "#comment";
        default:
            return "";
    }
}

std::string XmlReader::NamespaceUri() const {
    if (!started_ || eof_) return "";
    const XmlParse::Node& n = *impl_->node;
    if (n.type() != XmlNodeType::Element && n.type() != XmlNodeType::EndElement) return "";
    return impl_->NameOf(n.name).uri;
}

std::string XmlReader::Value() const {
    if (!started_ || eof_) return "";
    const XmlParse::Node& n = *impl_->node;
    if (n.type() == XmlNodeType::Element || n.type() == XmlNodeType::EndElement) return "";
    return std::string(impl_->ValueOf(n));
}

int XmlReader::Depth() const { return started_ && !eof_ ? impl_->node->depth() : 0; }

bool XmlReader::IsEmptyElement() const {
    return started_ && !eof_ && impl_->node->type() == XmlNodeType::Element && (impl_->node->flags & XmlParse::Empty);
}

int XmlReader::LineNumber() const {
    if (!started_) return 0;
    return impl_->Place(eof_ ? impl_->parse->Text().size() : impl_->node->offset).first;
}

int XmlReader::LinePosition() const {
    if (!started_) return 0;
    return impl_->Place(eof_ ? impl_->parse->Text().size() : impl_->node->offset).second;
}

std::optional<std::string_view> XmlReader::GetAttributeView(std::string_view name) const {
    if (!IsAtElement()) return std::nullopt;
    const Impl& m = *impl_;
    const std::size_t colon = name.find(':');
    if (colon == std::string_view::npos) {
        const bool declaration = name == "xmlns";
        for (const XmlParse::Attribute& a : m.Attributes()) {
            const XmlParse::Name& n = m.NameOf(a.Id());
            if (a.IsDeclaration() == declaration && n.prefix.empty() && n.local == name &&
                (declaration || n.uri.empty()))
                return m.parse->TextOf(*m.block, a.value);
        }
        return std::nullopt;
    }
    const std::string_view prefix = name.substr(0, colon), local = name.substr(colon + 1);
    if (prefix == "xmlns") {
        for (const XmlParse::Attribute& a : m.Attributes()) {
            const XmlParse::Name& n = m.NameOf(a.Id());
            if (a.IsDeclaration() && !n.prefix.empty() && n.local == local) return m.parse->TextOf(*m.block, a.value);
        }
        return std::nullopt;
    }
    // The prefix as the element sees it, then the attribute of that namespace.
    std::optional<std::string_view> uri;
    if (prefix == "xml") uri = XmlNamespace;
    for (auto d = m.declared.rbegin(); !uri && d != m.declared.rend(); ++d)
        if (d->prefix == prefix) uri = d->uri;
    if (!uri) return std::nullopt;
    for (const XmlParse::Attribute& a : m.Attributes()) {
        const XmlParse::Name& n = m.NameOf(a.Id());
        if (!a.IsDeclaration() && n.local == local && !n.uri.empty() && n.uri == *uri)
            return m.parse->TextOf(*m.block, a.value);
    }
    return std::nullopt;
}

std::optional<std::string> XmlReader::GetAttribute(std::string_view name) const {
    std::optional<std::string_view> value = GetAttributeView(name);
    if (!value) return std::nullopt;
    return std::string(*value);
}

int XmlReader::AttributeCount() const { return IsAtElement() ? static_cast<int>(impl_->node->value.length) : 0; }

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

bool XmlReader::IsAtElement() const { return started_ && !eof_ && impl_->node->type() == XmlNodeType::Element; }

bool XmlReader::IsAtElement(std::string_view localName) const {
    return IsAtElement() && impl_->name->uri.empty() && impl_->name->local == localName;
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
            s += impl_->ValueOf(*impl_->node);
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

namespace {

void HexReference(std::string& out, std::uint32_t c) {
    char digits[16];
    int n = 0;
    do {
        digits[n++] = "0123456789ABCDEF"[c & 0xF];
        c >>= 4;
    } while (c != 0);
    out += "&#x";
    while (n > 0) out += digits[--n];
    out += ';';
}

// The code point of the UTF-8 sequence at s[at], and its length; a byte of no sequence as itself.
std::pair<std::uint32_t, std::size_t> CodePoint(std::string_view s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    const std::size_t size = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (lead < 0xC0 || at + size > s.size()) return {lead, 1};
    std::uint32_t c = lead & (size == 2 ? 0x1F : size == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < size; ++k) c = (c << 6) | (static_cast<unsigned char>(s[at + k]) & 0x3F);
    return {c, size};
}

// Text as libxml2 writes a node's content: the markup characters and the carriage return (which a
// reading would turn into a line feed) as references, the rest as it is. An attribute's value as
// it writes one for a document without a declared encoding: also the quote, white space other
// than the blank, and every character outside ASCII as references.
void Escape(std::string& out, std::string_view s, bool attribute) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const char* reference = nullptr;
        switch (c) {
            case '<':
                reference = "&lt;";
                break;
            case '>':
                reference = "&gt;";
                break;
            case '&':
                reference = "&amp;";
                break;
            case '\r':
                reference = "&#13;";
                break;
            case '\n':
                reference = attribute ? "&#10;" : nullptr;
                break;
            case '\t':
                reference = attribute ? "&#9;" : nullptr;
                break;
            case '"':
                reference = attribute ? "&quot;" : nullptr;
                break;
            default:
                if (attribute && c >= 0x80 && i + 1 < s.size()) {
                    const auto [code, size] = CodePoint(s, i);
                    HexReference(out, code);
                    i += size;
                    continue;
                }
        }
        if (reference)
            out += reference;
        else
            out += static_cast<char>(c);
        ++i;
    }
}

}  // namespace

// The markup of the element at the reader as libxml2 writes a copy of it (or of each of its
// children), the reader left past its end. A namespace declared outside what is written is
// declared again on the outermost element that uses it, as the copy does.
std::string XmlReader::Markup(bool outer) {
    Impl& m = *impl_;
    const std::int32_t depth = m.node->depth();
    std::string out;
    // The prefixes declared in the copy being written, and how many of them each open element
    // found at its start; where the outermost start tag's declarations end.
    std::vector<std::pair<std::string, std::string>> scope;
    std::vector<std::size_t> open;
    std::size_t root = 0;
    auto reconcile = [&](const std::string& prefix) {
        if (prefix == "xml") return;
        for (const auto& s : scope)
            if (s.first == prefix) return;
        for (auto d = m.declared.rbegin(); d != m.declared.rend(); ++d) {
            if (d->prefix != prefix) continue;
            std::string declaration = prefix.empty() ? " xmlns=\"" : " xmlns:" + prefix + "=\"";
            Escape(declaration, d->uri, true);
            declaration += '"';
            out.insert(root, declaration);
            root += declaration.size();
            scope.insert(scope.begin(), {prefix, d->uri});
            for (std::size_t& o : open) ++o;
            return;
        }
    };
    auto attribute = [&](const XmlParse::Attribute& a) {
        out += ' ';
        out += m.NameOf(a.Id()).qualified;
        out += "=\"";
        Escape(out, m.parse->TextOf(*m.block, a.value), true);
        out += '"';
    };
    auto close = [&] {
        scope.resize(std::min(scope.size(), open.back()));
        open.pop_back();
    };
    if (!outer) Read();
    for (;;) {
        const XmlParse::Node& n = *m.node;
        const std::int32_t at = n.depth();
        if (n.type() == XmlNodeType::EndElement) {
            if (at == depth && !outer) break;
            out += "</";
            out += m.NameOf(n.name).qualified;
            out += '>';
            close();
            if (at == depth) break;
        } else if (n.type() == XmlNodeType::Element) {
            const XmlParse::Name& name = m.NameOf(n.name);
            if (open.empty()) scope.clear();
            out += '<';
            out += name.qualified;
            open.push_back(scope.size());
            for (const XmlParse::Attribute& a : m.Attributes()) {
                if (!a.IsDeclaration()) continue;
                attribute(a);
                const XmlParse::Name& an = m.NameOf(a.Id());
                scope.push_back(
                    {an.prefix.empty() ? std::string() : an.local, std::string(m.parse->TextOf(*m.block, a.value))});
            }
            if (open.size() == 1) root = out.size();
            if (!name.uri.empty()) reconcile(name.prefix);
            for (const XmlParse::Attribute& a : m.Attributes()) {
                if (a.IsDeclaration()) continue;
                if (const XmlParse::Name& an = m.NameOf(a.Id()); !an.prefix.empty()) reconcile(an.prefix);
                attribute(a);
            }
            if (!(n.flags & XmlParse::Empty)) {
                if (!Read()) Fail("Unexpected end of file while skipping an element.");
                if (m.node->type() != XmlNodeType::EndElement || m.node->depth() != at) {
                    out += '>';
                    continue;
                }
            }
            // An element without children is written as an empty one.
            out += "/>";
            close();
            if (at == depth) break;
        } else if (n.type() == XmlNodeType::CDATA) {
            out += "<![CDATA[";
            out += m.ValueOf(n);
            out += "]]>";
        } else if (IsText(n.type())) {
            Escape(out, m.ValueOf(n), false);
        } else if (n.type() == XmlNodeType::Comment) {
            out += "<!--";
            out += m.ValueOf(n);
            out += "-->";
        } else if (n.type() == XmlNodeType::ProcessingInstruction) {
            out += "<?";
            out += m.NameOf(n.name).qualified;
            if (const std::string_view v = m.ValueOf(n); !v.empty()) {
                out += ' ';
                out += v;
            }
            out += "?>";
        }
        if (!Read()) Fail("Unexpected end of file while skipping an element.");
    }
    Read();
    return out;
}

std::string XmlReader::ReadInnerXml() {
    if (!started_) Read();
    if (NodeType() != XmlNodeType::Element) {
        Read();
        return std::string();
    }
    if (IsEmptyElement()) {
        Read();
        return std::string();
    }
    return Markup(false);
}

std::string XmlReader::ReadOuterXml() {
    if (!started_) Read();
    if (NodeType() != XmlNodeType::Element) {
        std::string v = IsText(NodeType()) ? Value() : std::string();
        Read();
        return v;
    }
    return Markup(true);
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
