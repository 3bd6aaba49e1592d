#pragma once
#include <type_traits>
#include <utility>

#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams/reactive/Observable.h"

// Streams of what the graph a diagram currently shows contains: each one follows the diagram
// to every new graph and stops listening to the old one. Nothing is emitted at subscription;
// the first value comes with the first change after it.
namespace Tarnwell::Diagrams::Controls::DiagramObserver {

// The graph itself, or, for none, a new empty graph with the id "fake" (a fresh one per call).
Graphs::GraphPtr mapGraph(const Graphs::GraphPtr& graph);

// The diagram's graph (through mapGraph) at every change of it.
IObservable<Graphs::GraphPtr> observeGraphChange(Diagram& diagram);

namespace Detail {

using RangeEvent = Events::Multicast<Graphs::NodeRangeEventArgs>& (Graphs::Graph::*)();

// The named range events of the graph merged, each occurrence mapped to value().
template <class V>
auto OnRanges(const Graphs::GraphPtr& graph, std::initializer_list<RangeEvent> events, V value)
    -> IObservable<decltype(value())> {
    using T = decltype(value());
    std::vector<IObservable<Graphs::NodeRangeEventArgs*>> sources;
    for (RangeEvent event : events)
        sources.push_back(Control::Observable::fromEvent<Graphs::NodeRangeEventArgs>(
            *graph, [event](Graphs::Graph& g) -> auto& { return (g.*event)(); }, graph));
    return Control::Observable::select(Control::Observable::merge(std::move(sources)),
                                       [value](Graphs::NodeRangeEventArgs* const&) -> T { return value(); });
}

// For every graph the diagram shows: call value() once (not emitted), then follow inner(graph).
template <class T, class Prime, class Inner>
IObservable<T> Follow(Diagram& diagram, Prime prime, Inner inner) {
    IObservable<Graphs::GraphPtr> graphs = observeGraphChange(diagram);
    IObservable<IObservable<T>> streams = [graphs, prime, inner](const IObserver<IObservable<T>>& o) {
        IObserver<Graphs::GraphPtr> each;
        each.OnNext = [prime, inner, next = o.OnNext](const Graphs::GraphPtr& g) {
            prime(g);
            if (next) next(inner(g));
        };
        each.OnError = o.OnError;
        each.OnCompleted = o.OnCompleted;
        return graphs(each);
    };
    return Control::Observable::concat<T>(std::move(streams));
}

}  // namespace Detail

// f of the current graph's selected nodes, at every range change of the selection.
template <class F>
auto observeSelectedNodes(F f, Diagram& diagram)
    -> IObservable<std::invoke_result_t<F&, Graphs::SelectedNodeCollection&>> {
    using T = std::invoke_result_t<F&, Graphs::SelectedNodeCollection&>;
    return Detail::Follow<T>(
        diagram, [f](const Graphs::GraphPtr& g) { (void)f(g->SelectedNodes()); },
        [f](const Graphs::GraphPtr& g) {
            Graphs::Graph* raw = g.get();
            return Detail::OnRanges(
                g, {&Graphs::Graph::SelectedNodeRangeAdded, &Graphs::Graph::SelectedNodeRangeRemoved},
                [f, raw]() -> T { return f(raw->SelectedNodes()); });
        });
}

// f of the current graph's nodes and selected nodes, at every range change of either.
template <class F>
auto observeAllNodes(F f, Diagram& diagram)
    -> IObservable<std::invoke_result_t<F&, Graphs::NodeCollection&, Graphs::SelectedNodeCollection&>> {
    using T = std::invoke_result_t<F&, Graphs::NodeCollection&, Graphs::SelectedNodeCollection&>;
    return Detail::Follow<T>(
        diagram, [f](const Graphs::GraphPtr& g) { (void)f(g->Nodes(), g->SelectedNodes()); },
        [f](const Graphs::GraphPtr& g) {
            Graphs::Graph* raw = g.get();
            return Detail::OnRanges(g,
                                    {&Graphs::Graph::NodeRangeAdded, &Graphs::Graph::NodeRangeRemoved,
                                     &Graphs::Graph::SelectedNodeRangeAdded, &Graphs::Graph::SelectedNodeRangeRemoved},
                                    [f, raw]() -> T { return f(raw->Nodes(), raw->SelectedNodes()); });
        });
}

}  // namespace Tarnwell::Diagrams::Controls::DiagramObserver
