#pragma once
#include <string>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "model/names/NameSet.h"

namespace Tarnwell::Names::Variables {
class VariableSpace;
}  // namespace Tarnwell::Names::Variables

namespace Tarnwell::Diagrams::Graphs {

// A graph that takes part in the model: it writes its module element into the model section,
// keeps the names of its named nodes unique (a graph and its named nodes never share a name),
// and keeps its diagram's variable space complete while it is in a solution.
class ModelGraph : public Graph {
public:
    explicit ModelGraph(std::string id);
    ~ModelGraph() override;

    bool IsModeling() const override { return true; }
    // The names of the graph's named nodes.
    Names::INameCollection& Subnames() override { return subnames_; }
    Names::NameSet& SubnameSet() { return subnames_; }
    // The diagram's variable space while the graph is in a solution, else null.
    Names::Variables::VariableSpace* CompletedSpace() const { return space_; }

protected:
    void OnNameProbing(Names::NameProbeArgs& args) override;
    void OnNodeRangeAdding(NodeRangeEventArgs& args) override;
    void OnNodeRangeRemoved(NodeRangeEventArgs& args) override;
    void OnSolutionEnter(EventArgs& args) override;
    void OnSolutionLeave(EventArgs& args) override;

private:
    // Refuses to rename a node to the graph's name.
    class NodeNames final : public Names::NameSet {
    public:
        explicit NodeNames(const Graph& graph) : graph_(graph) {}

    protected:
        void OnNameProbing(Names::NameProbeArgs& e) override;

    private:
        const Graph& graph_;
    };

    NodeNames subnames_{*this};
    Names::Variables::VariableSpace* space_ = nullptr;
};

}  // namespace Tarnwell::Diagrams::Graphs
