// Block, stream and random-number terms, translated and run.
#include <gtest/gtest.h>

#include <variant>

#include "Simulation.Quendel.Blocks/Facility.h"
#include "Simulation.Quendel.Blocks/Queue.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/TestRun.h"
#include "TermMM1.h"
#include "TranslatedTesting.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;
namespace Q = ::Simulation::Quendel;
namespace T = Translations;
namespace O = Translations::TranslationOptionModule;

CompTermPtr Var(const char* name) { return VariableTerm::Make(name); }
CompTermPtr Then(CompTermPtr a, CompTermPtr b) { return ComposeBlockTerm::Make(std::move(a), std::move(b)); }
CompTermPtr Number(double x) { return DoubleTerm::Make(x); }

void ExpectTyped(CompUnit& u) {
    const CompTypePtr& type = u.Signal().Type;
    EXPECT_TRUE(type && type != Types::InstructionType::Error()) << u.ToString() << ": " << u.Signal().ToString();
}

// Sets term on the unit of that name and checks that it is well typed.
CompUnit& Set(const TermSystem& t, const char* name, const CompTermPtr& term) {
    CompUnit& u = t.Unit(name);
    TermSystem::Set(u, term);
    ExpectTyped(u);
    return u;
}

const Q::Blocks::Queue& QueueOf(const T::TranslationOption& x) {
    return std::get<T::QueueTranslation>(std::get<T::EntityTranslation>(O::Get(x))).Value.Item();
}
const auto& FacilityOf(const T::TranslationOption& x) {
    return std::get<T::FacilityDictionaryTranslation>(std::get<T::EntityTranslation>(O::Get(x))).Value.Item();
}
double DoubleAt(const T::TranslationOption& x, const Q::Point& p) {
    return T::Detail::DynamicsItemAt(std::get<T::DoubleTranslation>(O::Get(x)).Value, p);
}
void RunToStop(const Q::Run& r) { Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r); }

struct Measures {
    std::int32_t Enqueued, InQueue, Captures, Busy, Free;
};

TEST(TranslatedTermTest, CustomersPassTheQueueAndServerOfATermBuiltModel) {
    TermSystem t;
    SetTermMM1(t, 2, 1, 10);
    for (const char* name : {"queue", "server", "customer", "arrivals", "start"}) ExpectTyped(t.Unit(name));
    // Long enough for all ten to be served.
    Q::Specs specs = Q::Testing::MakeSpecs(0, 1000, 1);
    Measures m = RunDomain(t.system->RootDomain(), specs, [&](const Q::Run& r, const auto& at) {
        RunToStop(r);
        const auto& q = QueueOf(at(t.Unit("queue")));
        const auto& f = FacilityOf(at(t.Unit("server")));
        EXPECT_GT(f.TotalHoldingTime(), 0);
        return Measures{q.EnqueueCount(), q.Content(), f.CaptureCount(), f.UtilisationCount(), f.Count()};
    });
    EXPECT_EQ(m.Enqueued, 10);
    EXPECT_EQ(m.InQueue, 0);
    EXPECT_EQ(m.Captures, 10);
    EXPECT_EQ(m.Busy, 0);
    EXPECT_EQ(m.Free, 1);
}

// A transfer back into the chain that holds it: the chain is read only when a transact reaches
// the transfer, so the one customer keeps coming round.
TEST(TranslatedTermTest, ATransferLeadsBackIntoItsOwnChain) {
    TermSystem t;
    Set(t, "server", CreateFacilityTerm::Make());
    Set(t, "loop", Then(Then(Then(BlockForms::Seize(Var("server")), AdvanceBlockTerm::Make(Number(1))),
                             BlockForms::Release(Var("server"))),
                        TransferBlockTerm::Make(Var("loop"))));
    Set(t, "one", TakeStreamTerm::Make(RandomStreamTerm::Make(ConstantTerm::Make(Number(0)), ConstantTerm::Make(Number(0.5))),
                                       ConstantTerm::Make(IntegerTerm::Make(1))));
    Set(t, "start", DoActionTerm::Make(BlockForms::RunByStream(Var("one"), Var("loop"))));
    std::int32_t captures = RunDomain(t.system->RootDomain(), Q::Testing::MakeSpecs(0, 10, 1), [&](const Q::Run& r, const auto& at) {
        RunToStop(r);
        return FacilityOf(at(t.Unit("server"))).CaptureCount();
    });
    // Arrived before 0.5, then one round per time unit until the stop time 10.
    EXPECT_EQ(captures, 10);
}

TEST(TranslatedTermTest, APlainDrawStartsAtItsFirstValueAndAParameterKeepsOneValue) {
    TermSystem t;
    Set(t, "x", RandomTerm::Make(Number(0), Number(1)));
    CompUnit& p = Set(t, "p", RandomParamTerm::Make(Number(0), Number(1)));
    // The unit that draws is the iterant unit that x reads.
    CompUnit& drawer = **t.Unit("x").Inputs().begin();
    ASSERT_EQ(drawer.Level(), CompLevel::Iterant);
    CompUnit& drawerStart = *drawer.Initial();

    struct Values {
        double First, Later, Start, StartLater, Param, ParamLater;
    };
    auto values = [&](std::int32_t seed) {
        return RunDomain(
            t.system->RootDomain(), Q::Specs{0, 5, 1, Q::Method::Euler, Q::SimpleGeneratorWithSeed{seed}},
            [&](const Q::Run& r, const auto& at) {
                Q::Point start = Q::RunModule::integStartPoint(r);
                Q::Point later = Q::PointModule::gridPoint(start, 3, 0);
                Values v{};
                v.First = DoubleAt(at(drawer), start);
                v.Start = DoubleAt(at(drawerStart), start);
                v.Param = DoubleAt(at(p), start);
                v.Later = DoubleAt(at(drawer), later);
                v.StartLater = DoubleAt(at(drawerStart), later);
                v.ParamLater = DoubleAt(at(p), later);
                return v;
            });
    };
    Values a = values(1);
    EXPECT_EQ(a.Start, a.First);       // the initial unit shows the first draw, not a second one
    EXPECT_EQ(a.StartLater, a.First);  // and keeps it
    EXPECT_NE(a.Later, a.First);       // while the unit draws anew
    EXPECT_EQ(a.ParamLater, a.Param);
    EXPECT_NE(values(2).Param, a.Param);  // a parameter is drawn per run
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
