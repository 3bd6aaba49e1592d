/*
 * Checks the texts, sizes and colours that the presentation layer hands to its panels, without
 * drawing anything. Headers and titles are added to a PanelContent and read back as lines through
 * Describe, or as TextBlocks where margins or the bare text matter. The translation test changes
 * the application's translators for a while and restores them before it compares.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>

#include "Simulation.Quendel.Experiments.Presentation/Color.h"
#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "TestPanels.h"

using namespace ::Simulation::Quendel::Experiments::Presentation;
using namespace ::Simulation::Quendel::Experiments::Presentation::Testing;
using testing::ElementsAre;

TEST(PresentationModule, HeightIsFiveEighthsOfTheWidthTruncated) {
    // Width 641 gives 400.625 and so 400. For INT32_MAX the product with 5 wraps to 2147483643,
    // and an eighth of that, truncated, is 268435455.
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
    // Each occurrence of a placeholder is replaced, not just the first.
    EXPECT_EQ(RunTitle("$RUN_INDEX$RUN_INDEX-$RUN_COUNT", 7, 9, ""), "77-9");
}

TEST(PresentationModule, HeaderShowsTheDescriptionOnlyWhenItIsNotEmpty) {
    PanelContent a, b;
    PresentationModule::AddChartHeader(a, "Title", "");
    PresentationModule::AddChartHeader(b, "Title", "Text");
    EXPECT_THAT(Describe(a), ElementsAre("Title|700|center"));
    EXPECT_THAT(Describe(b), ElementsAre("Title|700|center", "Text|400"));
    // Describe leaves out the margins of text blocks, so they are compared here.
    EXPECT_EQ(std::get<TextBlock>(b.Controls[0]).Margin, (Thickness{0, 20, 0, 10}));
    EXPECT_EQ(std::get<TextBlock>(b.Controls[1]).Margin, (Thickness{0, 10, 0, 10}));
}

TEST(PresentationModule, UnderTheRussianInterfaceTheDefaultTextsAreRussianAndTheUsersStayAsTheyAre) {
    QTranslator russian;
    // Stops the test before the translator is installed if the resource cannot be loaded.
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/presentation_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    PanelContent content;
    PresentationModule::AddChartHeader(content, "Untitled", "This section contains the CSV data with the simulation results.");
    PresentationModule::AddRunTitle(content, "Browse the CSV data");
    PresentationModule::AddChartHeader(content, "Births", "");
    const std::string links = PresentationModule::RunLinkText("$LINK / Run $RUN_INDEX of $RUN_COUNT", 1, 2, "Browse the CSV data");
    const std::string runs = PresentationModule::RunTitle(PresentationModule::DefaultRunTitle, 2, 3, "Births");
    // The texts were made while the translator was installed and are plain strings by now, so it
    // can go before the first comparison and a failure leaves later tests in English.
    QCoreApplication::removeTranslator(&russian);
    std::vector<std::string> texts;
    for (const auto& c : content.Controls) texts.push_back(std::get<TextBlock>(c).Text);
    EXPECT_THAT(texts, testing::ElementsAre("Без названия", "Этот раздел содержит данные CSV с результатами моделирования.",
                                            "Просмотреть данные CSV", "Births"));
    EXPECT_EQ(links, "Просмотреть данные CSV / Прогон 1 из 2");
    EXPECT_EQ(runs, "Births / Прогон 2 из 3");
    // Without the translator the English texts come back.
    EXPECT_EQ(PresentationModule::Shown("Untitled"), "Untitled");
}

TEST(ColorModule, PredefinedColours) {
    // The order is part of the contract, since charts pick colours by index: red, blue, green,
    // cyan, yellow, magenta.
    EXPECT_THAT(ColorModule::Predefined(),
                ElementsAre(Color{0xFFFF0000u}, Color{0xFF0000FFu}, Color{0xFF008000u}, Color{0xFF00FFFFu}, Color{0xFFFFFF00u}, Color{0xFFFF00FFu}));
}
