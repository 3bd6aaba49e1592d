#pragma once
// The auxiliary diagram the benchmarks share, built of the program's own node kinds: n
// auxiliaries in rows of 100, each with its name label. Chained, a<i> reads a<i-1> through a link
// from it (a0 is 1), and every link carries its polarity sign: 4n - 2 diagram nodes. Unchained,
// every auxiliary is the constant 1: 2n nodes.
#include <memory>
#include <string>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/model/ModelKinds.h"
#include "diagram-nodes/model/SfmFactories.h"
#include "diagram-nodes/model/SfmNodes.h"
#include "model/names/Name.h"

namespace Tarnwell::Bench {

namespace Aux = Diagrams::SFM::Nodes;

inline constexpr int AuxiliaryColumns = 100;
inline constexpr double AuxiliaryDx = 90, AuxiliaryDy = 60;

// "a<i>", built by appending (g++ 12 misreads a chain of concatenations at -O3).
inline std::string AuxiliaryName(int i) {
    std::string name = "a";
    name += std::to_string(i);
    return name;
}

// Where auxiliary i stands: its top-left corner, the rows beginning below top.
inline Diagrams::Geometric::Point AuxiliaryAt(int i, double top = 0) {
    return {40 + (i % AuxiliaryColumns) * AuxiliaryDx, top + 40 + (i / AuxiliaryColumns) * AuxiliaryDy};
}

inline std::shared_ptr<Aux::AuxiliaryNodeEntity> PlaceAuxiliary(Diagrams::Graphs::Graph& g, int i, double top = 0) {
    auto node = std::static_pointer_cast<Aux::AuxiliaryNodeEntity>(Aux::AuxiliaryNodeFactory::Instance().Create());
    node->SetLocation(AuxiliaryAt(i, top));
    g.Prototypes().Add(node);
    node->SetPrototype(false);
    node->GetNamedNode()->SetName(Names::Name::FromText(AuxiliaryName(i)));
    return node;
}

inline void PlaceLink(Diagrams::Graphs::Graph& g, Diagrams::Graphs::Node& from, Diagrams::Graphs::Node& to) {
    auto link = std::static_pointer_cast<Aux::LinkNodeEntity>(Aux::LinkNodeFactory::Instance().Create());
    g.Prototypes().Add(link);
    link->SetSourceNode(&from);
    link->SetTargetNode(&to);
    link->SetPrototype(false);
}

// The graph must be in a project with a solution, so that the labels name variables.
inline void FillAuxiliaries(Diagrams::Graphs::Graph& g, int n, bool chained, double top = 0) {
    Diagrams::Models::RegisterModelKinds();
    std::shared_ptr<Aux::AuxiliaryNodeEntity> previous;
    for (int i = 0; i < n; ++i) {
        std::string equation = "1";
        if (chained && previous) {
            equation = AuxiliaryName(i - 1);
            equation += " + 1";
        }
        auto node = PlaceAuxiliary(g, i, top);
        if (chained && previous) PlaceLink(g, *previous, *node);
        node->SetExpressionText(equation);
        previous = node;
    }
}

}  // namespace Tarnwell::Bench
