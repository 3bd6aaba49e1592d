/*
 * Exercises block translations from construction to simulated run. Blocks are composed into a
 * chain, Launch sends a transact with attributes through it at a given time, and probes and
 * process endings append marks of text, time and priority to a Log. Most expectations compare that
 * whole log, so they fix the order of events as well as their content. Refusals of wrong kinds or
 * shapes are expected while a block is being built, whereas a bad attribute value surfaces as an
 * error that ends the transact's process. The log is held by reference and is declared outside
 * InBlockRun where it is read after the run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "DiscreteTesting.h"
#include "Simulation.Quendel.Blocks/FacilityModule.h"
#include "Simulation.Quendel.Blocks/Queue.h"
#include "Simulation.Quendel.Blocks/Storage.h"
#include "Simulation.Quendel/StreamExtraModule.h"

using namespace Tarnwell::Lang::Translations::TestingPrelude;

namespace {

namespace B = BlockTranslationModule;
namespace E = EntityTranslationModule;

// The block functions in B take an entity, while the factories such as NewQueue return a general
// translation. std::get throws if the translation holds something else.
EntityTranslation Entity(const Translation& x) { return std::get<EntityTranslation>(x); }

Translation Seize(const Translation& f) { return BlockTranslationModule::seize(Entity(f)); }
Translation Release(const Translation& f) { return BlockTranslationModule::release(Entity(f)); }
Translation Return(const Translation& f) { return BlockTranslationModule::return_(Entity(f)); }

TranslationComp<std::int32_t> IntComp(std::int32_t x) { return ConstTranslation(TranslationItem(x)); }
TranslationComp<bool> BoolComp(bool x) { return ConstTranslation(TranslationItem(x)); }

// Equal bounds take the randomness out: the arrivals come one time unit apart, at 1, 2, 3 and so
// on, so tests can state exact times.
Translation Stream() {
    return StreamTranslation{StreamDictionaryTranslation{TranslationItem(Q::StreamExtraModule::RandomUniformMap(1, 1))}};
}

// A transact-level boolean that notes its evaluation and answers x.
Translation Noting(Log& log, std::string what, bool x) {
    // The text and the answer are copied into the element, but the log is captured by reference
    // and must outlive the run. The mark is written on evaluation, not on construction, which lets
    // a test see when and in what order a block asks for its arguments.
    return BooleanTranslation{TransactTranslation(TranslationItem(TransactElement<bool>(
        [&log, what, x](const AttributeTransact&, Q::ProcId&, const Q::ContParams<bool>& c, const Q::Point& p) {
            Q::Testing::Note(log, what, p);
            c.Cont(x, p);
        })))};
}

// The chain of blocks, one after another, then termination.
BlockChainElement Chain(std::vector<Translation> blocks) {
    // Built from the back, because ComposeBlock puts one block in front of a finished chain. For
    // {a, b} the loop first joins b to the terminator and then a to that result, so a transact
    // meets a before b. An empty list gives the bare terminator.
    Translation chain = O::Get(O::TerminateBlock());
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) chain = M::ComposeBlock(*it, chain);
    return ChainItem(chain);
}

}  // namespace

// Every call here is made while translations are being built, with no transact launched. The table
// also fixes which check wins when several would fail.
TEST(Blocks, RefusalsWhenTheTranslationIsBuilt) {
    InBlockRun([](const SimRun& r) {
        EntityTranslation q = Entity(NewQueue(r));
        EntityTranslation f = Entity(NewFacility(r));
        EntityTranslation s = Entity(NewStorage(r, 1));
        // Three queues against two increments: an array paired with a scalar and arrays of unequal
        // length are separate refusals with separate messages.
        EntityTranslation queues = E::arr(0, std::vector{q, Entity(NewQueue(r)), Entity(NewQueue(r))});
        TranslationComp<std::int32_t> increments = TranslationCompModule::arr(0, std::vector{IntComp(1), IntComp(2)});
        Translation block = BlockOf(B::identity());
        Translation chain = O::Get(O::TerminateBlock());
        Translation generator = M::GeneratorBlockByStream(Stream());
        struct Case {
            std::function<void()> call;
            std::string message;
        };
        const Case cases[] = {
            // Blocks ask for an entity, payload access for a definition, conversion for the entity.
            {[&] { B::queue(f, IntComp(1)); }, "Expected the queue entity."},
            {[&] { M::QueueContentBlockExpression(Translation{f}); }, "Expected the queue definition."},
            {[&] { M::QueueBlock(Double(1), Int(1)); }, "Expected to see the entity."},
            {[&] { B::seize(q); }, "Expected the facility entity."},
            {[&] { B::release(s); }, "Expected the facility entity."},
            {[&] { B::preempt(q, BoolComp(true), BoolComp(false)); }, "Expected the facility entity."},
            {[&] { B::enter(f, IntComp(1)); }, "Expected the storage entity."},
            {[&] { B::leave(q, IntComp(1)); }, "Expected the storage entity."},
            {[&] { B::matchTransact(q); }, "Expected the match chain entity."},
            // The entity comes first, then the shapes.
            {[&] { B::queue(s, increments); }, "Expected the queue entity."},
            {[&] { B::queue(queues, IntComp(1)); }, "Expected to see the both arguments of the same dimension."},
            {[&] { B::queue(queues, increments); }, "Expected to see two arrays of the same dimension."},
            {[&] { B::preempt(E::arr(0, std::vector{f, f}), BoolComp(true), BoolComp(true)); }, "Expected to see a scalar item."},
            {[&] { B::arr(0, {}); }, "The array has zero length."},
            {[&] { M::ComposeBlock(chain, block); }, "Expected block computations."},
            {[&] { M::ComposeBlock(block, Int(1)); }, "Expected block computations."},
            {[&] { M::RunGeneratorBlock(Stream(), chain); }, "Expected the first argument to be a block generator."},
            {[&] { M::RunGeneratorBlock(Stream(), Stream()); }, "Expected the block generator and block chain."},
            {[&] { M::RunGeneratorBlock(generator, block); }, "Expected the second argument to be a block chain."},
            {[&] { M::GeneratorBlockByStream(block); }, "Expected the stream."},
            {[&] { M::AdvanceBlock(M::Arr(0, std::vector{Int(1), Int(2)})); }, "Expected to see a scalar item."},
            {[&] { M::TakeStream(Stream(), M::Time()); }, "Cannot convert Dynamics to Parameter."},
            {[&] { M::TakeStream(M::Arr(0, std::vector{Stream(), Stream()}), Int(1)); }, "Expected to see a scalar item."},
            {[&] { M::SplitBlock(Int(1), Always(Int(1))); }, "<none>"},  // the chain is read by the transacts only
            {[&] { M::DoAction(block); }, "Expected the action definition."},
            {[&] { M::MemoAction(Stream()); }, "Expected the action definition."},
            {[&] { M::DoAction(M::DoAction(M::RunGeneratorBlock(generator, chain))); },
             "This is already a do-action expression, while expected the action definition."},
        };
        // The expected text doubles as the failure label, since the lambdas themselves cannot be
        // printed.
        for (const Case& c : cases) EXPECT_EQ(TranslationError(c.call), c.message) << c.message;
    });
}

TEST(Blocks, QueuesAndIncrementsCombineElementByElement) {
    InBlockRun([](const SimRun& r) {
        std::vector<EntityTranslation> queues;
        for (int i = 0; i < 3; ++i) queues.push_back(Entity(NewQueue(r)));
        // The first argument of arr is the lowest index, so these elements are addressed as 1 to 3
        // and the loop over nths below starts at 1. The queues must be given the same lowest index
        // to match.
        TranslationComp<std::int32_t> increments =
            TranslationCompModule::arr(1, std::vector{IntComp(10), IntComp(20), IntComp(30)});
        // One call yields an array of blocks, pairing queue i with increment i.
        BlockTranslation blocks = B::queue(E::arr(1, queues), increments);
        Log log;
        for (std::int32_t k = 1; k <= 3; ++k)
            Launch(log, r, 1, Ending(std::get<0>(B::nths(blocks, std::vector{k})).Value.Item()));
        // Launch only schedules the transacts. The run has to be carried to its end here, inside
        // the callback, because the queue contents are read next and are still empty before it.
        Q::Testing::RunToStop(r);
        // The vector counts from 0 while the blocks counted from 1: queue 0 must hold 10, queue 1
        // must hold 20 and queue 2 must hold 30. Distinct increments reveal a wrong pairing.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(std::get<QueueTranslation>(queues[k]).Value.Item().Content(), 10 * (k + 1));
    });
}

// One chain serves two transacts, so anything read once and remembered would give the second
// transact the first one's values.
TEST(Blocks, ArgumentsAreTakenPerTransactInOrder) {
    Log log;
    InBlockRun([&](const SimRun& r) {
        Translation q = NewQueue(r);
        Translation f = NewFacility(r);
        // Each transact enters the queue with its own weight, read from its attribute.
        BlockChainElement chain = Chain({M::QueueBlock(q, Attribute("n")),
                                         M::PreemptBlock(f, Noting(log, "priority mode", false), Noting(log, "removal mode", false)),
                                         BlockOf(Probe(log, "preempted")), Return(f)});
        // The weights 2 and 5 add up to the content 7, as neither transact leaves the queue. The
        // facility is given back within the same instant, so the second transact finds it free at
        // time 2 and the capture count reaches 2.
        Launch(log, r, 1, chain, Attributes({{"n", 2}}));
        Launch(log, r, 2, chain, Attributes({{"n", 5}}));
        Q::Testing::RunToStop(r);
        EXPECT_EQ(QueueItem(q).Content(), 7);
        EXPECT_EQ(FacilityItem(f).CaptureCount(), 2);
    });
    // Both modes are asked for before the facility is taken, priority first, and once per
    // transact.
    EXPECT_EQ(log, (Log{{"priority mode", 1, 0}, {"removal mode", 1, 0}, {"preempted", 1, 0}, {"done", 1, 0},
                        {"priority mode", 2, 0}, {"removal mode", 2, 0}, {"preempted", 2, 0}, {"done", 2, 0}}));
}

TEST(Blocks, ARemovedOwnerGoesToTheTransferChainWithItsTimeLeft) {
    Log log;
    InBlockRun([&](const SimRun& r) {
        // The probe prints the attribute "left", the name given to the preempting block below,
        // which is where the remaining time is stored for the removed transact.
        Translation transfer = ChainOf(Ending(Probe(log, "moved", "left")));
        // The two flags are the priority mode and the removal mode, in that order. With removal
        // on, the owner loses the facility for good and goes to the transfer chain.
        auto preempt = [&](const Translation& f) {
            return M::PreemptBlockViaTransfer(f, Bool(false), Bool(true), transfer, "left");
        };
        // An owner holding until 11 is removed at 3 with 8 left; one waiting at a full storage
        // (not holding) is removed at 5 with nothing left.
        Translation f = NewFacility(r);
        // The owner takes the facility at 1 and would hold it until 1 + 10 = 11. The preemptor
        // arrives at 3, so 11 - 3 = 8 remains.
        Launch(log, r, 1, Chain({Seize(f), M::AdvanceBlock(Double(10)), Release(f)}));
        Launch(log, r, 3, Chain({preempt(f)}));
        // A fresh facility is needed for the second case, since the preemptor of the first never
        // returns it.
        Translation g = NewFacility(r);
        // A storage of capacity 0 can never admit the transact, which therefore still owns the
        // facility when it is preempted at 5. It is not in a timed hold, hence the remaining time
        // 0.
        Launch(log, r, 4, Chain({Seize(g), M::EnterBlock(NewStorage(r, 0), Int(1))}));
        Launch(log, r, 5, Chain({preempt(g)}));
    });
    // The removed owners' own processes are cancelled once the preemptor has gone on.
    EXPECT_EQ(log, (Log{{"moved left=8", 3, 0}, {"done", 3, 0}, {"cancelled", 3, 0}, {"moved left=0", 5, 0},
                        {"done", 5, 0}, {"cancelled", 5, 0}}));
}

// However the blocks are grouped, they must act in sequence; the left and right groupings are
// expected to leave the same marks.
TEST(Blocks, ComposedBlocksRunInOrderInOneProcess) {
    Log log;
    InBlockRun([&](const SimRun& r) {
        auto probe = [&](const char* what) { return Probe(log, what); };
        // Composed to the left, to the right, and through a block that is not one of ours.
        BlockElement left = B::compose(B::compose(probe("a"), probe("b")), probe("c"));
        BlockElement right = B::compose(probe("a"), B::compose(probe("b"), probe("c")));
        // Identity adds nothing and the advance adds one time unit, so a transact launched at 3
        // reaches "c" at 4.
        BlockElement mixed = B::compose(B::compose(B::identity(), BlockItem(M::AdvanceBlock(Double(1)))), probe("c"));
        Launch(log, r, 1, Ending(left));
        Launch(log, r, 2, Ending(right));
        Launch(log, r, 3, Ending(B::compose(mixed, B::identity())));
        // The last argument asks for cancellation. The expected log has a single "cancelled" at 5
        // and no "a", so not even the first block may act.
        Launch(log, r, 5, Ending(left), AttributeMap::Empty(), true);
    });
    EXPECT_EQ(log, (Log{{"a", 1, 0}, {"b", 1, 0}, {"c", 1, 0}, {"done", 1, 0}, {"a", 2, 0}, {"b", 2, 0}, {"c", 2, 0},
                        {"done", 2, 0}, {"c", 4, 0}, {"done", 4, 0}, {"cancelled", 5, 0}}));
}

TEST(Blocks, AdvancePriorityAndAssignmentActPerTransact) {
    Log log;
    InBlockRun([&](const SimRun& r) {
        // The order matters: the advance must read "d" before the assignment replaces it. The
        // delays are therefore the original 2 and 1, while the probe prints 7 for both transacts.
        BlockChainElement chain = Chain({M::AdvanceBlock(Attribute("d")), M::AssignmentBlock("d", Double(7)),
                                         M::PriorityBlock(Attribute("p")), BlockOf(Probe(log, "out", "d"))});
        // Although launched first, this transact waits 2 and comes out at time 2 with priority 3.
        // The next one waits 1 and comes out at time 1 with priority 4, so it leads the log.
        Launch(log, r, 0, chain, Attributes({{"d", 2}, {"p", 3}}));
        Launch(log, r, 0, chain, Attributes({{"d", 1}, {"p", 4}}));
        // The same identity goes on with the new value.
        BlockElement check([&log](const AttributeTransact& t, Q::ProcId&, const Q::ContParams<AttributeTransact>& c,
                                  const Q::Point& p) {
            // Reads the priority from the transact's identity, while the mark also records the
            // priority of the event. Both must be 9, which shows that the block changes the
            // transact as well as the point it continues at.
            Q::Testing::Note(log, "priority " + ValueText(t.TransactId->Priority), p);
            c.Cont(t, p);
        });
        // Assigning the same name twice leaves the later value, so the final probe prints 2.
        Launch(log, r, 5, Chain({M::AssignmentBlock("x", Double(1)), M::AssignmentBlock("x", Double(2)),
                                 M::PriorityBlock(Int(9)), BlockOf(check), BlockOf(Probe(log, "x", "x"))}));
    });
    EXPECT_EQ(log, (Log{{"out d=7", 1, 4}, {"done", 1, 4}, {"out d=7", 2, 3}, {"done", 2, 3}, {"priority 9", 5, 9},
                        {"x x=2", 5, 9}, {"done", 5, 9}}));
}

// A chain must remember, for each transact, which step its wait belongs to. A continuation resumed
// at the wrong step would repeat or skip marks, or move them in time.
TEST(Blocks, EachWaitInAChainGoesOnFromItsOwnStep) {
    Log log;
    InBlockRun([&](const SimRun& r) {
        Translation f = NewFacility(r);
        // Waits that go on at once (a free facility) and later ones, a new value between two waits,
        // and two transacts in the chain at once, the second waiting for the first to release.
        BlockChainElement chain =
            Chain({M::AdvanceBlock(Double(1)), BlockOf(Probe(log, "a", "d")), Seize(f), M::AdvanceBlock(Attribute("d")),
                   M::AssignmentBlock("d", Double(7)), M::AdvanceBlock(Double(1)), BlockOf(Probe(log, "b", "d")), Release(f)});
        // Both transacts reach "a" at 1. This one takes the facility, holds for 2 until 3, waits 1
        // more and releases at 4. Only then does the other start: 4 + 3 + 1 = 8.
        Launch(log, r, 0, chain, Attributes({{"d", 2}}));
        Launch(log, r, 0, chain, Attributes({{"d", 3}}));
        // A wait that fails after another went on, and a failure after a wait that went on at once
        // (the release of a facility the transact does not hold): each ends the process once.
        auto probe = BlockOf(Probe(log, "passed"));
        // The first wait ends at 6 and the negative one fails there. The next transact fails at 5,
        // so its error is logged first despite being launched later. "passed" must not appear for
        // either.
        Launch(log, r, 5, Chain({M::AdvanceBlock(Double(1)), M::AdvanceBlock(Double(-1)), probe}));
        Launch(log, r, 5, Chain({Seize(NewFacility(r)), Release(NewFacility(r)), probe}));
    });
    EXPECT_EQ(log, (Log{{"a d=2", 1, 0},
                        {"a d=3", 1, 0},
                        {"b d=7", 4, 0},
                        {"done", 4, 0},
                        {"error: There is no owner of the facility", 5, 0},
                        {"error: Cannot hold the process as the time period is negative.", 6, 0},
                        {"b d=7", 8, 0},
                        {"done", 8, 0}}));
}

// A chain handed its transact and continuation (as a generator's process start does) makes its
// frame on entry: new values, waits, failures and cancellation go as when it is given copies.
TEST(Blocks, AChainHandedItsTransactGoesOnAsOneGivenCopies) {
    // Runs one scenario with a fresh log, varying nothing but whether the chain is handed its
    // transact, so that the two logs can be compared directly.
    auto run = [](bool handOver) {
        Log log;
        InBlockRun([&](const SimRun& r) {
            Translation f = NewFacility(r);
            BlockChainElement chain = Chain({M::AssignmentBlock("d", Double(2)), Seize(f), M::AdvanceBlock(Attribute("d")),
                                             M::AssignmentBlock("d", Double(7)), M::AdvanceBlock(Double(1)),
                                             BlockOf(Probe(log, "b", "d")), Release(f)});
            // The starting values 9 and 8 must be overwritten before the wait reads them. With d =
            // 2 the first transact holds for 2 and waits 1, finishing at 3; the second can take
            // the facility only then and finishes at 6. A lost assignment would shift these times.
            Launch(log, r, 0, chain, Attributes({{"d", 9}}), false, handOver);
            Launch(log, r, 0, chain, Attributes({{"d", 8}}), false, handOver);
            Launch(log, r, 1, chain, AttributeMap::Empty(), true, handOver);
            Launch(log, r, 2, Chain({Seize(NewFacility(r)), M::AdvanceBlock(Double(-1)), BlockOf(Probe(log, "passed"))}),
                   AttributeMap::Empty(), false, handOver);
        });
        return log;
    };
    // The copied run is checked against literal marks first, so the comparison after it cannot
    // pass merely because both ways fail alike.
    const Log copied = run(false);
    EXPECT_EQ(copied, (Log{{"cancelled", 1, 0},
                           {"error: Cannot hold the process as the time period is negative.", 2, 0},
                           {"b d=7", 3, 0},
                           {"done", 3, 0},
                           {"b d=7", 6, 0},
                           {"done", 6, 0}}));
    EXPECT_EQ(run(true), copied);
}

// Each launch has its own time, so the position in the log identifies the case. A bad value met
// during the run ends that one process with an error and leaves the later ones to proceed.
TEST(Blocks, FailuresDuringTheRunEndTheTransactsProcess) {
    Log log;
    InBlockRun([&](const SimRun& r) {
        auto probe = BlockOf(Probe(log, "passed"));
        Launch(log, r, 1, Chain({M::AdvanceBlock(Double(std::numeric_limits<double>::quiet_NaN())), probe}));
        Launch(log, r, 2, Chain({M::AdvanceBlock(Double(-1)), probe}));
        // A conversion that fails for this transact's value.
        Launch(log, r, 3, Chain({M::PriorityBlock(Attribute("p")), probe}), Attributes({{"p", 3e9}}));
        Launch(log, r, 4, Chain({M::QueueBlock(NewQueue(r), Attribute("missing")), probe}));
        Launch(log, r, 5, Chain({Release(NewFacility(r)), probe}));
    });
    // Fatal, because the marks are indexed next. The exact count also shows that no transact
    // reached its "passed" probe, as that would add a mark.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0], (Mark{"error: Cannot hold the process as the time period is not a number.", 1, 0}));
    EXPECT_EQ(log[1], (Mark{"error: Cannot hold the process as the time period is negative.", 2, 0}));
    // rfind with position 0 tests for a prefix. The value 3e9 does not fit an integer; the wording
    // of that failure is left open here.
    EXPECT_EQ(log[2].What.rfind("error: ", 0), 0u);
    EXPECT_EQ(log[3], (Mark{"error: The transact has no attribute \"missing\".", 4, 0}));
    EXPECT_EQ(log[4], (Mark{"error: There is no owner of the facility", 5, 0}));
}

// Launch records an error as text, which loses its type. This test starts the chain by hand with
// its own error continuation, so that the exception can be rethrown and classified.
TEST(Blocks, AMissingAttributeIsAKeyError) {
    std::string kind;
    Log unused;
    InBlockRun([&](const SimRun& r) {
        BlockChainElement chain = Chain({M::AdvanceBlock(Attribute("missing"))});
        auto pid = Q::ProcId::New(&r);
        AttributeTransact t = Q::Blocks::TransactModule::New(AttributeArrival{AttributeMap::Empty(), 0, std::nullopt}, 0);
        // The process id, transact and chain are copied into the event, as it fires at time 1 when
        // these locals are gone. The outer variables kind and unused are still alive then and may
        // be held by reference.
        Q::Testing::At(r, 1, 0, [&, pid, t, chain](const Q::Point& p) {
            // The process id has to be prepared at the starting point before the chain is invoked
            // with it.
            pid->Prepare(p);
            Q::ContParams<Unit> c = Q::Testing::Recording<Unit>(unused, pid->ContId);
            Q::ContParams<Unit> k{c.Cont, Q::MakeAux(Q::ContFn<std::exception_ptr>([&kind](const std::exception_ptr& e, const Q::Point&) {
                                                 try {
                                                     // Rethrowing recovers the concrete type. The
                                                     // handlers are tried in order, so an exception that
                                                     // were a translation error would be reported as such
                                                     // first; kind stays empty if no error arrives.
                                                     std::rethrow_exception(e);
                                                 } catch (const TranslationException&) {
                                                     kind = "translation";
                                                 } catch (const std::out_of_range&) {
                                                     kind = "key";
                                                 }
                                             }),
                                             c.Aux->CCont, pid->ContId)};
            chain.Invoke(t, *pid, k, p);
        });
    });
    EXPECT_EQ(kind, "key");
}

// The count is a parameter, so it must be read neither while the stream is built nor again for
// each arrival.
TEST(Blocks, TakeReadsItsCountWhenTheFirstArrivalIsAskedFor) {
    struct Case {
        std::int32_t count;
        std::vector<double> arrivals;
    };
    // A count of 0 is the edge case: it must still be read once, and then no arrival may pass.
    for (const Case& c : {Case{3, {1, 2, 3}}, Case{0, {}}}) {
        Log log;
        int reads = 0;
        InBlockRun([&](const SimRun& r) {
            // Counts its own evaluations, which makes the moment and number of reads visible to
            // the expectations below.
            Translation count = IntTranslation{ParameterTranslation(TranslationItem(Q::Parameter<std::int32_t>([&reads, &c](const SimRun&) {
                ++reads;
                return c.count;
            })))};
            Translation taken = M::TakeStream(Stream(), count);
            Translation generator = M::GeneratorBlockByStream(taken);
            BlockElement priority([&log](const AttributeTransact& t, Q::ProcId&, const Q::ContParams<AttributeTransact>& k,
                                         const Q::Point& p) {
                Q::Testing::Note(log, "priority " + ValueText(t.TransactId->Priority), p);
                k.Cont(t, p);
            });
            Translation action = M::RunGeneratorBlock(generator, ChainOf(Ending(priority)));
            // Everything is composed by now, yet nothing may have been read; the action is invoked
            // only in the next step.
            EXPECT_EQ(reads, 0);
            std::get<ActionSimulationTranslation>(std::get<ActionTranslation>(action)).Value.Item().Invoke(r);
        });
        // Checked after the run has finished: one read serves all three arrivals, and also the
        // empty case.
        EXPECT_EQ(reads, 1);
        // Fatal on a mismatch, so that the loop cannot index past the end of the expected
        // arrivals.
        ASSERT_EQ(log.size(), c.arrivals.size());
        for (std::size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i], (Mark{"priority 0", c.arrivals[i], 0}));
    }
}
