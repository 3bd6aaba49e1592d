/*
 * Rebuilds the contents of a Qt container from a list of panel controls. ReplaceChildren first
 * clears the container, then turns each control into a widget with the helper for its kind and
 * appends it to a vertical layout. Text boxes and statistics grids go through Framed, which adds
 * margins and horizontal placement. Qt's parent and child ownership frees the widgets, so each one
 * must end up under the container.
 */
#include "QtResultPanel.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace Simulation::Quendel::Experiments::Presentation::Widgets {

namespace {

QMargins MarginsOf(const Thickness& m) {
    return QMargins(static_cast<int>(m.Left), static_cast<int>(m.Top), static_cast<int>(m.Right), static_cast<int>(m.Bottom));
}

// Plain text format keeps Qt from guessing at rich text, so a name holding something like <b> is
// shown literally.
QLabel* PlainLabel(const std::string& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(text));
    return label;
}

QLabel* TextLabel(const TextBlock& block, QWidget* parent) {
    QLabel* label = PlainLabel(block.Text, parent);
    QFont font = label->font();
    // QFont accepts weights from 1 to 1000, so others are brought to the nearest end: 0 becomes 1,
    // while 700 passes unchanged.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(block.FontWeight, 1, 1000)));
    label->setFont(font);
    if (block.Alignment == HorizontalAlignment::Center) label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    label->setContentsMargins(MarginsOf(block.Margin));
    return label;
}

QLabel* ImageLabel(const ImageBlock& block, QWidget* parent) {
    auto* label = new QLabel(parent);
    // With no image, no bytes or data that does not decode as PNG, the label stays blank but still
    // takes up its full size.
    if (block.Image && !block.Image->Bytes.empty()) {
        QImage image = QImage::fromData(block.Image->Bytes.data(), static_cast<int>(block.Image->Bytes.size()), "PNG");
        if (!image.isNull()) label->setPixmap(QPixmap::fromImage(image));
    }
    // The pixmap is stretched to the label's fixed size, whatever its own pixel size is.
    label->setScaledContents(true);
    label->setFixedSize(std::max(block.Width, 0), std::max(block.Height, 0));
    return label;
}

// The widget inside a frame that keeps its margins and holds it at the left, or centred.
QWidget* Framed(QWidget* inner, const Thickness& margin, HorizontalAlignment alignment, QWidget* parent) {
    auto* frame = new QWidget(parent);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(MarginsOf(margin));
    row->setSpacing(0);
    // The frame becomes the owner here, which is why callers may create the inner widget without a
    // parent.
    inner->setParent(frame);
    const bool centred = alignment == HorizontalAlignment::Center;
    // Equal stretches on both sides centre the widget; the right one alone pushes it to the left.
    if (centred) row->addStretch(1);
    row->addWidget(inner, 0, Qt::AlignTop);
    row->addStretch(1);
    return frame;
}

QWidget* TextBoxWidget(const TextBox& block, QWidget* parent) {
    auto* box = new QPlainTextEdit;
    box->setReadOnly(true);
    box->setPlainText(QString::fromStdString(block.Text));
    // Long lines scroll sideways instead of wrapping, which keeps the columns of tabular text in
    // line.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->setFixedSize(std::max(block.Width, 0), std::max(block.Height, 0));
    return Framed(box, block.Margin, block.Alignment, parent);
}

QWidget* StatsGridWidget(const StatsGrid& block, QWidget* parent) {
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* name = PlainLabel(block.Name, grid);
    QFont font = name->font();
    font.setWeight(QFont::Medium);
    name->setFont(font);
    // The name spans both columns of row 0, so the label and value pairs start at row 1.
    layout->addWidget(name, 0, 0, 1, 2);
    int row = 1;
    for (const auto& [label, value] : block.Rows) {
        layout->addWidget(PlainLabel(label, grid), row, 0);
        layout->addWidget(PlainLabel(value, grid), row, 1);
        ++row;
    }
    layout->setColumnStretch(0, 1);
    layout->setColumnStretch(1, 1);
    grid->setFixedWidth(std::max(block.Width, 0));
    return Framed(grid, block.Margin, HorizontalAlignment::Left, parent);
}

}  // namespace

QtResultPanel::QtResultPanel(QWidget* container) : container_(container) {}

void QtResultPanel::ReplaceChildren(const PanelContent& content) {
    if (!container_) return;
    QLayout* layout = container_->layout();
    // The first call on a container without a layout installs one; later calls find it and reuse
    // it.
    if (!layout) {
        auto* stack = new QVBoxLayout(container_);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(0);
        stack->setAlignment(Qt::AlignTop);
        layout = stack;
    }
    // takeAt hands over the item but not its widget, so both are deleted. Deleting a frame also
    // deletes the widget inside it.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Removes direct children that were never in the layout. findChildren returns a separate list,
    // so deleting during the loop does not disturb it.
    for (QWidget* child : container_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) delete child;

    for (const PanelControl& control : content.Controls) {
        if (const auto* text = std::get_if<TextBlock>(&control))
            layout->addWidget(TextLabel(*text, container_));
        else if (const auto* image = std::get_if<ImageBlock>(&control))
            layout->addWidget(ImageLabel(*image, container_));
        else if (const auto* box = std::get_if<TextBox>(&control))
            layout->addWidget(TextBoxWidget(*box, container_));
        else
            layout->addWidget(StatsGridWidget(std::get<StatsGrid>(control), container_));
        // A fixed-size label in a wider row would otherwise be centred. The widget just added is
        // the last item of the layout, hence count() - 1.
        if (const auto* image = std::get_if<ImageBlock>(&control); image && image->Alignment == HorizontalAlignment::Left)
            layout->setAlignment(layout->itemAt(layout->count() - 1)->widget(), Qt::AlignLeft);
    }
}

}  // namespace Simulation::Quendel::Experiments::Presentation::Widgets
