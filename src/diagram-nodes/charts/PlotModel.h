#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "diagram-nodes/charts/ChartEvents.h"
#include "diagram-nodes/charts/PlotType.h"
#include "model/environments/Template.h"
#include "model/events/Event.h"
#include "model/variables/parameters/IReferenceParameter.h"

namespace Tarnwell::Diagrams::Charts::Plots {

// A chart's template; none is an empty optional. Two templates are equal when both are none or
// both are present with equal format and text.
using PlotTemplateValue = std::optional<Environments::Template>;
using PlotTitleValue = std::optional<std::string>;

// The plot settings of a result chart: read, written and observed by the chart editor, kept by
// the chart node and by the chart prototype. Every event passes empty arguments; subscribers
// know their sender.
class PlotModel {
public:
    virtual ~PlotModel() = default;

    virtual PlotTemplateValue PlotTemplate() const = 0;
    virtual void SetPlotTemplate(const PlotTemplateValue& value) = 0;
    virtual Events::Multicast<Events::EventArgs>& PlotTemplateChanged() = 0;

    virtual Plots::PlotType PlotType() const = 0;
    virtual void SetPlotType(Plots::PlotType value) = 0;
    virtual Events::Multicast<Events::EventArgs>& PlotTypeChanged() = 0;

    virtual PlotTitleValue PlotTitle() const = 0;
    virtual void SetPlotTitle(const PlotTitleValue& value) = 0;
    virtual Events::Multicast<Events::EventArgs>& PlotTitleChanged() = 0;

    virtual std::int16_t PlotDataStep() const = 0;
    virtual void SetPlotDataStep(std::int16_t value) = 0;
    virtual Events::Multicast<Events::EventArgs>& PlotDataStepChanged() = 0;

    virtual bool ShowPlotMarks() const = 0;
    virtual void SetShowPlotMarks(bool value) = 0;
    virtual Events::Multicast<Events::EventArgs>& ShowPlotMarksChanged() = 0;

    virtual bool ShowPlotGrid() const = 0;
    virtual void SetShowPlotGrid(bool value) = 0;
    virtual Events::Multicast<Events::EventArgs>& ShowPlotGridChanged() = 0;

    // The plotted variables in their order.
    virtual std::shared_ptr<Names::Parameters::IReferenceParameterList> PlottedParameters() = 0;

    // Counted brackets around a batch of changes; only the outermost pair raises its event and
    // settles pending work. Prefer PlottingSuspension, which pairs them.
    virtual void SuspendPlotting() = 0;
    virtual void ResumePlotting() = 0;
    virtual Events::Multicast<Events::EventArgs>& PlottingSuspended() = 0;
    virtual Events::Multicast<Events::EventArgs>& PlottingResumed() = 0;

    // Watched by the tokens of Listen, so that a token outliving the model does nothing.
    virtual const Events::Lifetime& Lifetime() const = 0;
};

// The plot settings that an object stands for without being them (a selected diagram element).
class PlotModelProvider {
public:
    virtual ~PlotModelProvider() = default;
    // Null when the object has none.
    virtual PlotModel* GetPlotModel() = 0;
};

// Subscribes fn to one event of a model; the token removes it again, unless the model is gone.
inline Events::Subscription Listen(const PlotModel& model, Events::Multicast<Events::EventArgs>& event,
                                   std::function<void(Events::EventArgs&)> fn) {
    return ListenTo(model, event, std::move(fn));
}

// SuspendPlotting for the length of a scope. Resume ends the bracket where its errors may
// propagate; leaving the scope without it (an exception) resumes and drops what that throws.
class PlottingSuspension {
public:
    explicit PlottingSuspension(PlotModel& model) : model_(&model) { model.SuspendPlotting(); }
    ~PlottingSuspension() {
        if (!model_) return;
        try {
            model_->ResumePlotting();
        } catch (...) {
        }
    }
    PlottingSuspension(const PlottingSuspension&) = delete;
    PlottingSuspension& operator=(const PlottingSuspension&) = delete;

    void Resume() {
        if (PlotModel* model = std::exchange(model_, nullptr)) model->ResumePlotting();
    }

private:
    PlotModel* model_;
};

}  // namespace Tarnwell::Diagrams::Charts::Plots
