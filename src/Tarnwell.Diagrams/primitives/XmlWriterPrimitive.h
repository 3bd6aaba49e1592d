#pragma once
#include "Tarnwell.Diagrams/primitives/Color.h"
#include "Tarnwell.Diagrams/primitives/DashStyle.h"
#include "Tarnwell.Diagrams/primitives/HatchStyle.h"
#include "platform/XmlWriter.h"

// The XML of the drawing primitives, written where the layer's element wants them.
namespace Tarnwell::Diagrams::Primitives::XmlWriterPrimitive {

// <color><r>…</r><g>…</g><b>…</b><a>…</a></color>, doubles in the XML Schema form.
void WriteColor(const Color& color, ::Tarnwell::Xml::XmlWriter& writer);
// <dash> with one <item> per pattern entry; the solid pattern is an empty <dash/>.
void WriteDashStyle(const DashStyle& dash, ::Tarnwell::Xml::XmlWriter& writer);
// <hatch/>
void WriteHatchStyle(const HatchStyle& hatch, ::Tarnwell::Xml::XmlWriter& writer);

}  // namespace Tarnwell::Diagrams::Primitives::XmlWriterPrimitive
