#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>

#include "diagram-nodes/charts/PlotType.h"
#include "diagram-nodes/i18n/UiTranslations.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Charts::Plots {
namespace {

struct PlotTypeRow {
    PlotType type;
    const char* key;
    const char* display;
    const char* russian;
};

const PlotTypeRow kPlotTypes[] = {
    {PlotType::DeviationChart, "DeviationChart", "Deviation Chart", "Диаграмма отклонений"},
    {PlotType::TimeSeries, "TimeSeries", "Time Series", "Временной ряд"},
    {PlotType::XYChart, "XYChart", "XY Chart", "Диаграмма XY"},
    {PlotType::Table, "Table", "Table", "Таблица"},
    {PlotType::LastValueTable, "LastValueTable", "Last Value Table", "Таблица последних значений"},
    {PlotType::LastValueHistogram, "LastValueHistogram", "Last Value Histogram", "Гистограмма последних значений"},
    {PlotType::LastValueStats, "LastValueStatistics", "Last Value Statistics", "Статистика последних значений"},
    {PlotType::LastValues, "LastValues", "Last Values", "Последние значения"},
};

TEST(PlotTypeConverterTest, BothTextFormsOfEveryKindConvertBothWays) {
    ASSERT_EQ(PlotTypeConverter::GetStandardValues().size(), std::size(kPlotTypes));
    for (std::size_t i = 0; i < std::size(kPlotTypes); ++i) {
        const PlotTypeRow& row = kPlotTypes[i];
        SCOPED_TRACE(row.key);
        EXPECT_EQ(static_cast<std::size_t>(row.type), i);
        EXPECT_EQ(PlotTypeConverter::GetStandardValues()[i], row.type);
        EXPECT_EQ(PlotTypeConverter::ToString(row.type), row.key);
        EXPECT_EQ(PlotTypeConverter::ToAltString(row.type), row.display);
        EXPECT_EQ(PlotTypeConverter::ToDisplayText(row.type), row.display);
        EXPECT_EQ(PlotTypeConverter::FromString(row.key), row.type);
        EXPECT_EQ(PlotTypeConverter::FromString(row.display), row.type);
    }
}

TEST(PlotTypeConverterTest, OtherTextsAndValuesFail) {
    for (const char* text : {"LastValueStats", "timeseries", "Time  Series", "", "8"}) {
        SCOPED_TRACE(text);
        try {
            PlotTypeConverter::FromString(text);
            ADD_FAILURE() << "no error";
        } catch (const InvalidOperationException& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Invalid plot type: ") + text);
        }
    }
    for (int value : {-1, 8}) {
        EXPECT_THROW(PlotTypeConverter::ToString(static_cast<PlotType>(value)), InvalidOperationException);
        EXPECT_THROW(PlotTypeConverter::ToAltString(static_cast<PlotType>(value)), InvalidOperationException);
    }
}

TEST(PlotTypeConverterTest, DisplayTextsAreRussianWhileTheKeyAndAltTextsStayEnglish) {
    const int installed = I18n::InstallTranslators(*QCoreApplication::instance(), "ru");
    struct Undo {
        ~Undo() { I18n::RemoveTranslators(*QCoreApplication::instance()); }
    } undo;
    ASSERT_GE(installed, 1);
    for (const PlotTypeRow& row : kPlotTypes) {
        EXPECT_EQ(PlotTypeConverter::ToDisplayText(row.type), row.russian);
        EXPECT_EQ(PlotTypeConverter::ToAltString(row.type), row.display);
        EXPECT_EQ(PlotTypeConverter::FromString(row.display), row.type);
    }
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Charts::Plots
