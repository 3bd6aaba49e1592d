/*
 * Checks how terms and expressions that refer to a unit resolve inside the unit that reads them:
 * which errors they raise, which object comes back and which units end up among the reader's
 * inputs. Each test that needs units builds its own TermSystem and then either stores a term with
 * TermSystem::Set, which returns the resolved term, or calls GetResolvent or GetInitial by hand.
 * Where a call by hand is meant to succeed, it sits between Unlock and Lock on the reading unit.
 * The first two tests run the same checks over one table of constructs, so a new construct is
 * covered by adding a row there.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "../CompTesting.h"
#include "TermTesting.h"
#include "equation-language/computations/exprs/InstanceExpr.h"
#include "equation-language/computations/exprs/ReferenceExpr.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/spaces/CompIndex.h"
#include "equation-language/computations/spaces/SubstituteSpace.h"
#include "equation-language/computations/spaces/UnhiddenSpace.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/NumericDiTerm.h"
#include "equation-language/computations/terms/variables/InstanceTerm.h"
#include "equation-language/computations/terms/variables/SubstituteTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;

// A defined hidden unit of a new space under parent, kept alive.
CompUnit& HiddenIn(CompSpace& space) {
    // The cast makes no run-time check, so the space passed in must really be a CompSubSpace.
    CompUnit& u = *static_cast<CompSubSpace&>(space).HiddenUnits().Allocate("(value)");
    u.SetCounter(1);
    TermSystem::Set(u, DoubleTerm::Make(1.0));
    return u;
}

// Each reference-like construct resolved in unit u, reading r.
struct Reader {
    const char* label;
    // The exact exception text for a failed index check. The text for a failed system check is the
    // same for every construct, so it has no field here.
    const char* indexMessage;
    // Builds a fresh term on every call and drops the result, so nothing a term remembers can pass
    // from one case to the next. Only whether it throws matters.
    std::function<void(CompUnit& u, CompUnit& r)> resolve;
};

const Reader Readers[] = {
    {"reference term", "The reference index is invalid",
     [](CompUnit& u, CompUnit& r) { ReferenceTerm::Make(r)->GetResolvent(u); }},
    {"instance term", "The instance index is invalid",
     [](CompUnit& u, CompUnit& r) { InstanceTerm::Make(r)->GetResolvent(u); }},
    {"substitute term", "The substitute index is invalid",
     [](CompUnit& u, CompUnit& r) { SubstituteTerm::Make(r)->GetResolvent(u); }},
    {"reference expression", "The reference index is invalid",
     [](CompUnit& u, CompUnit& r) { Exprs::ReferenceExpr::Make(r)->GetResolvent(u); }},
    {"instance expression", "The instance index is invalid",
     [](CompUnit& u, CompUnit& r) { Exprs::InstanceExpr::Make(r)->GetResolvent(u); }},
};

// Turns both a normal return and a thrown std::invalid_argument into text, so one EXPECT_EQ can
// judge either outcome. An exception of another type passes through and fails the calling test.
std::string FailureOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        return e.what();
    }
    return "";
}

TEST(ReferenceTest, TheSystemIsCheckedBeforeTheIndex) {
    FixedIndex index(nullptr);
    TermSystem one, two;
    auto* indexed = one.system->MakeSpace<IndexedSpace>(one.RootSpace(), "(array)", &index);
    CompUnit& target = HiddenIn(*indexed);
    CompUnit& outside = one.Unit("outside");
    CompUnit& stranger = two.Unit("stranger");
    for (const Reader& r : Readers) {
        SCOPED_TRACE(r.label);
        CompUnit::InputUnitSet inputs = stranger.Inputs();
        stranger.Unlock();
        // The stranger breaks both rules at once: it belongs to another system and lies outside
        // the target's index. The message therefore shows which check runs first.
        EXPECT_EQ(FailureOf([&] { r.resolve(stranger, target); }), "The system of equations must be the same");
        // This reader shares the target's system, so it passes the first check and fails on the
        // index alone.
        EXPECT_EQ(FailureOf([&] { r.resolve(outside, target); }), r.indexMessage);
        stranger.Lock();
        EXPECT_EQ(inputs.Count(), 0);
    }
}

TEST(ReferenceTest, IndicesMustContainTheReadersIndex) {
    // The constructor argument is the enclosing index: inner lies within outer, while sibling
    // stands alone. A read is allowed when the target's index is the reader's own or one that
    // encloses it, so from inner both inner and outer can be reached, but sibling cannot.
    FixedIndex outer(nullptr), inner(&outer), sibling(nullptr);
    TermSystem t;
    auto* outerSpace = t.system->MakeSpace<IndexedSpace>(t.RootSpace(), "(outer)", &outer);
    auto* innerSpace = t.system->MakeSpace<IndexedSpace>(*outerSpace, "(inner)", &inner);
    auto* siblingSpace = t.system->MakeSpace<IndexedSpace>(t.RootSpace(), "(sibling)", &sibling);
    CompUnit& inOuter = HiddenIn(*outerSpace);
    CompUnit& inInner = HiddenIn(*innerSpace);
    CompUnit& inSibling = HiddenIn(*siblingSpace);
    CompUnit& plain = t.Unit("plain");
    TermSystem::Set(plain, DoubleTerm::Make(2.0));
    struct Case {
        CompUnit* reader;
        CompUnit* target;
        bool ok;
    };
    const Case cases[] = {
        {&inInner, &inOuter, true},    // an enclosing index
        {&inOuter, &inOuter, true},    // the same index (the unit itself)
        {&inInner, &plain, true},      // a target outside every index
        {&inOuter, &inInner, false},   // an inner index
        {&inInner, &inSibling, false}, // a sibling index
        {&plain, &inOuter, false},     // a reader outside every index
    };
    for (const Reader& r : Readers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(r.label) + " from " + c.reader->ToString() + " to " + c.target->ToString());
            c.reader->Unlock();
            std::string failure = FailureOf([&] { r.resolve(*c.reader, *c.target); });
            // FailureOf has already caught the expected exception, so the reader is locked again
            // after a refused read too and is ready for the next construct.
            c.reader->Lock();
            EXPECT_EQ(failure, c.ok ? "" : r.indexMessage);
        }
    }
}

TEST(ReferenceTest, TheInitialFormOfAUnitThatIsItsOwnInitialIsTheSameObject) {
    TermSystem t;
    CompUnit& a = t.Unit("a");
    TermSystem::Set(a, DoubleTerm::Make(1.0));
    CompUnit& ai = *a.Initial();
    CompUnit& x = t.Unit("x");
    x.Unlock();
    auto reference = ReferenceTerm::Make(ai);
    // This compares pointers, not texts: a new term that prints the same would fail.
    EXPECT_EQ(reference->GetInitial(x), reference);
    auto instance = InstanceTerm::Make(ai);
    EXPECT_EQ(instance->GetInitial(x), instance);
    auto expr = Exprs::ReferenceExpr::Make(ai);
    EXPECT_EQ(expr->GetInitial(x), expr);
    // Three initial forms have read ai by now, yet it is listed once, and a itself is not an
    // input.
    EXPECT_EQ(x.Inputs().ToVector(), std::vector<CompUnit*>{&ai});
    // Of a unit that is not its own initial, the initial form reads its initial unit.
    auto toA = ReferenceTerm::Make(a)->GetInitial(x);
    EXPECT_EQ(&static_cast<const ReferenceTerm&>(*toA).Unit(), &ai);
    x.Lock();
}

TEST(ReferenceTest, AReferenceFromAnotherDomainReadsTheResolvedTermOnce) {
    TermSystem t;
    CompUnit& a = t.Unit("a");
    TermSystem::Set(a, NumericDiTerm::Make(VariableTerm::Make("b"), DoubleTerm::Make(1.0), 0));
    CompUnit& b = t.Unit("b");
    TermSystem::Set(b, DoubleTerm::Make(2.0));
    // The system takes ownership of the new domain, whose parent is the root domain, so the
    // reference stays usable only as long as t lives.
    CompDomain& sub = *t.system->AddDomain(std::make_unique<CompDomain>(*t.system, &t.system->RootDomain()));
    CompUnit& y = *sub.RootSpace().Units().Resolve("y");
    y.SetCounter(1);
    auto reference = ReferenceTerm::Make(a);
    y.Unlock();
    CompTermPtr first = reference->GetResolvent(y);
    // Holding this pointer keeps the first foreign term alive, so the later comparison cannot
    // succeed by a new term reusing its address.
    const CompTermPtr foreign = reference->ForeignTerm();
    ASSERT_NE(foreign, nullptr);
    EXPECT_EQ(foreign->ToString(), "(b + 1)");
    // Resolved in the other domain, the instance of b reads b's partial unit there.
    ASSERT_NE(b.Partials()[sub], nullptr);
    EXPECT_EQ(first->ToString(), Cat({"(", b.Partials()[sub]->ToString(), " + 1)"}));
    // Taking the initial form in the same domain must reuse the foreign term made by GetResolvent,
    // not build a second one.
    reference->GetInitial(y);
    EXPECT_EQ(reference->ForeignTerm(), foreign);
    y.Lock();
}

TEST(ReferenceTest, AnInstanceFromASubModelReadsThePartialUnitOfItsDomain) {
    TermSystem t;
    CompUnit& a = t.Unit("a");
    TermSystem::Set(a, DoubleTerm::Make(3.0));
    CompDomain& sub = *t.system->AddDomain(std::make_unique<CompDomain>(*t.system, &t.system->RootDomain()));
    CompUnit& y = *sub.RootSpace().Units().Resolve("y");
    y.SetCounter(1);
    CompTermPtr resolved = TermSystem::Set(y, InstanceTerm::Make(a));
    CompUnit* q = a.Partials()[sub];
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->Domain(), &sub);
    // The reader in the sub-domain depends on q alone; the principal unit a is not a direct input.
    EXPECT_EQ(y.Inputs().ToVector(), std::vector<CompUnit*>{q});
    EXPECT_EQ(&static_cast<const InstanceTerm&>(*resolved).Unit(), q);
    // The partial unit follows the principal as a deactivated copy: its start value.
    EXPECT_EQ(a.Partials().PartOf(sub)->State, UnitPartState::Deactivated);
    EXPECT_EQ(q->RawExprField()->ToString(), "init (3)");

    // The initial form reads the partial unit's initial unit.
    CompUnit& yi = *y.Initial();
    EXPECT_EQ(yi.Inputs().ToVector(), std::vector<CompUnit*>{q->Initial()});
}

TEST(ReferenceTest, ANameOfASubstituteSpaceGivesASubstituteTerm) {
    TermSystem t;
    CompUnit& a = t.Unit("a");
    TermSystem::Set(a, DoubleTerm::Make(1.0));
    // A substitute space shown through an unhidden space, as an array's proxy shows its indices.
    auto* substitutes = t.system->MakeSpace<Spaces::SubstituteSpace>(t.RootSpace(), t.RootSpace(), "(index)", false);
    // The encoded name is built from a's number, and s is the hidden unit that stands under that
    // name in the substitute space.
    CompUnit& s = *substitutes->HiddenUnits().Resolve(Spaces::SubstituteSpace::EncodeName(a));
    auto* proxy = t.system->MakeSpace<Spaces::UnhiddenSpace>(*substitutes, *substitutes, "(proxy)");
    auto* low = t.system->MakeSpace<Spaces::AppendantSpace>(*proxy, *proxy, "(value)");
    // The element sits below the proxy, so a name looked up from it passes through the proxy,
    // which shows the hidden units of the substitute space. That is how the encoded name reaches
    // s.
    CompUnit& element = *low->HiddenUnits().Allocate("(element)");
    element.SetCounter(1);

    CompTermPtr r = TermSystem::Set(element, VariableTerm::Make(Spaces::SubstituteSpace::EncodeName(a)));
    // This must be an ASSERT, because the next line casts without a check.
    ASSERT_NE(dynamic_cast<const SubstituteTerm*>(r.get()), nullptr);
    EXPECT_EQ(&static_cast<const SubstituteTerm&>(*r).Unit(), &s);
    // Any other target gives an instance term.
    CompTermPtr plain = TermSystem::Set(element, VariableTerm::Make("a"));
    ASSERT_NE(dynamic_cast<const InstanceTerm*>(plain.get()), nullptr);
    EXPECT_EQ(plain->ToString(), "a");
}

TEST(ReferenceTest, AVariablePrintsItsPathOrItsName) {
    EXPECT_EQ(VariableTerm::Make(Names::NamePath::FromString("model.stock"))->ToString(), "model.stock");
    EXPECT_EQ(VariableTerm::Make("flow")->ToString(), "flow");
}

TEST(ReferenceTest, TheInitialFormOfAVariableReadsItsInitialUnit) {
    TermSystem t;
    CompUnit& a = t.Unit("a");
    TermSystem::Set(a, DoubleTerm::Make(1.0));
    CompUnit& x = t.Unit("x");
    x.Unlock();
    // GetInitial looks the name up by itself, without an earlier GetResolvent, and gives an
    // instance term, which the unchecked cast below relies on.
    CompTermPtr initial = VariableTerm::Make("a")->GetInitial(x);
    EXPECT_EQ(&static_cast<const InstanceTerm&>(*initial).Unit(), a.Initial());
    // The instance of a unit that is its own initial is the same object in its initial form.
    EXPECT_EQ(initial->GetInitial(x), initial);
    x.Lock();
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
