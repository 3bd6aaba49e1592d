#include "user-interface/shell/SideColumnSplitter.h"

#include <QResizeEvent>
#include <algorithm>

#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Projects {

namespace {

// The least width a layout gives the widget.
int LeastWidth(const QWidget* w) { return w->minimumWidth() > 0 ? w->minimumWidth() : w->minimumSizeHint().width(); }

}  // namespace

SideColumnSplitter::SideColumnSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    setChildrenCollapsible(false);
    connect(this, &QSplitter::splitterMoved, this, [this](int, int) {
        if (applying_ || count() != 2) return;
        const QList<int> s = sizes();
        SetWantedWidths(s[0], s[1]);
    });
}

void SideColumnSplitter::SetWantedWidths(int documents, int side) {
    documentsWanted_ = std::max(documents, 0);
    sideWanted_ = std::max(side, 0);
    Apply();
}

std::pair<int, int> SideColumnSplitter::Split(int total, int documentsWanted, int sideWanted, int sideLeast) {
    // What the documents do not want the side column may have, within its least and wanted
    // widths; at its least width the documents give the rest (the window keeps theirs).
    const int side = std::max(sideLeast, std::min(sideWanted, total - documentsWanted));
    return {std::max(total - side, 0), side};
}

void SideColumnSplitter::resizeEvent(QResizeEvent* event) {
    QSplitter::resizeEvent(event);
    Utils::Guarded("SideColumnSplitter.Resize", [this] { Apply(); });
}

bool SideColumnSplitter::event(QEvent* event) {
    const bool done = QSplitter::event(event);
    if (event->type() == QEvent::LayoutRequest) Utils::Guarded("SideColumnSplitter.Layout", [this] { Apply(); });
    return done;
}

void SideColumnSplitter::Apply() {
    if (count() != 2 || applying_) return;
    QWidget* documents = widget(0);
    QWidget* side = widget(1);
    if (!documents->isVisibleTo(this) || !side->isVisibleTo(this)) return;
    const int total = contentsRect().width() - handleWidth();
    if (total <= 0) return;
    const auto [d, s] = Split(total, documentsWanted_, sideWanted_, LeastWidth(side));
    if (sizes() == QList<int>{d, s}) return;
    applying_ = true;
    setSizes({d, s});
    applying_ = false;
}

}  // namespace Tarnwell::UI::Projects
