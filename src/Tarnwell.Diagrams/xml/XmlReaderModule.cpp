/*
 * Holds the non-template part of the reader combinators: the two errors, raised with the pull
 * reader's current line and position, and the basic readers that the templates of the header
 * compose. Text, InnerXml and OuterXml each hand out one shared reader, built on first use.
 */
#include "Tarnwell.Diagrams/xml/XmlReaderModule.h"

#include "platform/XmlException.h"

namespace Tarnwell::Diagrams::Xml::XmlReaderModule {

void FailInvalidInput(const PullReader& reader) {
    throw ::Tarnwell::Xml::XmlException("Invalid input data", reader.LineNumber(), reader.LinePosition());
}

void FailNotFound(const PullReader& reader) {
    throw ::Tarnwell::Xml::XmlException("Not found", reader.LineNumber(), reader.LinePosition());
}

XmlReaderOf<Nothing> Zero() { return Return(Nothing{}); }

XmlReaderOf<PullReader*> Reader() {
    // Marked as an effect though nothing has moved yet, because whoever receives the pointer may
    // move the reader, and Bind carries the mark on.
    return [](PullReader& reader) { return XmlResult<PullReader*>::NewSuccessWithEffect(&reader); };
}

XmlReaderOf<std::optional<std::string>> Attr(std::string name) {
    // The name is moved into the closure, since the reader runs after this call has returned.
    return [name = std::move(name)](PullReader& reader) {
        return XmlResult<std::optional<std::string>>::NewSuccess(reader.GetAttribute(name));
    };
}

const XmlReaderOf<std::string>& Text() {
    static const XmlReaderOf<std::string> reader = [](PullReader& r) {
        if (!r.IsStartElement()) return XmlResult<std::string>::Skip();
        return XmlResult<std::string>::NewSuccessWithEffect(r.ReadElementText());
    };
    return reader;
}

const XmlReaderOf<std::string>& InnerXml() {
    static const XmlReaderOf<std::string> reader = [](PullReader& r) {
        return XmlResult<std::string>::NewSuccessWithEffect(r.ReadInnerXml());
    };
    return reader;
}

const XmlReaderOf<std::string>& OuterXml() {
    static const XmlReaderOf<std::string> reader = [](PullReader& r) {
        return XmlResult<std::string>::NewSuccessWithEffect(r.ReadOuterXml());
    };
    return reader;
}

}  // namespace Tarnwell::Diagrams::Xml::XmlReaderModule
