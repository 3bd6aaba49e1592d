/*
 * Maps plot types to their key and display texts and back through one table indexed by the
 * enumeration's value. The conversions to text go through the range check in TextsOf, and
 * FromString searches the same table, so a new kind needs its row at the position of its value.
 */
#include "diagram-nodes/charts/PlotType.h"

#include <QCoreApplication>
#include <array>

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Charts::Plots {

namespace {

const char* const InvalidState = "Operation is not valid due to the current state of the object.";

struct PlotTypeTexts {
    // Can differ from the enumerator's spelling: LastValueStats has the key LastValueStatistics.
    const char* key;
    const char* display;
};

// Indexed by the enumeration's value.
constexpr std::array<PlotTypeTexts, 8> kTexts{{
    {"DeviationChart", QT_TRANSLATE_NOOP("PlotType", "Deviation Chart")},
    {"TimeSeries", QT_TRANSLATE_NOOP("PlotType", "Time Series")},
    {"XYChart", QT_TRANSLATE_NOOP("PlotType", "XY Chart")},
    {"Table", QT_TRANSLATE_NOOP("PlotType", "Table")},
    {"LastValueTable", QT_TRANSLATE_NOOP("PlotType", "Last Value Table")},
    {"LastValueHistogram", QT_TRANSLATE_NOOP("PlotType", "Last Value Histogram")},
    {"LastValueStatistics", QT_TRANSLATE_NOOP("PlotType", "Last Value Statistics")},
    {"LastValues", QT_TRANSLATE_NOOP("PlotType", "Last Values")},
}};

const PlotTypeTexts& TextsOf(PlotType value) {
    const auto index = static_cast<std::int32_t>(value);
    // A number cast to the enumeration can lie outside the table: 7 still finds the last row,
    // while 8 and -1 throw.
    if (index < 0 || index >= static_cast<std::int32_t>(kTexts.size())) throw InvalidOperationException(InvalidState);
    return kTexts[static_cast<std::size_t>(index)];
}

}  // namespace

std::string PlotTypeConverter::ToString(PlotType value) { return TextsOf(value).key; }

std::string PlotTypeConverter::ToAltString(PlotType value) { return TextsOf(value).display; }

std::string PlotTypeConverter::ToDisplayText(PlotType value) {
    // The table only marks its texts for translation; the lookup happens on each call, under the
    // same context name as in the table. Without a translation Qt returns the English text.
    return QCoreApplication::translate("PlotType", TextsOf(value).display).toStdString();
}

PlotType PlotTypeConverter::FromString(std::string_view text) {
    // "XY Chart" fails against the key of row 2 but equals its display text, giving XYChart. No
    // text occurs in two rows, so the first match is the only one.
    for (std::size_t i = 0; i < kTexts.size(); ++i)
        if (text == kTexts[i].key || text == kTexts[i].display) return static_cast<PlotType>(i);
    throw InvalidOperationException("Invalid plot type: " + std::string(text));
}

const std::vector<PlotType>& PlotTypeConverter::GetStandardValues() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<PlotType> values = [] {
        std::vector<PlotType> v;
        for (std::size_t i = 0; i < kTexts.size(); ++i) v.push_back(static_cast<PlotType>(i));
        return v;
    }();
    return values;
}

}  // namespace Tarnwell::Diagrams::Charts::Plots
