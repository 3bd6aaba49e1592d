/*
 * Turns the notifications of an adapter server into edits of tree items, and separately into a
 * plain set of expanded adapters. In NameNavigator, Initiate makes an item, Activate hangs it
 * under its parent's item, Deactivate takes it out again and Release deletes it. Two maps, adapter
 * to item and item to adapter, change together so that lookups work both ways. NameExpansion hears
 * the same notifications but records only which adapters would be expanded, so that a tree built
 * late can be given that state.
 */
#include "user-interface/pickers/NameNavigator.h"

#include <QList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <vector>

namespace Tarnwell::UI::Pickers {

namespace {

// An adapter without a target gets an empty text.
QString Header(const Names::Adapter* adapter) {
    const Names::INamed* named = adapter->Target();
    return named ? QString::fromStdString(named->GetName().Code()) : QString();
}

// Takes item out of its parent item or tree, looking first at the place its adapter names.
void Detach(QTreeWidgetItem* item, int index) {
    // The index is only a hint and is used when the item really is at that place; otherwise the
    // item is searched for. Passing -1 goes straight to the search. The item is not deleted, and
    // one that is in no parent or tree is left as it is.
    if (QTreeWidgetItem* parent = item->parent()) {
        if (index >= 0 && index < parent->childCount() && parent->child(index) == item) parent->takeChild(index);
        else parent->removeChild(item);
    } else if (QTreeWidget* tree = item->treeWidget()) {
        int at = index >= 0 && index < tree->topLevelItemCount() && tree->topLevelItem(index) == item
                     ? index
                     : tree->indexOfTopLevelItem(item);
        if (at >= 0) tree->takeTopLevelItem(at);
    }
}

// Qt ignores an insert outside 0 to childCount(), so the index is clamped: 5 under a parent with 2
// children becomes 2, which appends. Qt also ignores an item that still has a parent, so the
// caller detaches it first.
void InsertChild(QTreeWidgetItem* parent, int index, QTreeWidgetItem* item) {
    parent->insertChild(std::clamp(index, 0, parent->childCount()), item);
}

}  // namespace

NameNavigator::~NameNavigator() {
    // The items that no tree holds are still ours; a parentless one takes its subtree along.
    std::vector<QTreeWidgetItem*> orphans;
    // Collecting comes before deleting: deleting one item frees its whole subtree, and asking a
    // freed item for its parent in the same loop would read dead memory.
    for (auto& [adapter, item] : items_)
        if (!item->parent() && !item->treeWidget()) orphans.push_back(item);
    for (QTreeWidgetItem* item : orphans) delete item;
}

Names::INamed* NameNavigator::GetNamed(const QTreeWidgetItem* item) const {
    auto it = adapters_.find(item);
    return it == adapters_.end() ? nullptr : it->second->Target();
}

Names::Adapter* NameNavigator::AdapterOf(const QTreeWidgetItem* item) const {
    auto it = adapters_.find(item);
    return it == adapters_.end() ? nullptr : it->second;
}

QTreeWidgetItem* NameNavigator::ItemOf(Names::Adapter* adapter) const {
    auto it = items_.find(adapter);
    return it == items_.end() ? nullptr : it->second;
}

void NameNavigator::OnEntryChanging(Names::EventArgs& e) {
    // The base goes first, so that code it runs can still read the old RootItem(); only then is
    // the pointer dropped.
    AdapterNavigator::OnEntryChanging(e);
    root_ = nullptr;
}

void NameNavigator::OnEntryChanged(Names::EventArgs& e) {
    Names::AdapterServer* server = GetAdapterServer();
    // Set before the base call, because a viewer told of the new entry asks for RootItem() at
    // once.
    if (server && server->IsActive() && server->RootAdapter()) root_ = ItemOf(server->RootAdapter());
    AdapterNavigator::OnEntryChanged(e);
}

void NameNavigator::ReIndex(Names::Adapter* adapter, int oldIndex, int newIndex) {
    QTreeWidgetItem* item = ItemOf(adapter);
    if (!item) return;
    QTreeWidgetItem* parent = item->parent();
    QTreeWidget* tree = item->treeWidget();
    // An item that is not placed anywhere has no position to change; Activate will use the
    // adapter's index of that time.
    if (!parent && !tree) return;
    // Taking an item out of the tree loses its selection, current mark and expansion, so all three
    // are read first and put back after the insert.
    const bool selected = item->isSelected();
    const bool current = tree && tree->currentItem() == item;
    const bool expanded = item->isExpanded();
    Detach(item, oldIndex);
    // newIndex counts places after the removal: moving A from 0 to 2 in A, B, C leaves B, C and
    // then gives B, C, A.
    if (parent) InsertChild(parent, newIndex, item);
    else tree->insertTopLevelItem(std::clamp(newIndex, 0, tree->topLevelItemCount()), item);
    // Expansion is kept by the view, so it can be set only once the item is back in a tree.
    if (expanded) item->setExpanded(true);
    if (current) tree->setCurrentItem(item);
    if (selected) item->setSelected(true);
}

void NameNavigator::Rename(Names::Adapter* adapter, const Names::Name&, const Names::Name&) {
    if (QTreeWidgetItem* item = ItemOf(adapter)) item->setText(0, Header(adapter));
}

void NameNavigator::Initiate(Names::Adapter* adapter) {
    // A repeated call keeps the first item, which may already be placed in a tree.
    if (items_.count(adapter)) return;
    // Made without a parent, so the item is the navigator's to delete until it is placed.
    auto* item = new QTreeWidgetItem(QStringList{Header(adapter)});
    items_.emplace(adapter, item);
    adapters_.emplace(item, adapter);
}

void NameNavigator::InitiateRange(Names::Adapter*, const Names::AdapterRange& range) {
    items_.reserve(items_.size() + range.size());
    adapters_.reserve(adapters_.size() + range.size());
    for (Names::Adapter* a : range) Initiate(a);
}

void NameNavigator::Release(Names::Adapter* adapter) {
    auto it = items_.find(adapter);
    if (it == items_.end()) return;
    QTreeWidgetItem* item = it->second;
    // Both map entries go before the item is deleted, so that no lookup can return a dead pointer.
    items_.erase(it);
    adapters_.erase(item);
    if (item == root_) root_ = nullptr;
    // Children still held would go with it; they are released on their own.
    if (item->childCount() > 0) item->takeChildren();
    // The item's destructor also takes it out of the parent or tree it may still be in.
    delete item;
}

void NameNavigator::ReleaseRange(Names::Adapter*, const Names::AdapterRange& range) {
    for (Names::Adapter* a : range) Release(a);
}

void NameNavigator::Activate(Names::Adapter* adapter) {
    // The entry has no parent; its item is placed by the viewer, not here.
    if (!adapter->Parent()) return;
    QTreeWidgetItem* parent = ItemOf(adapter->Parent());
    QTreeWidgetItem* item = ItemOf(adapter);
    if (!parent || !item) return;
    if (item->parent() || item->treeWidget()) Detach(item, -1);
    InsertChild(parent, adapter->Index(), item);
    // This has an effect only while the parent is in a tree, which is the condition NameExpansion
    // tests with InView.
    parent->setExpanded(true);
}

void NameNavigator::ActivateRange(Names::Adapter* parent, const Names::AdapterRange& range) {
    QTreeWidgetItem* parentItem = ItemOf(parent);
    if (!parentItem || range.empty()) return;
    bool added = false;
    // With children already there, each new item goes to its adapter's own index: a and b with
    // indices 1 and 2 between X and Y give X, a, b, Y. Under an empty parent the order of the
    // range becomes the order of the children.
    if (parentItem->childCount() > 0) {
        for (Names::Adapter* a : range)
            if (QTreeWidgetItem* item = ItemOf(a)) {
                InsertChild(parentItem, a->Index(), item);
                added = true;
            }
    } else {
        // One batch: the view hears of the whole range at once.
        QList<QTreeWidgetItem*> batch;
        batch.reserve(static_cast<qsizetype>(range.size()));
        for (Names::Adapter* a : range)
            if (QTreeWidgetItem* item = ItemOf(a)) batch.append(item);
        parentItem->addChildren(batch);
        added = !batch.isEmpty();
    }
    if (added) parentItem->setExpanded(true);
}

void NameNavigator::Deactivate(Names::Adapter* adapter) {
    if (!adapter->Parent()) return;
    if (QTreeWidgetItem* item = ItemOf(adapter)) Detach(item, adapter->Index());
}

void NameNavigator::DeactivateRange(Names::Adapter* parent, const Names::AdapterRange& range) {
    QTreeWidgetItem* parentItem = ItemOf(parent);
    if (!parentItem) return;
    // A range as long as the child list is taken as the whole list and removed in one step. The
    // items live on in the maps until Release.
    if (parentItem->childCount() == static_cast<int>(range.size())) {
        parentItem->takeChildren();
        return;
    }
    for (Names::Adapter* a : range)
        if (QTreeWidgetItem* item = ItemOf(a)) Detach(item, a->Index());
}

void NameExpansion::OnEntryChanging(Names::EventArgs& e) {
    AdapterNavigator::OnEntryChanging(e);
    root_ = nullptr;
    expanded_.clear();
}

void NameExpansion::OnEntryChanged(Names::EventArgs& e) {
    Names::AdapterServer* server = GetAdapterServer();
    root_ = server && server->IsActive() ? server->RootAdapter() : nullptr;
    std::vector<Names::Adapter*> pending;
    if (root_) pending.push_back(root_);
    // Every adapter that has children counts as expanded at the start. The walk uses its own
    // stack, so a deep tree costs no call depth.
    while (!pending.empty()) {
        Names::Adapter* a = pending.back();
        pending.pop_back();
        const int count = a->Children().Count();
        if (count > 0) expanded_.insert(a);
        for (int i = 0; i < count; ++i) pending.push_back(a->Children().At(i));
    }
    AdapterNavigator::OnEntryChanged(e);
}

bool NameExpansion::InView(Names::Adapter* adapter) const {
    if (!root_) return false;
    // Climbs to the entry and checks at each step that the parent really holds the adapter at its
    // index, so one whose Parent() is set but which is not among the children fails. The entry
    // itself is in view.
    for (Names::Adapter* a = adapter; a != root_; a = a->Parent()) {
        Names::Adapter* parent = a->Parent();
        if (!parent) return false;
        const int i = a->Index();
        if (i < 0 || i >= parent->Children().Count() || parent->Children().At(i) != a) return false;
    }
    return true;
}

void NameExpansion::Forget(Names::Adapter* adapter) {
    // Drops the adapter and everything expanded below it: with root, A and B under A expanded,
    // forgetting A leaves only root. Each entry is tested by climbing its parents, so those links
    // must still stand when this runs.
    for (auto it = expanded_.begin(); it != expanded_.end();) {
        bool below = false;
        for (Names::Adapter* a = *it; a && !below; a = a->Parent()) below = a == adapter;
        it = below ? expanded_.erase(it) : std::next(it);
    }
}

void NameExpansion::ReIndex(Names::Adapter* adapter, int, int) {
    // The item is put back expanded as it was, but what is below it is not.
    const bool expanded = IsExpanded(adapter);
    Forget(adapter);
    if (expanded) expanded_.insert(adapter);
}

void NameExpansion::ReleaseRange(Names::Adapter*, const Names::AdapterRange& range) {
    for (Names::Adapter* a : range) Forget(a);
}

void NameExpansion::Activate(Names::Adapter* adapter) {
    if (!adapter->Parent()) return;
    // An item that goes into the tree starts collapsed, whatever was recorded from an earlier
    // place; its parent is expanded if it shows.
    Forget(adapter);
    if (InView(adapter->Parent())) expanded_.insert(adapter->Parent());
}

void NameExpansion::ActivateRange(Names::Adapter* parent, const Names::AdapterRange& range) {
    if (range.empty()) return;
    if (!expanded_.empty())
        for (Names::Adapter* a : range) Forget(a);
    if (InView(parent)) expanded_.insert(parent);
}

void NameExpansion::Deactivate(Names::Adapter* adapter) {
    // The entry has no parent and is skipped, as NameNavigator::Deactivate does.
    if (adapter->Parent()) Forget(adapter);
}

void NameExpansion::DeactivateRange(Names::Adapter*, const Names::AdapterRange& range) {
    if (expanded_.empty()) return;
    for (Names::Adapter* a : range) Forget(a);
}

}  // namespace Tarnwell::UI::Pickers
