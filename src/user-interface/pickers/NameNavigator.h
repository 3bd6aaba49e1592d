#pragma once
#include <unordered_map>
#include <unordered_set>

#include "model/names/AdapterServer.h"

class QTreeWidgetItem;

namespace Tarnwell::UI::Pickers {

// Mirrors the adapter tree of a name server into tree items and keeps them current. The items
// are the navigator's until a viewer puts the root item into a tree; a viewer that does so
// detaches the navigator from its server (or takes the root item out) before its tree goes.
class NameNavigator final : public Names::AdapterNavigator {
public:
    NameNavigator() = default;
    ~NameNavigator() override;

    // The item of the server's entry, or null.
    QTreeWidgetItem* RootItem() const { return root_; }
    // The named item that a tree item of this navigator stands for, or null for any other item.
    Names::INamed* GetNamed(const QTreeWidgetItem* item) const;
    // The adapter that a tree item of this navigator stands for, or null for any other item.
    Names::Adapter* AdapterOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* ItemOf(Names::Adapter* adapter) const;

protected:
    void OnEntryChanging(Names::EventArgs& e) override;
    void OnEntryChanged(Names::EventArgs& e) override;
    void ReIndex(Names::Adapter* adapter, int oldIndex, int newIndex) override;
    void Rename(Names::Adapter* adapter, const Names::Name& oldName, const Names::Name& newName) override;
    void Initiate(Names::Adapter* adapter) override;
    void InitiateRange(Names::Adapter* parent, const Names::AdapterRange& range) override;
    void Release(Names::Adapter* adapter) override;
    void ReleaseRange(Names::Adapter* parent, const Names::AdapterRange& range) override;
    void Activate(Names::Adapter* adapter) override;
    void ActivateRange(Names::Adapter* parent, const Names::AdapterRange& range) override;
    void Deactivate(Names::Adapter* adapter) override;
    void DeactivateRange(Names::Adapter* parent, const Names::AdapterRange& range) override;

private:
    std::unordered_map<Names::Adapter*, QTreeWidgetItem*> items_;
    std::unordered_map<const QTreeWidgetItem*, Names::Adapter*> adapters_;
    QTreeWidgetItem* root_ = nullptr;
};

// Follows, with no tree items, which name spaces the tree of a navigator given the same server
// from the start would show expanded: such a tree expands all it holds when it gets its entry and
// a parent when a child goes into it while it shows; an item taken out of the tree loses the
// expansion of its own and of all below it.
class NameExpansion final : public Names::AdapterNavigator {
public:
    NameExpansion() = default;
    bool IsExpanded(Names::Adapter* adapter) const { return expanded_.count(adapter) > 0; }

protected:
    void OnEntryChanging(Names::EventArgs& e) override;
    void OnEntryChanged(Names::EventArgs& e) override;
    void ReIndex(Names::Adapter* adapter, int oldIndex, int newIndex) override;
    void Rename(Names::Adapter*, const Names::Name&, const Names::Name&) override {}
    void Initiate(Names::Adapter*) override {}
    void InitiateRange(Names::Adapter*, const Names::AdapterRange&) override {}
    void Release(Names::Adapter* adapter) override { Forget(adapter); }
    void ReleaseRange(Names::Adapter* parent, const Names::AdapterRange& range) override;
    void Activate(Names::Adapter* adapter) override;
    void ActivateRange(Names::Adapter* parent, const Names::AdapterRange& range) override;
    void Deactivate(Names::Adapter* adapter) override;
    void DeactivateRange(Names::Adapter* parent, const Names::AdapterRange& range) override;

private:
    // Whether the item of the adapter would be in the tree: its chain of parents up to the entry.
    bool InView(Names::Adapter* adapter) const;
    // The item of the adapter leaves its place.
    void Forget(Names::Adapter* adapter);

    Names::Adapter* root_ = nullptr;
    std::unordered_set<Names::Adapter*> expanded_;
};

}  // namespace Tarnwell::UI::Pickers
