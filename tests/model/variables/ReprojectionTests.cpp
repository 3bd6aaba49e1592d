// Selecting another sub-model re-projects the whole system in one batch with a fixed order.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "model/variables/TestModel.h"
#include "model/variables/Trace.h"

namespace Tarnwell::Names::Variables::Testing {
namespace {

// D1 holds a (defined, with an argument), b (referenced) and c; D2 holds d. The sub-model S
// holds a copy of D1 with copies of a (included) and b (not included), nothing else.
class Reprojection : public ::testing::Test {
protected:
    // Builds the whole model first and the sub-model afterwards, so the copies are made of
    // principals whose flags are already set. Tests begin with nothing selected.
    Reprojection() {
        TestSpace* d1 = model.Diagram("D1");
        TestSpace* d2 = model.Diagram("D2");
        a = &model.VariableOf(model.Item("a", d1));
        b = &model.VariableOf(model.Item("b", d1));
        c = &model.VariableOf(model.Item("c", d1));
        d = &model.VariableOf(model.Item("d", d2));
        // The argument gets a trace line of its own, A:D1.a, which the first test expects after
        // the variables of D1.
        a->parameter = true;
        a->SetArgument();
        // Defined here and referenced on b below are set on the principals alone. The copies do
        // not show them, so selecting S turns both off and the batch has to report it.
        a->SetDefined(true);
        b->IncReference();
        // With every element complete, completeness is the same on both sides of a selection:
        // copies follow their principals, and a projector without a copy asks its principal. So no
        // CompleteChanged line appears in the expected traces.
        for (Variable* v : {static_cast<Variable*>(a), static_cast<Variable*>(b), static_cast<Variable*>(c),
                            static_cast<Variable*>(d)})
            v->SetComplete();
        space1 = &model.SpaceOf(d1);
        space2 = &model.SpaceOf(d2);
        for (VariableSpace* s : {model.root, static_cast<VariableSpace*>(space1), static_cast<VariableSpace*>(space2)})
            s->SetComplete();

        domain = &model.Domain("S");
        CopySpace& copy1 = CopyOf(*space1, *domain);
        domain->Include(copy1);
        domain->Include(CopyOf(*a, *domain));
        // This copy separates the two kinds of range in the first test: when S is selected, b is
        // excluded but not disabled, while c is both.
        CopyOf(*b, *domain);
        projector = model.system->Projector();
    }

    Model model;
    PrincipalVariable *a, *b, *c, *d;
    PrincipalSpace *space1, *space2;
    TestDomain* domain;
    VariableSystemProjector* projector;
};

// Compares the full list of events in both directions, so a change in the order of steps shows up
// as a different trace. The pairs nest: Disabling comes before Excluding but Excluded before
// Disabled, and the space's collection speaks before the system's on the way in and after it on
// the way out. Flag events wait until the last ProjectedChanged is out, so none is raised while a
// projector has yet to announce its new element.
TEST_F(Reprojection, RaisesTheWholeBatchInOrderBothWays) {
    struct Case {
        const char* name;
        bool toDomain;
        std::vector<std::string> trace;
    };
    // Membership in the ranges follows from the copies. The root space, D2, c and d have none in
    // S, so they are disabled and excluded; b has one that is not included, so it is only
    // excluded; a and D1 are in no range. D2 no longer shows d and becomes degenerated, while the
    // root space raises no such event, as it has no variables either way. The return trace is not
    // the first one reversed: the steps run in the same order, with enabling and including in
    // place of disabling and excluding.
    const std::vector<Case> cases = {
        {"to the sub-model",
         true,
         {
             // 1. -ing ranges of spaces
             "sys.Spaces ProjectorRangeDisabling [S:<root>, S:D2]",
             "sys.Spaces ProjectorRangeExcluding [S:<root>, S:D2]",
             // 2. -ing ranges of each space's variables: space collection, then system
             "S:D1.Variables ProjectorRangeDisabling [V:D1.c]",
             "sys.Variables ProjectorRangeDisabling [V:D1.c]",
             "S:D1.Variables ProjectorRangeExcluding [V:D1.b, V:D1.c]",
             "sys.Variables ProjectorRangeExcluding [V:D1.b, V:D1.c]",
             "S:D2.Variables ProjectorRangeDisabling [V:D2.d]",
             "sys.Variables ProjectorRangeDisabling [V:D2.d]",
             "S:D2.Variables ProjectorRangeExcluding [V:D2.d]",
             "sys.Variables ProjectorRangeExcluding [V:D2.d]",
             // 3.
             "sys ProjectedDomainChanged",
             // 4. projected elements, space by space
             "S:<root> ProjectedChanged",
             "S:D1 ProjectedChanged",
             "V:D1.a ProjectedChanged",
             "V:D1.b ProjectedChanged",
             "V:D1.c ProjectedChanged",
             "A:D1.a ProjectedChanged",
             "S:D2 ProjectedChanged",
             "V:D2.d ProjectedChanged",
             // 5. flags and -ed ranges, space by space
             "S:<root> DefinedChanged",
             "sys.Spaces ProjectorDefinedChanged S:<root>",
             "S:<root> ResolvedChanged",
             "sys.Spaces ProjectorResolvedChanged S:<root>",
             "S:<root> IncludedChanged",
             "S:<root> EnabledChanged",
             "V:D1.a DefinedChanged",
             "sys.Variables ProjectorDefinedChanged V:D1.a",
             "S:D1.Variables ProjectorDefinedChanged V:D1.a",
             "V:D1.b ReferencedChanged",
             "sys.Variables ProjectorReferencedChanged V:D1.b",
             "S:D1.Variables ProjectorReferencedChanged V:D1.b",
             "V:D1.b IncludedChanged",
             "V:D1.c ConnectedChanged",
             "sys.Variables ProjectorConnectedChanged V:D1.c",
             "S:D1.Variables ProjectorConnectedChanged V:D1.c",
             "V:D1.c ResolvedChanged",
             "sys.Variables ProjectorResolvedChanged V:D1.c",
             "S:D1.Variables ProjectorResolvedChanged V:D1.c",
             "V:D1.c IncludedChanged",
             "V:D1.c EnabledChanged",
             "sys.Variables ProjectorRangeExcluded [V:D1.b, V:D1.c]",
             "S:D1.Variables ProjectorRangeExcluded [V:D1.b, V:D1.c]",
             "sys.Variables ProjectorRangeDisabled [V:D1.c]",
             "S:D1.Variables ProjectorRangeDisabled [V:D1.c]",
             "S:D1 ReferencedChanged",
             "sys.Spaces ProjectorReferencedChanged S:D1",
             "V:D2.d ConnectedChanged",
             "sys.Variables ProjectorConnectedChanged V:D2.d",
             "S:D2.Variables ProjectorConnectedChanged V:D2.d",
             "V:D2.d ResolvedChanged",
             "sys.Variables ProjectorResolvedChanged V:D2.d",
             "S:D2.Variables ProjectorResolvedChanged V:D2.d",
             "V:D2.d IncludedChanged",
             "V:D2.d EnabledChanged",
             "sys.Variables ProjectorRangeExcluded [V:D2.d]",
             "S:D2.Variables ProjectorRangeExcluded [V:D2.d]",
             "sys.Variables ProjectorRangeDisabled [V:D2.d]",
             "S:D2.Variables ProjectorRangeDisabled [V:D2.d]",
             "S:D2 DegeneratedChanged",
             "sys.Spaces ProjectorDegeneratedChanged S:D2",
             "S:D2 ResolvedChanged",
             "sys.Spaces ProjectorResolvedChanged S:D2",
             "S:D2 IncludedChanged",
             "S:D2 EnabledChanged",
             // 6. -ed ranges of spaces, in reverse
             "sys.Spaces ProjectorRangeExcluded [S:<root>, S:D2]",
             "sys.Spaces ProjectorRangeDisabled [S:<root>, S:D2]",
             // 7. the system projector's own flags
             "sys ReferencedChanged",
         }},
        {"back to the whole model",
         false,
         {
             "sys.Spaces ProjectorRangeEnabling [S:<root>, S:D2]",
             "sys.Spaces ProjectorRangeIncluding [S:<root>, S:D2]",
             "S:D1.Variables ProjectorRangeEnabling [V:D1.c]",
             "sys.Variables ProjectorRangeEnabling [V:D1.c]",
             "S:D1.Variables ProjectorRangeIncluding [V:D1.b, V:D1.c]",
             "sys.Variables ProjectorRangeIncluding [V:D1.b, V:D1.c]",
             "S:D2.Variables ProjectorRangeEnabling [V:D2.d]",
             "sys.Variables ProjectorRangeEnabling [V:D2.d]",
             "S:D2.Variables ProjectorRangeIncluding [V:D2.d]",
             "sys.Variables ProjectorRangeIncluding [V:D2.d]",
             "sys ProjectedDomainChanged",
             "S:<root> ProjectedChanged",
             "S:D1 ProjectedChanged",
             "V:D1.a ProjectedChanged",
             "V:D1.b ProjectedChanged",
             "V:D1.c ProjectedChanged",
             "A:D1.a ProjectedChanged",
             "S:D2 ProjectedChanged",
             "V:D2.d ProjectedChanged",
             "S:<root> DefinedChanged",
             "sys.Spaces ProjectorDefinedChanged S:<root>",
             "S:<root> ResolvedChanged",
             "sys.Spaces ProjectorResolvedChanged S:<root>",
             "S:<root> IncludedChanged",
             "S:<root> EnabledChanged",
             "V:D1.a DefinedChanged",
             "sys.Variables ProjectorDefinedChanged V:D1.a",
             "S:D1.Variables ProjectorDefinedChanged V:D1.a",
             "V:D1.b ReferencedChanged",
             "sys.Variables ProjectorReferencedChanged V:D1.b",
             "S:D1.Variables ProjectorReferencedChanged V:D1.b",
             "V:D1.b IncludedChanged",
             "V:D1.c ConnectedChanged",
             "sys.Variables ProjectorConnectedChanged V:D1.c",
             "S:D1.Variables ProjectorConnectedChanged V:D1.c",
             "V:D1.c ResolvedChanged",
             "sys.Variables ProjectorResolvedChanged V:D1.c",
             "S:D1.Variables ProjectorResolvedChanged V:D1.c",
             "V:D1.c IncludedChanged",
             "V:D1.c EnabledChanged",
             "sys.Variables ProjectorRangeIncluded [V:D1.b, V:D1.c]",
             "S:D1.Variables ProjectorRangeIncluded [V:D1.b, V:D1.c]",
             "sys.Variables ProjectorRangeEnabled [V:D1.c]",
             "S:D1.Variables ProjectorRangeEnabled [V:D1.c]",
             "S:D1 ReferencedChanged",
             "sys.Spaces ProjectorReferencedChanged S:D1",
             "V:D2.d ConnectedChanged",
             "sys.Variables ProjectorConnectedChanged V:D2.d",
             "S:D2.Variables ProjectorConnectedChanged V:D2.d",
             "V:D2.d ResolvedChanged",
             "sys.Variables ProjectorResolvedChanged V:D2.d",
             "S:D2.Variables ProjectorResolvedChanged V:D2.d",
             "V:D2.d IncludedChanged",
             "V:D2.d EnabledChanged",
             "sys.Variables ProjectorRangeIncluded [V:D2.d]",
             "S:D2.Variables ProjectorRangeIncluded [V:D2.d]",
             "sys.Variables ProjectorRangeEnabled [V:D2.d]",
             "S:D2.Variables ProjectorRangeEnabled [V:D2.d]",
             "S:D2 DegeneratedChanged",
             "sys.Spaces ProjectorDegeneratedChanged S:D2",
             "S:D2 ResolvedChanged",
             "sys.Spaces ProjectorResolvedChanged S:D2",
             "S:D2 IncludedChanged",
             "S:D2 EnabledChanged",
             "sys.Spaces ProjectorRangeIncluded [S:<root>, S:D2]",
             "sys.Spaces ProjectorRangeEnabled [S:<root>, S:D2]",
             "sys ReferencedChanged",
         }},
    };
    Trace trace;
    // Attached only after the fixture is complete, so building the model leaves no lines.
    trace.WatchAll(*projector);
    // The cases depend on their order. The second starts from the S that the first selected; run
    // first, it would select what is already current and raise nothing.
    for (const Case& step : cases) {
        SCOPED_TRACE(step.name);
        trace.Clear();
        projector->SetProjectedDomain(step.toDomain ? domain : nullptr);
        EXPECT_EQ(trace.lines, step.trace);
        EXPECT_EQ(projector->ProjectedDomain(), step.toDomain ? domain : nullptr);
        // Zero again shows that the batch is closed when the call returns.
        EXPECT_EQ(projector->UpdateDepth(), 0);
    }
    // Every projector is back on its principal.
    EXPECT_EQ(a->Projector()->Projected(), a);
    // a came back from a copy, while c and D2 come back from showing nothing.
    EXPECT_EQ(c->Projector()->Projected(), c);
    EXPECT_EQ(space2->Projector()->Projected(), space2);
}

TEST_F(Reprojection, ProjectorsShowTheCopiesOfTheSelectedDomain) {
    projector->SetProjectedDomain(domain);
    VariableProjector& pa = *a->Projector();
    VariableProjector& pb = *b->Projector();
    VariableProjector& pc = *c->Projector();
    EXPECT_EQ(pa.Projected(), a->Partial()->Item(domain));
    EXPECT_TRUE(pa.IsEnabled() && pa.IsIncluded());
    // The principal is defined and its copy is not, so this tells which of the two the projector
    // reads.
    EXPECT_FALSE(pa.IsDefined());
    // A copy the domain holds but does not include: enabled, not included.
    EXPECT_TRUE(pb.IsEnabled());
    EXPECT_FALSE(pb.IsIncluded());
    // No copy: nothing but completeness, which falls back to the principal.
    EXPECT_FALSE(pc.IsEnabled() || pc.IsIncluded() || pc.IsResolved() || pc.IsDefined() || pc.IsConnected() ||
                 pc.IsReferenced());
    EXPECT_TRUE(pc.IsComplete());
    // Nothing is projected for c, yet its projector follows the change, because it reads the value
    // from the principal.
    c->UnsetComplete();
    EXPECT_FALSE(pc.IsComplete());
    EXPECT_TRUE(space2->Projector()->IsDegenerated());
    // The reference on b's principal does not count here, as its copy in S has none.
    EXPECT_FALSE(projector->IsReferenced());
}

TEST_F(Reprojection, SelectingTheCurrentDomainRaisesNothing) {
    Trace trace;
    trace.WatchAll(*projector);
    // Null is the selection the fixture starts with, so this call changes nothing.
    projector->SetProjectedDomain(nullptr);
    EXPECT_TRUE(trace.lines.empty());
    projector->SetProjectedDomain(domain);
    // Drops the batch of the real change above, so only the repeated selection is checked.
    trace.Clear();
    projector->SetProjectedDomain(domain);
    EXPECT_TRUE(trace.lines.empty());
}

TEST_F(Reprojection, RemovingTheSelectedDomainReprojectsOntoTheWholeModel) {
    TestDomain& other = model.Domain("T");
    projector->SetProjectedDomain(domain);
    Trace trace;
    trace.Watch(*projector);
    // T is not the selected domain, so its removal must not start a batch.
    model.system->RemoveDomain(other);
    EXPECT_TRUE(trace.lines.empty());
    EXPECT_EQ(projector->ProjectedDomain(), domain);
    // Removing the selected domain has the effect of selecting null: the change is announced and
    // the projectors return to their principals.
    model.system->RemoveDomain(*domain);
    EXPECT_EQ(projector->ProjectedDomain(), nullptr);
    // Searches for one line, since the batch can raise others around it.
    EXPECT_NE(std::find(trace.lines.begin(), trace.lines.end(), "sys ProjectedDomainChanged"), trace.lines.end());
    EXPECT_EQ(a->Projector()->Projected(), a);
    EXPECT_EQ(c->Projector()->Projected(), c);
}

TEST_F(Reprojection, AThrowingHandlerDoesNotBlockTheNextSelection) {
    bool throwing = true;
    // This event lies in the middle of the batch: ProjectedDomainChanged and the events of the
    // root space and D1 are out, those of b, c and D2 are still to come.
    auto sub = a->Projector()->Subscribe(ProjectorEvent::ProjectedChanged, [&](Events::EventArgs&) {
        if (throwing) throw std::runtime_error("handler failed");
    });
    EXPECT_THROW(projector->SetProjectedDomain(domain), std::runtime_error);
    // The depth has to come down even when an exception leaves the call; otherwise the next
    // selection would find a batch still open.
    EXPECT_EQ(projector->UpdateDepth(), 0);
    throwing = false;
    // Going to null and then back to S makes sure that real selections run after the failure, and
    // not just a repeat of the current one.
    projector->SetProjectedDomain(nullptr);
    EXPECT_EQ(projector->ProjectedDomain(), nullptr);
    projector->SetProjectedDomain(domain);
    EXPECT_EQ(projector->ProjectedDomain(), domain);
    EXPECT_EQ(a->Projector()->Projected(), a->Partial()->Item(domain));
}

TEST_F(Reprojection, ASelectionInsideASelectionFailsItsCheck) {
    TestDomain& other = model.Domain("T");
    // ProjectedDomainChanged goes out after the -ing ranges and before any projector announces its
    // new element, so the inner selection comes while the outer batch is still open.
    auto sub = projector->Subscribe(SystemProjectorEvent::ProjectedDomainChanged,
                                    [&](Events::EventArgs&) { projector->SetProjectedDomain(&other); });
    // The exception of the inner call passes through the handler and the outer call to the test,
    // and the depth must still return to zero.
    EXPECT_THROW(projector->SetProjectedDomain(domain), ConsistencyException);
    EXPECT_EQ(projector->UpdateDepth(), 0);
}

TEST_F(Reprojection, AModelWithoutVariablesInTheSelectedDomainIsDegenerated) {
    TestDomain& empty = model.Domain("E");
    Trace trace;
    trace.WatchAll(*projector);
    EXPECT_FALSE(projector->IsDegenerated());
    // E holds no copies, so no projector has a variable to show.
    projector->SetProjectedDomain(&empty);
    EXPECT_TRUE(projector->IsDegenerated());
    ASSERT_FALSE(trace.lines.empty());
    EXPECT_EQ(std::count(trace.lines.begin(), trace.lines.end(), "sys DegeneratedChanged"), 1);
    // The system's own flags come last, DegeneratedChanged first among them (an empty domain
    // is defined and unreferenced, the model is neither).
    const std::vector<std::string> tail(trace.lines.end() - 3, trace.lines.end());
    // In the first test, selecting S raised only ReferencedChanged at this point, because S holds
    // variables and is, like the whole model, not defined.
    EXPECT_EQ(tail, (std::vector<std::string>{"sys DegeneratedChanged", "sys ReferencedChanged", "sys DefinedChanged"}));
}

}  // namespace
}  // namespace Tarnwell::Names::Variables::Testing
