#include "model/utils/DataConvert.h"

#include <utility>

#include "platform/FormatException.h"
#include "platform/NumberText.h"

namespace Tarnwell::Utils::DataConvert {

namespace {

std::pair<double, double> ReadPair(std::string_view text) {
    std::size_t open = text.find('(');
    std::size_t start = open == std::string_view::npos ? 0 : open + 1;
    std::size_t separator = text.find(';', start);
    if (separator == std::string_view::npos)
        throw FormatException("Two numbers separated by \";\" were expected.");
    std::size_t end = text.find(')', separator + 1);
    if (end == std::string_view::npos) end = text.size();
    double first = NumberText::ToXmlDouble(text.substr(start, separator - start));
    double second = NumberText::ToXmlDouble(text.substr(separator + 1, end - separator - 1));
    return {first, second};
}

// A zero is written without its sign: not every computation of the geometry keeps it, and a file
// must save again as it was read.
double Unsigned(double x) { return x == 0 ? 0.0 : x; }

std::string Join(double a, double b) { return NumberText::ToXml(Unsigned(a)) + "; " + NumberText::ToXml(Unsigned(b)); }

}  // namespace

std::string ToString(const PointD& point) { return Join(point.X, point.Y); }
std::string ToString(const SizeD& size) { return Join(size.Width, size.Height); }

PointD ToPointD(std::string_view text) {
    auto [x, y] = ReadPair(text);
    return {x, y};
}

SizeD ToSizeD(std::string_view text) {
    auto [w, h] = ReadPair(text);
    return {w, h};
}

}  // namespace Tarnwell::Utils::DataConvert
