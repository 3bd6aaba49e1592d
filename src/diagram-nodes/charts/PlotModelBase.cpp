/*
 * Keeps the plot settings in plain fields and raises an event before and after a value changes.
 * Redraw requests gather in pendingContents_ and templatePlottingPending_ while suspension_ is
 * above zero, and the outermost ResumePlotting works them off, contents first. CheckPlotTemplate
 * runs along the way and settles an undefined template, which SetPlotType relies on after marking
 * it undefined.
 */
#include "diagram-nodes/charts/PlotModelBase.h"

#include <utility>

namespace Tarnwell::Diagrams::Charts::Plots {

void PlotModelBase::SetPlotType(Plots::PlotType value) {
    if (value == plotType_) return;
    PlottingSuspension suspension(*this);
    OnPlotTypeChanging();
    plotType_ = value;
    MarkPlotTemplateUndefined();
    OnPlotTypeChanged();
    suspension.Resume();
}

void PlotModelBase::SetPlotDataStep(std::int16_t value) {
    if (value == dataStep_) return;
    OnPlotDataStepChanging();
    dataStep_ = value;
    OnPlotDataStepChanged();
}

void PlotModelBase::SetShowPlotMarks(bool value) {
    if (value == showMarks_) return;
    OnShowPlotMarksChanging();
    showMarks_ = value;
    OnShowPlotMarksChanged();
}

void PlotModelBase::SetShowPlotGrid(bool value) {
    if (value == showGrid_) return;
    OnShowPlotGridChanging();
    showGrid_ = value;
    OnShowPlotGridChanged();
}

void PlotModelBase::SetPlotTitle(const PlotTitleValue& value) {
    // None and an empty string are different titles.
    if (value == title_) return;
    OnPlotTitleChanging();
    title_ = value;
    OnPlotTitleChanged();
}

void PlotModelBase::SetPlotTemplate(const PlotTemplateValue& value) {
    // An equal value can still matter: after a type change it confirms the undefined template,
    // which becomes defined without a change event.
    if (value == template_) {
        if (templateDefined_) return;
        templateDefined_ = true;
        OnPlotTemplateDefined();
    } else if (templateDefined_) {
        OnPlotTemplateChanging();
        template_ = value;
        OnPlotTemplateChanged();
    } else {
        OnPlotTemplateChanging();
        template_ = value;
        templateDefined_ = true;
        OnPlotTemplateChanged();
        OnPlotTemplateDefined();
    }
    // Outside a suspension this plots at once. Inside one only the flag remains, so three
    // templates set in a row are plotted once on resuming.
    if (!templatePlottingPending_) {
        templatePlottingPending_ = true;
        PerformPlottingTemplate();
    }
}

void PlotModelBase::MarkPlotTemplateUndefined() {
    if (!templateDefined_) return;
    // The old value stays in template_, so PlotTemplate still returns it until calibration.
    templateDefined_ = false;
    OnPlotTemplateUndefined();
}

void PlotModelBase::MarkPlotTemplateDefined() {
    if (templateDefined_) return;
    templateDefined_ = true;
    OnPlotTemplateDefined();
}

void PlotModelBase::SuspendPlotting() {
    if (++suspension_ != 1) return;
    try {
        OnPlottingSuspended();
    } catch (...) {
        // A PlottingSuspension whose constructor throws gets no destructor call, so nothing else
        // would take this count back.
        --suspension_;
        throw;
    }
}

void PlotModelBase::ResumePlotting() {
    // Needs an earlier SuspendPlotting for each call. With two nested brackets the count goes 2,
    // 1, 0, and only the step to 0 does the work below.
    if (--suspension_ != 0) return;
    PerformPlottingContents();
    PerformPlottingTemplate();
    OnPlottingResumed();
}

void PlotModelBase::PerformPlottingContents() {
    if (suspension_ != 0) return;
    if (pendingContents_) {
        // Dropped before the call, so that a redraw requested meanwhile is kept.
        PlotContentsEventArgs e = *std::exchange(pendingContents_, std::nullopt);
        OnPlottingContents(e);
    }
    CheckPlotTemplate();
}

void PlotModelBase::PerformPlottingTemplate() {
    if (suspension_ != 0) return;
    CheckPlotTemplate();
    if (templatePlottingPending_) {
        OnPlottingTemplate();
        templatePlottingPending_ = false;
    }
}

void PlotModelBase::CheckPlotTemplate() {
    if (suspension_ != 0 || templateDefined_) return;
    PlottingSuspension suspension(*this);
    OnCalibratingTemplate();
    if (!templateDefined_) SetPlotTemplate(std::nullopt);
    templateDefined_ = true;
    // Drops the plotting request that setting the template has just made; this must come before
    // Resume, which would otherwise carry it out.
    templatePlottingPending_ = false;
    suspension.Resume();
}

void PlotModelBase::InvalidatePlotContents(std::int32_t kind) {
    if (pendingContents_) {
        pendingContents_ = pendingContents_->Invalidate(kind);
        return;
    }
    pendingContents_ = PlotContentsEventArgs(this, PlotContentsEventArgs::NoKind).Invalidate(kind);
    PerformPlottingContents();
}

}  // namespace Tarnwell::Diagrams::Charts::Plots
