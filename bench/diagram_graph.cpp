// The diagram graph on a chain of related nodes: adding it with its relations in one batch,
// deleting it by cascade from its first node, and copying it. The counter "per_item" is the time
// per node and per relation.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "SecondThread.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/graphs/NodeFactory.h"

using namespace Tarnwell::Diagrams::Graphs;

namespace {

// MakeChain builds n nodes joined in a line by relations, and the benchmarks hand the whole chain
// to a graph in one call. The nodes share one static factory and the relations one static
// descriptor. AddGraph and RemoveRange use up their graph, so they build a new one with a new
// chain for each iteration while the clock is stopped; Copy builds one graph and copies it
// repeatedly.
class ChainNode final : public Node {
public:
    using Node::Node;
    NodeFactory& Factory() const override;
};

class ChainFactory final : public NodeFactory {
public:
    const std::string& QualifiedName() const override {
        static const std::string name = "Tarnwell.Bench.ChainNode";
        return name;
    }
    NodePtr UnsafeCreate(const std::string& id) override { return std::make_shared<ChainNode>(id); }
};

NodeFactory& ChainNode::Factory() const {
    static ChainFactory f;
    return f;
}

// The composition makes each node a part of the one before it, which is the path the cascade in
// RemoveRange follows.
const RelationDescriptor& Link() {
    static const RelationDescriptor d = RelationDescriptor::OneToMany(RelationType::Composition, "Tarnwell.Bench.Link");
    return d;
}

struct Chain {
    NodeRange nodes;
    std::vector<Relation> relations;
};

Chain MakeChain(std::size_t n) {
    Chain c;
    c.nodes.reserve(n);
    for (std::size_t i = 0; i < n; ++i) c.nodes.push_back(ChainNode("").Factory().Create());
    // Testing i + 1 < n avoids the wrap of n - 1 when n is 0. Three nodes give the relations 0 to
    // 1 and 1 to 2.
    for (std::size_t i = 0; i + 1 < n; ++i) c.relations.emplace_back(Link(), *c.nodes[i], *c.nodes[i + 1]);
    return c;
}

// n nodes and n - 1 relations make 2n - 1 items, 19,999 for n = 10,000. The inverted rate gives
// seconds per item, so a linear cost shows about the same value at both sizes.
void PerItem(benchmark::State& state, std::size_t n) {
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(2 * n - 1),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void AddGraph(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto graph = std::make_shared<Graph>("g");
        Chain chain = MakeChain(n);
        state.ResumeTiming();
        graph->Nodes().AddGraph(chain.nodes, chain.relations);
        state.PauseTiming();
        graph.reset();
        // Emptied while the clock is stopped, since the scope ends after timing resumes and
        // freeing the nodes there would be counted.
        chain = {};
        state.ResumeTiming();
    }
    PerItem(state, n);
}

void RemoveRange(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto graph = std::make_shared<Graph>("g");
        Chain chain = MakeChain(n);
        graph->Nodes().AddGraph(chain.nodes, chain.relations);
        // The chain drops its relations but keeps its nodes, so the node objects outlive the
        // removal and freeing them is not timed.
        chain.relations.clear();
        NodeRange first{chain.nodes.front()};
        state.ResumeTiming();
        graph->Nodes().RemoveRange(first);
        state.PauseTiming();
        if (graph->Nodes().Count() != 0) state.SkipWithError("the chain was not deleted");
        graph.reset();
        chain = {};
        state.ResumeTiming();
    }
    PerItem(state, n);
}

void Copy(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    auto graph = std::make_shared<Graph>("g");
    Chain chain = MakeChain(n);
    graph->Nodes().AddGraph(chain.nodes, chain.relations);
    for (auto _ : state) {
        CopyResult copy = graph->Nodes().Copy();
        state.PauseTiming();
        if (copy.Copies.size() != n) state.SkipWithError("the chain was not copied");
        // Frees the copies untimed; left to the end of the scope, they would be freed on the
        // clock.
        copy = {};
        state.ResumeTiming();
    }
    PerItem(state, n);
}

BENCHMARK(AddGraph)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RemoveRange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Copy)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// The program always has a second thread, so shared counts are atomic as they are in the
// application.
int main(int argc, char** argv) {
    return RunWithSecondThread(argc, argv);
}
