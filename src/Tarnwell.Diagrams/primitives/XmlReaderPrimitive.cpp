#include "Tarnwell.Diagrams/primitives/XmlReaderPrimitive.h"

#include <array>
#include <utility>

#include "Tarnwell.Diagrams/primitives/PrimitiveModules.h"
#include "platform/NumberText.h"

namespace Tarnwell::Diagrams::Primitives::XmlReaderPrimitive {

using namespace Xml::XmlReaderModule;
using Geometric::Point;
using Geometric::Rect;
using Geometric::Size;

namespace {

// One field read from a child element: its index among the field names and its value.
using Field = std::pair<std::size_t, double>;

template <std::size_t N>
XmlReaderOf<Field> FieldReader(const std::array<const char*, N>& names) {
    XmlReaderOf<Field> reader = Skip<Field>();
    for (std::size_t i = N; i-- > 0;)
        reader = OrElse(Map([i](double v) { return Field{i, v}; }, Elem(names[i], ReadDouble())), reader);
    return reader;
}

// Reads the named children of the current element into fields that start at 0 on every run.
template <class T, std::size_t N, class Build>
XmlReaderOf<T> FieldsReader(const std::array<const char*, N>& names, Build build) {
    auto children = SelectContents(FieldReader(names));
    return Map(
        [build](const std::vector<Field>& read) {
            std::array<double, N> fields{};
            for (const Field& f : read) fields[f.first] = f.second;
            return build(fields);
        },
        std::move(children));
}

}  // namespace

const XmlReaderOf<std::int32_t>& ReadInt() {
    static const XmlReaderOf<std::int32_t> reader =
        Map([](const std::string& text) { return NumberText::ToInt32(text); }, Text());
    return reader;
}

const XmlReaderOf<std::int64_t>& ReadInt64() {
    static const XmlReaderOf<std::int64_t> reader =
        Map([](const std::string& text) { return NumberText::ToInt64(text); }, Text());
    return reader;
}

const XmlReaderOf<double>& ReadDouble() {
    static const XmlReaderOf<double> reader =
        Map([](const std::string& text) { return NumberText::ToXmlDouble(text); }, Text());
    return reader;
}

const XmlReaderOf<Color>& ReadColor() {
    static const XmlReaderOf<Color> reader = Elem(
        "color", FieldsReader<Color>(std::array{"r", "g", "b", "a"},
                                     [](const std::array<double, 4>& f) { return Color{f[0], f[1], f[2], f[3]}; }));
    return reader;
}

const XmlReaderOf<Point>& ReadPointContents() {
    static const XmlReaderOf<Point> reader =
        FieldsReader<Point>(std::array{"x", "y"}, [](const std::array<double, 2>& f) { return Point{f[0], f[1]}; });
    return reader;
}

const XmlReaderOf<Point>& ReadPoint() {
    static const XmlReaderOf<Point> reader = Elem("point", ReadPointContents());
    return reader;
}

const XmlReaderOf<Size>& ReadSizeContents() {
    static const XmlReaderOf<Size> reader = FieldsReader<Size>(
        std::array{"width", "height"}, [](const std::array<double, 2>& f) { return Size{f[0], f[1]}; });
    return reader;
}

const XmlReaderOf<Size>& ReadSize() {
    static const XmlReaderOf<Size> reader = Elem("size", ReadSizeContents());
    return reader;
}

const XmlReaderOf<Rect>& ReadRectContents() {
    static const XmlReaderOf<Rect> reader =
        FieldsReader<Rect>(std::array{"x", "y", "width", "height"},
                           [](const std::array<double, 4>& f) { return Rect{f[0], f[1], f[2], f[3]}; });
    return reader;
}

const XmlReaderOf<Rect>& ReadRect() {
    static const XmlReaderOf<Rect> reader = Elem("rectangle", ReadRectContents());
    return reader;
}

const XmlReaderOf<DashStyle>& ReadDashStyle() {
    static const XmlReaderOf<DashStyle> reader =
        Elem("dash", Map([](std::vector<std::int32_t> items) { return DashStyle{std::move(items)}; },
                         SelectContents(Elem("item", ReadInt()))));
    return reader;
}

const XmlReaderOf<DashStyle>& ReadLegacyDashStyle() {
    static const XmlReaderOf<DashStyle> reader = Elem("dash-style", Return(DashStyleModule::Dot()));
    return reader;
}

const XmlReaderOf<HatchStyle>& ReadHatchStyle() {
    static const XmlReaderOf<HatchStyle> reader = Elem("hatch", Return(HatchStyleModule::Solid));
    return reader;
}

const XmlReaderOf<HatchStyle>& ReadLegacyHatchStyle() {
    static const XmlReaderOf<HatchStyle> reader = Elem("hatch-style", Return(HatchStyleModule::Solid));
    return reader;
}

const XmlReaderOf<std::optional<Color>>& ReadOptionColor() {
    static const XmlReaderOf<std::optional<Color>> reader =
        OrElse(Elem("no-color", Return(std::optional<Color>())),
               Map([](Color c) { return std::optional<Color>(c); }, ReadColor()));
    return reader;
}

const XmlReaderOf<std::optional<std::vector<double>>>& ReadOptionDoubles() {
    static const XmlReaderOf<std::optional<std::vector<double>>> reader =
        ReadOptionItems([](const std::string& text) { return NumberText::ToXmlDouble(text); });
    return reader;
}

}  // namespace Tarnwell::Diagrams::Primitives::XmlReaderPrimitive
