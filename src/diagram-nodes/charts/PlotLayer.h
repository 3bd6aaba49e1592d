/*
 * Holds the display settings of a chart as a layer with change events, undo records and a stored
 * form. A PlotLayerMember says which setting an event or record is about, so one pair of events
 * serves all six. PlotNode reads and writes the settings through this layer and turns its two
 * events into separate ones for each setting. The layer owns its logging object and hands it out
 * through OwnLogging.
 */
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "diagram-nodes/charts/PlotType.h"
#include "diagram-nodes/layers/Layer.h"
#include "model/environments/Template.h"

namespace Tarnwell::Diagrams::Charts {

using Plots::PlotType;
using OptionalTemplate = std::optional<Environments::Template>;
using OptionalText = std::optional<std::string>;

// PlotNode switches over these values without a default branch, so a new enumerator needs a case
// in both of its layer handlers, or the node passes on no event for it.
enum class PlotLayerMember : std::int32_t {
    Template = 0,
    PlotType = 1,
    Title = 2,
    DataStep = 3,
    ShowMarks = 4,
    ShowGrid = 5
};

class PlotLayer;
using PlotLayerEventArgs = ::Tarnwell::Layers::LayerMemberEventArgs<PlotLayer, PlotLayerMember>;
using PlotLayerListener = Events::Handler<PlotLayerEventArgs>;

// Turns each change of a plot layer into one undoable record holding the old and new value.
class PlotLayerLogging : public ::Tarnwell::Layers::LayerLogging {
public:
    explicit PlotLayerLogging(PlotLayer& layer);
    void LogChanging(PlotLayerMember member) { Record(member, false); }
    void LogChange(PlotLayerMember member) { Record(member, true); }

private:
    void Record(PlotLayerMember member, bool completing);
};

// How a chart node presents its results: plot type, title, data step, marks, grid and an
// optional number-format template. Stored as the node's `plot` element, only where a value
// differs from its default.
class PlotLayer : public ::Tarnwell::Layers::Layer {
public:
    PlotLayer() = default;

    const OptionalTemplate& Template() const { return template_; }
    void SetTemplate(const OptionalTemplate& value);
    Plots::PlotType GetPlotType() const { return plotType_; }
    void SetPlotType(const Plots::PlotType& value);
    const OptionalText& Title() const { return title_; }
    void SetTitle(const OptionalText& value);
    std::int16_t DataStep() const { return dataStep_; }
    void SetDataStep(const std::int16_t& value);
    bool ShowMarks() const { return showMarks_; }
    void SetShowMarks(const bool& value);
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(const bool& value);

    Events::Multicast<PlotLayerEventArgs>& PlotLayerChanging() { return changing_; }
    Events::Multicast<PlotLayerEventArgs>& PlotLayerChanged() { return changed_; }

    virtual OptionalTemplate DefaultTemplate() const { return std::nullopt; }
    virtual Plots::PlotType DefaultPlotType() const { return Plots::PlotType::TimeSeries; }
    // A layer fresh from the constructor has no title rather than this one, since title_ starts
    // out empty.
    virtual OptionalText DefaultTitle() const { return std::string("Untitled"); }
    virtual std::int16_t DefaultDataStep() const { return 0; }
    virtual bool DefaultShowMarks() const { return true; }
    virtual bool DefaultShowGrid() const { return true; }

    void UnsafeInitContents() override;
    void UnsafeCopyContents(const ::Tarnwell::Layers::ILayer& source) override;
    bool ReadInnerContents(::Tarnwell::Layers::PullReader& reader) override;
    void WriteContents(::Tarnwell::Layers::XmlWriter& writer) override;

protected:
    ::Tarnwell::Layers::LayerLogging& OwnLogging() override { return logging_; }
    virtual void OnPlotLayerChanging(PlotLayerMember member);
    virtual void OnPlotLayerChanged(PlotLayerMember member);

private:
    // T is deduced from both the field and the value, so the two must have exactly the same type:
    // an int passed for dataStep_ would not compile.
    template <class T>
    void Change(T& field, const T& value, PlotLayerMember member);

    OptionalTemplate template_;
    Plots::PlotType plotType_ = Plots::PlotType::TimeSeries;
    OptionalText title_;
    std::int16_t dataStep_ = 0;
    bool showMarks_ = true;
    bool showGrid_ = true;
    Events::Multicast<PlotLayerEventArgs> changing_, changed_;
    // Declared last, so the settings and events are already constructed when it receives the
    // layer, and it is destroyed before them.
    PlotLayerLogging logging_{*this};
};

// Defined below PlotLayer, where the class is complete and can be converted to the layer type that
// the base constructor takes.
inline PlotLayerLogging::PlotLayerLogging(PlotLayer& layer) : LayerLogging(layer) {}

class PlotLayerBuilder : public ::Tarnwell::Layers::LayerBuilder {
public:
    ::Tarnwell::Layers::LayerPtr CreateLayer() const override { return ::Tarnwell::Layers::Layer::Make<PlotLayer>(); }
    static const PlotLayerBuilder& Instance();
};

}  // namespace Tarnwell::Diagrams::Charts
