#pragma once
#include <string>

#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"
#include "platform/XmlException.h"
#include "platform/XmlReader.h"

namespace Tarnwell::Projects::ProjectXml {

// The text of the element at the reader, which is left on its end tag (or on the element when it
// is empty). An element where text belongs is a damaged file, reported as such.
inline std::string ReadText(Xml::XmlReader& reader) {
    const int line = reader.LineNumber(), position = reader.LinePosition();
    const std::string name = reader.LocalName();
    try {
        return reader.ReadElementText();
    } catch (const InvalidOperationException&) {
        throw Xml::XmlException("The element \"" + name + "\" holds an element where only text belongs. Line " +
                                    NumberText::ToString(line) + ", position " + NumberText::ToString(position) + ".",
                                line, position);
    }
}

}  // namespace Tarnwell::Projects::ProjectXml
