#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Tarnwell.Diagrams/primitives/Color.h"
#include "Tarnwell.Diagrams/primitives/DashStyle.h"
#include "Tarnwell.Diagrams/primitives/HatchStyle.h"
#include "Tarnwell.Diagrams/xml/XmlReaderModule.h"
#include "model/geometry/Point.h"
#include "model/geometry/Rect.h"
#include "model/geometry/Size.h"

// Readers of the drawing primitives' XML, run by the layers with XmlReaderModule::Run. A bad
// number is a FormatException, an integer out of range std::overflow_error; both end the read.
namespace Tarnwell::Diagrams::Primitives::XmlReaderPrimitive {

using Xml::XmlReaderOf;

// The text of the current element as a number; the reader is left on the element's end tag.
const XmlReaderOf<std::int32_t>& ReadInt();
const XmlReaderOf<std::int64_t>& ReadInt64();
const XmlReaderOf<double>& ReadDouble();

// Composite values: every field starts at 0 (alpha too), children in any order, a repeated
// child overwrites, anything else inside is ignored.
const XmlReaderOf<Color>& ReadColor();
const XmlReaderOf<Geometric::Point>& ReadPointContents();
const XmlReaderOf<Geometric::Point>& ReadPoint();
const XmlReaderOf<Geometric::Size>& ReadSizeContents();
const XmlReaderOf<Geometric::Size>& ReadSize();
const XmlReaderOf<Geometric::Rect>& ReadRectContents();
const XmlReaderOf<Geometric::Rect>& ReadRect();

// <dash> with its <item> integers; the legacy <dash-style> always means the dotted pattern
// and its content is not read.
const XmlReaderOf<DashStyle>& ReadDashStyle();
const XmlReaderOf<DashStyle>& ReadLegacyDashStyle();
const XmlReaderOf<HatchStyle>& ReadHatchStyle();
const XmlReaderOf<HatchStyle>& ReadLegacyHatchStyle();

// <no-color> (none) or <color> (some).
const XmlReaderOf<std::optional<Color>>& ReadOptionColor();
// <no-items> (none) or <items> whose <item> texts, converted, form the list (some).
template <class Convert>
auto ReadOptionItems(Convert convert) {
    using namespace Xml::XmlReaderModule;
    using T = std::decay_t<std::invoke_result_t<Convert&, std::string>>;
    using Option = std::optional<std::vector<T>>;
    return OrElse(Elem("no-items", Return(Option())),
                  Elem("items", Map([](std::vector<T> items) { return Option(std::move(items)); },
                                    SelectContents(Elem("item", Map(std::move(convert), Text()))))));
}
const XmlReaderOf<std::optional<std::vector<double>>>& ReadOptionDoubles();

}  // namespace Tarnwell::Diagrams::Primitives::XmlReaderPrimitive
