#include <gtest/gtest.h>

#include <regex>

#include "Tarnwell.Diagrams/graphs/GraphTestSupport.h"
#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "Tarnwell.Diagrams/ids/Id.h"

namespace Tarnwell::Diagrams::Testing {
namespace {

TEST(NodeFactoryTest, NewIdsAreRandomLowerCaseGuids) {
    const std::regex guid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    NodePtr a = TestFactory::Instance().Create();
    NodePtr b = TestFactory::Instance().Create();
    EXPECT_TRUE(std::regex_match(a->Id(), guid)) << a->Id();
    EXPECT_TRUE(std::regex_match(Ids::Id::Gen(), guid));
    EXPECT_NE(a->Id(), b->Id());
    EXPECT_EQ(As(a)->Text, "initial");
    EXPECT_EQ(TestFactory::Instance().Create("Mixed-Case ID")->Id(), "Mixed-Case ID");
}

TEST(NodeFactoryTest, ACopyHasANewIdTheContentsAndNothingElse) {
    auto g = std::make_shared<Graph>("g");
    auto source = MakeNode("s"), other = MakeNode("o");
    source->Text = "contents";
    g->Nodes().AddGraph({source, other}, {Relation(Composite(), *source, *other)});
    NodePtr copy = TestFactory::Instance().Copy(*source);
    EXPECT_NE(copy->Id(), "s");
    EXPECT_EQ(As(copy)->Text, "contents");
    EXPECT_EQ(copy->Relations().Count(), 0u);
    EXPECT_EQ(copy->GetGraph(), nullptr);
    EXPECT_TRUE(copy->EquivalentContents(*source));
}

TEST(NodeFactoryTest, TheRegistryFindsFactoriesByKind) {
    struct Kind final : NodeFactory {
        const std::string& QualifiedName() const override {
            static const std::string name = "Tarnwell.Tests.RegistryKind";
            return name;
        }
        NodePtr UnsafeCreate(const std::string& id) override { return std::make_shared<TestNode>(id); }
    };
    auto kind = std::make_shared<Kind>();
    NodeRegistry::Add(kind);
    EXPECT_TRUE(NodeRegistry::Contains("Tarnwell.Tests.RegistryKind"));
    EXPECT_EQ(NodeRegistry::Find("Tarnwell.Tests.RegistryKind"), kind);
    EXPECT_FALSE(NodeRegistry::Contains("tarnwell.tests.registrykind"));
    EXPECT_EQ(NodeRegistry::Find("Tarnwell.Tests.Missing"), nullptr);
    EXPECT_THROW(NodeRegistry::Add(std::make_shared<Kind>()), std::invalid_argument);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Testing
