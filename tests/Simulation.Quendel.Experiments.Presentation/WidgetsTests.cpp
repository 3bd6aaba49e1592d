/*
 * Checks on real Qt widgets that a panel description turns into the right controls and that work
 * reaches the user interface through the event loop. Content is either handed straight to a
 * QtResultPanel or posted through PresentationModule and QtUiDispatcher, in which case it is
 * applied when processEvents runs. A QApplication has to exist before these tests start, since
 * widgets cannot be made without one.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QGridLayout>
#include <QLayout>
#include <QPlainTextEdit>
#include <QWidget>

#include <memory>

#include "Simulation.Quendel.Experiments.Presentation/PlotImage.h"
#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Experiments.Presentation/Widgets/QtResultPanel.h"
#include "Simulation.Quendel.Experiments.Presentation/Widgets/QtUiDispatcher.h"

using namespace ::Simulation::Quendel::Experiments::Presentation;
using namespace ::Simulation::Quendel::Experiments::Presentation::Widgets;

namespace {

// Makes a header of two labels, title and description, and one image, hence the three labels
// counted in the tests. The description looks like markup to show that it is not interpreted.
PanelContent Content(const std::string& title, std::int32_t width) {
    PanelContent content;
    PresentationModule::AddChartHeader(content, title, "<b>not markup</b>");
    // The result is dereferenced below without a check, so the width has to be one that can be
    // drawn; the tests pass 640 and 320.
    auto png = PlotImage::RenderPng(PresentationModule::ChartModel("t"), width, PresentationModule::HeightOf(width));
    PresentationModule::AddImage(content, std::make_shared<const PngImage>(std::move(*png)), width, PresentationModule::HeightOf(width));
    return content;
}

std::vector<QLabel*> Labels(QWidget& container) {
    std::vector<QLabel*> labels;
    // A container without a layout gives an empty list. The cast yields null for items that are
    // not labels, which are skipped.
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
    // Searches all children, not just the layout. Old labels taken out of the layout but still
    // owned by the container would make this 6, and no event loop runs in between to delete them
    // later.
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
    // The dispatcher lives on the stack, so the shared pointer gets a deleter that does nothing.
    auto noDispatcher = std::shared_ptr<::Simulation::Quendel::Experiments::IUiDispatcher>(&dispatcher, [](auto*) {});
    PresentationModule::PostContent(target, noDispatcher, Content("Shown", 320));
    EXPECT_TRUE(Labels(*container).empty());  // nothing happens before the loop runs
    QApplication::processEvents();
    EXPECT_EQ(Labels(*container).size(), 3u);

    PresentationModule::PostContent(target, noDispatcher, Content("Late", 320));
    // The panel object is still held by target and panel, but its widget is gone. The action
    // posted above must notice this and do nothing.
    container.reset();  // the chart node went away before the posted action ran
    QApplication::processEvents();

    bool ran = false;
    // Captures by reference, which holds because the action runs in processEvents below, before
    // ran goes out of scope.
    dispatcher.Post([&] {
        ran = true;
        throw std::runtime_error("caught at the loop's door");
    });
    // Starts after the posting and before the loop, since the action throws only once the loop
    // runs it. The exception must end there as text on stderr and not pass through Qt.
    testing::internal::CaptureStderr();
    QApplication::processEvents();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "\ncaught at the loop's door\n");
    EXPECT_TRUE(ran);
}

TEST(QtResultPanel, TextBoxesAndStatisticsGridsArePlainText) {
    QWidget container;
    QtResultPanel panel(&container);
    PanelContent content;
    content.Controls.push_back(TextBox{"Run,<b>a</b>\n0,1\n", 800, 500, HorizontalAlignment::Left, {10, 0, 0, 0}});
    content.Controls.push_back(StatsGrid{"s[1, 0]", {{"mean", "2.5"}, {"count", "<i>4</i>"}}, 400, {10, 10, 0, 10}});
    panel.ReplaceChildren(content);

    auto boxes = container.findChildren<QPlainTextEdit*>();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0]->isReadOnly());
    EXPECT_EQ(boxes[0]->toPlainText(), "Run,<b>a</b>\n0,1\n");
    EXPECT_EQ(boxes[0]->size(), QSize(800, 500));
    // The margin belongs to a wrapper around the box, so the box itself keeps its full 800 by 500.
    EXPECT_EQ(boxes[0]->parentWidget()->layout()->contentsMargins(), QMargins(10, 0, 0, 0));

    auto grids = container.findChildren<QGridLayout*>();
    ASSERT_EQ(grids.size(), 1);
    QGridLayout* grid = grids[0];
    EXPECT_EQ(grid->parentWidget()->width(), 400);
    // Expects an occupied cell, as an empty one gives a null item that is dereferenced here.
    auto cell = [&](int row, int column) { return qobject_cast<QLabel*>(grid->itemAtPosition(row, column)->widget()); };
    EXPECT_EQ(cell(0, 0)->text(), "s[1, 0]");
    EXPECT_EQ(cell(0, 1), cell(0, 0));  // the name spans both columns
    EXPECT_EQ(cell(0, 0)->font().weight(), QFont::Medium);
    EXPECT_EQ(cell(1, 0)->text(), "mean");
    // Row 0 holds the name, so the second statistic is in row 2, with its label in column 0 and
    // its value in column 1.
    EXPECT_EQ(cell(2, 1)->text(), "<i>4</i>");
    EXPECT_EQ(cell(2, 1)->textFormat(), Qt::PlainText);
    EXPECT_EQ(grid->columnStretch(0), grid->columnStretch(1));
}
