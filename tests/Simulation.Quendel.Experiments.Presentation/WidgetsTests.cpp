#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QWidget>

#include <memory>

#include "Simulation.Quendel.Experiments.Presentation/PlotImage.h"
#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Experiments.Presentation/Widgets/QtResultPanel.h"
#include "Simulation.Quendel.Experiments.Presentation/Widgets/QtUiDispatcher.h"

using namespace ::Simulation::Quendel::Experiments::Presentation;
using namespace ::Simulation::Quendel::Experiments::Presentation::Widgets;

namespace {

PanelContent Content(const std::string& title, std::int32_t width) {
    PanelContent content;
    PresentationModule::AddChartHeader(content, title, "<b>not markup</b>");
    auto png = PlotImage::RenderPng(PresentationModule::ChartModel("t"), width, PresentationModule::HeightOf(width));
    PresentationModule::AddImage(content, std::make_shared<const PngImage>(std::move(*png)), width, PresentationModule::HeightOf(width));
    return content;
}

std::vector<QLabel*> Labels(QWidget& container) {
    std::vector<QLabel*> labels;
    for (int i = 0; container.layout() && i < container.layout()->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(container.layout()->itemAt(i)->widget())) labels.push_back(label);
    return labels;
}

}  // namespace

TEST(QtResultPanel, BuildsLabelsInOrderAndReplacesThem) {
    QWidget container;
    QtResultPanel panel(&container);
    panel.ReplaceChildren(Content("First", 640));
    panel.ReplaceChildren(Content("Second", 320));
    auto labels = Labels(container);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(container.findChildren<QLabel*>().size(), 3);
    EXPECT_EQ(labels[0]->text(), "Second");
    EXPECT_EQ(labels[0]->font().weight(), QFont::Bold);
    EXPECT_EQ(labels[0]->textFormat(), Qt::PlainText);
    EXPECT_EQ(labels[0]->contentsMargins(), QMargins(0, 20, 0, 10));
    EXPECT_EQ(labels[1]->text(), "<b>not markup</b>");
    EXPECT_EQ(labels[1]->textFormat(), Qt::PlainText);
    EXPECT_EQ(labels[1]->font().weight(), QFont::Normal);
    EXPECT_EQ(labels[2]->size(), QSize(320, 200));
    EXPECT_EQ(labels[2]->pixmap().size(), QSize(320, 200));
}

TEST(QtUiDispatcher, PostsToTheEventLoopAndSurvivesAGoneContainer) {
    QtUiDispatcher dispatcher;
    auto container = std::make_unique<QWidget>();
    auto panel = std::make_shared<QtResultPanel>(container.get());
    std::shared_ptr<IResultPanel> target = panel;
    auto noDispatcher = std::shared_ptr<::Simulation::Quendel::Experiments::IUiDispatcher>(&dispatcher, [](auto*) {});
    PresentationModule::PostContent(target, noDispatcher, Content("Shown", 320));
    EXPECT_TRUE(Labels(*container).empty());  // nothing happens before the loop runs
    QApplication::processEvents();
    EXPECT_EQ(Labels(*container).size(), 3u);

    PresentationModule::PostContent(target, noDispatcher, Content("Late", 320));
    container.reset();  // the chart node went away before the posted action ran
    QApplication::processEvents();

    bool ran = false;
    dispatcher.Post([&] {
        ran = true;
        throw std::runtime_error("caught at the loop's door");
    });
    testing::internal::CaptureStderr();
    QApplication::processEvents();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\ncaught at the loop's door\n");
    EXPECT_TRUE(ran);
}
