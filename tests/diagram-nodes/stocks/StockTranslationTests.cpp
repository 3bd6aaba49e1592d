/*
 * Switches the interface to Russian, checks that stock error texts are translated while the
 * outflow text stays English, and then restores English for the tests that follow.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "StockFlowTesting.h"
#include "diagram-nodes/i18n/UiTranslations.h"
#include "model/utils/UiCulture.h"

namespace Tarnwell::Testing {
namespace {

TEST(StockTranslationTest, StockProblemsAreRussianAndTheOutflowTextStaysEnglish) {
    SetUiCulture(UiCulture::Russian);
    const int installed = I18n::InstallTranslators(*QCoreApplication::instance(), "ru");
    // Declared ahead of the assertion, so the translators and culture are restored even when that
    // assertion ends the test early.
    struct Undo {
        ~Undo() {
            I18n::RemoveTranslators(*QCoreApplication::instance());
            SetUiCulture(UiCulture::English);
        }
    } undo;
    ASSERT_GE(installed, 2);
    EXPECT_EQ(SfmN::StockModelErrorConvert::ToString(6), "Элемент накопителя не определён");
    // A code without its own message falls back to the general one.
    EXPECT_EQ(SfmN::StockModelErrorConvert::ToString(99), "Произошла ошибка");
    // Its table has no Russian.
    EXPECT_EQ(QCoreApplication::translate("RateNodeEquation", "The outflow is not defined properly").toStdString(),
              "The outflow is not defined properly");
}

}  // namespace
}  // namespace Tarnwell::Testing
