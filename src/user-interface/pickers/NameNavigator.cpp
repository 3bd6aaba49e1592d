#include "user-interface/pickers/NameNavigator.h"

#include <QList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <vector>

namespace Tarnwell::UI::Pickers {

namespace {

QString Header(const Names::Adapter* adapter) {
    const Names::INamed* named = adapter->Target();
    return named ? QString::fromStdString(named->GetName().Code()) : QString();
}

// Takes item out of its parent item or tree, looking first at the place its adapter names.
void Detach(QTreeWidgetItem* item, int index) {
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

void InsertChild(QTreeWidgetItem* parent, int index, QTreeWidgetItem* item) {
    parent->insertChild(std::clamp(index, 0, parent->childCount()), item);
}

}  // namespace

NameNavigator::~NameNavigator() {
    // The items that no tree holds are still ours; a parentless one takes its subtree along.
    std::vector<QTreeWidgetItem*> orphans;
    for (auto& [adapter, item] : items_)
        if (!item->parent() && !item->treeWidget()) orphans.push_back(item);
    for (QTreeWidgetItem* item : orphans) delete item;
}

Names::INamed* NameNavigator::GetNamed(const QTreeWidgetItem* item) const {
    auto it = adapters_.find(item);
    return it == adapters_.end() ? nullptr : it->second->Target();
}

QTreeWidgetItem* NameNavigator::ItemOf(Names::Adapter* adapter) const {
    auto it = items_.find(adapter);
    return it == items_.end() ? nullptr : it->second;
}

void NameNavigator::OnEntryChanging(Names::EventArgs& e) {
    AdapterNavigator::OnEntryChanging(e);
    root_ = nullptr;
}

void NameNavigator::OnEntryChanged(Names::EventArgs& e) {
    Names::AdapterServer* server = GetAdapterServer();
    if (server && server->IsActive() && server->RootAdapter()) root_ = ItemOf(server->RootAdapter());
    AdapterNavigator::OnEntryChanged(e);
}

void NameNavigator::ReIndex(Names::Adapter* adapter, int oldIndex, int newIndex) {
    QTreeWidgetItem* item = ItemOf(adapter);
    if (!item) return;
    QTreeWidgetItem* parent = item->parent();
    QTreeWidget* tree = item->treeWidget();
    if (!parent && !tree) return;
    const bool selected = item->isSelected();
    const bool current = tree && tree->currentItem() == item;
    const bool expanded = item->isExpanded();
    Detach(item, oldIndex);
    if (parent) InsertChild(parent, newIndex, item);
    else tree->insertTopLevelItem(std::clamp(newIndex, 0, tree->topLevelItemCount()), item);
    if (expanded) item->setExpanded(true);
    if (current) tree->setCurrentItem(item);
    if (selected) item->setSelected(true);
}

void NameNavigator::Rename(Names::Adapter* adapter, const Names::Name&, const Names::Name&) {
    if (QTreeWidgetItem* item = ItemOf(adapter)) item->setText(0, Header(adapter));
}

void NameNavigator::Initiate(Names::Adapter* adapter) {
    if (items_.count(adapter)) return;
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
    items_.erase(it);
    adapters_.erase(item);
    if (item == root_) root_ = nullptr;
    // Children still held would go with it; they are released on their own.
    if (item->childCount() > 0) item->takeChildren();
    delete item;
}

void NameNavigator::ReleaseRange(Names::Adapter*, const Names::AdapterRange& range) {
    for (Names::Adapter* a : range) Release(a);
}

void NameNavigator::Activate(Names::Adapter* adapter) {
    if (!adapter->Parent()) return;
    QTreeWidgetItem* parent = ItemOf(adapter->Parent());
    QTreeWidgetItem* item = ItemOf(adapter);
    if (!parent || !item) return;
    if (item->parent() || item->treeWidget()) Detach(item, -1);
    InsertChild(parent, adapter->Index(), item);
    parent->setExpanded(true);
}

void NameNavigator::ActivateRange(Names::Adapter* parent, const Names::AdapterRange& range) {
    QTreeWidgetItem* parentItem = ItemOf(parent);
    if (!parentItem || range.empty()) return;
    bool added = false;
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
    if (parentItem->childCount() == static_cast<int>(range.size())) {
        parentItem->takeChildren();
        return;
    }
    for (Names::Adapter* a : range)
        if (QTreeWidgetItem* item = ItemOf(a)) Detach(item, a->Index());
}

}  // namespace Tarnwell::UI::Pickers
