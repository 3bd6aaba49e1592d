/*
 * Writes colours, dash patterns and hatch styles as elements at the writer's current position. The
 * tag names must stay the same as those the matching readers in XmlReaderPrimitive look for, since
 * a colour child under an unknown name is ignored there and its channel reads back as 0.
 */
#include "Tarnwell.Diagrams/primitives/XmlWriterPrimitive.h"

#include "platform/NumberText.h"

namespace Tarnwell::Diagrams::Primitives::XmlWriterPrimitive {

namespace {

void WriteValue(::Tarnwell::Xml::XmlWriter& writer, const char* name, double value) {
    writer.WriteElementString(name, NumberText::ToXml(value));
}

}  // namespace

void WriteColor(const Color& color, ::Tarnwell::Xml::XmlWriter& writer) {
    writer.WriteStartElement("color");
    WriteValue(writer, "r", color.Red);
    WriteValue(writer, "g", color.Green);
    WriteValue(writer, "b", color.Blue);
    WriteValue(writer, "a", color.Alpha);
    writer.WriteEndElement();
}

void WriteDashStyle(const DashStyle& dash, ::Tarnwell::Xml::XmlWriter& writer) {
    writer.WriteStartElement("dash");
    // Pattern order is kept, as the reader rebuilds the list from the order of the items.
    for (std::int32_t item : dash.Dash) writer.WriteElementString("item", NumberText::ToString(item));
    writer.WriteEndElement();
}

void WriteHatchStyle(const HatchStyle&, ::Tarnwell::Xml::XmlWriter& writer) {
    writer.WriteStartElement("hatch");
    writer.WriteEndElement();
}

}  // namespace Tarnwell::Diagrams::Primitives::XmlWriterPrimitive
