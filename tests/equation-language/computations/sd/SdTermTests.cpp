/*
 * Checks how integrals, delays, smoothings and present values turn into groups of hidden units.
 * Assigning an integ, delayN or smoothN term to x makes x read a (value) unit, whose resolvent
 * leads to the rest of the group: the derivative or input, the delay time, a synchronization unit
 * and an entity unit. An npv term instead expands into arithmetic over several units that x reads
 * directly. Group names carry a number from the expansion class's counter, so the counter has to
 * be read before the assignment that uses the number up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../terms/TermTesting.h"
#include "equation-language/computations/exprs/sd/IntegExpr.h"
#include "equation-language/computations/exprs/sd/SmoothNExpr.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/numeric/DoubleTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/resources/CreateEntityTerm.h"
#include "equation-language/computations/terms/sd/DelayNTerm.h"
#include "equation-language/computations/terms/sd/IntegTerm.h"
#include "equation-language/computations/terms/sd/NpvTerm.h"
#include "equation-language/computations/terms/sd/SmoothNTerm.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "model/events/NotSupportedException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;

CompTermPtr Var(const std::string& name) { return VariableTerm::Make(name); }
CompTermPtr Int(int n) { return IntegerTerm::Make(n); }

// Names the group that the expansion numbered n creates; n has to be taken before the term is
// assigned.
std::string Space(ExpansionClass& cls, std::int64_t n) { return Numbered(cls.Prefix(), n); }

// The texts of the units, sorted, without initial units.
std::vector<std::string> Names(const std::vector<CompUnit*>& units) {
    std::vector<std::string> names;
    for (CompUnit* x : units)
        if (!x->IsInitialUnit()) names.push_back(x->ToString());
    // Sorting makes comparisons ignore the order of inputs and children, so expected lists go
    // through Sorted as well. Duplicates are kept and would still show.
    std::sort(names.begin(), names.end());
    return names;
}
std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The system is declared first because the unit references are initialized from it in declaration
// order. Each test starts with a = 2, b = 5 and nothing assigned to x.
struct SdFixture : ::testing::Test {
    TermSystem t;
    CompUnit& a = t.Unit("a");
    CompUnit& b = t.Unit("b");
    CompUnit& x = t.Unit("x");
    SdFixture() {
        TermSystem::Set(a, DoubleTerm::Make(2.0));
        TermSystem::Set(b, DoubleTerm::Make(5.0));
    }
    // x := term; the group's value unit.
    CompUnit& Value(const CompTermPtr& term) {
        TermSystem::Set(x, term);
        // Returns the first input that is not an initial unit. That suits groups with a single
        // value unit; for npv, which gives x several inputs, it would pick just one of them.
        for (CompUnit* input : x.Inputs())
            if (!input->IsInitialUnit()) return *input;
        throw std::logic_error("no value unit");
    }
};

TEST_F(SdFixture, IntegMakesItsGroupAroundAnIterantValue) {
    const std::int64_t n = IntegTerm::Expansion().Counter();
    const std::string main = Space(IntegTerm::Expansion(), n);
    CompUnit& value = Value(IntegTerm::Make(Int(1), Int(0)));
    EXPECT_EQ(value.ToString(), main + ".(value)");
    EXPECT_EQ(value.Level(), CompLevel::Iterant);
    EXPECT_NE(dynamic_cast<Spaces::DependentSpace*>(value.Space()), nullptr);
    const auto& integ = dynamic_cast<const Exprs::IntegExpr&>(*value.Resolvent());
    EXPECT_EQ(value.RawExprField(), value.Resolvent());
    EXPECT_EQ(integ.EntityUnit().ToString(), main + ".(entity)");
    EXPECT_EQ(integ.EntityUnit().Space(), value.Space());
    EXPECT_EQ(integ.Diff().ToString(), main + ".(delay).(diff)");
    EXPECT_NE(dynamic_cast<Spaces::DelayedSpace*>(integ.Diff().Space()), nullptr);
    EXPECT_EQ(integ.SynchUnit().ToString(), main + ".(singular).(synch)");
    EXPECT_NE(dynamic_cast<Spaces::SingularSpace*>(integ.SynchUnit().Space()), nullptr);
    // The value has three children but reads only the entity unit among them. The derivative is
    // read by the synchronization unit, together with the value and the entity.
    EXPECT_EQ(Names(value.Children().ToVector()),
              Sorted({main + ".(delay).(diff)", main + ".(singular).(synch)", main + ".(entity)"}));
    EXPECT_EQ(Names(value.Inputs().ToVector()), std::vector<std::string>{main + ".(entity)"});
    // The entity unit reads just the value's initial unit, so the chain runs from the initial
    // value to the entity and on to the value.
    EXPECT_EQ(InputNames(integ.EntityUnit()), std::vector<std::string>{integ.ValueInitial().ToString()});
    EXPECT_EQ(Names(integ.SynchUnit().Inputs().ToVector()),
              Sorted({main + ".(delay).(diff)", main + ".(value)", main + ".(entity)"}));
    EXPECT_EQ(integ.Diff().RawExprField()->ToString(), "1");
    EXPECT_EQ(integ.ValueInitial().Resolvent()->ToString(), "const (0)");
    EXPECT_EQ(x.Signal().Type, CompType::Scalar());
    EXPECT_EQ(integ.SynchUnit().Signal().Type, CompType::Scalar());
    EXPECT_EQ(integ.EntityUnit().Signal().Type, CompType::Entity());
    EXPECT_TRUE(x.IsResolved());
    // x starts from the value's initial unit; the term's own initial form is the initial value's.
    EXPECT_EQ(x.Initial()->Resolvent()->ToString(), "const (" + integ.ValueInitial().ToString() + ")");
    CompUnit& y = t.Unit("y");
    // At the start an integral is just its initial value, so init over integ (1, a) reduces to a's
    // initial unit and the derivative 1 plays no part.
    EXPECT_EQ(TermSystem::Set(y, InitTerm::Make(IntegTerm::Make(Int(1), Var("a"))))->ToString(), "a.(init)");
    // The value prints as its construct until its counter is set.
    EXPECT_EQ(integ.ToString(), "integ..");
    value.SetCounter(1);
    EXPECT_EQ(integ.ToString(), main + ".(value)");
    // Translating back gives const (0) and not the 0 that was written, because the initial unit
    // holds the constant form. The freshly made term on the next line still prints a plain 0.
    EXPECT_EQ(integ.ToTerm()->ToString(), "integ (1, const (0))");
    EXPECT_EQ(IntegTerm::Make(Int(1), Int(0))->ToString(), "integ (1, 0)");
    // A second resolution takes the next number.
    EXPECT_EQ(Value(IntegTerm::Make(Int(1), Int(0))).ToString(), Space(IntegTerm::Expansion(), n + 1) + ".(value)");
}

TEST_F(SdFixture, IntegWithoutDerivativeLeavesDiffWithoutExpression) {
    // A null derivative is accepted: the (diff) unit exists but holds no expression, and the term
    // made back from the integral has a null derivative too.
    CompUnit& value = Value(IntegTerm::Make(nullptr, Int(0)));
    const auto& integ = dynamic_cast<const Exprs::IntegExpr&>(*value.Resolvent());
    EXPECT_EQ(integ.Diff().RawExprField(), nullptr);
    EXPECT_FALSE(integ.Diff().IsDefined());
    const CompTermPtr term = integ.ToTerm();
    EXPECT_EQ(dynamic_cast<const IntegTerm&>(*term).Derivative(), nullptr);
}

TEST_F(SdFixture, DelaysAndSmoothingsPlaceTheirUnits) {
    // The suffixes follow the group's numbered name. In both rows the input lives in the delayed
    // space, but the delay time does so only for the smoothing; the delay keeps it directly in the
    // group.
    struct Case {
        const char* label;
        CompTermPtr term;
        ExpansionClass* cls;
        const char* text;
        const char* delayed;  // suffix of the delayed space
        const char* input;    // where (input) lives
        const char* delay;    // the unit that holds the delay time
        const char* ends;     // the auxiliary units' texts
    };
    const Case cases[] = {
        {"delay3", DelayNTerm::Make(Var("a"), Var("b"), InitTerm::Make(Var("a")), 3), &DelayNTerm::Expansion(),
         "delayN (a, b, 3, init (a))", ".(diff)", ".(diff).(input)", ".(delay)",
         "(... the delay synchronization unit ...)|(... the delay entity unit ...)"},
        {"smooth", SmoothNTerm::Make(Var("a"), Var("b"), InitTerm::Make(Var("a")), 1), &SmoothNTerm::Expansion(),
         "smoothN (a, b, 1, init (a))", ".(delay)", ".(delay).(input)", ".(delay).(value)",
         "(... the smooth synchronization unit ...)|(... the smooth entity unit ...)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.term->ToString(), c.text);
        // Works out the name the coming assignment will use, so this line has to stay above the
        // call to Value.
        const std::string main = Space(*c.cls, c.cls->Counter());
        CompUnit& value = Value(c.term);
        const auto& e = dynamic_cast<const Exprs::DelayedValueExpr&>(*value.Resolvent());
        EXPECT_EQ(value.Level(), CompLevel::Iterant);
        EXPECT_EQ(e.Input().ToString(), main + c.input);
        EXPECT_EQ(e.Delay().ToString(), main + c.delay);
        EXPECT_EQ(e.Input().Space()->ToString(), main + c.delayed);
        EXPECT_EQ(e.EntityUnit().ToString(), main + ".(entity)");
        EXPECT_EQ(e.SynchUnit().ToString(), main + ".(singular).(synch)");
        EXPECT_EQ(e.Order(), c.cls == &DelayNTerm::Expansion() ? 3 : 1);
        EXPECT_EQ(Names(value.Children().ToVector()),
                  Sorted({main + c.input, main + c.delay, main + ".(singular).(synch)", main + ".(entity)"}));
        EXPECT_EQ(Names(e.SynchUnit().Inputs().ToVector()),
                  Sorted({main + ".(value)", main + c.input, main + c.delay, main + ".(entity)"}));
        // The bar joins two texts into one, the synchronization unit's first, in the order used by
        // the ends column.
        EXPECT_EQ(e.SynchUnit().RawExprField()->ToString() + "|" + e.EntityUnit().RawExprField()->ToString(), c.ends);
        EXPECT_EQ(e.ValueInitial().Resolvent()->ToString(), "const (a.(init))");
        EXPECT_EQ(x.Signal().Type, CompType::Scalar());
        EXPECT_TRUE(x.IsResolved());
        EXPECT_EQ(e.ToString(), c.cls == &DelayNTerm::Expansion() ? "delay.." : "smooth..");
        // Derives the expected text from the original one: 8 is the length of "init (a)", so
        // "delayN (a, b, 3, init (a))" becomes "delayN (a, b, 3, const (a.(init)))". A text
        // without "init (a)" would make replace throw.
        EXPECT_EQ(e.ToTerm()->ToString(), std::string(c.text).replace(std::string(c.text).find("init (a)"), 8,
                                                                      "const (a.(init))"));
    }
}

// A delay reads its delay time when it is made and needs a scalar; a smoothing reads it lazily.
TEST_F(SdFixture, ANonScalarDelayTimeSpoilsTheDelayButNotTheSmoothing) {
    // q holds a queue, which is not a scalar. The two terms below take the same arguments, so the
    // different signals come from the kind of term alone.
    TermSystem::Set(t.Unit("q"), CreateQueueTerm::Make());
    EXPECT_EQ(Value(DelayNTerm::Make(Var("a"), Var("q"), Var("a"), 1)).Signal(), CompSignal::Error());
    EXPECT_EQ(Value(SmoothNTerm::Make(Var("a"), Var("q"), Var("a"), 1)).Signal().Type, CompType::Scalar());
}

TEST_F(SdFixture, AuxiliaryExpressionsHaveNoInitialFormAndNoTerm) {
    CompUnit& value = Value(IntegTerm::Make(Int(1), Int(0)));
    const auto& integ = dynamic_cast<const Exprs::IntegExpr&>(*value.Resolvent());
    // Both helper expressions refuse an initial form and a term, each with its own exception type,
    // while asking for a parameter simply yields none.
    for (CompUnit* aux : {&integ.SynchUnit(), &integ.EntityUnit()}) {
        const CompExprPtr& e = aux->Resolvent();
        EXPECT_THROW(e->GetInitial(*aux), InvalidOperationException);
        EXPECT_THROW(e->ToTerm(), NotSupportedException);
        EXPECT_FALSE(e->GetParameter().has_value());
    }
    // Compares addresses: the synchronization expression points back at this very integral, not at
    // an equal one.
    EXPECT_EQ(&dynamic_cast<const Exprs::IntegExpr::Synch&>(*integ.SynchUnit().Resolvent()).Owner(), &integ);
}

TEST_F(SdFixture, PresentValuesExpandIntoIntegralsAndArithmetic) {
    // Both counters are read up front because resolving npv must advance its own and leave the
    // npve counter alone.
    const std::int64_t n = NpvTerm::Expansion().Counter();
    const std::int64_t e = NpveTerm::Expansion().Counter();
    const std::string npv = Space(NpvTerm::Expansion(), n);
    CompTermPtr term = NpvTerm::Make(Var("a"), Var("b"), Int(0), Int(1), DoubleTerm::Make(0.5));
    EXPECT_EQ(term->ToString(), "npv(a, b, 0, 1)");
    CompTermPtr r = TermSystem::Set(x, term);
    EXPECT_EQ(Names(x.Inputs().ToVector()),
              Sorted({npv + ".(dt)", npv + ".(df)", npv + ".(stream)", npv + ".(rate)",
                      npv + ".(factor)", npv + ".(accum)"}));
    // The current step is added to what has accumulated: (accum + dt * stream * df) * factor. The
    // rate is an input of x although this text does not mention it.
    EXPECT_EQ(r->ToString(), "((" + npv + ".(accum) + ((" + npv + ".(dt) * " + npv + ".(stream)) * " + npv +
                                 ".(df))) * " + npv + ".(factor))");
    EXPECT_EQ(NpvTerm::Expansion().Counter(), n + 1);
    EXPECT_EQ(NpveTerm::Expansion().Counter(), e);
    EXPECT_TRUE(x.IsResolved());
    EXPECT_EQ(x.Signal().Type, CompType::Scalar());
    CompUnit& y = t.Unit("y");
    // The 0 and the 1 are the term's third and fourth arguments, and the discount rate b does not
    // appear. With a = 2 the result is (0 + 0.5 * 2) * 1 = 1.
    EXPECT_EQ(TermSystem::Set(y, InitTerm::Make(term))->ToString(), "((0 + (0.5 * a.(init))) * 1)");

    CompTermPtr npve = NpveTerm::Make(Var("a"), Var("b"), Int(0), Int(1), DoubleTerm::Make(0.5));
    EXPECT_EQ(npve->ToString(), "npve(a, b, 0, 1)");
    TermSystem::Set(x, npve);
    const std::string space = Space(NpveTerm::Expansion(), e);
    EXPECT_EQ(InputNames(x).front(), space + ".(beta)");
    EXPECT_EQ(NpveTerm::Expansion().Counter(), e + 1);
    // Here the first step is already discounted, unlike in npv. With a = 2 and b = 5 it gives 0.5
    // * 2 / (1 + 5 * 0.5) = 1 / 3.5, about 0.286.
    EXPECT_EQ(TermSystem::Set(y, InitTerm::Make(npve))->ToString(),
              "((0 + ((0.5 * a.(init)) / (1 + (b.(init) * 0.5)))) * 1)");
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
