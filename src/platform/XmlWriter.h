#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "platform/XmlException.h"

namespace Tarnwell::Xml {

// Writes XML into memory in the layout of project files: "<?xml version="1.0" encoding="utf-8"?>",
// LF line ends, one tab per level, "<x />" for an empty element. Names and texts are checked: an
// invalid name or a character that XML cannot hold is an XmlException naming it, never broken
// output.
class XmlWriter {
public:
    XmlWriter();
    ~XmlWriter();
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    void WriteStartDocument();
    void WriteEndDocument();
    void WriteStartElement(std::string_view localName);
    void WriteEndElement();
    // Ends the element with a separate end tag even when it is empty.
    void WriteFullEndElement();
    void WriteAttributeString(std::string_view localName, std::string_view value);
    void WriteString(std::string_view text);
    // An empty value gives the empty form of the element.
    void WriteElementString(std::string_view localName, std::string_view value);
    void WriteComment(std::string_view text);

    // Closes every open element and returns the text written.
    std::string ToString();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Tarnwell::Xml
