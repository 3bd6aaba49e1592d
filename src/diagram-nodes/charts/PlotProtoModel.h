#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "diagram-nodes/charts/AxisProtoModel.h"
#include "diagram-nodes/charts/AxisProtoModelList.h"
#include "diagram-nodes/charts/PlotModelBase.h"
#include "model/variables/parameters/ProtoReferenceParameterList.h"

namespace Tarnwell::Results {
class ResultSystem;
}

namespace Tarnwell::Diagrams::Charts::Plots {

// The editable copy of one chart's plot settings that the chart editor changes. While unchanged
// it follows the chart it is attached to (its synchronised model); once edited it is modified
// and keeps its values until Synchronize writes them into the chart, through the chart's own
// logging setters, or ResetUnmodified reads the chart again. It logs nothing itself. While it
// is modified, a change of the chart is an InvalidOperationException.
//
// Its axis parts are never bound to the chart's axes: they keep their defaults and are left
// alone by Synchronize and ResetUnmodified.
class PlotProtoModel : public PlotModelBase {
public:
    using IParameter = Names::Parameters::IParameter;
    using IParameterPtr = Names::Parameters::IParameterPtr;

    class SubParameterList;
    class SubAxisXModel;
    class SubAxisYModelList;

    PlotProtoModel();
    ~PlotProtoModel() override;

    // The attached chart, not owned; none while detached or once the chart is gone.
    PlotModel* SyncPlotModel() const;
    // Attaching copies the chart's settings and plotted variables; detaching resets the
    // settings to the defaults and empties the plotted variables, without becoming modified.
    void SetSyncPlotModel(PlotModel* model);

    std::shared_ptr<Names::Parameters::IReferenceParameterList> PlottedParameters() override;
    SubParameterList& PlottedParameterList() const { return *plotted_; }
    SubAxisXModel& AxisXModel() const { return *axisX_; }
    SubAxisYModelList& AxisYModels() const { return *axisY_; }

    // Its own settings or its plotted variables differ from the chart's.
    bool IsModified() const;
    void Synchronize();
    void ResetUnmodified();

    Event& SyncPlotModelChanging() { return syncChanging_; }
    Event& SyncPlotModelChanged() { return syncChanged_; }
    Event& ModifiedChanged() { return modifiedChanged_; }

protected:
    virtual void OnSyncPlotModelChanging();
    virtual void OnSyncPlotModelChanged();
    virtual void OnModifiedChanged();
    virtual void OnSubitemModifiedChanged();
    virtual void OnPlottedParametersModifiedChanged();
    virtual void OnAxisXModelModifiedChanged();
    virtual void OnAxisYModelsModifiedChanged();
    virtual void OnPlottedParameterAdded(IParameter* parameter, std::int32_t index);
    virtual void OnPlottedParameterRemoved(IParameter* parameter, std::int32_t index);
    virtual void OnPlottedParameterRenamed(IParameter*, std::int32_t, std::int32_t) {}
    virtual void OnPlottedParameterMoved(IParameter* parameter, std::int32_t oldIndex, std::int32_t newIndex);
    virtual void OnPlottedParameterReTargeted(IParameter*) {}
    virtual void OnAxisXModelAutoScaleChanged() {}
    virtual void OnAxisXModelMinValueChanged() {}
    virtual void OnAxisXModelMaxValueChanged() {}
    virtual void OnAxisYModelAdded(IndexedAxisModelEventArgs&) {}
    virtual void OnAxisYModelRemoved(IndexedAxisModelEventArgs&) {}
    virtual void OnAxisYModelMoved(IndexedAxisModelMoveArgs&) {}
    virtual void OnAxisYModelAutoScaleChanged(AxisModelEventArgs&) {}
    virtual void OnAxisYModelMinValueChanged(AxisModelEventArgs&) {}
    virtual void OnAxisYModelMaxValueChanged(AxisModelEventArgs&) {}

    void OnPlotTypeChanged() override;
    void OnPlotDataStepChanged() override;
    void OnShowPlotMarksChanged() override;
    void OnShowPlotGridChanged() override;
    void OnPlotTitleChanged() override;
    void OnPlotTemplateChanged() override;

private:
    void MakeOwnModified();
    void ClearOwnModified();
    // Announces the combined state when it differs from the one last announced, as after a
    // step that cleared the plotted list's flag while changes were suppressed.
    void AnnounceModified();
    void SetSubitemSynchronizable();
    void UnsetSubitemSynchronizable();
    void CopySettings(const PlotModel& model);
    void ResetSettings();
    template <class F>
    void Follow(F&& copy);

    bool modified_ = false;
    PlotModel* sync_ = nullptr;
    std::weak_ptr<const char> syncAlive_;
    Event syncChanging_, syncChanged_;
    std::shared_ptr<SubParameterList> plotted_;
    std::shared_ptr<SubAxisXModel> axisX_;
    std::shared_ptr<SubAxisYModelList> axisY_;
    Event modifiedChanged_;
    std::int32_t suppression_ = 1;
    std::int32_t depth_ = 0;
    // Suspensions of the chart that this copy follows, so that a resumption seen without its
    // suspension (attached in the middle of one) is not followed.
    std::int32_t followedSuspensions_ = 0;
    bool announcedModified_ = false;
    std::vector<Events::Subscription> listening_;

    friend class SubParameterList;
    friend class SubAxisXModel;
    friend class SubAxisYModelList;
};

// The prototype's plotted variables: a copy of the chart's list that also keeps the template
// rule of the prototype.
class PlotProtoModel::SubParameterList : public Names::Parameters::ProtoReferenceParameterList {
public:
    explicit SubParameterList(PlotProtoModel& owner);

protected:
    void OnParameterAdded(const IParameterPtr& parameter, int index) override;
    void OnParameterRemoved(const IParameterPtr& parameter, int index) override;
    void OnParameterRenamed(const IParameterPtr& parameter, const Names::NamePathPtr& oldName,
                            const Names::NamePathPtr& newName, int oldIndex, int newIndex) override;
    void OnParameterMoved(const IParameterPtr& parameter, int oldIndex, int newIndex) override;
    void OnParameterReTargeted(Names::Parameters::ReferenceParameter* parameter, Names::INamed* oldTarget,
                               Names::INamed* newTarget) override;
    void OnModifiedChanged() override;

private:
    // Whether a change of the list drops the owner's template: the owner has one, the list is
    // activated, and the change is tracked (or the owner is modified).
    bool IsTemplateModifiable(bool tracking) const;
    template <class Base, class Hook>
    void Handle(bool modifiesTemplate, Base&& base, Hook&& hook);

    PlotProtoModel& owner_;
};

class PlotProtoModel::SubAxisXModel : public AxisProtoModel {
public:
    explicit SubAxisXModel(PlotProtoModel& owner) : owner_(owner) {}

protected:
    void OnAutoScaleChanged() override;
    void OnMinValueChanged() override;
    void OnMaxValueChanged() override;
    void OnModifiedChanged() override;

private:
    PlotProtoModel& owner_;
};

class PlotProtoModel::SubAxisYModelList : public AxisProtoModelList {
public:
    explicit SubAxisYModelList(PlotProtoModel& owner) : owner_(owner) {}
    ~SubAxisYModelList() override;

protected:
    void OnItemAdded(IndexedAxisModelEventArgs& e) override;
    void OnItemRemoved(IndexedAxisModelEventArgs& e) override;
    void OnItemMoved(IndexedAxisModelMoveArgs& e) override;
    void OnModifiedChanged() override;

private:
    PlotProtoModel& owner_;
    std::unordered_multimap<const AxisModel*, Events::Subscription> itemWatches_;
};

// A chart prototype that knows the project's result system and can follow its plotted
// variables' targets (while active).
class ResultProtoModel : public PlotProtoModel {
public:
    bool IsActive() const { return active_; }
    // Activates or deactivates the plotted variables.
    void SetIsActive(bool value);
    Results::ResultSystem* ResultSystem() const { return resultSystem_; }
    void SetResultSystem(Results::ResultSystem* value);

    Event& ActiveChanging() { return activeChanging_; }
    Event& ActiveChanged() { return activeChanged_; }
    Event& ResultSystemChanging() { return resultSystemChanging_; }
    Event& ResultSystemChanged() { return resultSystemChanged_; }

protected:
    virtual void OnActiveChanging() { activeChanging_.Invoke(EventArgs::Empty()); }
    virtual void OnActiveChanged() { activeChanged_.Invoke(EventArgs::Empty()); }
    virtual void OnResultSystemChanging() { resultSystemChanging_.Invoke(EventArgs::Empty()); }
    virtual void OnResultSystemChanged() { resultSystemChanged_.Invoke(EventArgs::Empty()); }

private:
    Event activeChanging_, activeChanged_;
    Results::ResultSystem* resultSystem_ = nullptr;
    Event resultSystemChanging_, resultSystemChanged_;
    bool active_ = false;
};

// The chart prototype that the chart editor creates.
class GraphProtoModel : public ResultProtoModel {};

}  // namespace Tarnwell::Diagrams::Charts::Plots
