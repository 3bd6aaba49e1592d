#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "diagram-nodes/charts/PlotContentsEventArgs.h"
#include "diagram-nodes/charts/PlotLayer.h"
#include "diagram-nodes/charts/PlotModel.h"
#include "diagram-nodes/nodes/PlainNode.h"
#include "model/actions/Action.h"

namespace Tarnwell::Diagrams::Charts {

// The plot settings of a chart node, read and written through its plot layer. Keeps the
// template consistent with the plot type: a type change leaves the chart without a template
// unless one is set again before plotting resumes. Suspending and resuming plotting are undo
// steps of their own, so that undo returns to the bracket in which a series of changes was made.
class PlotNode : public Nodes::PlainNode, public Plots::PlotModel {
public:
    PlotNode(std::string id, const Graphs::NodeFactory& factory);
    ~PlotNode() override;

    virtual PlotLayer& GetPlotLayer() const = 0;

    Plots::PlotTemplateValue PlotTemplate() const override { return GetPlotLayer().Template(); }
    void SetPlotTemplate(const Plots::PlotTemplateValue& value) override;
    Plots::PlotType PlotType() const override { return GetPlotLayer().GetPlotType(); }
    void SetPlotType(Plots::PlotType value) override { GetPlotLayer().SetPlotType(value); }
    Plots::PlotTitleValue PlotTitle() const override { return GetPlotLayer().Title(); }
    void SetPlotTitle(const Plots::PlotTitleValue& value) override { GetPlotLayer().SetTitle(value); }
    std::int16_t PlotDataStep() const override { return GetPlotLayer().DataStep(); }
    void SetPlotDataStep(std::int16_t value) override { GetPlotLayer().SetDataStep(value); }
    bool ShowPlotMarks() const override { return GetPlotLayer().ShowMarks(); }
    void SetShowPlotMarks(bool value) override { GetPlotLayer().SetShowMarks(value); }
    bool ShowPlotGrid() const override { return GetPlotLayer().ShowGrid(); }
    void SetShowPlotGrid(bool value) override { GetPlotLayer().SetShowGrid(value); }

    Events::Multicast<Events::EventArgs>& PlotTemplateChanging() { return templateChanging_; }
    Events::Multicast<Events::EventArgs>& PlotTemplateChanged() override { return templateChanged_; }
    Events::Multicast<Events::EventArgs>& PlotTypeChanging() { return typeChanging_; }
    Events::Multicast<Events::EventArgs>& PlotTypeChanged() override { return typeChanged_; }
    Events::Multicast<Events::EventArgs>& PlotTitleChanging() { return titleChanging_; }
    Events::Multicast<Events::EventArgs>& PlotTitleChanged() override { return titleChanged_; }
    Events::Multicast<Events::EventArgs>& PlotDataStepChanging() { return stepChanging_; }
    Events::Multicast<Events::EventArgs>& PlotDataStepChanged() override { return stepChanged_; }
    Events::Multicast<Events::EventArgs>& ShowPlotMarksChanging() { return marksChanging_; }
    Events::Multicast<Events::EventArgs>& ShowPlotMarksChanged() override { return marksChanged_; }
    Events::Multicast<Events::EventArgs>& ShowPlotGridChanging() { return gridChanging_; }
    Events::Multicast<Events::EventArgs>& ShowPlotGridChanged() override { return gridChanged_; }
    Events::Multicast<Events::EventArgs>& PlottingSuspended() override { return suspended_; }
    Events::Multicast<Events::EventArgs>& PlottingResumed() override { return resumed_; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }

    // Nestable; only the outermost pair is recorded and raises its event. Callers pair them
    // through Plots::PlottingSuspension.
    void SuspendPlotting() override;
    void ResumePlotting() override;
    bool IsPlottingSuspended() const { return suspension_ > 0; }
    // Marks the contents as needing a redraw of the kind (0, 1 legends, 2 contents).
    void InvalidatePlotContents(std::int32_t kind);
    void CheckPlotTemplate();
    void PerformPlottingTemplate();
    void PerformPlottingContents();
    bool IsTemplateSettled() const { return templateSettled_; }

    class PlotSuspension;
    class PlotResumption;

protected:
    virtual void OnPlotTemplateChanging(Events::EventArgs& e) { templateChanging_.Invoke(e); }
    virtual void OnPlotTemplateChanged(Events::EventArgs& e);
    virtual void OnPlotTypeChanging(Events::EventArgs& e) { typeChanging_.Invoke(e); }
    virtual void OnPlotTypeChanged(Events::EventArgs& e) { typeChanged_.Invoke(e); }
    virtual void OnPlotTitleChanging(Events::EventArgs& e) { titleChanging_.Invoke(e); }
    virtual void OnPlotTitleChanged(Events::EventArgs& e) { titleChanged_.Invoke(e); }
    virtual void OnPlotDataStepChanging(Events::EventArgs& e) { stepChanging_.Invoke(e); }
    virtual void OnPlotDataStepChanged(Events::EventArgs& e) { stepChanged_.Invoke(e); }
    virtual void OnShowPlotMarksChanging(Events::EventArgs& e) { marksChanging_.Invoke(e); }
    virtual void OnShowPlotMarksChanged(Events::EventArgs& e) { marksChanged_.Invoke(e); }
    virtual void OnShowPlotGridChanging(Events::EventArgs& e) { gridChanging_.Invoke(e); }
    virtual void OnShowPlotGridChanged(Events::EventArgs& e) { gridChanged_.Invoke(e); }
    virtual void OnPlotLayerChanging(PlotLayerMember member);
    virtual void OnPlotLayerChanged(PlotLayerMember member);
    // Left to a future chart: nothing happens in them here.
    virtual void OnCalibratingTemplate() {}
    virtual void OnPlottingTemplate() {}
    virtual void OnPlottingContents(const Plots::PlotContentsEventArgs& contents) { (void)contents; }
    virtual void OnPlottingSuspended(Events::EventArgs& e) { suspended_.Invoke(e); }
    virtual void OnPlottingResumed(Events::EventArgs& e) { resumed_.Invoke(e); }

    // A change of the plot type or of the plotted list: the template is settled again at the
    // next check, which drops it.
    // Plots the template unless that is pending already.
    void RequestTemplatePlotting() {
        if (templatePlottingPending_) return;
        templatePlottingPending_ = true;
        PerformPlottingTemplate();
    }
    void UnsettleTemplate(bool counted) {
        templateSettled_ = false;
        if (counted) ++changeCount_;
    }

private:
    void OnPlotTypeLayerChanged();

    Events::Lifetime lifetime_;
    Events::Multicast<Events::EventArgs> templateChanging_, templateChanged_, typeChanging_, typeChanged_,
        titleChanging_, titleChanged_, stepChanging_, stepChanged_, marksChanging_, marksChanged_, gridChanging_,
        gridChanged_, suspended_, resumed_;
    Events::Subscription layerChanging_, layerChanged_;
    std::optional<Plots::PlotContentsEventArgs> pendingContents_;
    std::int32_t changeCount_ = 0;
    std::int32_t suspension_ = 0;
    bool templateSettled_ = true;
    bool templatePlottingPending_ = false;
    // Whether the outermost suspension opened its operation in the undo log.
    bool suspensionRecorded_ = false;
};

// "Suspend the plotting": undone by resuming, redone by suspending. A resumption logged right
// after it cancels both out.
class PlotNode::PlotSuspension final : public Actions::Action {
public:
    explicit PlotSuspension(std::shared_ptr<PlotNode> node) : node_(std::move(node)) {}
    void Undo() override;
    void Redo() override;
    bool CanInclude(const Actions::IAction& next) const override;
    void Include(Actions::IAction& next) override;
    bool IsEmpty() const override { return absorbed_; }
    std::string ToString() const override { return "Suspend the plotting"; }

private:
    std::shared_ptr<PlotNode> node_;
    bool absorbed_ = false;
};

// "Resume the plotting": undone by suspending, redone by resuming.
class PlotNode::PlotResumption final : public Actions::Action {
public:
    explicit PlotResumption(std::shared_ptr<PlotNode> node) : node_(std::move(node)) {}
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "Resume the plotting"; }
    const PlotNode* Node() const { return node_.get(); }

private:
    std::shared_ptr<PlotNode> node_;
};

}  // namespace Tarnwell::Diagrams::Charts
