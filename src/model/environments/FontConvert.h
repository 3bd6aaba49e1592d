#pragma once
#include "model/environments/Font.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"

// The <font> element of label layers.
namespace Tarnwell::Environments::FontConvert {

// <font><name>…</name><size>…</size></font>; an empty name is written as an empty element.
void WriteXml(const Font& font, Xml::XmlWriter& writer);
// The font at a <font> start element: "Arial", 12 unless the first <name> and <size> children
// say otherwise. XmlException "Expected the font element" anywhere else. The reader is left
// on the element's end tag, or on the element when it is empty.
Font ReadXml(Xml::XmlReader& reader);

}  // namespace Tarnwell::Environments::FontConvert
