// Queueing models over fixed seeds, their statistics to the last bit. The expected texts were
// taken from the engine before its event loop was reworked for speed: any change to the order of
// events, to a random draw or to a statistic shows up here.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "DiscreteTesting.h"
#include "Simulation.Quendel.Blocks/MM1Model.h"
#include "TranslatedMM1.h"
#include "platform/NumberText.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

using Q::DoubleSamplingStats;
using Q::IntTimingStats;
namespace NumberText = ::Tarnwell::NumberText;

// The digits are not cut to a fixed number, so small rounding differences stay visible. In the
// families case of seed 1 a sum of 253.60975545636467 and a total wait of 253.6097554563647 stand
// side by side as different texts.
std::string Text(double x) { return NumberText::ToShortest(x); }
std::string Text(std::int32_t x) { return NumberText::ToString(x); }
// Lets a label such as "queue" go through Join like a number, unchanged.
std::string Text(const std::string& s) { return s; }
// These two are declared ahead because Join calls them and they call Join. The statistics types
// belong to another namespace, so lookup by argument would not find overloads in this one when
// Join is instantiated: they have to be visible above its definition.
std::string Text(const IntTimingStats& s);
std::string Text(const DoubleSamplingStats& s);

// The texts of the values, space-separated.
template <typename... T>
std::string Join(const T&... xs) {
    // The comma fold appends from left to right and puts a space before a text only when something
    // is already there, so 2, 403 and 124 become "2 403 124" with no space at either end.
    std::string out;
    ((out += out.empty() ? "" : " ", out += Text(xs)), ...);
    return out;
}

// Every field of the statistics, so that a difference in any of them is seen.
std::string Text(const IntTimingStats& s) {
    std::string out = "{";
    // The order of the fields is the order in the expected texts. In M/M/2 with seed 1 the queue
    // content reads {805 0 22 2 0 222.73... 0 399.56... ...}: 805 values, least 0, greatest 22,
    // last 2, then the times of the least, the greatest, the start and the last change, then the
    // two sums. The 805 are the starting value, 403 arrivals and 401 departures.
    out += Join(s.Count(), s.Minimum(), s.Maximum(), s.Last(), s.MinimumTime(), s.MaximumTime(), s.StartTime(), s.LastTime(),
                s.Sum(), s.Sum2());
    return out += "}";
}
std::string Text(const DoubleSamplingStats& s) {
    std::string out = "{";
    // The mean is printed, not the sum. In M/M/2 with seed 1, 401 waits with a mean of 3.36889...
    // come to about 1350.9277, which is the total wait time that the storage reports separately.
    out += Join(s.Count(), s.Minimum(), s.Maximum(), s.Mean(), s.Mean2());
    return out += "}";
}

std::string QueueText(const Q::Blocks::Queue& q) {
    // The text starts "queue 2 403 124" for M/M/2 with seed 1: 2 are still waiting, 403 have
    // entered and 124 of them passed without waiting. The wait times then have 403 - 2 = 401
    // samples, and the non-zero ones 401 - 124 = 277, so the numbers check one another.
    return Join(std::string("queue"), q.Content(), q.EnqueueCount(), q.EnqueueZeroEntryCount(), q.ContentStats(), q.WaitTime(),
                q.NonZeroEntryWaitTime());
}

// A template, so that it takes the FacilityElement of the translated models as well as the server
// that the block model returns, whatever the type of that is. It needs only that the accessors
// have the same names.
template <typename F>
std::string FacilityText(const F& f) {
    // In M/M/1 with seed 1 the text starts "facility 0 264 1 0": nothing free, 264 captures, one
    // in use, nobody waiting. There are 264 wait times but 263 holding times, because the last
    // customer is still being served when the run ends. The sums of the free and the used count,
    // 244.19... and 255.23..., add up to the time of the last change, 499.42....
    return Join(std::string("facility"), f.Count(), f.CaptureCount(), f.UtilisationCount(), f.QueueCount(), f.CountStats(),
                f.UtilisationCountStats(), f.QueueCountStats(), f.TotalWaitTime(), f.WaitTime(), f.TotalHoldingTime(),
                f.HoldingTime());
}

std::string StorageText(const Q::Blocks::Storage& s) {
    // Content is what is free and ContentUtilisation what is taken, so the two add up to the
    // capacity: 2 + 3 = 5 in the storage model with seed 1. UseCount counts entries and
    // UsedContent the units they took, there 197 entries for 392 units. The fifth number is the
    // length of the line, 426.
    return Join(std::string("storage"), s.Content(), s.UseCount(), s.UsedContent(), s.ContentUtilisation(), s.QueueCount(),
                s.ContentStats(), s.ContentUtilisationStats(), s.QueueCountStats(), s.TotalWaitTime(), s.WaitTime());
}

TranslationOption Dbl(double x) { return O::FromDouble(x); }
TranslationOption Num(std::int32_t x) { return O::FromInt(x); }
// The parameter is the mean of the distribution, not its rate: Exp(1.6) gives services that last
// 1.6 on average. As a block expression it is evaluated for the transact that reaches the block,
// so services differ in length.
TranslationOption Exp(double mean) { return O::ExponentialBlockExpression(Dbl(mean)); }

// Blocks one after another, the last of them a chain.
TranslationOption Seq(std::vector<TranslationOption> blocks) {
    // The vector must not be empty, and its last element must already be a chain, such as
    // termination or the value of a unit that is a chain. The elements before it must be blocks.
    TranslationOption chain = blocks.back();
    // Starts one before the last element, which is already in chain, and builds from the back. For
    // {a, b, end} it first makes b followed by end, and then a followed by that.
    for (auto it = blocks.rbegin() + 1; it != blocks.rend(); ++it) chain = O::ComposeBlock(*it, chain);
    return chain;
}

// Queue, seize, depart, a service of the mean, release: a single server with its line.
std::vector<TranslationOption> Served(const TranslationOption& queue, const TranslationOption& server, double mean) {
    // The transact leaves the queue as soon as it has the server, so the queue measures waiting
    // alone and not the service. Seize and release stand in pairs here, but there is no end:
    // callers put blocks in front and append their own ending before they call Seq.
    return {O::QueueBlock(queue, Num(1)), O::SeizeBlock(server), O::DepartBlock(queue, Num(1)), O::AdvanceBlock(Exp(mean)),
            O::ReleaseBlock(server)};
}

// Starts the generator of a stream of exponential arrivals feeding the chain.
void Generate(Units& units, const SimRun& r, const std::string& name, double mean, const TranslationOption& chain) {
    // The mean and the chain are captured by value because the definition stays in units after
    // this function has returned.
    units.Define(name, [mean, chain](const SimRun&) {
        // The stream takes the mean time between arrivals. With seed 1 the first customer takes
        // the server at 0.70501... in the models with a mean of 2.0, and at 0.35250..., half of
        // that, in the splits model with a mean of 1.0: the same draw, scaled.
        return O::DoAction(O::RunGeneratorBlock(O::GeneratorBlockByStream(O::ExponentialStream(Dbl(mean))), chain));
    });
    // Evaluating the unit yields an action and does not yet start the arrivals. The unit above is
    // built with DoAction, which is why the result can be used without a check.
    auto action = ActionTranslationModule::tryGetDoAction(std::get<ActionTranslation>(O::Get(units.Eager(name, r))));
    // Starts the generator in this run. A model with two streams starts them in the order of its
    // Generate calls, and both draw from the run's one seeded generator, so swapping the calls can
    // change the expected texts.
    action->Invoke(r);
}

// Units keeps one value for a name within a run, so asking again after the run has ended gives the
// very queue that the blocks worked on, with its statistics. The name must have been defined by
// the model.
const Q::Blocks::Queue& Queue(Units& u, const SimRun& r, const std::string& name) { return QueueItem(O::Get(u.Eager(name, r))); }
// Works as Queue does, for a unit that is a facility.
const FacilityElement& Facility(Units& u, const SimRun& r, const std::string& name) {
    return FacilityItem(O::Get(u.Eager(name, r)));
}

// A model: its setup at the start of a run, and what it reports once the run has ended.
using Model = std::function<std::string(Units&, const SimRun&, const std::function<void()>& runToEnd)>;

// Runs one model once, from time 0 to the horizon, and returns its report. The model is called at
// the start of the run and itself decides when the events happen, by calling runToEnd between its
// set-up and its report.
std::string RunModel(const Model& model, std::int32_t seed, double horizon) {
    // The seed fixes the random draws, which makes a comparison to the last digit possible. The
    // time step follows the horizon: 400 / 10 = 40.
    Q::Specs specs{0, horizon, horizon / 10, Q::Method::Euler, Q::SimpleGeneratorWithSeed{seed}};
    // Made afresh for each run, and declared outside it because definitions in the models keep a
    // reference to it and are evaluated while events are being processed.
    Units units;
    return Q::SimulationModule::RunBySeriesIndex(1, 0, specs, Sim<std::string>([&](const SimRun& r) {
        // The action asked for at the stop time does nothing; asking for it there is what makes
        // the events up to the horizon happen. A model that reported before calling this would
        // print the statistics of an empty start.
        std::string text = model(units, r, [&r] { Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r); });
        // This is the time the event queue has reached, which is short of the horizon: 399.56...
        // and not 400 in M/M/2 with seed 1. It also shows events that none of the printed
        // statistics record: in families with seed 2 it is 399.99..., while the latest change in
        // the statistics is at 399.60....
        return text + " | time " + Text(r.EventQueue->Time());
    }));
}

// A line before two equal servers, which are the two units of one storage. Customers come every
// 1.0 on average and are served for 1.6, so each server is busy for about 1.6 / 2 = 0.8 of the
// time and a line forms and clears again.
std::string MM2(Units& u, const SimRun& r, const std::function<void()>& runToEnd) {
    // The lazy creation is captured and invoked with the run that asks for the unit, so the entity
    // belongs to that run.
    u.Define("queue", [make = O::CreateQueue()](const SimRun& run) { return make.Invoke(run); });
    u.Define("servers", [make = O::CreateStorage(Num(2))](const SimRun& run) { return make.Invoke(run); });
    // Both entities are evaluated during set-up, so their statistics start at time 0 and not at
    // the first arrival.
    const auto queue = u.Eager("queue", r);
    const auto servers = u.Eager("servers", r);
    // The queue block comes before the storage and the depart block right after it, so a customer
    // counts as queued until a unit is free. The storage's own line has fewer recorded changes,
    // 557 against 805 with seed 1, because customers who find a free unit pass without joining it.
    Generate(u, r, "arrivals", 1.0,
             Seq({O::QueueBlock(queue, Num(1)), O::EnterBlock(servers, Num(1)), O::DepartBlock(queue, Num(1)),
                  O::AdvanceBlock(Exp(1.6)), O::LeaveBlock(servers, Num(1)), O::TerminateBlock()}));
    runToEnd();
    // The value in servers still refers to the storage the blocks used, so it can be read after
    // the run without asking the unit again.
    return QueueText(Queue(u, r, "queue")) + " " + StorageText(StorageItem(O::Get(servers)));
}

// Transacts take one to three units of a storage of five, for a uniform time.
std::string StorageModel(Units& u, const SimRun& r, const std::function<void()>& runToEnd) {
    // Demand is greater than the capacity: two arrivals per time unit, with 2 units each for 1.5
    // on average, ask for 2 * 2 * 1.5 = 6 of the 5 units. The line therefore keeps growing, to 426
    // with seed 1, which puts a long line of waiting transacts to the test.
    u.Define("store", [make = O::CreateStorage(Num(5))](const SimRun& run) { return make.Invoke(run); });
    const auto store = u.Eager("store", r);
    // The number of units is drawn once and kept in the attribute n, because entering and leaving
    // have to use the same number. A second draw at the leave block could give back more or fewer
    // units than were taken.
    Generate(u, r, "arrivals", 0.5,
             Seq({O::AssignmentBlock("n", O::RandomIntBlockExpression(Num(1), Num(3))),
                  O::EnterBlock(store, O::TransactAttribute("n")),
                  O::AdvanceBlock(O::RandomBlockExpression(Dbl(0.5), Dbl(2.5))), O::LeaveBlock(store, O::TransactAttribute("n")),
                  O::TerminateBlock()}));
    // Runs the events before the storage is read; the report has no queue text, as this model has
    // no queue block.
    runToEnd();
    return StorageText(StorageItem(O::Get(store)));
}

// Ordinary customers seize the server; urgent ones, of a higher priority, preempt it.
std::string Preemptive(Units& u, const SimRun& r, const std::function<void()>& runToEnd) {
    // Two streams compete for one facility. Only the ordinary one passes through the queue, so the
    // two counts differ: with seed 1 the queue has 261 entries and the facility 364 captures.
    u.Define("queue", [make = O::CreateQueue()](const SimRun& run) { return make.Invoke(run); });
    u.Define("server", [make = O::CreateFacility()](const SimRun& run) { return make.Invoke(run); });
    const auto queue = u.Eager("queue", r);
    const auto server = u.Eager("server", r);
    // Kept as a vector, because Served leaves the ending to its caller and Seq needs a chain as
    // the last element.
    auto ordinary = Served(queue, server, 0.8);
    ordinary.push_back(O::TerminateBlock());
    Generate(u, r, "ordinary", 2.0, Seq(ordinary));
    // The priority is set before the preempt block, so it already holds when the transact asks for
    // the server. What is taken with the preempt block is given back with the return block, as
    // seize goes with release.
    Generate(u, r, "urgent", 5.0,
             Seq({O::PriorityBlock(Num(1)), O::PreemptBlock(server, O::FromBoolean(true), O::FromBoolean(false)),
                  O::AdvanceBlock(Exp(0.5)), O::ReturnBlock(server), O::TerminateBlock()}));
    runToEnd();
    // The queue tells of the ordinary customers alone, while the facility's numbers cover both
    // streams.
    return QueueText(Queue(u, r, "queue")) + " " + FacilityText(Facility(u, r, "server"));
}

// Each arrival splits into three members of a family that gather, are served, and are assembled
// into one; a second family of two meets at a match chain before service.
std::string Families(Units& u, const SimRun& r, const std::function<void()>& runToEnd) {
    // Two independent parts run side by side, each with its own queue and server: families of
    // three that use gather and assemble, and pairs that use the match chain. The units have
    // distinct names because they share one Units.
    u.Define("queue", [make = O::CreateQueue()](const SimRun& run) { return make.Invoke(run); });
    u.Define("server", [make = O::CreateFacility()](const SimRun& run) { return make.Invoke(run); });
    u.Define("queue2", [make = O::CreateQueue()](const SimRun& run) { return make.Invoke(run); });
    u.Define("server2", [make = O::CreateFacility()](const SimRun& run) { return make.Invoke(run); });
    u.Define("match", [make = O::CreateMatchChain()](const SimRun& run) { return make.Invoke(run); });
    const auto queue = u.Eager("queue", r);
    const auto server = u.Eager("server", r);
    // The finished list is gather, queue, seize, depart, service, release, assemble, terminate.
    // The members are served one at a time between the two meeting points.
    auto rest = Served(queue, server, 0.2);
    // Gathering comes first, so a family joins the queue only when it is complete. The number of
    // queue entries is therefore a multiple of three: 621, 660 and 642 for the three seeds.
    rest.insert(rest.begin(), O::GatherBlock(Num(3)));
    // Assembling follows the release, so a member that waits here for the others does not keep the
    // server.
    rest.push_back(O::AssembleBlock(Num(3)));
    rest.push_back(O::TerminateBlock());
    // As a named unit this is one chain for the whole run, so the original and its copies go
    // through the same gather and assemble blocks.
    u.Define("rest", [rest](const SimRun&) { return Seq(rest); });
    // A copy has a delay of its own, with another mean than the original's, before it joins the
    // common chain. The members thus arrive at different times and the gather block has to hold
    // the early ones.
    u.Define("copy", [&u](const SimRun& run) { return O::ComposeBlock(O::AdvanceBlock(Exp(0.7)), u.Eager("rest", run)); });
    // Two copies and the original make the three that the gather and assemble blocks count; these
    // numbers have to change together. The copies' chain is given lazily and is evaluated when a
    // transact splits, whereas the original's chain is needed at once.
    Generate(u, r, "gathered", 2.0,
             Seq({O::SplitBlock(Num(2), u.Lazy("copy")), O::AdvanceBlock(Exp(0.5)), u.Eager("rest", r)}));

    const auto match = u.Eager("match", r);
    auto matched = Served(u.Eager("queue2", r), u.Eager("server2", r), 0.6);
    // The match comes before the queue, so the first of a pair waits for its partner outside the
    // queue and the server. Both then go on and are served, which is why the second queue has an
    // even number of entries: 258, 262 and 294.
    matched.insert(matched.begin(), O::MatchChainBlock(match));
    matched.push_back(O::TerminateBlock());
    u.Define("matched", [matched](const SimRun&) { return Seq(matched); });
    // The partner reaches the common chain after a delay of its own, so either of the two may be
    // the first at the match chain.
    u.Define("partner", [&u](const SimRun& run) { return O::ComposeBlock(O::AdvanceBlock(Exp(1.0)), u.Eager("matched", run)); });
    // One copy and the original form the pair; unlike the families above, nothing joins them into
    // one afterwards.
    Generate(u, r, "paired", 3.0,
             Seq({O::SplitBlock(Num(1), u.Lazy("partner")), O::AdvanceBlock(Exp(0.4)), u.Eager("matched", r)}));
    runToEnd();
    // The text holds two queues and two facilities, and the order tells them apart: first those of
    // the families, then those of the pairs.
    return QueueText(Queue(u, r, "queue")) + " " + FacilityText(Facility(u, r, "server")) + " " +
           QueueText(Queue(u, r, "queue2")) + " " + FacilityText(Facility(u, r, "server2"));
}

// Each arrival sends zero to two copies into a storage line and goes on to a server itself.
std::string Splits(Units& u, const SimRun& r, const std::function<void()>& runToEnd) {
    // The two kinds of transact use different resources: the originals wait in the queue for the
    // server, and the copies for a unit of the storage. Neither waits for the other after the
    // split.
    u.Define("queue", [make = O::CreateQueue()](const SimRun& run) { return make.Invoke(run); });
    u.Define("server", [make = O::CreateFacility()](const SimRun& run) { return make.Invoke(run); });
    u.Define("store", [make = O::CreateStorage(Num(3))](const SimRun& run) { return make.Invoke(run); });
    const auto queue = u.Eager("queue", r);
    const auto server = u.Eager("server", r);
    // Entities are made at the start of the run, not when the first copy needs them.
    u.Eager("store", r);
    // The definition is evaluated when a transact splits, with the run it is given. Eager then
    // returns the storage made during set-up and not a new one.
    u.Define("copies", [&u](const SimRun& run) {
        const auto store = u.Eager("store", run);
        return Seq({O::EnterBlock(store, Num(1)), O::AdvanceBlock(Exp(1.5)), O::LeaveBlock(store, Num(1)), O::TerminateBlock()});
    });
    auto original = Served(queue, server, 0.7);
    // The number of copies is drawn for each arrival from 0 to 2, and 0 is a valid outcome in
    // which the original goes on alone. The split stands in front of the queue, so copies set out
    // before their original starts to wait. With one copy on average, the storage sees about as
    // many transacts as the server: 373 against 400 with seed 1.
    original.insert(original.begin(), O::SplitBlock(O::RandomIntBlockExpression(Num(0), Num(2)), u.Lazy("copies")));
    original.push_back(O::TerminateBlock());
    Generate(u, r, "arrivals", 1.0, Seq(original));
    runToEnd();
    // The storage is looked up by name again, since set-up kept no variable for it.
    return QueueText(Queue(u, r, "queue")) + " " + FacilityText(Facility(u, r, "server")) + " " +
           StorageText(StorageItem(O::Get(u.Eager("store", r))));
}

// The single server typed as equations, and built of blocks directly: the two agree to the bit.
std::string TranslatedMM1(Units& u, const SimRun& r, const std::function<void()>& runToEnd) {
    // The names "queue" and "server" read below are not defined here, so StartTranslatedMM1 has to
    // define them in u. Its two numbers must be the same as in BlockMM1, or the two reports can no
    // longer agree.
    StartTranslatedMM1(u, r, 2.0, 1.0);
    runToEnd();
    return QueueText(Queue(u, r, "queue")) + " " + FacilityText(Facility(u, r, "server"));
}
// The parameter for the units has no name because this model does not use them; it is there so
// that the function fits Model.
std::string BlockMM1(Units&, const SimRun& r, const std::function<void()>& runToEnd) {
    // The result gives direct access to the queue and the server. They go through the same text
    // functions as those of the translated model, so equal behaviour gives equal texts.
    auto m = Q::Blocks::Testing::StartMM1(r, 2.0, 1.0);
    runToEnd();
    return QueueText(m.Queue) + " " + FacilityText(m.Server);
}

struct Case {
    const char* name;
    Model model;
    std::int32_t seed;
    double horizon;
    // Written in the table as adjacent literals that the compiler joins. The space at the end of a
    // piece is part of the text; without it, two numbers would run together.
    const char* expected;
};

}  // namespace

// Runs each row by itself, with new units and a newly seeded generator, so a row does not depend
// on those before it and rows can be added or moved freely.
TEST(ExactResults, QueueingModelsOverFixedSeeds) {
    // Each model appears with the seeds 1, 2 and 3. The rows of the translated and the block M/M/1
    // hold the same text for the same seed, and that is how their agreement is checked: the two
    // models are not compared directly, so their rows have to be kept equal.
    const Case cases[] = {
        {"M/M/2", MM2, 1, 400,
         "queue 2 403 124 {805 0 22 2 0 222.7374228349603 0 399.5620448682803 1351.7227294462227 "
         "14604.046138750316} {401 0 17.471600011802877 3.3688970124381923 30.57657961609199} {277 "
         "0.0068770891318337135 17.471600011802877 4.876995314035078 44.26429034676131} storage 0 401 401 2 2 "
         "{801 0 2 0 0.9074513369788949 0 0 398.70428145736446 177.24174987192978 290.6657370240869} {801 0 2 "
         "2 0 0.9074513369788949 0 398.70428145736446 620.1668130427996 1176.5158633658248} {557 0 22 2 0 "
         "222.7374228349603 0 399.5620448682803 1351.7227294462227 14604.046138750316} 1350.9277019877163 {401 "
         "0 17.471600011802877 3.3688970124381923 30.57657961609199} | time 399.5620448682803"},
        {"M/M/2", MM2, 2, 400,
         "queue 2 409 167 {817 0 11 2 0 349.98668492373076 0 399.7168413149588 525.7084086043224 "
         "2453.437312314472} {407 0 8.885586647462674 1.287223209401429 5.080523444794611} {240 "
         "0.004333235812595149 8.885586647462674 2.182916025943258 8.615721008464206} storage 0 407 407 2 2 "
         "{813 0 2 0 4.350711041779058 0 0 399.7168413149588 206.0572651982355 307.46202112373095} {813 0 2 2 "
         "0 4.350711041779058 0 399.7168413149588 593.3764174316824 1082.1003255906244} {483 0 11 2 0 "
         "349.98668492373076 0 399.7168413149588 525.7084086043224 2453.437312314472} 523.8998462263818 {407 0 "
         "8.885586647462674 1.287223209401429 5.080523444794611} | time 399.7168413149588"},
        {"M/M/2", MM2, 3, 400,
         "queue 0 414 132 {829 0 16 0 0 102.06111326172004 0 399.67242982380935 813.7362687058228 "
         "4927.640891011015} {414 0 11.440997474671548 1.9655465427676868 9.823778576284695} {282 "
         "0.01700237138905436 11.440997474671548 2.8855896053397934 14.422143016247785} storage 0 414 414 2 0 "
         "{827 0 2 0 2.7488144631583498 0 0 399.67242982380935 165.75060346353513 264.10890060724364} {827 0 2 "
         "2 0 2.7488144631583498 0 399.67242982380935 633.5942561840836 1199.79620604834} {565 0 16 0 0 "
         "102.06111326172004 0 399.67242982380935 813.7362687058228 4927.640891011015} 813.7362687058223 {414 "
         "0 11.440997474671548 1.9655465427676868 9.823778576284695} | time 399.67242982380935"},
        {"storage", StorageModel, 1, 300,
         "storage 2 197 392 3 426 {394 0 5 2 0.6453586206285518 0 0 298.58122452116373 896.0034663128633 "
         "2924.0381381732614} {394 0 5 3 0 0.6453586206285518 0 298.58122452116373 596.9026562929553 "
         "1428.5340880737233} {813 0 426 426 0 299.69959576681646 0 299.69959576681646 60797.354585595895 "
         "16758431.123116162} 19681.707401584466 {197 0 207.0381335778718 99.90714417047954 "
         "13835.770831225727} | time 299.69959576681646"},
        {"storage", StorageModel, 2, 300,
         "storage 2 201 412 3 433 {402 2 5 2 1.140513996810898 0 0 299.11843391992943 898.2503411057801 "
         "2913.8933006761517} {402 0 3 3 0 1.140513996810898 0 299.11843391992943 597.3418284938664 "
         "1409.3507376165828} {834 0 433 433 0 299.58009749502577 0 299.58009749502577 63355.30780931795 "
         "17710087.156776886} 19986.719264720483 {201 0 203.74430544431556 99.43641425234067 "
         "13206.918094286428} | time 299.58009749502577"},
        {"storage", StorageModel, 3, 300,
         "storage 4 200 419 1 399 {400 0 5 4 1.2787100896661414 0 0 299.82636139509094 862.3548109941431 "
         "2682.4646044565534} {400 0 5 1 0 1.2787100896661414 0 299.82636139509094 636.7769959813116 "
         "1554.5755293923999} {794 0 400 399 0 299.6745183277585 0 299.82636139509094 60970.99093292738 "
         "16367041.16130187} 20232.29838148212 {200 0 202.1642136668524 101.16149190741054 13735.953369120969} "
         "| time 299.82636139509094"},
        {"preemptive facility", Preemptive, 1, 500,
         "queue 0 261 132 {523 0 6 0 0 488.7268087383914 0 498.0874710994276 213.3215409394441 "
         "505.623711653886} {261 0 6.3837940295699696 0.81732391164538 2.4730385560515464} {129 "
         "0.006198018785035231 6.3837940295699696 1.6536553561197231 5.003589636662432} facility 1 364 0 0 "
         "{729 0 1 1 0.7050191674785695 0 0 499.8401346575229 235.64510493625255 235.64510493625255} {729 0 1 "
         "0 0 0.7050191674785695 0 499.8401346575229 264.1950297212704 264.1950297212704} {361 0 6 0 0 "
         "488.7268087383914 0 498.0874710994276 244.01258681641704 616.7804069064821} 244.01258681641704 {405 "
         "0 6.3837940295699696 0.6025002143615237 1.6571999501892811} 264.1950297212704 {364 "
         "0.0007316853729903983 5.033893644647208 0.7258105212122807 1.0719453442437803} | time "
         "499.8401346575229"},
        {"preemptive facility", Preemptive, 2, 500,
         "queue 1 241 129 {482 0 8 1 0 71.04315783009237 0 499.4599803154131 180.06214782709498 "
         "665.8253094519876} {240 0 7.7557314403647695 0.7502589492795627 2.6492334395744077} {111 "
         "0.0030697781060666784 7.7557314403647695 1.62218151195581 5.728072301782494} facility 0 354 1 1 {708 "
         "0 1 0 1.6043518857417927 0 0 498.8934353976114 264.67765697742215 264.67765697742215} {708 0 1 1 0 "
         "1.6043518857417927 0 498.8934353976114 234.21577842018925 234.21577842018925} {332 0 9 1 0 "
         "74.11875301146617 0 499.4599803154131 210.51319172873403 740.3835926920526} 210.51319172873403 {393 "
         "0 7.7557314403647695 0.5356569764089932 1.6981475005020816} 234.21577842018925 {353 "
         "0.0012637086067570635 3.962169814588748 0.6635007887257479 0.8860056999354635} | time "
         "499.4599803154131"},
        {"preemptive facility", Preemptive, 3, 500,
         "queue 0 241 151 {483 0 4 0 0 320.2324760189043 0 499.5665833392116 106.1148125719581 "
         "218.4967430653222} {241 0 5.851439673252344 0.44031042560978445 1.075191873238612} {90 "
         "0.004268998835243565 5.851439673252344 1.179053473021757 2.8791249050056167} facility 0 338 1 0 {676 "
         "0 1 0 0.7402780872240579 0 0 499.5665833392116 290.99111582234156 290.99111582234156} {676 0 1 1 0 "
         "0.7402780872240579 0 499.5665833392116 208.57546751687005 208.57546751687005} {263 0 5 0 0 "
         "318.8281542011326 0 499.5665833392116 127.08322266520423 292.392687604223} 127.08322266520423 {375 0 "
         "5.851439673252344 0.3388885937738779 0.766359835565331} 208.57546751687005 {337 "
         "0.0010657183594560138 3.535476121623301 0.618918301237003 0.7989291250427647} | time "
         "499.5665833392116"},
        {"families", Families, 1, 400,
         "queue 1 621 145 {1242 0 10 1 0 79.17686110567489 0 399.9848108288396 211.35682948591398 "
         "679.1043688506822} {620 0 1.829828626057349 0.34045600473041443 0.26952924217802954} {475 "
         "0.002411424840715881 1.829828626057349 0.44438467985864755 0.35180658979027163} facility 0 620 1 1 "
         "{1240 0 1 0 1.3617645277410426 0 0 399.9848108288396 278.1660015160941 278.1660015160941} {1240 0 1 "
         "1 0 1.3617645277410426 0 399.9848108288396 121.81880931274544 121.81880931274544} {952 0 10 1 0 "
         "79.17686110567489 0 399.9848108288396 211.35682948591398 679.1043688506822} 211.0827229328574 {620 0 "
         "1.829828626057349 0.34045600473041443 0.26952924217802954} 121.81880931274544 {619 "
         "0.00014825577167698611 1.6125815126779344 0.196799368841269 0.07851631924746255} queue 0 258 73 {517 "
         "0 9 0 0 205.3426580336323 0 399.3314081947644 253.60975545636467 840.8585069644407} {258 0 "
         "4.668082816272772 0.9829835482804834 2.2666757153780437} {185 0.00543022679448768 4.668082816272772 "
         "1.3708635430073763 3.1610937003650563} facility 0 258 1 0 {516 0 1 0 2.197154690230139 0 0 "
         "399.3314081947644 238.83323127170183 238.83323127170183} {516 0 1 1 0 2.197154690230139 0 "
         "399.3314081947644 160.49817692306254 160.49817692306254} {371 0 9 0 0 205.3426580336323 0 "
         "399.3314081947644 253.60975545636467 840.8585069644407} 253.6097554563647 {258 0 4.668082816272772 "
         "0.9829835482804834 2.2666757153780437} 160.49817692306254 {257 0.0008258856827154659 "
         "3.230910514573708 0.6245065249924617 0.7058345040163575} | time 399.9848108288396"},
        {"families", Families, 2, 400,
         "queue 0 660 149 {1321 0 9 0 0 57.974700603868385 0 399.60568640852233 223.2439597209267 "
         "690.54693412656} {660 0 2.5944311466210195 0.33824842381958564 0.25384368612448743} {511 "
         "0.0015633321224584051 2.5944311466210195 0.43687663350474926 0.3278607296324109} facility 0 660 1 0 "
         "{1320 0 1 0 4.831518200518789 0 0 399.60568640852233 271.3165071562087 271.3165071562087} {1320 0 1 "
         "1 0 4.831518200518789 0 399.60568640852233 128.28917925231366 128.28917925231366} {1023 0 9 0 0 "
         "57.974700603868385 0 399.60568640852233 223.2439597209267 690.54693412656} 223.2439597209267 {660 0 "
         "2.5944311466210195 0.33824842381958564 0.25384368612448743} 128.28917925231366 {659 "
         "0.0004534543655267953 1.3442309139582846 0.19467250265904928 0.07981354181347639} queue 0 262 76 "
         "{525 0 9 0 0 322.8358108698786 0 392.4258761977493 289.70625690246146 1072.915249444804} {262 0 "
         "6.376787646080402 1.1057490721468002 3.267296609115514} {186 0.0013109981748016253 6.376787646080402 "
         "1.5575605209809762 4.60232103004443} facility 1 262 0 0 {525 0 1 1 2.655634774337605 0 0 "
         "393.74899414677617 222.34374959613413 222.34374959613413} {525 0 1 0 0 2.655634774337605 0 "
         "393.74899414677617 171.40524455064204 171.40524455064204} {373 0 9 0 0 322.8358108698786 0 "
         "392.4258761977493 289.70625690246146 1072.915249444804} 289.70625690246146 {262 0 6.376787646080402 "
         "1.1057490721468002 3.267296609115514} 171.40524455064204 {262 0.0013109981748016253 "
         "3.1445240756825186 0.6542184906513051 0.8216374581924107} | time 399.9953026222961"},
        {"families", Families, 3, 400,
         "queue 0 642 158 {1285 0 8 0 0 22.9513180504804 0 399.0474504945184 184.82001746116055 "
         "571.431353667421} {642 0 1.71841412973788 0.2878816471357646 0.1908234977242579} {484 "
         "0.00013039146796245404 1.71841412973788 0.3818595402090093 0.25311711888217653} facility 1 642 0 0 "
         "{1285 0 1 1 1.8057182621193921 0 0 399.05890407146745 284.2182744647597 284.2182744647597} {1285 0 1 "
         "0 0 1.8057182621193921 0 399.05890407146745 114.84062960670775 114.84062960670775} {969 0 8 0 0 "
         "22.9513180504804 0 399.0474504945184 184.82001746116055 571.431353667421} 184.82001746116057 {642 0 "
         "1.71841412973788 0.2878816471357646 0.1908234977242579} 114.84062960670775 {642 "
         "5.8972283284219884E-05 1.1854329874175278 0.17887948536870388 0.06265759102900288} queue 0 294 81 "
         "{589 0 10 0 0 8.137237644373565 0 398.6208110253873 277.1913069872532 934.1389815485661} {294 0 "
         "5.479454876699904 0.9428275747865769 2.2660510137244327} {213 0.007068277903215403 5.479454876699904 "
         "1.3013676384378068 3.1277887231689334} facility 1 294 0 0 {589 0 1 1 2.895988906909267 0 0 "
         "399.08215687228505 221.9302073820311 221.9302073820311} {589 0 1 0 0 2.895988906909267 0 "
         "399.08215687228505 177.15194949025394 177.15194949025394} {427 0 10 0 0 8.137237644373565 0 "
         "398.6208110253873 277.1913069872532 934.1389815485661} 277.19130698725314 {294 0 5.479454876699904 "
         "0.9428275747865769 2.2660510137244327} 177.15194949025394 {294 0.00015548780737617562 "
         "3.1063940208917984 0.6025576513273948 0.6761532784049538} | time 399.08215687228505"},
        {"splits", Splits, 1, 400,
         "queue 1 401 127 {802 0 8 1 0 142.0796897530282 0 398.2371762829208 486.57885137594394 "
         "1830.5055736294191} {400 0 6.900653640954715 1.2164471284398608 3.7611217716307945} {273 "
         "0.0011929567380661865 6.900653640954715 1.7823401149301978 5.510801130594571} facility 0 400 1 1 "
         "{800 0 1 0 0.35250958373928476 0 0 397.0258606876912 122.8813566943243 122.8813566943243} {800 0 1 1 "
         "0 0.35250958373928476 0 397.0258606876912 274.1445039933669 274.1445039933669} {548 0 8 1 0 "
         "142.0796897530282 0 398.2371762829208 486.57885137594394 1830.5055736294191} 486.5788513759438 {400 "
         "0 6.900653640954715 1.2164471284398608 3.7611217716307945} 274.1445039933669 {399 "
         "0.0005188952008552405 4.431080643600808 0.6870789573768584 0.8915498520209267} storage 2 373 373 1 0 "
         "{746 0 3 2 3.427255994810101 0 0 399.9379293249003 696.01328444436 1707.8353319489324} {746 0 3 1 0 "
         "3.427255994810101 0 399.9379293249003 503.8005035303412 1131.1969892068767} {183 0 6 0 0 "
         "244.60819971851487 0 397.46468545116 62.316501417882954 145.6768977244969} 62.316501417882954 {373 0 "
         "2.8531762795403495 0.1670683684125549 0.23484278589285973} | time 399.9379293249003"},
        {"splits", Splits, 2, 400,
         "queue 0 400 136 {801 0 12 0 0 232.06193401645692 0 397.75955950527384 586.9283778251857 "
         "2885.9902658031915} {400 0 9.76815624185744 1.4673209445629651 5.6935122458030865} {264 "
         "0.0014619502720591981 9.76815624185744 2.2232135523681267 8.626533705762252} facility 1 400 0 0 {801 "
         "0 1 1 2.281027993621796 0 0 398.3474377928223 133.11993333432594 133.11993333432594} {801 0 1 0 0 "
         "2.281027993621796 0 398.3474377928223 265.22750445849636 265.22750445849636} {529 0 12 0 0 "
         "232.06193401645692 0 382.7749220265046 586.9283778251857 2885.9902658031915} 586.9283778251863 {400 "
         "0 9.76815624185744 1.4673209445629651 5.6935122458030865} 265.22750445849636 {400 "
         "0.0015870902793722053 4.7048081988540105 0.6630687611462414 0.9230666288390548} storage 3 403 403 0 "
         "0 {807 0 3 3 4.013872038416098 0 0 397.8914305321325 604.6189628252511 1473.551642698706} {807 0 3 0 "
         "0 4.013872038416098 0 397.8914305321325 589.0553287711462 1426.8607405363898} {295 0 10 0 0 "
         "29.78743965950604 0 393.3376829276205 176.9768499116933 580.3386607361786} 176.97684991169334 {403 0 "
         "5.688762030087446 0.4391485109471297 0.9294650507554458} | time 398.3474377928223"},
        {"splits", Splits, 3, 400,
         "queue 0 397 153 {795 0 8 0 0 67.12210043372784 0 399.8082863166533 307.31562787134226 "
         "863.7871885176946} {397 0 5.41132257411013 0.774094780532348 1.7050084352602535} {244 "
         "0.004283080490324664 5.41132257411013 1.2594902781612385 2.7741325770422973} facility 0 397 1 0 {794 "
         "0 1 0 0.37013904361202893 0 0 399.8082863166533 148.8094104581029 148.8094104581029} {794 0 1 1 0 "
         "0.37013904361202893 0 399.8082863166533 250.99887585855046 250.99887585855046} {489 0 8 0 0 "
         "67.12210043372784 0 399.05265629146675 307.31562787134226 863.7871885176946} 307.3156278713424 {397 "
         "0 5.41132257411013 0.774094780532348 1.7050084352602535} 250.99887585855046 {396 "
         "0.0009325035645275648 4.2682824932447545 0.6338355450973501 0.7750689437785311} storage 2 425 425 1 "
         "0 {850 0 3 2 1.3659408882490411 0 0 399.89366026889985 560.6616239842067 1328.558140890774} {850 0 3 "
         "1 0 1.3659408882490411 0 399.89366026889985 639.0193568224929 1563.6313394056326} {327 0 8 0 0 "
         "347.44961765244057 0 396.69937329670296 159.3888045314043 453.9960476715557} 159.3888045314043 {425 "
         "0 3.4105185062414307 0.3750324812503634 0.6338819931623336} | time 399.89366026889985"},
        {"translated M/M/1", TranslatedMM1, 1, 500,
         "queue 0 264 143 {529 0 7 0 0 153.29154484534106 0 499.42358396846 265.3414876538867 "
         "781.3391658878339} {264 0 7.318636342609636 1.0050813926283593 3.7283708252044745} {121 "
         "0.002568936249303988 7.318636342609636 2.1929048566436933 8.134627254991585} facility 0 264 1 0 {528 "
         "0 1 0 0.7050191674785695 0 0 499.42358396846 244.1900956862223 244.1900956862223} {528 0 1 1 0 "
         "0.7050191674785695 0 499.42358396846 255.2334882822377 255.2334882822377} {243 0 7 0 0 "
         "153.29154484534106 0 479.4307108853479 265.3414876538867 781.3391658878339} 265.34148765388665 {264 "
         "0 7.318636342609636 1.0050813926283593 3.7283708252044745} 255.2334882822377 {263 "
         "0.0009146067162362215 6.622331758401344 0.9704695371948201 2.01942093681363} | time 499.42358396846"},
        {"translated M/M/1", TranslatedMM1, 2, 500,
         "queue 3 263 132 {524 0 7 3 0 193.12268153891583 0 499.45048319501007 242.22484114603446 "
         "711.3163528588797} {260 0 8.035473985173923 0.9142796851669274 3.1201444203613717} {128 "
         "0.05279377410562347 8.035473985173923 1.8571306104953207 6.3377933538590385} facility 0 260 1 3 {520 "
         "0 1 0 4.562055987243592 0 0 499.45048319501007 244.7379811229152 244.7379811229152} {520 0 1 1 0 "
         "4.562055987243592 0 499.45048319501007 254.71250207209488 254.71250207209488} {260 0 7 3 0 "
         "193.12268153891583 0 499.45048319501007 242.22484114603446 711.3163528588797} 237.7127181434011 {260 "
         "0 8.035473985173923 0.9142796851669274 3.1201444203613717} 254.71250207209488 {259 "
         "0.00035576490870425914 5.240873459470862 0.9834459539463127 1.8091042505369204} | time "
         "499.45048319501007"},
        {"translated M/M/1", TranslatedMM1, 3, 500,
         "queue 0 270 150 {541 0 7 0 0 27.07100812011344 0 496.189771272808 207.96354781889403 "
         "557.7707251166594} {270 0 7.443380195753615 0.7702353622922006 2.4100066530825126} {120 "
         "0.03667656447424861 7.443380195753615 1.7330295651574517 5.4225149694356505} facility 1 270 0 0 {541 "
         "0 1 1 0.7402780872240579 0 0 498.4856775612194 241.71267009131665 241.71267009131665} {541 0 1 0 0 "
         "0.7402780872240579 0 498.4856775612194 256.7730074699028 256.7730074699028} {241 0 7 0 0 "
         "27.07100812011344 0 496.189771272808 207.96354781889403 557.7707251166594} 207.96354781889403 {270 0 "
         "7.443380195753615 0.7702353622922006 2.4100066530825126} 256.7730074699028 {270 0.002930314548791557 "
         "5.0374056385069395 0.9510111387774176 1.7571356108854177} | time 498.4856775612194"},
        {"block M/M/1", BlockMM1, 1, 500,
         "queue 0 264 143 {529 0 7 0 0 153.29154484534106 0 499.42358396846 265.3414876538867 "
         "781.3391658878339} {264 0 7.318636342609636 1.0050813926283593 3.7283708252044745} {121 "
         "0.002568936249303988 7.318636342609636 2.1929048566436933 8.134627254991585} facility 0 264 1 0 {528 "
         "0 1 0 0.7050191674785695 0 0 499.42358396846 244.1900956862223 244.1900956862223} {528 0 1 1 0 "
         "0.7050191674785695 0 499.42358396846 255.2334882822377 255.2334882822377} {243 0 7 0 0 "
         "153.29154484534106 0 479.4307108853479 265.3414876538867 781.3391658878339} 265.34148765388665 {264 "
         "0 7.318636342609636 1.0050813926283593 3.7283708252044745} 255.2334882822377 {263 "
         "0.0009146067162362215 6.622331758401344 0.9704695371948201 2.01942093681363} | time 499.42358396846"},
        {"block M/M/1", BlockMM1, 2, 500,
         "queue 3 263 132 {524 0 7 3 0 193.12268153891583 0 499.45048319501007 242.22484114603446 "
         "711.3163528588797} {260 0 8.035473985173923 0.9142796851669274 3.1201444203613717} {128 "
         "0.05279377410562347 8.035473985173923 1.8571306104953207 6.3377933538590385} facility 0 260 1 3 {520 "
         "0 1 0 4.562055987243592 0 0 499.45048319501007 244.7379811229152 244.7379811229152} {520 0 1 1 0 "
         "4.562055987243592 0 499.45048319501007 254.71250207209488 254.71250207209488} {260 0 7 3 0 "
         "193.12268153891583 0 499.45048319501007 242.22484114603446 711.3163528588797} 237.7127181434011 {260 "
         "0 8.035473985173923 0.9142796851669274 3.1201444203613717} 254.71250207209488 {259 "
         "0.00035576490870425914 5.240873459470862 0.9834459539463127 1.8091042505369204} | time "
         "499.45048319501007"},
        {"block M/M/1", BlockMM1, 3, 500,
         "queue 0 270 150 {541 0 7 0 0 27.07100812011344 0 496.189771272808 207.96354781889403 "
         "557.7707251166594} {270 0 7.443380195753615 0.7702353622922006 2.4100066530825126} {120 "
         "0.03667656447424861 7.443380195753615 1.7330295651574517 5.4225149694356505} facility 1 270 0 0 {541 "
         "0 1 1 0.7402780872240579 0 0 498.4856775612194 241.71267009131665 241.71267009131665} {541 0 1 0 0 "
         "0.7402780872240579 0 498.4856775612194 256.7730074699028 256.7730074699028} {241 0 7 0 0 "
         "27.07100812011344 0 496.189771272808 207.96354781889403 557.7707251166594} 207.96354781889403 {270 0 "
         "7.443380195753615 0.7702353622922006 2.4100066530825126} 256.7730074699028 {270 0.002930314548791557 "
         "5.0374056385069395 0.9510111387774176 1.7571356108854177} | time 498.4856775612194"},
    };
    // A mismatch in one row does not stop the loop, so one run of the test shows which models and
    // seeds are affected.
    for (const Case& c : cases) {
        std::string actual;
        // An exception becomes the text of its row. As the expected texts begin with "queue" or
        // "storage", a text that begins with "error: " cannot match, and the failure shows the
        // message while the remaining rows still run.
        try {
            actual = RunModel(c.model, c.seed, c.horizon);
        } catch (const std::exception& e) {
            actual = std::string("error: ") + e.what();
        }
        // Whole texts are compared, without a tolerance, so a difference in the last digit of one
        // number fails the row.
        EXPECT_EQ(actual, c.expected) << c.name << " seed " << c.seed;
    }
}
