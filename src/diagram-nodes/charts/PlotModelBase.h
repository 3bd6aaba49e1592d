#pragma once
#include <cstdint>
#include <optional>

#include "diagram-nodes/charts/PlotContentsEventArgs.h"
#include "diagram-nodes/charts/PlotModel.h"

namespace Tarnwell::Diagrams::Charts::Plots {

// Plot settings held in memory, with the template rule: a change of the plot type leaves the
// template undefined, and the outermost ResumePlotting calibrates it, setting it to none unless
// a listener of CalibratingTemplate (or the caller, before resuming) defines it again. Whoever
// copies a whole set of settings therefore sets the type before the template inside one
// suspension.
class PlotModelBase : public PlotModel {
public:
    using EventArgs = Events::EventArgs;
    using Event = Events::Multicast<EventArgs>;

    PlotModelBase() = default;
    ~PlotModelBase() override = default;
    PlotModelBase(const PlotModelBase&) = delete;
    PlotModelBase& operator=(const PlotModelBase&) = delete;

    PlotTemplateValue PlotTemplate() const override { return template_; }
    void SetPlotTemplate(const PlotTemplateValue& value) override;
    Plots::PlotType PlotType() const override { return plotType_; }
    void SetPlotType(Plots::PlotType value) override;
    PlotTitleValue PlotTitle() const override { return title_; }
    void SetPlotTitle(const PlotTitleValue& value) override;
    std::int16_t PlotDataStep() const override { return dataStep_; }
    void SetPlotDataStep(std::int16_t value) override;
    bool ShowPlotMarks() const override { return showMarks_; }
    void SetShowPlotMarks(bool value) override;
    bool ShowPlotGrid() const override { return showGrid_; }
    void SetShowPlotGrid(bool value) override;

    void SuspendPlotting() override;
    void ResumePlotting() override;
    bool IsPlottingSuspended() const { return suspension_ > 0; }
    bool IsPlotTemplateDefined() const { return templateDefined_; }
    const std::optional<PlotContentsEventArgs>& PendingPlotContents() const { return pendingContents_; }

    // Each does nothing while plotting is suspended.
    void PerformPlottingTemplate();
    void PerformPlottingContents();
    // Calibrates an undefined template: CalibratingTemplate may define it, else it becomes none.
    void CheckPlotTemplate();

    Event& PlotTemplateChanging() { return templateChanging_; }
    Event& PlotTemplateChanged() override { return templateChanged_; }
    Event& PlotTypeChanging() { return typeChanging_; }
    Event& PlotTypeChanged() override { return typeChanged_; }
    Event& PlotTitleChanging() { return titleChanging_; }
    Event& PlotTitleChanged() override { return titleChanged_; }
    Event& PlotDataStepChanging() { return dataStepChanging_; }
    Event& PlotDataStepChanged() override { return dataStepChanged_; }
    Event& ShowPlotMarksChanging() { return marksChanging_; }
    Event& ShowPlotMarksChanged() override { return marksChanged_; }
    Event& ShowPlotGridChanging() { return gridChanging_; }
    Event& ShowPlotGridChanged() override { return gridChanged_; }
    Event& CalibratingTemplate() { return calibrating_; }
    Event& PlottingTemplate() { return plottingTemplate_; }
    Events::Multicast<PlotContentsEventArgs>& PlottingContents() { return plottingContents_; }
    Event& PlottingSuspended() override { return suspended_; }
    Event& PlottingResumed() override { return resumed_; }

    const Events::Lifetime& Lifetime() const override { return lifetime_; }

protected:
    virtual void OnPlotTypeChanging() { typeChanging_.Invoke(EventArgs::Empty()); }
    virtual void OnPlotTypeChanged() { typeChanged_.Invoke(EventArgs::Empty()); }
    virtual void OnPlotDataStepChanging() { dataStepChanging_.Invoke(EventArgs::Empty()); }
    virtual void OnPlotDataStepChanged() { dataStepChanged_.Invoke(EventArgs::Empty()); }
    virtual void OnShowPlotMarksChanging() { marksChanging_.Invoke(EventArgs::Empty()); }
    virtual void OnShowPlotMarksChanged() { marksChanged_.Invoke(EventArgs::Empty()); }
    virtual void OnShowPlotGridChanging() { gridChanging_.Invoke(EventArgs::Empty()); }
    virtual void OnShowPlotGridChanged() { gridChanged_.Invoke(EventArgs::Empty()); }
    virtual void OnPlotTitleChanging() { titleChanging_.Invoke(EventArgs::Empty()); }
    virtual void OnPlotTitleChanged() { titleChanged_.Invoke(EventArgs::Empty()); }
    virtual void OnPlotTemplateChanging() { templateChanging_.Invoke(EventArgs::Empty()); }
    virtual void OnPlotTemplateChanged() { templateChanged_.Invoke(EventArgs::Empty()); }
    virtual void OnPlotTemplateDefined() {}
    virtual void OnPlotTemplateUndefined() {}
    virtual void OnCalibratingTemplate() { calibrating_.Invoke(EventArgs::Empty()); }
    virtual void OnPlottingTemplate() { plottingTemplate_.Invoke(EventArgs::Empty()); }
    virtual void OnPlottingContents(PlotContentsEventArgs& e) { plottingContents_.Invoke(e); }
    virtual void OnPlottingSuspended() { suspended_.Invoke(EventArgs::Empty()); }
    virtual void OnPlottingResumed() { resumed_.Invoke(EventArgs::Empty()); }

    // Marks the contents for a redraw of a kind (PlotContentsEventArgs), merged into what is
    // pending; performed at once unless plotting is suspended.
    void InvalidatePlotContents(std::int32_t kind);

    // For derived settings that leave the template undefined or define it again without a
    // change of the template itself.
    void MarkPlotTemplateUndefined();
    void MarkPlotTemplateDefined();

private:
    Event typeChanging_, typeChanged_, dataStepChanging_, dataStepChanged_;
    Event marksChanging_, marksChanged_, gridChanging_, gridChanged_;
    PlotTitleValue title_;
    Event titleChanging_, titleChanged_;
    PlotTemplateValue template_;
    Event templateChanging_, templateChanged_;
    Event calibrating_, plottingTemplate_;
    Events::Multicast<PlotContentsEventArgs> plottingContents_;
    Event suspended_, resumed_;
    std::optional<PlotContentsEventArgs> pendingContents_;
    Plots::PlotType plotType_ = Plots::PlotType::TimeSeries;
    std::int32_t suspension_ = 0;
    std::int16_t dataStep_ = 0;
    bool showMarks_ = false;
    bool showGrid_ = false;
    bool templateDefined_ = true;
    bool templatePlottingPending_ = false;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Diagrams::Charts::Plots
