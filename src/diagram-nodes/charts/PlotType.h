#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tarnwell::Diagrams::Charts::Plots {

// The kind of result a chart shows. The values are stored in project files through their key
// texts; keep the order.
enum class PlotType : std::int32_t {
    DeviationChart = 0,
    TimeSeries = 1,
    XYChart = 2,
    Table = 3,
    LastValueTable = 4,
    LastValueHistogram = 5,
    LastValueStats = 6,
    LastValues = 7,
};

// Converts plot types to and from their two text forms: the key text that project files store
// and the display text that the chart editor lists. Both forms are invariant English; the
// editor shows ToDisplayText, the translated display text.
namespace PlotTypeConverter {
// The key text; InvalidOperationException for a value outside the enumeration.
std::string ToString(PlotType value);
// The display text; InvalidOperationException for a value outside the enumeration.
std::string ToAltString(PlotType value);
// The display text in the user's language.
std::string ToDisplayText(PlotType value);
// Either text form, exact case; anything else is an InvalidOperationException
// "Invalid plot type: <text>".
PlotType FromString(std::string_view text);
// The eight kinds in value order.
const std::vector<PlotType>& GetStandardValues();
inline bool GetStandardValuesSupported() { return true; }
}  // namespace PlotTypeConverter

}  // namespace Tarnwell::Diagrams::Charts::Plots
