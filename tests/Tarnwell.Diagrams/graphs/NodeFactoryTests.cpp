/*
 * Checks how nodes come into being: the ids and initial contents a factory gives, what a copy
 * takes over from its source, and how the registry finds a factory by its qualified name.
 * Relations and graph membership stay with the source of a copy.
 */
#include <gtest/gtest.h>


#include "Tarnwell.Diagrams/graphs/GraphTestSupport.h"
#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "Tarnwell.Diagrams/ids/Id.h"

namespace Tarnwell::Diagrams::Testing {
namespace {

// 8-4-4-4-12 lower-case hexadecimal digits.
bool IsGuidText(const std::string& s) {
    // 32 digits and 4 hyphens make 36 characters.
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // The groups end after 8, 4, 4 and 4 digits, which puts the hyphens at 8, 13, 18 and 23.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        const char c = s[i];
        if (hyphen ? c != '-' : !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

TEST(NodeFactoryTest, NewIdsAreRandomLowerCaseGuids) {
    NodePtr a = TestFactory::Instance().Create();
    NodePtr b = TestFactory::Instance().Create();
    EXPECT_TRUE(IsGuidText(a->Id())) << a->Id();
    // Repeated because a single random id could pass by chance.
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(IsGuidText(Ids::Id::Gen()));
    EXPECT_NE(a->Id(), b->Id());
    EXPECT_EQ(As(a)->Text, "initial");
    // An id given by the caller is kept as it is, case and spaces included.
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
    // The registry is shared by the whole process, so this name must belong to no other kind.
    NodeRegistry::Add(kind);
    EXPECT_TRUE(NodeRegistry::Contains("Tarnwell.Tests.RegistryKind"));
    EXPECT_EQ(NodeRegistry::Find("Tarnwell.Tests.RegistryKind"), kind);
    // Names are compared with their case.
    EXPECT_FALSE(NodeRegistry::Contains("tarnwell.tests.registrykind"));
    EXPECT_EQ(NodeRegistry::Find("Tarnwell.Tests.Missing"), nullptr);
    // A second object under the same name is refused: the name is the key, not the instance.
    EXPECT_THROW(NodeRegistry::Add(std::make_shared<Kind>()), std::invalid_argument);
}

}  // namespace
}  // namespace Tarnwell::Diagrams::Testing
