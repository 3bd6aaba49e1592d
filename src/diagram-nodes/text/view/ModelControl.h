#pragma once
#include <QAbstractScrollArea>
#include <string>
#include <unordered_map>

#include "diagram-nodes/text/ModelNavigator.h"

namespace Tarnwell::UI::Models {

// The painted, scrolling view of a model text: it draws only the visible lines, highlights the
// selected block and selects the block under a press. The text is plain text, never markup.
class ModelControl : public QAbstractScrollArea, public ModelControlBase {
public:
    explicit ModelControl(QWidget* parent = nullptr);
    ~ModelControl() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void RepaintLine(std::int32_t index) override;
    void RepaintAll() override;
    void RequestFlush() override;

private:
    // One posted pass after the current edit: settles the lines, then lays out when needed.
    void Post();
    bool posted_ = false;
    bool relayout_ = false;
    void Measure();
    // The room before a line's text that its lead asks for.
    int LeadWidth(const TextModelNode& line) const;
    void UpdateScrollBars();
    // The widths of the lines' texts in the control's font: a large model's lines are laid out
    // again at every relayout and resize, and shaping each anew took seconds.
    std::unordered_map<std::string, int> widths_;
    // The lines' widths are measured while the control is shown: a page in another tab (the
    // equations of a diagram just opened) measures them when it comes into view.
    bool widthsPending_ = false;
};

}  // namespace Tarnwell::UI::Models
