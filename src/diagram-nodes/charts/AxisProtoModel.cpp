/*
 * Keeps an editable copy of one axis in step with that axis until the copy is edited. Attaching
 * copies the three values and then subscribes to their changes; each change is replayed with
 * suppression_ raised, so that it does not count as an edit. suppression_ starts at 1, falls to 0
 * on attaching and returns to 1 on detaching, and only at 0 does a change of value set modified_.
 */
#include "diagram-nodes/charts/AxisProtoModel.h"

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Charts::Plots {

namespace {
const char* const InvalidState = "Operation is not valid due to the current state of the object.";
}

AxisProtoModel::~AxisProtoModel() { listening_.clear(); }

void AxisProtoModel::SetSyncAxisModel(AxisModelPtr model) {
    if (model == sync_) return;
    OnSyncAxisModelChanging();
    sync_ = std::move(model);
    OnSyncAxisModelChanged();
}

void AxisProtoModel::OnSyncAxisModelChanging() {
    if (sync_) {
        // Must come before the resets: it raises suppression_, so going back to the defaults is
        // not taken for an edit.
        UnsetSubitemSynchronizable();
        SetAutoScale(DefaultAutoScale);
        SetMinValue(DefaultMinValue);
        SetMaxValue(DefaultMaxValue);
    }
    syncChanging_.Invoke(EventArgs::Empty());
}

void AxisProtoModel::OnSyncAxisModelChanged() {
    if (sync_) {
        // Copied before listening starts, while suppression_ is still above 0, so taking over the
        // axis's values leaves the copy unmodified.
        CopyFromSync();
        SetSubitemSynchronizable();
    }
    ClearModified();
    syncChanged_.Invoke(EventArgs::Empty());
}

void AxisProtoModel::CopyFromSync() {
    SetAutoScale(sync_->AutoScale());
    SetMinValue(sync_->MinValue());
    SetMaxValue(sync_->MaxValue());
}

void AxisProtoModel::SetSubitemSynchronizable() {
    AxisModel& sync = *sync_;
    listening_.push_back(ListenTo<EventArgs>(sync, sync.AutoScaleChanged(), [this](EventArgs&) {
        Follow([this] { SetAutoScale(sync_->AutoScale()); });
    }));
    listening_.push_back(ListenTo<EventArgs>(sync, sync.MinValueChanged(), [this](EventArgs&) {
        Follow([this] { SetMinValue(sync_->MinValue()); });
    }));
    listening_.push_back(ListenTo<EventArgs>(sync, sync.MaxValueChanged(), [this](EventArgs&) {
        Follow([this] { SetMaxValue(sync_->MaxValue()); });
    }));
    --suppression_;
}

void AxisProtoModel::UnsetSubitemSynchronizable() {
    listening_.clear();
    ++suppression_;
}

template <class F>
void AxisProtoModel::Follow(F&& copy) {
    if (modified_) throw InvalidOperationException(InvalidState);
    CounterRaise quiet(suppression_);
    copy();
}

void AxisProtoModel::MakeModified() {
    if (suppression_ != 0 || modified_) return;
    modified_ = true;
    OnModifiedChanged();
}

void AxisProtoModel::ClearModified() {
    if (!modified_) return;
    modified_ = false;
    OnModifiedChanged();
}

void AxisProtoModel::OnAutoScaleChanged() {
    AxisModelBase::OnAutoScaleChanged();
    MakeModified();
}

void AxisProtoModel::OnMinValueChanged() {
    AxisModelBase::OnMinValueChanged();
    MakeModified();
}

void AxisProtoModel::OnMaxValueChanged() {
    AxisModelBase::OnMaxValueChanged();
    MakeModified();
}

void AxisProtoModel::ResetUnmodified() {
    // Without a synchronised axis only the flag is cleared and the values stay.
    if (!modified_) return;
    if (sync_) {
        CounterRaise quiet(suppression_);
        CopyFromSync();
    }
    ClearModified();
}

void AxisProtoModel::Synchronize() {
    if (!modified_ || !sync_) return;
    // The copy is still modified here, so if it went on listening, the first value written to the
    // axis would come back through Follow and throw.
    UnsetSubitemSynchronizable();
    {
        // Listen again even when a write fails.
        struct Relisten {
            AxisProtoModel& self;
            ~Relisten() {
                if (self.sync_) self.SetSubitemSynchronizable();
            }
        } relisten{*this};
        sync_->SetAutoScale(AutoScale());
        sync_->SetMinValue(MinValue());
        sync_->SetMaxValue(MaxValue());
    }
    // Not reached when a write throws: the copy then stays modified, although values written
    // before the failure remain in the axis.
    ClearModified();
}

}  // namespace Tarnwell::Diagrams::Charts::Plots
