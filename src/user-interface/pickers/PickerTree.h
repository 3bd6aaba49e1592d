#pragma once
#include <QHeaderView>
#include <QTreeWidget>

namespace Tarnwell::UI::Pickers {

// A headerless tree of names with a one-pixel black border, that can expand an item's whole
// subtree.
class PickerTree final : public QTreeWidget {
public:
    explicit PickerTree(QWidget* parent = nullptr) : QTreeWidget(parent) {
        setHeaderHidden(true);
        setColumnCount(1);
        setUniformRowHeights(true);
        // Long names scroll sideways rather than being cut short.
        header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        header()->setStretchLastSection(false);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::black);
        setPalette(p);
    }
    void ExpandSubtree(QTreeWidgetItem* item) {
        if (item) expandRecursively(indexFromItem(item));
    }
};

}  // namespace Tarnwell::UI::Pickers
