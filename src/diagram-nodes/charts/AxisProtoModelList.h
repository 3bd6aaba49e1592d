#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "diagram-nodes/charts/AxisModelListBase.h"
#include "diagram-nodes/charts/AxisProtoModel.h"

namespace Tarnwell::Diagrams::Charts::Plots {

// An editable copy of an axis list: one AxisProtoModel per axis of its synchronised list,
// following that list until the copy or one of its items is changed. Synchronize then makes
// the synchronised list match it (removals, new axes, order and values); ResetUnmodified
// reads the list again. It logs nothing: the list it writes into does.
class AxisProtoModelList : public AxisModelListBase {
public:
    using EventArgs = Events::EventArgs;
    using Event = Events::Multicast<EventArgs>;

    AxisProtoModelList();
    ~AxisProtoModelList() override;

    const AxisModelListPtr& SyncAxisModels() const { return sync_; }
    // Detaching empties the copy; attaching makes one item per axis of the list.
    void SetSyncAxisModels(AxisModelListPtr list);
    bool IsModified() const { return modified_; }
    void ResetUnmodified();
    void Synchronize();

    // Only AxisProtoModels; anything else is an InvalidOperationException.
    void Insert(std::int32_t index, AxisModelPtr item) override;
    using AxisModelListBase::Item;
    AxisProtoModel& ProtoItem(std::int32_t index) const;

    Event& SyncAxisModelsChanging() { return syncChanging_; }
    Event& SyncAxisModelsChanged() { return syncChanged_; }
    Event& ModifiedChanged() { return modifiedChanged_; }

protected:
    virtual void OnSyncAxisModelsChanging();
    virtual void OnSyncAxisModelsChanged();
    virtual void OnModifiedChanged() { modifiedChanged_.Invoke(EventArgs::Empty()); }
    void OnItemAdded(IndexedAxisModelEventArgs& e) override;
    void OnItemRemoved(IndexedAxisModelEventArgs& e) override;
    void OnItemMoved(IndexedAxisModelMoveArgs& e) override;

private:
    void MakeModified();
    void ClearModified();
    void InsertSync(std::int32_t index, const AxisModelPtr& model);
    void SyncAdd(std::int32_t index, AxisProtoModel& item);
    void SetSynchronizable();
    void UnsetSynchronizable();
    template <class F>
    void Follow(F&& change);

    AxisModelListPtr sync_;
    Event syncChanging_, syncChanged_, modifiedChanged_;
    std::int32_t suppression_ = 1;
    bool modified_ = false;
    std::vector<Events::Subscription> listening_;
    std::unordered_multimap<const AxisModel*, Events::Subscription> itemWatches_;
};

}  // namespace Tarnwell::Diagrams::Charts::Plots
