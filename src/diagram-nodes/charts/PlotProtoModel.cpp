/*
 * Keeps an editable copy of a chart's plot settings in step with the chart until the copy is
 * edited, then writes the edits back or drops them. Setting changes of the chart pass through
 * Follow into the copy's own setters; the setting hooks end in MakeOwnModified, where the
 * suppression_ counter decides whether a change counts as an edit. The plotted list and the axis
 * parts report to their owner, and the list's flag is combined with modified_ into one announced
 * state. Attaching, Synchronize and ResetUnmodified raise depth_ around their bulk work, so that
 * the Y axes are not adjusted parameter by parameter.
 */
#include "diagram-nodes/charts/PlotProtoModel.h"

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Charts::Plots {

namespace {
const char* const InvalidState = "Operation is not valid due to the current state of the object.";
}

// ---- PlotProtoModel -------------------------------------------------------------------------

PlotProtoModel::PlotProtoModel()
    : plotted_(std::make_shared<SubParameterList>(*this)),
      axisX_(std::make_shared<SubAxisXModel>(*this)),
      axisY_(std::make_shared<SubAxisYModelList>(*this)) {}

// The chart's event handlers capture this object, so the subscriptions end here, while the members
// they use still exist.
PlotProtoModel::~PlotProtoModel() { listening_.clear(); }

// sync_ may still hold the address of a destroyed chart, so it is handed out only while the
// lifetime watch is alive.
PlotModel* PlotProtoModel::SyncPlotModel() const { return syncAlive_.expired() ? nullptr : sync_; }

std::shared_ptr<Names::Parameters::IReferenceParameterList> PlotProtoModel::PlottedParameters() { return plotted_; }

bool PlotProtoModel::IsModified() const { return modified_ || plotted_->IsModified(); }

void PlotProtoModel::SetSyncPlotModel(PlotModel* model) {
    // A chart that is gone counts as none; one at its address is another chart.
    if (model == sync_ && (!model || !syncAlive_.expired())) return;
    // Spans detaching and attaching, so the suspensions nested in the two hooks end inside this
    // one.
    PlottingSuspension suspension(*this);
    // Runs while sync_ still names the old chart, so a handler of the changing event can reach
    // that chart if it is alive.
    OnSyncPlotModelChanging();
    sync_ = model;
    syncAlive_ = model ? model->Lifetime().Watch() : std::weak_ptr<const char>();
    OnSyncPlotModelChanged();
    suspension.Resume();
    // The hooks may clear the plotted list's flag while suppression_ is raised, which
    // OnPlottedParametersModifiedChanged does not report; this comparison makes up for it.
    AnnounceModified();
}

void PlotProtoModel::OnSyncPlotModelChanging() {
    // Also for a chart that is gone: nothing here touches the chart itself.
    if (sync_) {
        // Comes first because it raises suppression_: the resets below use the ordinary setters,
        // whose hooks would otherwise mark the copy as modified.
        UnsetSubitemSynchronizable();
        CounterRaise deep(depth_);
        PlottingSuspension suspension(*this);
        plotted_->SetSyncParameters(nullptr);
        axisX_->SetSyncAxisModel(nullptr);
        axisY_->SetSyncAxisModels(nullptr);
        ResetSettings();
        suspension.Resume();
    }
    syncChanging_.Invoke(EventArgs::Empty());
}

void PlotProtoModel::OnSyncPlotModelChanged() {
    if (PlotModel* model = SyncPlotModel()) {
        {
            CounterRaise deep(depth_);
            PlottingSuspension suspension(*this);
            // Copied before SetSubitemSynchronizable lowers suppression_, so that taking over the
            // chart's values does not count as an edit.
            plotted_->SetSyncParameters(model->PlottedParameters());
            CopySettings(*model);
            suspension.Resume();
        }
        SetSubitemSynchronizable();
    }
    // Edits made against the previous chart end with the switch; they are written to neither
    // chart.
    if (modified_) {
        modified_ = false;
        OnSubitemModifiedChanged();
    }
    syncChanged_.Invoke(EventArgs::Empty());
}

void PlotProtoModel::ResetSettings() {
    SetPlotDataStep(0);
    SetShowPlotMarks(false);
    SetShowPlotGrid(false);
    SetPlotTitle(std::nullopt);
    SetPlotType(Plots::PlotType::TimeSeries);
    SetPlotTemplate(std::nullopt);
}

// The type before the template, so that the template survives the type change.
void PlotProtoModel::CopySettings(const PlotModel& model) {
    SetPlotDataStep(model.PlotDataStep());
    SetShowPlotMarks(model.ShowPlotMarks());
    SetShowPlotGrid(model.ShowPlotGrid());
    SetPlotTitle(model.PlotTitle());
    SetPlotType(model.PlotType());
    SetPlotTemplate(model.PlotTemplate());
}

template <class F>
void PlotProtoModel::Follow(F&& copy) {
    // Only the copy's own flag counts here: an edited plotted list alone does not stop the
    // settings from following the chart.
    if (modified_) throw InvalidOperationException(InvalidState);
    // Keeps the setter's hook from marking the copy as modified while it takes over the chart's
    // value.
    CounterRaise quiet(suppression_);
    copy(*sync_);
}

// Needs a living chart in sync_. UnsetSubitemSynchronizable is its counterpart and undoes both the
// subscriptions and the count.
void PlotProtoModel::SetSubitemSynchronizable() {
    PlotModel& model = *sync_;
    auto follow = [this, &model](Event& event, auto copy) {
        listening_.push_back(Listen(model, event, [this, copy](EventArgs&) { Follow(copy); }));
    };
    follow(model.PlotTypeChanged(), [this](PlotModel& m) { SetPlotType(m.PlotType()); });
    follow(model.PlotTemplateChanged(), [this](PlotModel& m) { SetPlotTemplate(m.PlotTemplate()); });
    follow(model.PlotTitleChanged(), [this](PlotModel& m) { SetPlotTitle(m.PlotTitle()); });
    follow(model.PlotDataStepChanged(), [this](PlotModel& m) { SetPlotDataStep(m.PlotDataStep()); });
    follow(model.ShowPlotMarksChanged(), [this](PlotModel& m) { SetShowPlotMarks(m.ShowPlotMarks()); });
    follow(model.ShowPlotGridChanged(), [this](PlotModel& m) { SetShowPlotGrid(m.ShowPlotGrid()); });
    follow(model.PlottingSuspended(), [this](PlotModel&) {
        SuspendPlotting();
        ++followedSuspensions_;
    });
    follow(model.PlottingResumed(), [this](PlotModel&) {
        // Matches resumptions to the suspensions seen since listening began: two suspensions take
        // the count to 2, two resumptions bring it back to 0, and a third finds 0 and leaves this
        // copy's own suspensions alone.
        if (followedSuspensions_ == 0) return;
        --followedSuspensions_;
        ResumePlotting();
    });
    // The counter starts at 1, so the first attachment brings it to 0, and from then on changes
    // count as edits.
    --suppression_;
}

void PlotProtoModel::UnsetSubitemSynchronizable() {
    listening_.clear();
    ++suppression_;
    // A suspension of the chart that is still open is not followed any further.
    for (; followedSuspensions_ > 0; --followedSuspensions_) ResumePlotting();
}

// A copy that is already modified returns early, so a run of edits is announced once, at the first
// of them.
void PlotProtoModel::MakeOwnModified() {
    if (suppression_ != 0 || modified_) return;
    modified_ = true;
    OnSubitemModifiedChanged();
}

void PlotProtoModel::ClearOwnModified() {
    if (!modified_) return;
    modified_ = false;
    OnSubitemModifiedChanged();
}

void PlotProtoModel::OnModifiedChanged() {
    // Recorded before the event is raised, so that a handler leading back to AnnounceModified
    // finds nothing new to announce.
    announcedModified_ = IsModified();
    modifiedChanged_.Invoke(EventArgs::Empty());
}

void PlotProtoModel::AnnounceModified() {
    if (IsModified() != announcedModified_) OnModifiedChanged();
}

void PlotProtoModel::OnSubitemModifiedChanged() {
    // With the list modified, the combined state did not change.
    if (!plotted_->IsModified()) OnModifiedChanged();
}

// With modified_ set, the combined state stays true whatever the list does. While changes are
// suppressed, the news is left to the AnnounceModified call that closes SetSyncPlotModel,
// Synchronize and ResetUnmodified.
void PlotProtoModel::OnPlottedParametersModifiedChanged() {
    if (!modified_ && suppression_ == 0) OnModifiedChanged();
}

// Works one way: an axis that becomes modified marks the owner, but one that becomes unmodified
// does not clear the owner's flag.
void PlotProtoModel::OnAxisXModelModifiedChanged() {
    if (axisX_->IsModified()) MakeOwnModified();
}

void PlotProtoModel::OnAxisYModelsModifiedChanged() {
    if (axisY_->IsModified()) MakeOwnModified();
}

// The base runs first, so its own reaction is complete before the copy is marked and the modified
// state announced. The other setting hooks keep the same order.
void PlotProtoModel::OnPlotTypeChanged() {
    PlotModelBase::OnPlotTypeChanged();
    MakeOwnModified();
}

void PlotProtoModel::OnPlotDataStepChanged() {
    PlotModelBase::OnPlotDataStepChanged();
    MakeOwnModified();
}

void PlotProtoModel::OnShowPlotMarksChanged() {
    PlotModelBase::OnShowPlotMarksChanged();
    MakeOwnModified();
}

void PlotProtoModel::OnShowPlotGridChanged() {
    PlotModelBase::OnShowPlotGridChanged();
    MakeOwnModified();
}

void PlotProtoModel::OnPlotTitleChanged() {
    PlotModelBase::OnPlotTitleChanged();
    MakeOwnModified();
}

void PlotProtoModel::OnPlotTemplateChanged() {
    PlotModelBase::OnPlotTemplateChanged();
    MakeOwnModified();
}

// Keeps the Y axes parallel to the plotted parameters: with three of each, a parameter added at
// index 1 gets a new axis at index 1, and the later axes move up by one. Nothing happens during
// bulk work, in a copy without Y axes or in an unmodified one.
void PlotProtoModel::OnPlottedParameterAdded(IParameter*, std::int32_t index) {
    if (depth_ > 0 || axisY_->Count() == 0 || !IsModified()) return;
    axisY_->Insert(index, axisY_->Builder().CreateAxisModel());
}

void PlotProtoModel::OnPlottedParameterRemoved(IParameter*, std::int32_t index) {
    if (depth_ > 0 || axisY_->Count() == 0 || !IsModified()) return;
    // The parameter's former index serves as the axis index, which finds the right axis only while
    // both lists run in parallel.
    axisY_->RemoveAt(index);
}

void PlotProtoModel::OnPlottedParameterMoved(IParameter*, std::int32_t oldIndex, std::int32_t newIndex) {
    if (depth_ > 0 || axisY_->Count() == 0 || !IsModified()) return;
    axisY_->Move(oldIndex, newIndex);
}

void PlotProtoModel::Synchronize() {
    PlotModel* model = SyncPlotModel();
    // When the chart is gone, the edits and the modified flag stay as they are.
    if (!IsModified() || !model) return;
    // modified_ is still set, so an event that the writes raise in the chart would make Follow
    // throw. Listening therefore stops before the first write.
    UnsetSubitemSynchronizable();
    {
        // Declared first in the block and so destroyed last, after the chart's suspension; it also
        // takes up listening again when a write throws.
        struct Relisten {
            PlotProtoModel& self;
            ~Relisten() {
                if (self.SyncPlotModel()) self.SetSubitemSynchronizable();
            }
        } relisten{*this};
        CounterRaise deep(depth_);
        PlottingSuspension suspension(*model);
        // The list and the settings carry separate flags, and only the flagged half is written:
        // with just the list's flag set, the chart's title and type are left alone.
        if (plotted_->IsModified()) plotted_->Synchronize();
        if (modified_) {
            axisX_->Synchronize();
            axisY_->Synchronize();
            model->SetPlotDataStep(PlotDataStep());
            model->SetShowPlotMarks(ShowPlotMarks());
            model->SetShowPlotGrid(ShowPlotGrid());
            model->SetPlotTitle(PlotTitle());
            model->SetPlotType(PlotType());
            model->SetPlotTemplate(PlotTemplate());
        }
        MarkPlotTemplateDefined();
        suspension.Resume();
    }
    // Reached only when the writes went through; after an exception modified_ stays set.
    ClearOwnModified();
    AnnounceModified();
}

void PlotProtoModel::ResetUnmodified() {
    PlotModel* model = SyncPlotModel();
    if (!IsModified()) return;
    {
        // Makes the reset announce itself once. With only the list modified, its flag is cleared
        // silently, ClearOwnModified returns at once, and AnnounceModified then finds false
        // against the announced true and raises the event.
        CounterRaise quiet(suppression_);
        CounterRaise deep(depth_);
        PlottingSuspension suspension(*this);
        if (plotted_->IsModified()) plotted_->ResetUnmodified();
        if (modified_) {
            axisX_->ResetUnmodified();
            axisY_->ResetUnmodified();
            // Without a chart there is nothing to copy from: the settings keep their values, while
            // the modified flag is still cleared below.
            if (model) CopySettings(*model);
        }
        MarkPlotTemplateDefined();
        suspension.Resume();
    }
    ClearOwnModified();
    AnnounceModified();
}

// ---- SubParameterList -----------------------------------------------------------------------

PlotProtoModel::SubParameterList::SubParameterList(PlotProtoModel& owner)
    : ProtoReferenceParameterList(std::make_shared<Names::Parameters::ProtoReferenceParameterBuilder>()),
      owner_(owner) {}

// With tracking true the owner's modified state does not matter; with false the owner must already
// be modified.
bool PlotProtoModel::SubParameterList::IsTemplateModifiable(bool tracking) const {
    return (tracking || owner_.IsModified()) && owner_.PlotTemplate().has_value() && IsActivated();
}

// Runs the base reaction and then the owner's hook. When the change affects the template, both run
// between marking it undefined and checking it, so that the check sees the finished list.
template <class Base, class Hook>
void PlotProtoModel::SubParameterList::Handle(bool modifiesTemplate, Base&& base, Hook&& hook) {
    if (!modifiesTemplate) {
        base();
        hook();
        return;
    }
    PlottingSuspension suspension(owner_);
    owner_.MarkPlotTemplateUndefined();
    base();
    hook();
    owner_.CheckPlotTemplate();
    suspension.Resume();
}

void PlotProtoModel::SubParameterList::OnParameterAdded(const IParameterPtr& parameter, int index) {
    Handle(!IsModificationSuppressed() && IsTemplateModifiable(true),
           [&] { ProtoReferenceParameterList::OnParameterAdded(parameter, index); },
           [&] { owner_.OnPlottedParameterAdded(parameter.get(), index); });
}

void PlotProtoModel::SubParameterList::OnParameterRemoved(const IParameterPtr& parameter, int index) {
    Handle(!IsModificationSuppressed() && IsTemplateModifiable(true),
           [&] { ProtoReferenceParameterList::OnParameterRemoved(parameter, index); },
           [&] { owner_.OnPlottedParameterRemoved(parameter.get(), index); });
}

void PlotProtoModel::SubParameterList::OnParameterRenamed(const IParameterPtr& parameter,
                                                         const Names::NamePathPtr& oldName,
                                                         const Names::NamePathPtr& newName, int oldIndex,
                                                         int newIndex) {
    Handle(!IsModificationSuppressed() && IsTemplateModifiable(true),
           [&] { ProtoReferenceParameterList::OnParameterRenamed(parameter, oldName, newName, oldIndex, newIndex); },
           [&] { owner_.OnPlottedParameterRenamed(parameter.get(), oldIndex, newIndex); });
}

void PlotProtoModel::SubParameterList::OnParameterMoved(const IParameterPtr& parameter, int oldIndex, int newIndex) {
    Handle(!IsModificationSuppressed() && IsTemplateModifiable(true),
           [&] { ProtoReferenceParameterList::OnParameterMoved(parameter, oldIndex, newIndex); },
           [&] { owner_.OnPlottedParameterMoved(parameter.get(), oldIndex, newIndex); });
}

void PlotProtoModel::SubParameterList::OnParameterReTargeted(Names::Parameters::ReferenceParameter* parameter,
                                                            Names::INamed* oldTarget, Names::INamed* newTarget) {
    // Unlike the four handlers above, this one does not ask IsModificationSuppressed and passes
    // false: a new target affects the template only in a copy that is already modified.
    Handle(IsTemplateModifiable(false),
           [&] { ProtoReferenceParameterList::OnParameterReTargeted(parameter, oldTarget, newTarget); },
           [&] { owner_.OnPlottedParameterReTargeted(parameter); });
}

void PlotProtoModel::SubParameterList::OnModifiedChanged() {
    ProtoReferenceParameterList::OnModifiedChanged();
    owner_.OnPlottedParametersModifiedChanged();
}

// ---- SubAxisXModel --------------------------------------------------------------------------

void PlotProtoModel::SubAxisXModel::OnAutoScaleChanged() {
    AxisProtoModel::OnAutoScaleChanged();
    owner_.OnAxisXModelAutoScaleChanged();
}

void PlotProtoModel::SubAxisXModel::OnMinValueChanged() {
    AxisProtoModel::OnMinValueChanged();
    owner_.OnAxisXModelMinValueChanged();
}

void PlotProtoModel::SubAxisXModel::OnMaxValueChanged() {
    AxisProtoModel::OnMaxValueChanged();
    owner_.OnAxisXModelMaxValueChanged();
}

// Of the four overrides here, only this one has an effect in PlotProtoModel itself; the owner's
// scale hooks are empty there and serve derived classes.
void PlotProtoModel::SubAxisXModel::OnModifiedChanged() {
    AxisProtoModel::OnModifiedChanged();
    owner_.OnAxisXModelModifiedChanged();
}

// ---- SubAxisYModelList ----------------------------------------------------------------------

PlotProtoModel::SubAxisYModelList::~SubAxisYModelList() { itemWatches_.clear(); }

void PlotProtoModel::SubAxisYModelList::OnItemAdded(IndexedAxisModelEventArgs& e) {
    AxisProtoModelList::OnItemAdded(e);
    // The hook runs before the watches exist, so scale changes it makes to the new axis are not
    // forwarded.
    owner_.OnAxisYModelAdded(e);
    // The cast is unchecked, so the list must hold nothing but AxisProtoModel items.
    auto& item = static_cast<AxisProtoModel&>(*e.Model);
    // Weak, so that the stored handlers do not keep a removed axis alive.
    const std::weak_ptr<AxisModel> weak = e.Model;
    auto forward = [this, weak](void (PlotProtoModel::*hook)(AxisModelEventArgs&)) {
        return [this, weak, hook](EventArgs&) {
            AxisModelEventArgs args(weak.lock());
            (owner_.*hook)(args);
        };
    };
    // The three watches share the item's address as their key, so the single erase in
    // OnItemRemoved ends them together.
    itemWatches_.emplace(&item, ListenTo<EventArgs>(item, item.AutoScaleChanged(),
                                                    forward(&PlotProtoModel::OnAxisYModelAutoScaleChanged)));
    itemWatches_.emplace(&item, ListenTo<EventArgs>(item, item.MinValueChanged(),
                                                    forward(&PlotProtoModel::OnAxisYModelMinValueChanged)));
    itemWatches_.emplace(&item, ListenTo<EventArgs>(item, item.MaxValueChanged(),
                                                    forward(&PlotProtoModel::OnAxisYModelMaxValueChanged)));
}

void PlotProtoModel::SubAxisYModelList::OnItemRemoved(IndexedAxisModelEventArgs& e) {
    // Comes before the base call, so that scale changes during the removal no longer reach the
    // owner.
    itemWatches_.erase(e.Model.get());
    AxisProtoModelList::OnItemRemoved(e);
    owner_.OnAxisYModelRemoved(e);
}

void PlotProtoModel::SubAxisYModelList::OnItemMoved(IndexedAxisModelMoveArgs& e) {
    AxisProtoModelList::OnItemMoved(e);
    owner_.OnAxisYModelMoved(e);
}

void PlotProtoModel::SubAxisYModelList::OnModifiedChanged() {
    AxisProtoModelList::OnModifiedChanged();
    owner_.OnAxisYModelsModifiedChanged();
}

// ---- ResultProtoModel -----------------------------------------------------------------------

void ResultProtoModel::SetIsActive(bool value) {
    // Also keeps SetActivated and UnsetActivated alternating, since only a real change gets past
    // this test.
    if (value == active_) return;
    OnActiveChanging();
    {
        PlottingSuspension suspension(*this);
        // Set before the list is switched, so that code reached from the activation already reads
        // the new state.
        active_ = value;
        if (value)
            PlottedParameterList().SetActivated();
        else
            PlottedParameterList().UnsetActivated();
        suspension.Resume();
    }
    OnActiveChanged();
}

void ResultProtoModel::SetResultSystem(Results::ResultSystem* value) {
    if (value == resultSystem_) return;
    // Handlers of the changing event still read the old system, those of the changed event the new
    // one.
    OnResultSystemChanging();
    resultSystem_ = value;
    OnResultSystemChanged();
}

}  // namespace Tarnwell::Diagrams::Charts::Plots
