/*
 * Shows simulation results in a node on a diagram and routes the mouse to them. The chart area
 * exists only while the node is in a view: attaching and entering a solution create it, and
 * detaching, leaving the solution or leaving the view drop it. The diagram component draws the
 * area, outline and header, and decides whether a press places a new node, scrolls, selects text
 * or goes to the frame. For a run, the plotted parameters become encoded names, and the plot type
 * selects the provider that will fill the area's result panel.
 */
#include "diagram-nodes/charts/ChartNode.h"

#include <algorithm>
#include <cmath>

#include "Simulation.Quendel.Experiments.Presentation/Charts/DeviationChartProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/LastValueHistogramProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/TimeSeriesProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Charts/XYChartProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Panels/LastValuePanelProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Panels/LastValueStatsPanelProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Panels/LastValueTablePanelProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Panels/TablePanelProvider.h"
#include "Simulation.Quendel.Experiments.Presentation/Widgets/QtUiDispatcher.h"
#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams.Controls/rendering/RenderingZOrder.h"
#include "Tarnwell.Diagrams.Controls/rendering/Stepper.h"
#include "Tarnwell.Diagrams/primitives/PrimitiveModules.h"
#include "diagram-nodes/charts/GraphNodeFactory.h"
#include "equation-language/computations/units/CompUnit.h"
#include "model/names/INameTranslator.h"
#include "model/variables/results/ResultGraph.h"
#include "model/variables/results/ResultSystemProjector.h"
#include "model/variables/solutions/Solution.h"
#include "platform/Checked.h"

namespace Tarnwell::Diagrams::Charts {

namespace R = Controls::Rendering;
namespace P = ::Simulation::Quendel::Experiments::Presentation;
namespace Results = ::Simulation::Quendel::Results;
namespace Colors = Primitives::ColorModule;

// ChartNode

ChartNode::ChartNode(std::string id, const Graphs::NodeFactory& factory) : ResultNode(std::move(id), factory) {}

// DropChart and not DetachChart: it works without a view, and it neither calls the chart hooks nor
// invalidates the component while the node is being destroyed.
ChartNode::~ChartNode() { DropChart(); }

Controls::IDiagramPanel* ChartNode::GetDiagramPanel() const {
    // Null while the component is in no diagram. AttachChart and DetachChart then do nothing.
    Controls::Diagram* diagram = const_cast<ChartNode&>(*this).DiagramComponent().Diagram();
    return diagram ? diagram->DiagramPanel() : nullptr;
}

Geometric::Rect ChartNode::ChartHostBounds() const {
    // Capped at the bottom of the node, so the height below cannot turn negative. If the header
    // were 20 high, a node at 100 with a height of 10 would get a top of 110 and an area of height
    // 0.
    const double top = std::min(Top() + HeaderHeight, Top() + Height());
    return {Left(), top, Width(), Top() + Height() - top};
}

void ChartNode::AttachChart() {
    // Several events lead here, and an area that is already there is kept, with no hooks called.
    if (chartPanel_) return;
    if (!GetDiagramPanel()) return;
    Events::EventArgs e;
    OnChartChanging(e);
    chartPanel_ = ChartAreaModule::Create();
    // The callback holds the bare node, which is why an area must be let go of through DropChart,
    // where the callback is taken away first.
    chartPanel_->SetChanged([this] { DiagramComponent().Invalidate(); });
    DiagramComponent().Invalidate();
    OnChartChanged(e);
}

void ChartNode::DetachChart() {
    // Without a view the hooks are not called either; OnDiagramChanged has its own way of dropping
    // the area in that case.
    if (!chartPanel_ || !GetDiagramPanel()) return;
    Events::EventArgs e;
    OnChartChanging(e);
    DropChart();
    DiagramComponent().Invalidate();
    OnChartChanged(e);
}

void ChartNode::DropChart() {
    // A renderer still holding the area's panel may fill it later: it must not reach the node.
    if (chartPanel_) chartPanel_->SetChanged(nullptr);
    chartPanel_.reset();
}

void ChartNode::OnDiagramChanged() {
    // The area belongs to the view that shows the node: a node that left its view lets go of it.
    if (!GetDiagramPanel()) {
        DropChart();
        return;
    }
    AttachChart();
}

std::unique_ptr<Controls::DiagramComponent> ChartNode::CreateDiagramComponent(Components::GeometricComponent&) {
    // The component and the handler below both refer back to this node, so neither may be used
    // once it is gone.
    auto component = std::make_unique<SubDiagramComponent>(*this);
    component->DiagramChanged() += Events::Handler<Controls::DiagramNodeRangeEventArgs>(
        [this](Controls::DiagramNodeRangeEventArgs&) { OnDiagramChanged(); });
    return component;
}

void ChartNode::OnSelectedChanged(Graphs::NodeRangeEventArgs& args) {
    ResultNode::OnSelectedChanged(args);
    // Render adds the dashed outline only while the node is selected, so the component has to be
    // drawn again.
    DiagramComponent().Invalidate();
}

void ChartNode::OnAttachedChanging(Graphs::NodeRangeEventArgs& args) {
    ResultNode::OnAttachedChanging(args);
    // IsAttached still gives the old state here: false means the node is about to be attached.
    // OnAttachedChanged, which runs afterwards, reads it as the new state.
    if (!IsAttached()) {
        ActivateParameters();
        AttachChart();
    }
}

void ChartNode::OnAttachedChanged(Graphs::NodeRangeEventArgs& args) {
    ResultNode::OnAttachedChanged(args);
    if (IsAttached()) return;
    // The parameters may not have been activated, so this is asked before they are deactivated.
    if (AreParametersActivated()) DeactivateParameters();
    DetachChart();
}

void ChartNode::OnSolutionEnter(Events::EventArgs& args) {
    ResultNode::OnSolutionEnter(args);
    AttachChart();
}

void ChartNode::OnSolutionLeave(Events::EventArgs& args) {
    ResultNode::OnSolutionLeave(args);
    DetachChart();
}

// Gives the encoded names of the plotted parameters in their plotted order, which later decides
// the order of the series. Parameters without a target or without a unit are left out, so the
// result can be shorter than the parameter list, and a name can occur twice. Without a solution it
// is empty.
std::vector<std::string> ChartNode::GetChartSeries() const {
    std::vector<std::string> names;
    Solutions::Solution* solution = GetSolution();
    if (!solution) return names;
    Names::INameDomain* domain = nullptr;
    // When a result domain is projected, names are translated within it; otherwise the translator
    // is asked without a domain.
    if (Tarnwell::Results::ResultDomain* shown = solution->ResultProjector().ProjectedDomain())
        domain = &shown->NameDomain();
    Names::INameTranslator& translator = solution->Translator();
    const auto& items = GetPlottedParameters().Items();
    names.reserve(items.size());
    for (const Parameters::IParameterPtr& p : items) {
        Names::INamed* target = p->ParameterTarget();
        if (!target) continue;
        Lang::Computations::CompUnit* unit = domain ? translator.ToCompUnit(*target, domain) : translator.ToCompUnit(*target);
        if (unit) names.push_back(unit->GetEncodedName());
    }
    return names;
}

// Drawing and pointer input

R::Renderable ChartNode::SubDiagramComponent::Render() const {
    R::Renderable all = RenderArea();
    if (chart_.IsSelected()) all = R::RenderBuilder::Combine(std::move(all), RenderOutline());
    return R::RenderBuilder::Combine(std::move(all), RenderHeader());
}

R::Renderable ChartNode::SubDiagramComponent::RenderArea() const {
    R::Primitive p;
    const Geometric::Rect box = chart_.ChartHostBounds();
    std::shared_ptr<const R::IDrawing> drawing = chart_.chartPanel_ ? chart_.chartPanel_->Drawing() : nullptr;
    // Without an area, or with one that has nothing to draw, a white rectangle takes its place, so
    // the node keeps its full shape on the canvas.
    if (drawing) {
        p.Geometry = R::DrawingShape{box, std::move(drawing)};
    } else {
        p.Geometry = R::RectangleShape{box};
        p.Fill = Colors::White;
    }
    p.ZIndex = R::RenderingZOrderModule::ZIndex(chart_.GeometricComponent().Z(), R::RenderingZOrder::BasicZOrder);
    p.Provider = &chart_;
    return R::RenderBuilder::Primitive(std::move(p));
}

R::Renderable ChartNode::SubDiagramComponent::RenderHeader() const {
    R::Primitive p;
    // The box reaches half a unit beyond the frame at the left, top and right: a node at 10 with a
    // width of 200 gets a header from 9.5 to 210.5. Since it starts half a unit above the top,
    // limiting its height to Height() + 0.5 makes it end at the node's bottom edge at the latest.
    p.Geometry = R::RectangleShape{
        {chart_.Left() - 0.5, chart_.Top() - 0.5, chart_.Width() + 1, std::min(HeaderHeight, chart_.Height() + 0.5)}};
    p.Pen = R::Pen{Colors::Blue, 2, {}};
    p.Fill = Colors::Blue;
    p.ZIndex = R::RenderingZOrderModule::ZIndex(chart_.GeometricComponent().Z(), R::RenderingZOrder::BasicZOrder);
    p.Provider = &chart_;
    return R::RenderBuilder::Primitive(std::move(p));
}

R::Renderable ChartNode::SubDiagramComponent::RenderOutline() const {
    R::Primitive p;
    // Half a unit larger than the node on each side. Unlike the area and the header, the outline
    // names no provider.
    p.Geometry = R::RectangleShape{{chart_.Left() - 0.5, chart_.Top() - 0.5, chart_.Width() + 1, chart_.Height() + 1}};
    p.Pen = R::Pen{Colors::Black, 1, {3, 3}};
    p.ZIndex = R::RenderingZOrderModule::ZIndex(chart_.GeometricComponent().Z(), R::RenderingZOrder::BasicZOrder);
    return R::RenderBuilder::Primitive(std::move(p));
}

bool ChartNode::SubDiagramComponent::IsResizing() const {
    // Wider than the frame's own answer, as it also covers a pointer over a scroll bar and the two
    // drags. OnMouseDown must therefore ask the FrameNode version: hovering over a scroll bar sets
    // overScrollBar_, and with this version the press that follows would not reach the bar.
    return FrameNode::SubDiagramComponent::IsResizing() || overScrollBar_ || scrolling_ || selectingText_;
}

void ChartNode::SubDiagramComponent::Place(const Controls::DiagramMouseEventArgs& e) {
    using Controls::Rendering::Stepper::StepDiscrete;
    const Geometric::Point at{StepDiscrete(e.X()), StepDiscrete(e.Y())};
    // Without an anchor the node only follows the pointer. With one, the pointer and the anchor
    // are opposite corners.
    if (!anchor_) {
        chart_.SetLocation(at);
        return;
    }
    // A side not dragged keeps the preferred length.
    const Geometric::Size preferred = PreferredSize();
    // The drag may go in any direction. From an anchor at (100, 100) to (40, 160) the node lies at
    // (40, 100) and is 60 by 60. A purely horizontal drag has a height of 0 and so takes the
    // preferred one.
    const double width = std::abs(at.X - anchor_->X), height = std::abs(at.Y - anchor_->Y);
    chart_.SetRectangle({std::min(at.X, anchor_->X), std::min(at.Y, anchor_->Y), width > 0 ? width : preferred.Width,
                         height > 0 ? height : preferred.Height});
}

bool ChartNode::SubDiagramComponent::OnWheel(const Geometric::Point& p, double across, double down) {
    IChartArea* area = chart_.chartPanel_.get();
    // Gives false when there is no area or the node is still being placed, so the turn of the
    // wheel is not claimed.
    return area && !chart_.IsPrototype() && area->Wheel(p, chart_.ChartHostBounds(), across, down);
}

std::string ChartNode::SubDiagramComponent::CopiedText(const Geometric::Point& p) const {
    const IChartArea* area = chart_.chartPanel_.get();
    return area && !chart_.IsPrototype() ? area->TextAt(p, chart_.ChartHostBounds()) : std::string();
}

void ChartNode::SubDiagramComponent::OnMouseDown(Controls::DiagramMouseEventArgs& e) {
    if (!e.Handled && e.ChangedButton() == Controls::MouseButton::Left) {
        if (chart_.IsPrototype()) {
            // An anchor left over would make Place size the node; with none, it moves the node to
            // the press. The anchor is then read back from the node, so it is the stepped location
            // and not the raw pointer position.
            anchor_.reset();
            Place(e);
            anchor_ = chart_.GetLocation();
            e.Handled = true;
            return;
        }
        // A resize handle over a scroll bar keeps the press.
        IChartArea* area = chart_.chartPanel_.get();
        if (area && !FrameNode::SubDiagramComponent::IsResizing() && area->PressScrollBar({e.X(), e.Y()}, chart_.ChartHostBounds())) {
            scrolling_ = true;
            // The flag and the capture are set together here and ended together in OnMouseUp.
            SetMouseCaptured(true);
            e.Handled = true;
            return;
        }
        // Asked after the scroll bar, so a press that both would accept scrolls.
        if (area && !FrameNode::SubDiagramComponent::IsResizing() && area->PressText({e.X(), e.Y()}, chart_.ChartHostBounds())) {
            selectingText_ = true;
            SetMouseCaptured(true);
            e.Handled = true;
            return;
        }
    }
    FrameNode::SubDiagramComponent::OnMouseDown(e);
}

void ChartNode::SubDiagramComponent::OnMouseMove(Controls::DiagramMouseEventArgs& e) {
    if (e.Handled) return;
    if (chart_.IsPrototype()) {
        Place(e);
        e.Handled = true;
        return;
    }
    // Handled even when the area has gone, so a drag begun on a scroll bar does not turn into a
    // frame drag. The area is looked up on each move, because it can be dropped or replaced
    // between press and release.
    if (scrolling_) {
        if (IChartArea* area = chart_.chartPanel_.get()) area->DragScrollBar({e.X(), e.Y()}, chart_.ChartHostBounds());
        e.Handled = true;
        return;
    }
    if (selectingText_) {
        if (IChartArea* area = chart_.chartPanel_.get()) area->DragText({e.X(), e.Y()}, chart_.ChartHostBounds());
        e.Handled = true;
        return;
    }
    FrameNode::SubDiagramComponent::OnMouseMove(e);
    // The hover state is renewed only with no button down and so keeps its value through a drag.
    // The frame has had the move first: if it handled it, the pointer does not count as over a
    // scroll bar.
    if (!e.IsNoneButtonPressed()) return;
    const IChartArea* area = chart_.chartPanel_.get();
    overScrollBar_ = !e.Handled && area && area->IsOnScrollBar({e.X(), e.Y()}, chart_.ChartHostBounds());
    if (overScrollBar_) e.Handled = true;
}

void ChartNode::SubDiagramComponent::OnMouseUp(Controls::DiagramMouseEventArgs& e) {
    if (!e.Handled && e.ChangedButton() == Controls::MouseButton::Left) {
        // Needs the anchor of an earlier press; a release without one falls through to the frame.
        // A click without a drag leaves both sides at 0, so the node gets its preferred size.
        // Clearing the prototype state ends the placing, and later presses go to the area or the
        // frame.
        if (chart_.IsPrototype() && anchor_) {
            Place(e);
            anchor_.reset();
            chart_.SetPrototype(false);
            e.Handled = true;
            return;
        }
        if (scrolling_) {
            scrolling_ = false;
            SetMouseCaptured(false);
            if (IChartArea* area = chart_.chartPanel_.get()) area->ReleaseScrollBar();
            e.Handled = true;
            return;
        }
        if (selectingText_) {
            selectingText_ = false;
            SetMouseCaptured(false);
            if (IChartArea* area = chart_.chartPanel_.get()) area->ReleaseText();
            e.Handled = true;
            return;
        }
    }
    FrameNode::SubDiagramComponent::OnMouseUp(e);
}

void ChartNode::SubDiagramComponent::OnMouseLeave(Controls::DiagramEventArgs& e) {
    // Off the node, no press can be on its scroll bars any more.
    if (!scrolling_) overScrollBar_ = false;
    FrameNode::SubDiagramComponent::OnMouseLeave(e);
}

// GraphNode

void GraphNode::OnChartChanged(Events::EventArgs& e) {
    ChartNode::OnChartChanged(e);
    // Runs after an area was attached as well as after one was detached, since both end in
    // OnChartChanged.
    InvalidatePlotContents(Plots::PlotContentsEventArgs::ContentsKind);
    RequestTemplatePlotting();
}

// GraphNodeEntity

Graphs::NodeFactory& GraphNodeEntity::Factory() const { return GraphNodeFactory::Instance(); }

PlotLayer& GraphNodeEntity::GetPlotLayer() const {
    auto layers = Layers();
    if (layers.empty()) throw std::out_of_range("The chart node has no layers");
    // Only the first layer is looked at. The cast is to a reference, so a first layer of another
    // kind throws std::bad_cast.
    return dynamic_cast<PlotLayer&>(*layers.front());
}

namespace {

// The outputs of the names in the order of the names, a name given twice taken once: a run's
// results come in the model's order, which a file read back need not keep, and a series takes
// its colour from its place.
Results::ResultTransform FindInOrder(std::vector<std::string> names) {
    // Keeps the first place of each name: b, a, b becomes b, a.
    std::vector<std::string> distinct;
    distinct.reserve(names.size());
    for (std::string& n : names)
        if (std::find(distinct.begin(), distinct.end(), n) == distinct.end()) distinct.push_back(std::move(n));
    // The transform owns its list of names, since it is applied to a result set later, after the
    // caller's list may be gone.
    return Results::ResultTransform([names = std::move(distinct)](const Results::ResultSetPtr& set) {
        std::vector<Results::ResultSource> sources;
        for (const std::string& name : names) {
            Results::ResultSetPtr found = Results::ResultSetModule::FindByName(name, set);
            // One name can bring several sources; they stay together at the place of that name.
            sources.insert(sources.end(), found->Sources().begin(), found->Sources().end());
        }
        return Results::ResultSetModule::Create(std::move(sources));
    });
}

template <class Provider>
std::shared_ptr<Provider> Make(const std::shared_ptr<P::IResultPanel>& panel,
                               const std::shared_ptr<P::Widgets::QtUiDispatcher>& dispatcher, const std::string& title) {
    auto provider = std::make_shared<Provider>(panel, dispatcher);
    provider->SetDescription("");
    provider->SetTitle(title);
    return provider;
}

}  // namespace

void GraphNodeEntity::AddExperimentProviders(
    ::Simulation::Quendel::Experiments::Iterations::ProviderList<::Simulation::Quendel::Experiments::ExperimentWriter>& list) {
    // Starts with a new area each time. Something still filling the former area's panel then
    // cannot write into the one shown now, and DropChart has cut the old area's callback to the
    // node.
    DetachChart();
    AttachChart();
    std::vector<std::string> names = GetChartSeries();
    std::shared_ptr<P::IResultPanel> panel = ChartPanel() ? ChartPanel()->ResultPanel() : nullptr;
    auto dispatcher = std::make_shared<P::Widgets::QtUiDispatcher>();
    const std::string title = PlotTitle().value_or(std::string());
    // Nine tenths of the node's width, rounded down: 505 gives 454.5 and so 454.
    const std::int32_t width = Checked::FloorToInt32(Width() * 0.9);
    // Refers to the local names and is only good within this call, but FindInOrder takes its own
    // copy, so each provider's series can outlive it.
    auto series = [&names] { return FindInOrder(names); };
    // There is no default case: a plot type not listed adds no provider, though the area has
    // already been renewed.
    switch (PlotType()) {
        case Plots::PlotType::DeviationChart: {
            auto p = Make<P::DeviationChartProvider>(panel, dispatcher, title);
            p->SetSeries(series());
            p->SetWidth(width);
            list.push_back(std::move(p));
            break;
        }
        case Plots::PlotType::TimeSeries: {
            auto p = Make<P::TimeSeriesProvider>(panel, dispatcher, title);
            p->SetSeries(series());
            p->SetWidth(width);
            list.push_back(std::move(p));
            break;
        }
        case Plots::PlotType::XYChart: {
            // The first name is the x series and the rest are y series: t, a, b plots a and b
            // against t. Without a name there is no x, and front() on an empty list would be
            // undefined, so no provider is added. With a single name the y series has no names.
            if (names.empty()) return;
            auto p = Make<P::XYChartProvider>(panel, dispatcher, title);
            p->SetSeriesX(Results::ResultTransformModule::FindByName(names.front()));
            // Repeats are dropped among the y names only, so a name used for x can also appear as
            // y.
            p->SetSeriesY(FindInOrder({names.begin() + 1, names.end()}));
            p->SetWidth(width);
            list.push_back(std::move(p));
            break;
        }
        case Plots::PlotType::Table: {
            auto p = Make<P::TablePanelProvider>(panel, dispatcher, title);
            p->SetSeries(series());
            p->SetWidth(width);
            list.push_back(std::move(p));
            break;
        }
        case Plots::PlotType::LastValueTable: {
            auto p = Make<P::LastValueTablePanelProvider>(panel, dispatcher, title);
            p->SetSeries(series());
            p->SetWidth(width);
            list.push_back(std::move(p));
            break;
        }
        case Plots::PlotType::LastValueHistogram: {
            auto p = Make<P::LastValueHistogramProvider>(panel, dispatcher, title);
            p->SetSeries(series());
            p->SetWidth(width);
            list.push_back(std::move(p));
            break;
        }
        case Plots::PlotType::LastValueStats: {
            auto p = Make<P::LastValueStatsPanelProvider>(panel, dispatcher, title);
            p->SetSeries(series());
            // Unlike the cases above, this one and LastValues pass no width on.
            list.push_back(std::move(p));
            break;
        }
        case Plots::PlotType::LastValues: {
            auto p = Make<P::LastValuePanelProvider>(panel, dispatcher, title);
            p->SetSeries(series());
            list.push_back(std::move(p));
            break;
        }
    }
}

}  // namespace Tarnwell::Diagrams::Charts
