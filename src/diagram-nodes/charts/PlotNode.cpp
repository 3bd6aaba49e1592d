/*
 * Connects a chart node's plot layer with the PlotModel events and keeps template, redraws and
 * undo records in step. Setters write to the layer, whose events come back through
 * OnPlotLayerChanging and OnPlotLayerChanged and are raised again as the node's own. A type change
 * unsettles the template, and CheckPlotTemplate drops it once no suspension is open. While the
 * node is recording, the outermost suspension and resumption are logged too, so undo and redo pass
 * through the same brackets.
 */
#include "diagram-nodes/charts/PlotNode.h"

#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "model/actions/ActionScopes.h"

namespace Tarnwell::Diagrams::Charts {

PlotNode::PlotNode(std::string id, const Graphs::NodeFactory& factory) : PlainNode(std::move(id), factory) {
    // The layers exist from the layered base on; the virtual accessor does not yet.
    if (PlotLayer* layer = FirstLayer<PlotLayer>()) {
        layerChanging_ = ::Tarnwell::Layers::Listen<PlotLayerEventArgs>(
            layer->PlotLayerChanging(), layer->Lifetime(), [this](PlotLayerEventArgs& e) { OnPlotLayerChanging(e.Member); });
        layerChanged_ = ::Tarnwell::Layers::Listen<PlotLayerEventArgs>(
            layer->PlotLayerChanged(), layer->Lifetime(), [this](PlotLayerEventArgs& e) { OnPlotLayerChanged(e.Member); });
    }
}

PlotNode::~PlotNode() = default;

void PlotNode::SetPlotTemplate(const Plots::PlotTemplateValue& value) {
    GetPlotLayer().SetTemplate(value);
    // A change reported by the layer has already settled the template in OnPlotTemplateChanged.
    // What is left is a value that raised no event but still confirms an unsettled template.
    if (templateSettled_) return;
    templateSettled_ = true;
    RequestTemplatePlotting();
}

void PlotNode::OnPlotTemplateChanged(Events::EventArgs& e) {
    // Must come before the request: PerformPlottingTemplate checks the template first and could
    // otherwise drop the value just set.
    templateSettled_ = true;
    RequestTemplatePlotting();
    templateChanged_.Invoke(e);
}

void PlotNode::OnPlotLayerChanging(PlotLayerMember member) {
    Events::EventArgs e;
    switch (member) {
        case PlotLayerMember::Template: OnPlotTemplateChanging(e); break;
        case PlotLayerMember::PlotType: OnPlotTypeChanging(e); break;
        case PlotLayerMember::Title: OnPlotTitleChanging(e); break;
        case PlotLayerMember::DataStep: OnPlotDataStepChanging(e); break;
        case PlotLayerMember::ShowMarks: OnShowPlotMarksChanging(e); break;
        case PlotLayerMember::ShowGrid: OnShowPlotGridChanging(e); break;
    }
}

void PlotNode::OnPlotLayerChanged(PlotLayerMember member) {
    Events::EventArgs e;
    switch (member) {
        case PlotLayerMember::Template: OnPlotTemplateChanged(e); break;
        case PlotLayerMember::PlotType: OnPlotTypeLayerChanged(); break;
        case PlotLayerMember::Title: OnPlotTitleChanged(e); break;
        case PlotLayerMember::DataStep: OnPlotDataStepChanged(e); break;
        case PlotLayerMember::ShowMarks: OnShowPlotMarksChanged(e); break;
        case PlotLayerMember::ShowGrid: OnShowPlotGridChanged(e); break;
    }
}

void PlotNode::OnPlotTypeLayerChanged() {
    // An undo or redo writes back the type and, from its own records, the template that went
    // with it: dropping the template again here would lose what the undo just restored.
    const auto* logging = GetPlotLayer().Logging();
    const bool replaying = logging && logging->IsReplaying();
    Graphs::OperationScope operation(*this, "Post-processing of changing the plot type", true);
    Plots::PlottingSuspension suspension(*this);
    // With no other suspension open, suspension_ is 1 here and changeCount_ goes from 0 to 1.
    // Resume brings suspension_ to 0, and the check then finds changeCount_ above 0 and sets the
    // template to none.
    if (!replaying) UnsettleTemplate(true);
    Events::EventArgs e;
    OnPlotTypeChanged(e);
    CheckPlotTemplate();
    suspension.Resume();
    operation.Complete();
}

void PlotNode::CheckPlotTemplate() {
    if (suspension_ > 0 || templateSettled_) return;
    Graphs::OperationScope operation(*this, "Calibrating the plot template...", true);
    Plots::PlottingSuspension suspension(*this);
    OnCalibratingTemplate();
    // When the template was unsettled without counting, changeCount_ is still 0, and the existing
    // template is kept and merely settled again.
    if (!templateSettled_ && changeCount_ > 0) SetPlotTemplate(std::nullopt);
    changeCount_ = 0;
    // Must precede Resume, which runs CheckPlotTemplate again and would otherwise calibrate
    // without end.
    templateSettled_ = true;
    templatePlottingPending_ = false;
    suspension.Resume();
    operation.Complete();
}

void PlotNode::PerformPlottingTemplate() {
    if (suspension_ > 0) return;
    CheckPlotTemplate();
    if (templatePlottingPending_) {
        OnPlottingTemplate();
        templatePlottingPending_ = false;
    }
}

void PlotNode::PerformPlottingContents() {
    if (suspension_ > 0) return;
    if (pendingContents_) {
        const Plots::PlotContentsEventArgs contents = *pendingContents_;
        pendingContents_.reset();
        OnPlottingContents(contents);
    }
    CheckPlotTemplate();
}

void PlotNode::InvalidatePlotContents(std::int32_t kind) {
    if (!pendingContents_) {
        // Performed at once outside a suspension; two requests inside one are merged and lead to a
        // single OnPlottingContents call.
        pendingContents_ = Plots::PlotContentsEventArgs(this, 0).Invalidate(kind);
        PerformPlottingContents();
    } else {
        pendingContents_ = pendingContents_->Invalidate(kind);
    }
}

void PlotNode::SuspendPlotting() {
    if (suspension_++ != 0) return;
    suspensionRecorded_ = IsRecording();
    if (suspensionRecorded_) {
        StartAction("Start the plot suspension");
        Log(std::make_shared<PlotSuspension>(std::static_pointer_cast<PlotNode>(shared_from_this())));
    }
    Events::EventArgs e;
    OnPlottingSuspended(e);
}

void PlotNode::ResumePlotting() {
    if (--suspension_ != 0) return;
    // The operation is closed even when the pending work fails, so that no bracket stays open.
    struct Closing {
        PlotNode& node;
        // Taken over from suspensionRecorded_, which is cleared at the same time, because the
        // pending work can open a new outermost bracket that sets the flag for itself.
        bool open;
        ~Closing() {
            if (!open) return;
            try {
                node.BreakAction();
            } catch (...) {
            }
        }
    } closing{*this, std::exchange(suspensionRecorded_, false)};
    PerformPlottingContents();
    PerformPlottingTemplate();
    if (closing.open) {
        // Logged after the pending work, so undo suspends plotting again before it takes that work
        // back.
        Log(std::make_shared<PlotResumption>(std::static_pointer_cast<PlotNode>(shared_from_this())));
        closing.open = false;
        CompleteAction();
    }
    Events::EventArgs e;
    OnPlottingResumed(e);
}

void PlotNode::PlotSuspension::Undo() {
    Action::Undo();
    Graphs::NodeLoggingScope quiet(*node_);
    node_->ResumePlotting();
}

void PlotNode::PlotSuspension::Redo() {
    Action::Redo();
    Graphs::NodeLoggingScope quiet(*node_);
    node_->SuspendPlotting();
}

bool PlotNode::PlotSuspension::CanInclude(const Actions::IAction& next) const {
    const auto* resumption = dynamic_cast<const PlotResumption*>(&next);
    // Takes in only a resumption of the same node, and only once. The pair then counts as empty,
    // as for a bracket in which nothing else was logged.
    return !absorbed_ && resumption && resumption->Node() == node_.get();
}

void PlotNode::PlotSuspension::Include(Actions::IAction&) { absorbed_ = true; }

void PlotNode::PlotResumption::Undo() {
    Action::Undo();
    Graphs::NodeLoggingScope quiet(*node_);
    // With no other bracket open this takes suspension_ from 0 to 1, so redraws caused by the
    // changes undone next wait until the suspension itself is undone.
    node_->SuspendPlotting();
}

void PlotNode::PlotResumption::Redo() {
    Action::Redo();
    Graphs::NodeLoggingScope quiet(*node_);
    node_->ResumePlotting();
}

}  // namespace Tarnwell::Diagrams::Charts
