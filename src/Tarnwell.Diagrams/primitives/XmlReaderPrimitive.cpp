/*
 * Builds the XML readers of numbers, colours, geometry and line styles by combining small readers:
 * text is mapped to a number, numbers fill the fields of a composite, and an element reader adds
 * the tag around it. Each public function builds its reader once, on the first call, and returns a
 * reference to that shared object. Readers therefore keep no values between runs; what they gather
 * lives in the run itself. The Contents variants leave out the tag check, so the same fields can
 * be read from an element of another name.
 */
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

// Reads the named children of the current element into fields that start at 0 on every run: a
// child is taken where a field's element reader would take it, in one walk over the children.
template <class T, std::size_t N, class Build>
XmlReaderOf<T> FieldsReader(const std::array<const char*, N>& names, Build build) {
    // The names and the builder are captured by value because the reader outlives this call; the
    // names are pointers, so they must point to text that lives as long, as string literals do.
    return [names, build](Xml::PullReader& reader) {
        // Local to the run, since the reader is shared: a field missing from one element must not
        // show the value of the element read before it.
        std::array<double, N> fields{};
        ::Tarnwell::Xml::VisitChildren(reader, [&](Xml::PullReader& r) {
            // Only start tags can match a field; a start tag with no matching name falls out of
            // the loop with nothing stored.
            if (!r.IsStartElement()) return;
            for (std::size_t i = 0; i < N; ++i) {
                if (!r.IsAtElement(names[i])) continue;
                // A later child of the same name stores over the earlier one: x of 3 and then x of
                // 5 leaves 5. A bad number throws from here, so no value is built.
                fields[i] = ReadDouble()(r).Value();
                // Reading has moved the reader to the child's end tag, so the remaining names must
                // not be tested against it.
                return;
            }
        });
        // Succeeds even when no child matched: a size holding only a height of 4 becomes (0, 4),
        // and an empty one (0, 0).
        return Xml::XmlResult<T>::NewSuccessWithEffect(build(fields));
    };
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
    // The names and the builder are tied by position alone: f[0] is the child "r" and f[3] the
    // child "a", so both lists must change together.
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
    // Items keep their document order: items 3 and 1 give the pattern (3, 1), and a "dash" without
    // items gives the empty pattern.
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
    // The empty option is a successful result, which keeps "no colour" apart from an element that
    // is neither of the two. Map wraps the plain colour so that both alternatives have one type.
    static const XmlReaderOf<std::optional<Color>> reader =
        OrElse(Elem("no-color", Return(std::optional<Color>())),
               Map([](Color c) { return std::optional<Color>(c); }, ReadColor()));
    return reader;
}

const XmlReaderOf<std::optional<std::vector<double>>>& ReadOptionDoubles() {
    // The same conversion as in ReadDouble, so an item accepts the same number forms as a single
    // value.
    static const XmlReaderOf<std::optional<std::vector<double>>> reader =
        ReadOptionItems([](const std::string& text) { return NumberText::ToXmlDouble(text); });
    return reader;
}

}  // namespace Tarnwell::Diagrams::Primitives::XmlReaderPrimitive
