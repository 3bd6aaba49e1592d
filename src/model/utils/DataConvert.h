#pragma once
#include <string>
#include <string_view>

#include "model/utils/PointD.h"
#include "model/utils/SizeD.h"

// The two-number text of points and sizes in project files: "3; 4.5"; a negative zero as "0".
namespace Tarnwell::Utils::DataConvert {

std::string ToString(const PointD& point);
std::string ToString(const SizeD& size);

// Read "3; 4.5" or "(3; 4.5)", each number an XML Schema double. FormatException when the ";"
// is missing or a number is not a double.
PointD ToPointD(std::string_view text);
SizeD ToSizeD(std::string_view text);

}  // namespace Tarnwell::Utils::DataConvert
