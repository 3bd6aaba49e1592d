/*
 * Shows a parameter list as flat rows, where row i stands for parameter i, and publishes the
 * selected index, the last index and whether the selected parameter has a target. The list is the
 * source: its notifications edit the rows, and the three values are then recomputed from the tree
 * and the list. Each value is cached and raises its changing and changed events only when it
 * really differs. User edits, such as the double click, change the list and come back through the
 * same notifications.
 */
#include "user-interface/pickers/ParameterListBox.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "model/names/NamePath.h"
#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Pickers {

namespace P = Names::Parameters;

namespace {

// Raises the update depth for a scope: the tree's own selection signals are then ignored.
struct Updating {
    // A depth rather than a flag, so that nested scopes work: signals count again only when the
    // outermost one ends.
    explicit Updating(int& depth) : depth_(depth) { ++depth_; }
    ~Updating() { --depth_; }
    int& depth_;
};

}  // namespace

ParameterListBox::ParameterListBox(QWidget* parent) : QWidget(parent), tree_(new QTreeWidget) {
    tree_->setHeaderHidden(true);
    tree_->setColumnCount(1);
    tree_->setRootIsDecorated(false);
    // All rows are one line of text, so the view can measure one and skip the rest.
    tree_->setUniformRowHeights(true);
    // The column is as wide as its longest text and is not stretched to the view, so long names
    // scroll sideways and are not cut off.
    tree_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tree_->header()->setStretchLastSection(false);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree_->setFrameStyle(QFrame::Box | QFrame::Plain);
    tree_->setLineWidth(1);
    tree_->setMaximumSize(200, 300);
    QPalette p = tree_->palette();
    // A plain frame is drawn in the WindowText colour, so this makes the border black.
    p.setColor(QPalette::WindowText, Qt::black);
    tree_->setPalette(p);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tree_);
    // 150 wide where the side column has room, narrower in a small window.
    setMinimumWidth(100);
    setMaximumWidth(150);
    setMaximumHeight(300);
    connect(tree_, &QTreeWidget::itemDoubleClicked, this,
            [this] { Utils::Guarded("parameter list", [this] { ListTreeDoubleTapped(); }); });
    connect(tree_, &QTreeWidget::itemSelectionChanged, this,
            [this] { Utils::Guarded("parameter list", [this] { ListTreeSelectionChanged(); }); });
}

// Cut first, so that no notification of the list reaches a half-destroyed widget.
ParameterListBox::~ParameterListBox() { subscriptions_.clear(); }

void ParameterListBox::SetParameters(ParameterListPtr parameters) {
    if (parameters == parameters_) return;
    // The old list is cut off before anyone is told, so that an edit made by a listener cannot
    // touch rows that are about to go.
    subscriptions_.clear();
    OnParametersChanging(Events::EventArgs::Empty());
    parameters_ = std::move(parameters);
    Follow();
    Rebuild();
    // Rebuild leaves no row selected and its signals are ignored, so the index goes to -1 here and
    // not through the tree.
    UpdateSelectedIndex();
    UpdateMaximumIndex();
    UpdateResolved();
    OnParametersChanged(Events::EventArgs::Empty());
}

void ParameterListBox::Follow() {
    if (!parameters_) return;
    // The events are declared on different bases of the list; each subscription needs the object
    // as the base whose Add and Remove members it names.
    auto& collection = static_cast<P::IParameterCollection&>(*parameters_);
    auto& list = static_cast<P::IParameterList&>(*parameters_);
    using C = P::IParameterCollection;
    subscriptions_.push_back(Events::Subscribe<P::IndexedParameterEventArgs, C>(
        collection, &C::AddParameterAdded, &C::RemoveParameterAdded,
        [this](P::IndexedParameterEventArgs& e) { ListParameterAdded(e); }));
    subscriptions_.push_back(Events::Subscribe<P::IndexedParameterEventArgs, C>(
        collection, &C::AddParameterRemoved, &C::RemoveParameterRemoved,
        [this](P::IndexedParameterEventArgs& e) { ListParameterRemoved(e); }));
    subscriptions_.push_back(Events::Subscribe<P::IndexedParameterMoveArgs, P::IParameterList>(
        list, &P::IParameterList::AddParameterMoved, &P::IParameterList::RemoveParameterMoved,
        [this](P::IndexedParameterMoveArgs& e) { ListParameterMoved(e); }));
    subscriptions_.push_back(Events::Subscribe<P::IndexedParameterRenameArgs, C>(
        collection, &C::AddParameterRenamed, &C::RemoveParameterRenamed,
        [this](P::IndexedParameterRenameArgs& e) { ListParameterRenamed(e); }));
    subscriptions_.push_back(Events::Subscribe<P::ParameterReTargetArgs, P::IReferenceParameterList>(
        *parameters_, &P::IReferenceParameterList::AddParameterReTargeted,
        &P::IReferenceParameterList::RemoveParameterReTargeted,
        [this](P::ParameterReTargetArgs& e) { ListParameterReTargeted(e); }));
}

// A parameter without a target is marked after its name, as in "speed (absent)".
QString ParameterListBox::ItemText(const P::IParameter& parameter) {
    QString text = QString::fromStdString(Names::NamePath::ToText(parameter.ParameterName()));
    if (!parameter.ParameterTarget()) text += QCoreApplication::translate("ParameterListBox", " (absent)");
    return text;
}

void ParameterListBox::Rebuild() {
    Updating updating(updateDepth_);
    tree_->clear();
    if (!parameters_) return;
    QList<QTreeWidgetItem*> items;
    items.reserve(parameters_->Count());
    // Taking the parameters in list order sets up the match of row and parameter index that all
    // the other methods rely on.
    for (const P::IParameterPtr& p : parameters_->Items()) items.append(new QTreeWidgetItem(QStringList{ItemText(*p)}));
    tree_->addTopLevelItems(items);
}

void ParameterListBox::Refresh(int from, int to) {
    if (!parameters_) return;
    // The ends may come in either order: a move from 4 to 1 refreshes rows 1 to 4. The range is
    // then cut to what both the list and the tree hold, and with either empty the end is -1 and
    // the loop does not run.
    if (from > to) std::swap(from, to);
    from = std::max(from, 0);
    to = std::min({to, parameters_->Count() - 1, tree_->topLevelItemCount() - 1});
    for (int i = from; i <= to; ++i) {
        tree_->topLevelItem(i)->setText(0, ItemText(*parameters_->Item(i)));
    }
}

void ParameterListBox::SetSelectedIndex(int index) {
    if (index < 0 || index >= tree_->topLevelItemCount()) return;
    // In single selection mode this also selects the row, and the tree's signal then runs
    // UpdateSelectedIndex before the call returns. An index outside the rows was ignored above and
    // keeps the old selection.
    tree_->setCurrentItem(tree_->topLevelItem(index));
}

void ParameterListBox::UpdateSelectedIndex() {
    QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    int index = selected.isEmpty() ? -1 : tree_->indexOfTopLevelItem(selected.first());
    if (index == selectedIndex_) return;
    // Raised while SelectedIndex() still gives the old value.
    OnSelectedIndexChanging(Events::EventArgs::Empty());
    selectedIndex_ = index;
    // The flag is settled before the changed event, so that a listener reads the index and the
    // flag for the same row.
    UpdateResolved();
    OnSelectedIndexChanged(Events::EventArgs::Empty());
}

void ParameterListBox::UpdateMaximumIndex() {
    // An empty tree gives -1, the same value that stands for no selection.
    int index = tree_->topLevelItemCount() - 1;
    if (index == maximumIndex_) return;
    OnMaximumIndexChanging(Events::EventArgs::Empty());
    maximumIndex_ = index;
    OnMaximumIndexChanged(Events::EventArgs::Empty());
}

void ParameterListBox::UpdateResolved() {
    // No selection, no list or an index past its end all count as not resolved.
    bool resolved = parameters_ && selectedIndex_ >= 0 && selectedIndex_ < parameters_->Count() &&
                    parameters_->Item(selectedIndex_)->ParameterTarget() != nullptr;
    if (resolved == resolved_) return;
    OnSelectedParameterResolvedChanging(Events::EventArgs::Empty());
    resolved_ = resolved;
    OnSelectedParameterResolvedChanged(Events::EventArgs::Empty());
}

void ParameterListBox::ListTreeSelectionChanged() {
    if (updateDepth_ == 0) UpdateSelectedIndex();
}

void ParameterListBox::ListTreeDoubleTapped() {
    // Copied because RemoveAt comes back through ListParameterRemoved, which changes
    // selectedIndex_.
    int index = selectedIndex_;
    if (!parameters_ || index < 0 || index >= parameters_->Count()) return;
    parameters_->RemoveAt(index);
    if (parameters_->Count() > 0) SetSelectedIndex(std::min(index, parameters_->Count() - 1));
}

void ParameterListBox::ListParameterAdded(P::IndexedParameterEventArgs& e) {
    {
        Updating updating(updateDepth_);
        int at = std::clamp(static_cast<int>(e.Index), 0, tree_->topLevelItemCount());
        tree_->insertTopLevelItem(at, new QTreeWidgetItem(QStringList{ItemText(*e.Parameter)}));
    }
    // A row put in above the selected one shifts its index without a change of selection, for
    // example from 2 to 3, so it is recomputed here.
    UpdateSelectedIndex();
    UpdateMaximumIndex();
}

void ParameterListBox::ListParameterRemoved(P::IndexedParameterEventArgs& e) {
    {
        Updating updating(updateDepth_);
        // Taking the row out hands it over, so it has to be deleted here.
        if (e.Index >= 0 && e.Index < tree_->topLevelItemCount()) delete tree_->takeTopLevelItem(e.Index);
    }
    // The tree may have moved the selection to a neighbour while its signals were ignored; reading
    // it now reports only the final row.
    UpdateSelectedIndex();
    UpdateMaximumIndex();
}

void ParameterListBox::ListParameterMoved(P::IndexedParameterMoveArgs& e) {
    // The rows stay; their texts follow the parameters. Every row between the two places shifts.
    Refresh(e.OldIndex, e.NewIndex);
    UpdateSelectedIndex();
}

void ParameterListBox::ListParameterRenamed(P::IndexedParameterRenameArgs& e) {
    // A rename may also move the parameter, so every row from the old place to the new one is
    // written again.
    Refresh(e.OldIndex, e.NewIndex);
    UpdateSelectedIndex();
}

void ParameterListBox::ListParameterReTargeted(P::ParameterReTargetArgs& e) {
    // The row text depends only on whether there is a target, so swapping one target for another
    // changes nothing here.
    if (e.OldTarget && e.NewTarget) return;
    if (!parameters_) return;
    int index = parameters_->IndexOf(e.Parameter);
    if (index < 0) return;
    Refresh(index, index);
    // The flag describes the selected row only; a target gained or lost elsewhere changes just
    // that row's text.
    if (index == selectedIndex_) UpdateResolved();
}

}  // namespace Tarnwell::UI::Pickers
