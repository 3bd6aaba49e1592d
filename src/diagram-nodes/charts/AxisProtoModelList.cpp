/*
 * Mirrors a list of axes as a list of editable copies and writes edits back on request. While
 * unmodified, it replays additions, removals and moves of the source list with suppression_
 * raised; an edit to an item, or to the list itself, marks it modified and ends that following.
 * Synchronize matches axes by identity, through the axis each item is attached to, and an item
 * attached to none stands for a new axis.
 */
#include "diagram-nodes/charts/AxisProtoModelList.h"

#include <unordered_set>

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Charts::Plots {

namespace {
const char* const InvalidState = "Operation is not valid due to the current state of the object.";
}

AxisProtoModelList::AxisProtoModelList() : AxisModelListBase(nullptr, std::make_shared<AxisProtoModelBuilder>()) {}

AxisProtoModelList::~AxisProtoModelList() {
    listening_.clear();
    itemWatches_.clear();
}

AxisProtoModel& AxisProtoModelList::ProtoItem(std::int32_t index) const {
    // The unchecked cast, like those in OnItemAdded and OnItemRemoved, rests on Insert refusing
    // other kinds of model.
    return static_cast<AxisProtoModel&>(*Item(index));
}

void AxisProtoModelList::Insert(std::int32_t index, AxisModelPtr item) {
    if (!std::dynamic_pointer_cast<AxisProtoModel>(item)) throw InvalidOperationException(InvalidState);
    AxisModelListBase::Insert(index, std::move(item));
}

void AxisProtoModelList::MakeModified() {
    if (suppression_ != 0 || modified_) return;
    modified_ = true;
    OnModifiedChanged();
}

void AxisProtoModelList::ClearModified() {
    if (!modified_) return;
    modified_ = false;
    OnModifiedChanged();
}

void AxisProtoModelList::SetSyncAxisModels(AxisModelListPtr list) {
    if (list == sync_) return;
    OnSyncAxisModelsChanging();
    sync_ = std::move(list);
    OnSyncAxisModelsChanged();
}

void AxisProtoModelList::OnSyncAxisModelsChanging() {
    // Stops following before the copy is emptied, so that Clear runs with suppression_ above 0 and
    // is not taken for an edit.
    if (sync_) UnsetSynchronizable();
    Clear();
    syncChanging_.Invoke(EventArgs::Empty());
}

void AxisProtoModelList::OnSyncAxisModelsChanged() {
    if (sync_) {
        for (std::int32_t i = 0; i < sync_->Count(); ++i) InsertSync(i, sync_->Item(i));
        SetSynchronizable();
    }
    ClearModified();
    syncChanged_.Invoke(EventArgs::Empty());
}

void AxisProtoModelList::InsertSync(std::int32_t index, const AxisModelPtr& model) {
    auto item = std::make_shared<AxisProtoModel>();
    // Attached before it is inserted, so the item enters the list with the axis's values, and its
    // SyncAxisModelChanged has fired before OnItemAdded begins to watch it.
    item->SetSyncAxisModel(model);
    Insert(index, std::move(item));
}

template <class F>
void AxisProtoModelList::Follow(F&& change) {
    if (modified_) throw InvalidOperationException(InvalidState);
    CounterRaise quiet(suppression_);
    change();
}

void AxisProtoModelList::SetSynchronizable() {
    AxisModelList& sync = *sync_;
    listening_.push_back(ListenTo<IndexedAxisModelEventArgs>(
        sync, sync.ItemAdded(),
        [this](IndexedAxisModelEventArgs& e) { Follow([&] { InsertSync(e.Index, e.Model); }); }));
    listening_.push_back(ListenTo<IndexedAxisModelEventArgs>(
        sync, sync.ItemRemoved(), [this](IndexedAxisModelEventArgs& e) { Follow([&] { RemoveAt(e.Index); }); }));
    listening_.push_back(ListenTo<IndexedAxisModelMoveArgs>(
        sync, sync.ItemMoved(),
        [this](IndexedAxisModelMoveArgs& e) { Follow([&] { Move(e.OldIndex, e.NewIndex); }); }));
    --suppression_;
}

void AxisProtoModelList::UnsetSynchronizable() {
    listening_.clear();
    ++suppression_;
}

void AxisProtoModelList::OnItemAdded(IndexedAxisModelEventArgs& e) {
    auto& item = static_cast<AxisProtoModel&>(*e.Model);
    // Two watches are kept under one key, hence the multimap. An item turning modified marks the
    // list, but an item turning unmodified again does not clear it.
    itemWatches_.emplace(&item, ListenTo<EventArgs>(item, item.ModifiedChanged(), [this, &item](EventArgs&) {
        if (item.IsModified()) MakeModified();
    }));
    itemWatches_.emplace(
        &item, ListenTo<EventArgs>(item, item.SyncAxisModelChanged(), [this](EventArgs&) { MakeModified(); }));
    AxisModelListBase::OnItemAdded(e);
    MakeModified();
}

void AxisProtoModelList::OnItemRemoved(IndexedAxisModelEventArgs& e) {
    auto& item = static_cast<AxisProtoModel&>(*e.Model);
    // Erased first, so the detaching below does not come back through the item's watches.
    // Detaching also sets the removed item's values back to the defaults.
    itemWatches_.erase(&item);
    item.SetSyncAxisModel(nullptr);
    AxisModelListBase::OnItemRemoved(e);
    MakeModified();
}

void AxisProtoModelList::OnItemMoved(IndexedAxisModelMoveArgs& e) {
    AxisModelListBase::OnItemMoved(e);
    MakeModified();
}

void AxisProtoModelList::ResetUnmodified() {
    if (!modified_) return;
    {
        CounterRaise quiet(suppression_);
        // The items are rebuilt, not reset, so a reference taken from ProtoItem earlier no longer
        // belongs to an item of the list.
        Clear();
        if (sync_)
            for (std::int32_t i = 0; i < sync_->Count(); ++i) InsertSync(i, sync_->Item(i));
    }
    ClearModified();
}

void AxisProtoModelList::SyncAdd(std::int32_t index, AxisProtoModel& item) {
    AxisModelPtr model = sync_->Builder().CreateAxisModel();
    // The values go into the new axis before the item is attached to it, because attaching copies
    // them back from the axis. In the other order the item's edits would be overwritten.
    model->SetAutoScale(item.AutoScale());
    model->SetMinValue(item.MinValue());
    model->SetMaxValue(item.MaxValue());
    item.SetSyncAxisModel(model);
    sync_->Insert(index, std::move(model));
}

void AxisProtoModelList::Synchronize() {
    if (!modified_ || !sync_) return;
    // The list is still modified, so hearing its own writes to the source list would make Follow
    // throw.
    UnsetSynchronizable();
    {
        // Listen again even when a write fails.
        struct Relisten {
            AxisProtoModelList& self;
            ~Relisten() {
                if (self.sync_) self.SetSynchronizable();
            }
        } relisten{*this};
        std::unordered_set<const AxisModel*> kept;
        for (const AxisModelPtr& item : Items())
            if (const AxisModelPtr& model = static_cast<AxisProtoModel&>(*item).SyncAxisModel())
                kept.insert(model.get());
        // Runs from the end, so that a removal does not shift the indexes still to be visited.
        for (std::int32_t i = sync_->Count() - 1; i >= 0; --i)
            if (!kept.contains(sync_->Item(i).get())) sync_->RemoveAt(i);
        // After each pass, places 0 to i of the source list match the copy. Take a source A, B, C
        // and a copy C, new, A: B has been removed above, leaving A, C. C moves from 1 to 0, the
        // new axis goes in at 1, and A is then already at 2.
        for (std::int32_t i = 0; i < Count(); ++i) {
            AxisProtoModel& item = ProtoItem(i);
            if (AxisModelPtr model = item.SyncAxisModel()) {
                item.Synchronize();
                const std::int32_t at = sync_->IndexOf(model.get());
                if (at != i) sync_->Move(at, i);
            } else {
                SyncAdd(i, item);
            }
        }
    }
    // Skipped when a write throws, which leaves the list modified, with the source perhaps partly
    // changed.
    ClearModified();
}

}  // namespace Tarnwell::Diagrams::Charts::Plots
