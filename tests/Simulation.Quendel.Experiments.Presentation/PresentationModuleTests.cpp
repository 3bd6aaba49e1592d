#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Simulation.Quendel.Experiments.Presentation/Color.h"
#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "TestPanels.h"

using namespace ::Simulation::Quendel::Experiments::Presentation;
using namespace ::Simulation::Quendel::Experiments::Presentation::Testing;
using testing::ElementsAre;

TEST(PresentationModule, HeightIsFiveEighthsOfTheWidthTruncated) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{640, 400}, {641, 400}, {1000, 625}, {0, 0}, {7, 4}, {-8, -5},
                                                           // wraps in 32 bits as integer arithmetic does, without undefined behaviour
                                                           {INT32_MAX, 268435455}};
    for (auto [width, height] : cases) EXPECT_EQ(PresentationModule::HeightOf(width), height) << width;
}

TEST(PresentationModule, RunTitlesReplaceIndexThenCountThenTitle) {
    using PresentationModule::RunTitle;
    EXPECT_EQ(RunTitle(PresentationModule::DefaultRunTitle, 2, 3, "Sales"), "Sales / Run 2 of 3");
    // The title is put in last, so placeholders inside it stay as they are.
    EXPECT_EQ(RunTitle(PresentationModule::DefaultRunTitle, 1, 12, "$RUN_INDEX"), "$RUN_INDEX / Run 1 of 12");
    EXPECT_EQ(RunTitle("$RUN_INDEX$RUN_INDEX-$RUN_COUNT", 7, 9, ""), "77-9");
}

TEST(PresentationModule, HeaderShowsTheDescriptionOnlyWhenItIsNotEmpty) {
    PanelContent a, b;
    PresentationModule::AddChartHeader(a, "Title", "");
    PresentationModule::AddChartHeader(b, "Title", "Text");
    EXPECT_THAT(Describe(a), ElementsAre("Title|700|center"));
    EXPECT_THAT(Describe(b), ElementsAre("Title|700|center", "Text|400"));
    EXPECT_EQ(std::get<TextBlock>(b.Controls[0]).Margin, (Thickness{0, 20, 0, 10}));
    EXPECT_EQ(std::get<TextBlock>(b.Controls[1]).Margin, (Thickness{0, 10, 0, 10}));
}

TEST(ColorModule, PredefinedColours) {
    EXPECT_THAT(ColorModule::Predefined(),
                ElementsAre(Color{0xFFFF0000u}, Color{0xFF0000FFu}, Color{0xFF008000u}, Color{0xFF00FFFFu}, Color{0xFFFFFF00u}, Color{0xFFFF00FFu}));
}
