#pragma once
#include <unordered_map>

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

}  // namespace Tarnwell::UI::Pickers
