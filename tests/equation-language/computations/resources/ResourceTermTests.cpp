/*
 * Assigns terms that create a queue, a facility, a match chain or a storage to a unit and walks
 * the hidden units behind it. The assigned unit reads a (value) unit, which reads its own initial
 * unit, and that initial unit holds the creation expression. A storage adds a (capacity) unit in
 * the same space. Spaces are numbered by a counter in the expansion class, so expected names are
 * built from the counter as it stood just before the assignment.
 */
#include <gtest/gtest.h>

#include <functional>

#include "../terms/TermTesting.h"
#include "equation-language/computations/exprs/resources/CreateEntityExpr.h"
#include "equation-language/computations/exprs/resources/CreateStorageExpr.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/numeric/BooleanTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/resources/CreateEntityTerm.h"
#include "equation-language/computations/terms/resources/CreateStorageTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;

struct Creation {
    const char* label;
    // Held as a factory so that the loop builds the term after its own TermSystem exists.
    std::function<CompTermPtr()> term;
    ExpansionClass* cls;
    const char* text;
    CompTypePtr type;
};

// Each creation pins its hidden unit at the initial value, which the creation expression computes:
// the start and the rest of a run read one entity.
TEST(ResourceTermTest, CreationsPinOneEntityPerRunInANumberedSpace) {
    const Creation cases[] = {
        {"queue", [] { return CreateQueueTerm::Make(); }, &CreateQueueTerm::Expansion(), "Queue.create()",
         CompType::Queue()},
        {"facility", [] { return CreateFacilityTerm::Make(); }, &CreateFacilityTerm::Expansion(), "Facility.create()",
         CompType::DictionaryFacility()},
        {"match chain", [] { return CreateMatchChainTerm::Make(); }, &CreateMatchChainTerm::Expansion(),
         "MatchChain.create()", CompType::MatchChain()},
        {"storage", [] { return CreateStorageTerm::Make(ConstantTerm::Make(IntegerTerm::Make(3))); },
         &CreateStorageTerm::Expansion(), "Storage.create(const (3))", CompType::Storage()},
    };
    for (const Creation& c : cases) {
        SCOPED_TRACE(c.label);
        TermSystem t;
        CompUnit& x = t.Unit("x");
        CompTermPtr term = c.term();
        EXPECT_EQ(term->ToString(), c.text);
        // The second round assigns the same term object to the same unit again. It must get a
        // space of its own: if the first round uses n, the second uses n + 1.
        for (int round = 0; round < 2; ++round) {
            // Must be read before Set, which takes this number and moves the counter on by one.
            const std::int64_t n = c.cls->Counter();
            const std::string space = c.cls->Prefix() + std::to_string(n) + ")";
            EXPECT_EQ(TermSystem::Set(x, term)->ToString(), space + ".(value)");
            EXPECT_EQ(c.cls->Counter(), n + 1);
            CompUnit& value = *x.Inputs().ToVector().front();
            EXPECT_EQ(value.ToString(), space + ".(value)");
            EXPECT_NE(dynamic_cast<Spaces::DependentSpace*>(value.Space()), nullptr);
            CompUnit& initial = *value.InitialField();
            EXPECT_EQ(InputNames(value), std::vector<std::string>{initial.ToString()});
            // rfind from position 0 can match only at the beginning, so a result of 0 means the
            // text has this prefix. What follows the comma is left unchecked.
            EXPECT_EQ(value.RawExprField()->ToString().rfind("reference (" + initial.ToString() + ", ", 0), 0u);
            EXPECT_EQ(value.Signal().Type, c.type);
            EXPECT_EQ(initial.Signal().Type, c.type);
            EXPECT_EQ(x.Signal().Type, c.type);
            EXPECT_TRUE(x.IsResolved());
            // The initial unit holds the creation, resolved for it.
            EXPECT_EQ(initial.Resolvent()->ToTerm()->ToString(), c.label == std::string("storage")
                                                                      ? "Storage.create(" + space + ".(capacity))"
                                                                      : std::string(c.text));
            EXPECT_FALSE(initial.Resolvent()->GetParameter().has_value());
        }
    }
}

// A raw creation belongs to no unit. GetResolvent and GetInitial each answer a separate object
// bound to the unit passed in.
TEST(ResourceTermTest, ResolvedCreationExpressionsAreBoundToTheirUnit) {
    TermSystem t;
    CompUnit& x = t.Unit("x");
    auto raw = Exprs::CreateQueueExpr::Make();
    EXPECT_EQ(raw->Unit(), nullptr);
    auto resolved = std::dynamic_pointer_cast<const Exprs::CreateQueueExpr>(raw->GetResolvent(x));
    ASSERT_NE(resolved, nullptr);
    EXPECT_EQ(resolved->Unit(), &x);
    auto initial = std::dynamic_pointer_cast<const Exprs::CreateQueueExpr>(raw->GetInitial(x));
    ASSERT_NE(initial, nullptr);
    EXPECT_NE(initial, resolved);
    EXPECT_EQ(initial->Unit(), &x);
}

// The capacity unit sits beside the value, reads n, and is an input of the unit that creates the
// storage; a capacity that is not a scalar makes the storage ill-typed.
TEST(ResourceTermTest, StorageCapacityDecidesTheType) {
    const struct {
        const char* label;
        // Takes the TermSystem because the queue case has to define q in the same system in which
        // the variable is resolved.
        std::function<CompTermPtr(TermSystem&)> capacity;
        CompTypePtr type;
    } cases[] = {
        {"integer", [](TermSystem&) { return IntegerTerm::Make(4); }, CompType::Storage()},
        {"boolean", [](TermSystem&) { return BooleanTerm::Make(true); }, CompType::Storage()},
        {"queue",
         [](TermSystem& t) {
             TermSystem::Set(t.Unit("q"), CreateQueueTerm::Make());
             return VariableTerm::Make("q");
         },
         Types::InstructionType::Error()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TermSystem t;
        CompUnit& x = t.Unit("x");
        TermSystem::Set(x, CreateStorageTerm::Make(c.capacity(t)));
        CompUnit& value = *x.Inputs().ToVector().front();
        CompUnit& initial = *value.InitialField();
        // The static_cast is unchecked and relies on the value living in a sub-space. Hidden units
        // are looked up by their bare name, without the space's own name in front.
        CompUnit* capacity = static_cast<CompSubSpace*>(value.Space())->HiddenUnits().Item("(capacity)");
        ASSERT_NE(capacity, nullptr);
        EXPECT_EQ(capacity->Space(), value.Space());
        EXPECT_EQ(initial.Inputs().ToVector(), std::vector<CompUnit*>{capacity});
        EXPECT_FALSE(value.Inputs().Contains(*capacity));
        EXPECT_EQ(initial.Signal().Type, c.type);
        const auto& storage = dynamic_cast<const Exprs::CreateStorageExpr&>(*initial.Resolvent());
        EXPECT_EQ(&storage.CapacityUnit(), capacity);
        EXPECT_EQ(storage.Unit(), &initial);
    }
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
