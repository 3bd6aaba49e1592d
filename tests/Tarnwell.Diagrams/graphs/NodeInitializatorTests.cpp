/*
 * Checks which nodes an initializer is called for: prototypes of a registered graph, at the moment
 * they turn into plain nodes. Recording stands in for a real initializer and keeps the ids in call
 * order.
 */
#include <gtest/gtest.h>

#include "Tarnwell.Diagrams/graphs/GraphTestSupport.h"
#include "Tarnwell.Diagrams/graphs/NodeInitializator.h"

namespace Tarnwell::Diagrams::Testing {
namespace {

class Recording final : public NodeInitializator {
public:
    void Initialize(Node& node) override { initialized.push_back(node.Id()); }
    std::vector<std::string> initialized;
};

TEST(NodeInitializator, AGraphRegisteredTwiceIsWatchedOnce) {
    auto g = std::make_shared<Graph>("g"), other = std::make_shared<Graph>("o");
    auto early = std::make_shared<TestNode>("early");
    g->Prototypes().Add(early);
    Recording r;
    // early became a prototype before the graph was registered, so registration has to pick up
    // existing prototypes as well as later ones.
    r.Graphs().AddRange(std::vector<GraphPtr>{g, g});
    EXPECT_EQ(r.Graphs().Count(), 1u);
    EXPECT_FALSE(r.Graphs().Remove(*other));
    EXPECT_EQ(r.Graphs().Count(), 1u);
    auto late = std::make_shared<TestNode>("late");
    g->Prototypes().Add(late);
    g->Nodes().AddPrototypeRange({early, late});
    // Watching the graph twice would list each id twice.
    EXPECT_EQ(r.initialized, (std::vector<std::string>{"early", "late"}));
}

TEST(NodeInitializator, OnlyANormalizedPrototypeOfAWatchedGraphIsInitialized) {
    auto g = std::make_shared<Graph>("g");
    Recording r;
    r.Graphs().Add(g);
    auto cancelled = std::make_shared<TestNode>("cancelled"), placed = std::make_shared<TestNode>("placed");
    g->Prototypes().AddRange({cancelled, placed});
    // Leaving the prototypes without being normalized must not count as initialization.
    g->Prototypes().Remove(*cancelled);
    placed->SetPrototype(false);
    EXPECT_EQ(r.initialized, (std::vector<std::string>{"placed"}));
    // A removed prototype is no longer watched, nor is an unregistered graph.
    g->Prototypes().Add(cancelled);
    // Unregistering the graph also lets go of the prototypes it holds at that time, so normalizing
    // cancelled adds nothing.
    EXPECT_TRUE(r.Graphs().Remove(*g));
    cancelled->SetPrototype(false);
    EXPECT_EQ(r.initialized.size(), 1u);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Testing
