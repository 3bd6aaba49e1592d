#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "equation-language/computations/graph/CompModel.h"
#include "model/variables/UnitModel.h"
#include "model/variables/units/VariableTranslator.h"
#include "platform/InvalidOperationException.h"

using namespace Tarnwell;
using namespace Tarnwell::Names;
using namespace Tarnwell::Names::Variables;
using namespace Tarnwell::Names::Variables::UnitTesting;
namespace Comp = Tarnwell::Lang::Computations;
using ::testing::ElementsAre;

namespace {

std::string Names(std::span<Variable* const> r) {
    std::string s;
    for (Variable* v : r) {
        if (!s.empty()) s += ',';
        s += v->ToString();
    }
    return s;
}

// Records the including and included steps of a domain as it fills, from the moment the
// system adds it.
struct DomainTrace {
    std::vector<std::string> lines;
    std::vector<Events::Subscription> subs;
    Events::Subscription added, rangeAdded;

    explicit DomainTrace(VariableSystem& system) {
        added = system.Domains().Subscribe(MemberEvent::Adding,
                                           [this](MemberEventArgs<VariableDomain>& e) { Watch(*e.Member); });
        rangeAdded = system.Domains().Subscribe(MemberRangeEvent::RangeAdding, [this](auto& e) {
            for (VariableDomain* d : e.Range) Watch(*d);
        });
    }

    void Watch(VariableDomain& d) {
        auto space = [this](const char* step) {
            return [this, step](MemberEventArgs<VariableSpace>& a) {
                std::string n = a.Member->ToString();
                lines.push_back(std::string(step) + " " + (n.empty() ? "<root>" : n));
            };
        };
        subs.push_back(d.Spaces().Subscribe(MemberEvent::Including, space("S+")));
        subs.push_back(d.Spaces().Subscribe(MemberEvent::Included, space("S=")));
        subs.push_back(d.Variables().Subscribe(MemberRangeEvent::RangeIncluding,
                                               [this](auto& a) { lines.push_back("V+ " + Names(a.Range)); }));
        subs.push_back(d.Variables().Subscribe(MemberRangeEvent::RangeIncluded,
                                               [this](auto& a) { lines.push_back("V= " + Names(a.Range)); }));
    }
};

TEST(Submodels, ANewSubmodelShowsItsNamesAtOnceParentsFirstThenChildrenFirst) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* a = m.Item("a", d);
    TestItem* b = m.Item("b", d);
    m.Item("c", d);
    DomainTrace trace(*m.system);
    auto sub = std::make_unique<Submodel>("S", m.project);
    sub->Partition().Select(a, nullptr);
    sub->Partition().Select(b, nullptr);
    m.submodels.push_back(std::move(sub));
    m.project.Domains().Add(m.submodels.back().get());

    ResultantDomain& domain = m.Domain(*m.submodels.back());
    EXPECT_THAT(trace.lines, ElementsAre("S+ <root>", "S+ D", "V+ D.a,D.b", "V= D.a,D.b", "S= D", "S= <root>"));
    ASSERT_NE(domain.Variables().Item(a), nullptr);
    EXPECT_EQ(domain.Variables().Item(a)->Principal(), &m.Var(a));
    EXPECT_TRUE(domain.Variables().Item(a)->IsIncluded());
    EXPECT_EQ(domain.Variables().Count(), 2);
    EXPECT_EQ(m.Var(a).Partial()->Count(), 1);
    // The sub-model's share of each included variable's unit is switched on.
    auto* part = m.Unit(a).Partials().PartOf(domain.CompDomain());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->State, Comp::UnitPartState::Activated);

    // Out and in again: the same copies come back.
    m.project.Domains().Remove(m.submodels.back().get());
    EXPECT_EQ(m.system->Domains().Count(), 0);
    EXPECT_EQ(m.Var(a).Partial()->Count(), 0);
    m.project.Domains().Add(m.submodels.back().get());
    EXPECT_EQ(m.Domain(*m.submodels.back()).Variables().Count(), 2);
    EXPECT_EQ(m.Var(b).Partial()->Count(), 1);
}

TEST(Submodels, AReferencedCopySurvivesItsExclusionAndABulkCollectsOnce) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* a = m.Item("a", d);
    TestItem* b = m.Item("b", d);
    TestItem* c = m.Item("c", d);
    TestItem* e = m.Item("e", d);
    m.Let(a, "1");
    m.Let(b, "a + 1");
    m.Let(c, "2");
    m.Let(e, "3");
    Submodel& s = m.Sub("S");
    s.Partition().Select(d, nullptr);
    ResultantDomain& domain = m.Domain(s);
    Variable* copyA = domain.Variables().Item(a);
    ASSERT_NE(copyA, nullptr);
    // b's share reads a's copy through a name unit of the sub-model.
    EXPECT_TRUE(copyA->IsReferenced());

    s.Partition().Deactivate(a, s.Partition().AgentOf(a));
    EXPECT_EQ(domain.Variables().Item(a), copyA);
    EXPECT_FALSE(copyA->IsIncluded());

    int collections = 0;
    auto gc = m.system->CompSystem().Subscribe(Comp::CompModelEvent::GCStarted,
                                               [&](Comp::CompModelEventArgs&) { ++collections; });
    s.Partition().Deactivate(d, s.Partition().AgentOf(d));
    EXPECT_EQ(collections, 1);
    EXPECT_EQ(domain.Variables().Item(b), nullptr);
    EXPECT_EQ(domain.Variables().Item(c), nullptr);
    // With b's share gone, nothing reads a's copy any more.
    EXPECT_EQ(domain.Variables().Item(a), nullptr);
    EXPECT_EQ(domain.ExclusionCount(), 0);
}

// A sub-model taken out of the project and put back again and again (as removing it, undoing and
// redoing do), or a diagram excluded and included again: the copies that go take their spaces,
// their shares and the copies of hidden units along. An excluded diagram leaves nothing; a whole
// sub-model still leaves its computation domain with its root and diagram space, and a share
// collected with its domain before its copy went, with that share's initial companion.
TEST(Submodels, CopiesThatGoLeaveAlmostNothingBehind) {
    struct Case {
        const char* name;
        bool whole;
        std::size_t units, spaces;  // at most this much more a round
    };
    for (const Case& c : {Case{"removed", true, 2, 4}, Case{"excluded", false, 0, 0}}) {
        SCOPED_TRACE(c.name);
        Model m;
        TestSpace* d = m.Diagram("D");
        TestSpace* e = m.Diagram("E");
        TestItem* a = m.Item("a", d);
        TestItem* b = m.Item("b", d);
        TestItem* x = m.Item("x", e);
        m.Let(a, "1");
        m.Let(b, "a + 1");
        // A copy in E reads a copy in D, which stays while E's goes.
        m.Let(x, "D.a + b");
        auto& cs = m.system->CompSystem();
        m.submodels.push_back(std::make_unique<Submodel>("S", m.project));
        Submodel& s = *m.submodels.back();
        s.Partition().Select(d, nullptr);
        s.Partition().Select(e, nullptr);
        m.project.Domains().Add(&s);
        auto round = [&] {
            if (c.whole) {
                m.project.Domains().Remove(&s);
            } else {
                s.Partition().Deactivate(e, s.Partition().AgentOf(e));
            }
            m.Collect();
            if (c.whole) {
                m.project.Domains().Add(&s);
            } else {
                s.Partition().Select(e, nullptr);
            }
            m.Collect();
            cs.ReclaimAll();
            ResultantDomain& domain = m.Domain(s);
            ASSERT_NE(domain.Variables().Item(x), nullptr);
            ASSERT_NE(domain.Variables().Item(a), nullptr);
            EXPECT_TRUE(domain.Variables().Item(a)->IsReferenced());
            auto* part = m.Unit(x).Partials().PartOf(domain.CompDomain());
            ASSERT_NE(part, nullptr);
            EXPECT_EQ(part->State, Comp::UnitPartState::Activated);
        };
        for (int i = 0; i < 3; ++i) round();
        const std::size_t units = cs.HeldUnitCount(), spaces = cs.HeldSpaceCount();
        constexpr std::size_t rounds = 30;
        for (std::size_t i = 0; i < rounds; ++i) round();
        EXPECT_LE(cs.HeldUnitCount(), units + rounds * c.units);
        EXPECT_LE(cs.HeldSpaceCount(), spaces + rounds * c.spaces);
    }
}

TEST(Translator, FindsUnitsAndDomainsByName) {
    Model m;
    TestSpace* d = m.Diagram("D");
    TestItem* a = m.Item("a", d);
    TestItem* b = m.Item("b", d);
    Submodel& s = m.Sub("S");
    s.Partition().Select(a, nullptr);
    Submodel& other = m.Sub("T");
    VariableTranslator t(*m.system);
    EXPECT_EQ(&t.Target(), &m.project);
    EXPECT_EQ(&t.CompSystem(), &m.system->CompSystem());
    EXPECT_EQ(t.ToCompUnit(*a), &m.Unit(a));
    EXPECT_EQ(t.ToCompUnit(*a, nullptr), &m.Unit(a));
    EXPECT_EQ(t.ToCompUnit(*d), nullptr);
    Comp::CompUnit* share = t.ToCompUnit(*a, &s);
    ASSERT_NE(share, nullptr);
    EXPECT_NE(share, &m.Unit(a));
    EXPECT_EQ(share->Name(), "(part)");
    EXPECT_EQ(t.ToCompUnit(*b, &s), nullptr);
    EXPECT_EQ(t.ToCompUnit(*a, &other), nullptr);
    EXPECT_EQ(t.ToCompDomain(s), &m.Domain(s).CompDomain());
    Submodel stranger("U", m.project);
    EXPECT_EQ(t.ToCompDomain(stranger), nullptr);
    EXPECT_EQ(t.ToCompUnit(*a, &stranger), nullptr);
}

TEST(Translator, VariableTypeTexts) {
    const char* texts[] = {"Auxiliary", "Rate", "Integral", "Conveyer", "Queue", "Oven"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(VariableTypeConverter::ToString(static_cast<VariableType>(i)), texts[i]);
    EXPECT_THROW(VariableTypeConverter::ToString(static_cast<VariableType>(6)), InvalidOperationException);
}

}  // namespace
