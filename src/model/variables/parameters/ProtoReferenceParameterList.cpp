/*
 * Implements a list that copies another reference list and replays its additions, removals,
 * renames and moves by index while it has no edits of its own. A suppression count separates
 * replayed changes from local ones: it is above zero while detached or replaying, and only changes
 * made at zero mark the list modified. Once modified, the list throws on further changes from the
 * sync list until the edits are either dropped or written back. Each prototype parameter also
 * keeps a link to its counterpart, which drives its reactivation and is used to match entries
 * during the write-back.
 */
#include "model/variables/parameters/ProtoReferenceParameterList.h"

#include <cassert>
#include <functional>

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Names::Parameters {

namespace {
const char* const InvalidOperation = "Operation is not valid due to the current state of the object.";
}

ProtoReferenceParameter::~ProtoReferenceParameter() = default;

void ProtoReferenceParameter::SetSyncParameter(std::shared_ptr<IReferenceParameter> parameter) {
    if (parameter == sync_) return;
    // The hook drops the subscriptions to the old counterpart before sync_ is replaced, and the
    // second hook subscribes to the new one. Overrides of either hook must call the base version.
    OnSyncParameterChanging();
    sync_ = std::move(parameter);
    OnSyncParameterChanged();
}

void ProtoReferenceParameter::OnSyncParameterChanging() {
    followReactivated_.Reset();
    followInactivated_.Reset();
    syncChanging_.Invoke(EventArgs::Empty());
}

void ProtoReferenceParameter::OnSyncParameterChanged() {
    if (sync_) {
        followReactivated_ = Events::Subscribe(*sync_, &IReferenceParameter::AddParameterReactivated,
                                               &IReferenceParameter::RemoveParameterReactivated,
                                               std::function<void(ParameterEventArgs&)>([this](ParameterEventArgs&) {
                                                   // The reference is fetched when the event arrives,
                                                   // not captured, because a change of entry replaces
                                                   // it and a parameter without an entry has none.
                                                   if (auto* r = Reference()) r->Reactivate();
                                               }));
        followInactivated_ = Events::Subscribe(*sync_, &IReferenceParameter::AddParameterInactivated,
                                               &IReferenceParameter::RemoveParameterInactivated,
                                               std::function<void(ParameterEventArgs&)>([this](ParameterEventArgs&) {
                                                   if (auto* r = Reference()) r->Inactivate();
                                               }));
    }
    syncChanged_.Invoke(EventArgs::Empty());
}

void ProtoReferenceParameter::SimulateParameterReactivated() {
    // With a counterpart nothing is done here, since its event triggers the actual reactivation
    // through the subscription.
    if (!sync_) throw InvalidOperationException(InvalidOperation);
}

void ProtoReferenceParameter::SimulateParameterInactivated(INamed*) {
    if (!sync_) throw InvalidOperationException(InvalidOperation);
}

// Raises the suppression count for the length of a scope.
class ProtoReferenceParameterList::Suppression {
public:
    // A count rather than a flag lets scopes nest, and the destructor restores it even when the
    // guarded change throws.
    explicit Suppression(int& count) : count_(count) { ++count_; }
    ~Suppression() { --count_; }
    Suppression(const Suppression&) = delete;
    Suppression& operator=(const Suppression&) = delete;

private:
    int& count_;
};

ProtoReferenceParameterList::ProtoReferenceParameterList(std::shared_ptr<ProtoReferenceParameterBuilder> builder)
    : ReferenceParameterList(builder), protoBuilder_(builder ? builder : std::make_shared<ProtoReferenceParameterBuilder>()) {}

ProtoReferenceParameterList::~ProtoReferenceParameterList() {
    attached_.clear();
    syncWatches_.clear();
}

ProtoReferenceParameter& ProtoReferenceParameterList::Proto(int index) const {
    // The cast to a reference throws std::bad_cast if the entry is of another type.
    return dynamic_cast<ProtoReferenceParameter&>(At(index));
}

void ProtoReferenceParameterList::MakeModified() {
    // Returning early when already modified means the event marks the transition, not each edit.
    if (suppression_ != 0 || modified_) return;
    modified_ = true;
    OnModifiedChanged();
}

void ProtoReferenceParameterList::ClearModified() {
    if (!modified_) return;
    modified_ = false;
    OnModifiedChanged();
}

void ProtoReferenceParameterList::Insert(int index, const NamePathPtr& name,
                                         std::shared_ptr<IReferenceParameter> syncParameter) {
    // The static cast is unchecked, so the builder must return a ProtoReferenceParameter. Name,
    // entry and counterpart are set before insertion, while the list does not yet watch the
    // parameter; the insertion itself then counts as the edit, unless suppressed.
    auto p = std::static_pointer_cast<ProtoReferenceParameter>(protoBuilder_->CreateParameter());
    p->SetParameterName(name);
    p->SetParameterEntry(ParameterEntry());
    p->SetSyncParameter(std::move(syncParameter));
    Insert(index, IParameterPtr(p));
}

void ProtoReferenceParameterList::CopySync() {
    // Inserting at i reproduces the order only in an empty list, so callers clear it first.
    for (int i = 0; i < sync_->Count(); ++i) {
        auto counterpart = std::dynamic_pointer_cast<IReferenceParameter>(sync_->Item(i));
        Insert(i, sync_->Item(i)->ParameterName(), counterpart);
    }
}

void ProtoReferenceParameterList::OnParameterAdded(const IParameterPtr& parameter, int index) {
    auto& p = dynamic_cast<ProtoReferenceParameter&>(*parameter);
    // Giving an entry another counterpart is an edit too, so each entry is watched for it.
    syncWatches_.emplace(parameter.get(), Events::Subscribe(p, &ProtoReferenceParameter::AddSyncParameterChanged,
                                                            &ProtoReferenceParameter::RemoveSyncParameterChanged,
                                                            std::function<void(EventArgs&)>(
                                                                [this](EventArgs&) { MakeModified(); })));
    ReferenceParameterList::OnParameterAdded(parameter, index);
    MakeModified();
}

void ProtoReferenceParameterList::OnParameterRemoved(const IParameterPtr& parameter, int index) {
    // The watch goes first, then the counterpart is cleared, so that a removed parameter still
    // held elsewhere stops following the sync list's parameter.
    if (auto it = syncWatches_.find(parameter.get()); it != syncWatches_.end()) syncWatches_.erase(it);
    dynamic_cast<ProtoReferenceParameter&>(*parameter).SetSyncParameter(nullptr);
    ReferenceParameterList::OnParameterRemoved(parameter, index);
    MakeModified();
}

void ProtoReferenceParameterList::OnParameterRenamed(const IParameterPtr& parameter, const NamePathPtr& oldName,
                                                     const NamePathPtr& newName, int oldIndex, int newIndex) {
    ReferenceParameterList::OnParameterRenamed(parameter, oldName, newName, oldIndex, newIndex);
    MakeModified();
}

void ProtoReferenceParameterList::OnParameterMoved(const IParameterPtr& parameter, int oldIndex, int newIndex) {
    ReferenceParameterList::OnParameterMoved(parameter, oldIndex, newIndex);
    MakeModified();
}

void ProtoReferenceParameterList::Follow(const std::function<void()>& change) {
    // Replay addresses entries by index, which is meaningful only while both lists line up; a
    // local edit may have broken that.
    if (modified_) throw InvalidOperationException(InvalidOperation);
    Suppression quiet(suppression_);
    change();
}

void ProtoReferenceParameterList::Attach() {
    IReferenceParameterList& sync = *sync_;
    attached_.push_back(Events::Subscribe(
        static_cast<IParameterCollection&>(sync), &IParameterCollection::AddParameterAdded,
        &IParameterCollection::RemoveParameterAdded,
        std::function<void(IndexedParameterEventArgs&)>([this](IndexedParameterEventArgs& e) {
            Follow([&] {
                Insert(e.Index, e.Parameter->ParameterName(),
                       std::dynamic_pointer_cast<IReferenceParameter>(sync_->Item(e.Index)));
            });
        })));
    attached_.push_back(Events::Subscribe(
        static_cast<IParameterCollection&>(sync), &IParameterCollection::AddParameterRemoved,
        &IParameterCollection::RemoveParameterRemoved,
        std::function<void(IndexedParameterEventArgs&)>(
            [this](IndexedParameterEventArgs& e) { Follow([&] { RemoveAt(e.Index); }); })));
    attached_.push_back(Events::Subscribe(
        static_cast<IParameterCollection&>(sync), &IParameterCollection::AddParameterRenamed,
        &IParameterCollection::RemoveParameterRenamed,
        std::function<void(IndexedParameterRenameArgs&)>([this](IndexedParameterRenameArgs& e) {
            Follow([&] { At(e.OldIndex).SetParameterName(e.NewName); });
        })));
    attached_.push_back(Events::Subscribe(
        static_cast<IParameterList&>(sync), &IParameterList::AddParameterMoved, &IParameterList::RemoveParameterMoved,
        std::function<void(IndexedParameterMoveArgs&)>(
            [this](IndexedParameterMoveArgs& e) { Follow([&] { Move(e.OldIndex, e.NewIndex); }); })));
    // The count starts at 1 for a detached list, drops to 0 here and returns to 1 in Detach. The
    // two must therefore alternate, and this has to stay the last step after any copying.
    --suppression_;
}

void ProtoReferenceParameterList::Detach() {
    attached_.clear();
    ++suppression_;
}

void ProtoReferenceParameterList::SetSyncParameters(std::shared_ptr<IReferenceParameterList> list) {
    if (list == sync_) return;
    OnSyncParametersChanging();
    sync_ = std::move(list);
    OnSyncParametersChanged();
}

void ProtoReferenceParameterList::OnSyncParametersChanging() {
    // Detaching raises the count, so the Clear that follows is not taken for a user edit. Without
    // a sync list the count is already 1.
    if (sync_) Detach();
    Clear();
    syncChanging_.Invoke(EventArgs::Empty());
}

void ProtoReferenceParameterList::OnSyncParametersChanged() {
    if (sync_) {
        // The entry must be set before copying, because Insert gives the list's entry to each new
        // parameter. Copying before Attach keeps these insertions from marking the list modified.
        SetParameterEntry(sync_->ParameterEntry());
        CopySync();
        Attach();
    }
    ClearModified();
    syncChanged_.Invoke(EventArgs::Empty());
}

void ProtoReferenceParameterList::ResetUnmodified() {
    if (!modified_) return;
    {
        Suppression quiet(suppression_);
        // Every local parameter is discarded and built anew, so pointers to the earlier ones no
        // longer refer to entries of this list.
        Clear();
        if (sync_) CopySync();
    }
    ClearModified();
}

void ProtoReferenceParameterList::Synchronize() {
    if (!modified_ || !sync_) return;
    // The writes below would otherwise come back as events and make Follow throw, as the list is
    // still modified.
    Detach();
    // The address of a member is unique to this list, so its marks cannot collide with those of
    // another list using the same contexts.
    const void* key = &key_;
    for (int i = 0; i < Count(); ++i)
        if (const auto& counterpart = Proto(i).SyncParameter()) counterpart->Context()[key] = key;
    // Going backwards keeps the remaining indices valid after a removal. The erase both tests for
    // the mark and cleans it up; a parameter without one has lost its local partner and is
    // removed.
    for (int i = sync_->Count() - 1; i >= 0; --i) {
        ParameterContext& context = sync_->Item(i)->Context();
        if (context.erase(key) == 0) sync_->RemoveAt(i);
    }
    // After step i, positions 0 to i agree. With local B, N, A, where N is new, and A, B left in
    // the sync list, B moves from 1 to 0, N is created at 1, and A is already at 2.
    for (int i = 0; i < Count(); ++i) {
        ProtoReferenceParameter& local = Proto(i);
        if (const auto& counterpart = local.SyncParameter()) {
            counterpart->SetParameterName(local.ParameterName());
            int at = sync_->IndexOf(counterpart.get());
            if (at != i) sync_->Move(at, i);
        } else {
            // The sync list's own builder is used, so that the new parameter is of the kind that
            // list creates.
            std::shared_ptr<ReferenceParameter> created = sync_->ParameterBuilder().CreateParameter();
            local.SetSyncParameter(created);
            created->SetParameterName(local.ParameterName());
            created->SetParameterEntry(local.ParameterEntry());
            sync_->Insert(i, IParameterPtr(created));
        }
    }
    assert(sync_->Count() == Count() && "");
    Attach();
    ClearModified();
}

}  // namespace Tarnwell::Names::Parameters
