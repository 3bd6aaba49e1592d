#include "QtResultPanel.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace Simulation::Quendel::Experiments::Presentation::Widgets {

namespace {

QLabel* TextLabel(const TextBlock& block, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(block.Text));
    QFont font = label->font();
    font.setWeight(static_cast<QFont::Weight>(std::clamp(block.FontWeight, 1, 1000)));
    label->setFont(font);
    if (block.Alignment == HorizontalAlignment::Center) label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    const Thickness& m = block.Margin;
    label->setContentsMargins(static_cast<int>(m.Left), static_cast<int>(m.Top), static_cast<int>(m.Right), static_cast<int>(m.Bottom));
    return label;
}

QLabel* ImageLabel(const ImageBlock& block, QWidget* parent) {
    auto* label = new QLabel(parent);
    if (block.Image && !block.Image->Bytes.empty()) {
        QImage image = QImage::fromData(block.Image->Bytes.data(), static_cast<int>(block.Image->Bytes.size()), "PNG");
        if (!image.isNull()) label->setPixmap(QPixmap::fromImage(image));
    }
    label->setScaledContents(true);
    label->setFixedSize(std::max(block.Width, 0), std::max(block.Height, 0));
    return label;
}

}  // namespace

QtResultPanel::QtResultPanel(QWidget* container) : container_(container) {}

void QtResultPanel::ReplaceChildren(const PanelContent& content) {
    if (!container_) return;
    QLayout* layout = container_->layout();
    if (!layout) {
        auto* stack = new QVBoxLayout(container_);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->setAlignment(Qt::AlignTop);
        layout = stack;
    }
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (QWidget* child : container_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;

    for (const PanelControl& control : content.Controls) {
        if (const auto* text = std::get_if<TextBlock>(&control))
            layout->addWidget(TextLabel(*text, container_));
        else if (const auto* image = std::get_if<ImageBlock>(&control))
            layout->addWidget(ImageLabel(*image, container_));
        if (const auto* image = std::get_if<ImageBlock>(&control); image && image->Alignment == HorizontalAlignment::Left)
            layout->setAlignment(layout->itemAt(layout->count() - 1)->widget(), Qt::AlignLeft);
    }
}

}  // namespace Simulation::Quendel::Experiments::Presentation::Widgets
