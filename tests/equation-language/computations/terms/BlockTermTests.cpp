/*
 * Checks the block constructs of the equation language from four sides: their printed text, their
 * static type rules, the units and spaces they expand into, and their start forms. Two sweeps run
 * one templated body over a tuple of kind tags, so what holds for each construct is written once
 * against the traits of its kind. The later tests set a term on unit x, follow the resulting
 * reference to the value unit, and inspect its signal, inputs, children and start value there.
 * Space numbers come from expansion counters kept per kind, so tests read a counter rather than
 * assume a number. Split and transfer get their own tests because they keep a chain in a delayed
 * unit.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <typeinfo>

#include "TermTesting.h"
#include "equation-language/computations/CompTesting.h"
#include "equation-language/computations/exprs/blocks/BlockExprs.h"
#include "equation-language/computations/exprs/blocks/ChainUnitExprs.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/spaces/TransactSpace.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/blocks/BlockConstructTerms.h"
#include "equation-language/computations/terms/blocks/ChainTerms.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/numeric/BooleanTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/terms/random/RandomTerms.h"
#include "equation-language/computations/terms/variables/VariableTerm.h"
#include "equation-language/computations/units/UnitInternals.h"
#include "model/events/NotSupportedException.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Lang::Computations {
namespace {

using namespace Testing;
using namespace Terms;
namespace K = BlockKinds;

using AllBlocks = std::tuple<K::Advance, K::Assemble, K::Assign, K::Compose, K::Depart, K::Enter, K::Gather, K::Identity,
                             K::Leave, K::MatchChain, K::Preempt, K::Priority, K::Queue, K::Release, K::Return, K::Run,
                             K::Seize, K::Select, K::Terminate, K::TransactBarrier, K::Split, K::Transfer>;

// The fold over the comma operator calls f in tuple order, passing a default-constructed tag whose
// type is the kind. A kind missing from AllBlocks is silently left out of both sweeps, so a new
// construct has to be added to the tuple as well.
template <typename F>
void ForEachBlock(F f) {
    // The tuple holds only empty-handed tags for their types, so f can take its argument unnamed
    // and recover the kind as a template parameter.
    std::apply([&](auto... k) { (f(k), ...); }, AllBlocks{});
}

// The cast is unchecked: the term has to be a reference term, which is what setting or taking the
// initial form of a construct yields here. With another kind of term the behaviour is undefined.
CompUnit& Target(const CompTermPtr& resolved) { return static_cast<const ReferenceTerm&>(*resolved).Unit(); }

// Whether space is of the kind a construct's line names.
bool IsOfKind(CompSpace* space, HiddenSpaceKind kind) {
    // A dynamic_cast also accepts derived classes, so the plain transact case has to rule out the
    // delayed one explicitly. The two typeid cases demand the exact class, and on a null space
    // typeid would throw, while the casts just give false.
    switch (kind) {
    case HiddenSpaceKind::Transact:
        return dynamic_cast<Spaces::TransactSpace*>(space) && !dynamic_cast<Spaces::DelayedTransactSpace*>(space);
    case HiddenSpaceKind::DelayedTransact: return dynamic_cast<Spaces::DelayedTransactSpace*>(space) != nullptr;
    case HiddenSpaceKind::Dependent: return typeid(*space) == typeid(Spaces::DependentSpace);
    case HiddenSpaceKind::Appendant: return typeid(*space) == typeid(Spaces::AppendantSpace);
    default: return false;
    }
}

// Operands 1, 2, ... of construct k; the attribute "a" where it has one.
template <typename Kind>
std::shared_ptr<const BlockTermT<Kind>> Numbers() {
    // Each operand gets its own number, so operands printed in the wrong order show up in the
    // text. A select, with three operands, gets 1, 2 and 3, and a kind of arity zero skips the
    // loop.
    typename Kind::Operands o;
    for (std::size_t i = 0; i < Kind::Arity; ++i) o[i] = IntegerTerm::Make(static_cast<std::int32_t>(i + 1));
    return BlockTermT<Kind>::Make(std::move(o), Kind::HasAttribute ? "a" : "");
}

// Setting a term on x makes x read a freshly numbered value unit. The test compares that unit's
// name, space, level, expression and start value with what the traits of the kind promise.
TEST(BlockTermTest, EachConstructExpandsIntoItsNumberedSpaceWithItsInitialForm) {
    TermSystem t;
    CompUnit& x = t.Unit("x");
    ForEachBlock([&]<typename Kind>(Kind) {
        SCOPED_TRACE(Kind::Word);
        auto term = Numbers<Kind>();
        for (int round = 0; round < 2; ++round) {
            // The counter has to be read before the set, because the expansion uses the current
            // number and then moves on. If it stands at 4, the value unit lands in space 4 and the
            // counter reads 5 afterwards.
            std::int64_t n = BlockTermT<Kind>::Expansion().Counter();
            CompUnit& value = Target(TermSystem::Set(x, term));
            // One advance term resolved twice: (advance-block-N), then (advance-block-N+1).
            EXPECT_EQ(value.ToString(), Numbered(Kind::Prefix, n) + ".(value)");
            EXPECT_EQ(BlockTermT<Kind>::Expansion().Counter(), n + 1);
            // The user of a construct reads the value unit and nothing else; the operands are
            // reached only through it.
            EXPECT_EQ(InputNames(x), std::vector<std::string>{value.ToString()});
            EXPECT_TRUE(IsOfKind(value.Space(), Kind::Space));
            // The operands are plain integers, yet an unpinned construct still sits at the
            // variable level. The level comes from the kind and not from constant operands.
            EXPECT_EQ(value.Level(), Kind::Pinned ? CompLevel::Iterant : CompLevel::Variable);
            std::string text = Kind::Text(term->GetOperands(), term->Attribute());
            EXPECT_EQ(term->ToString(), text);
            // Split and transfer print a fixed placeholder instead of their operands, so the
            // general comparison with the text of the term cannot apply to them.
            if constexpr (std::is_same_v<Kind, K::Split>) EXPECT_EQ(value.RawExprField()->ToString(), "split-block..");
            else if constexpr (std::is_same_v<Kind, K::Transfer>) EXPECT_EQ(value.RawExprField()->ToString(), "transfer-block..");
            else EXPECT_EQ(value.RawExprField()->ToString(), text);

            // The value unit's initial unit holds the construct's start form.
            const CompExprPtr& start = value.Initial()->Resolvent();
            // A failed ASSERT returns from the lambda only, which ends the pass for this kind and
            // lets the sweep go on with the next one.
            ASSERT_NE(start, nullptr);
            if constexpr (Kind::Start == BlockStart::Identity) EXPECT_EQ(start->ToString(), "Block.identity");
            else if constexpr (Kind::Start == BlockStart::Terminate) EXPECT_EQ(start->ToString(), "Block.terminate");
            else EXPECT_EQ(start->ToString(), text);
        }
    });
}

// Here the initial form is asked of the term directly, without setting it on x first. The three
// branches follow the start trait of the kind.
TEST(BlockTermTest, InitialFormsAreTheIdentityTheTerminateOrTheConstructFixedAtTheStart) {
    TermSystem t;
    CompUnit& x = t.Unit("x");
    // GetInitial is called on x by hand rather than through a set, so the test holds x open itself
    // until the scope ends.
    UnlockScope open(x);
    ForEachBlock([&]<typename Kind>(Kind) {
        SCOPED_TRACE(Kind::Word);
        auto term = Numbers<Kind>();
        // The result is again a reference to a value unit in a new numbered space, even where the
        // start form is the plain identity or terminate block.
        CompUnit& value = Target(term->GetInitial(x));
        if constexpr (Kind::Start == BlockStart::Identity) {
            // This time the counter is read after the expansion, so the number just used is one
            // less. A counter that went from 7 to 8 means the space is numbered 7. The space
            // belongs to the identity construct and not to the construct under test.
            EXPECT_EQ(value.Space()->Name(), Numbered("(identity-block-", BlockTermT<K::Identity>::Expansion().Counter() - 1));
            EXPECT_EQ(value.Level(), CompLevel::Variable);
            // The resolvent pairs a reference to the unit's own initial unit with the expression
            // that provides the later values.
            EXPECT_EQ(value.Resolvent()->ToString(), "reference (" + value.ToString() + ".(init), Block.identity)");
        } else if constexpr (Kind::Start == BlockStart::Terminate) {
            EXPECT_EQ(value.Space()->Name(), Numbered("(terminate-block-", BlockTermT<K::Terminate>::Expansion().Counter() - 1));
            EXPECT_EQ(value.Resolvent()->ToString(), "reference (" + value.ToString() + ".(init), Block.terminate)");
        } else {
            // The construct over init (operand), computed once by the initial unit.
            typename Kind::Operands initials;
            // The expected text has to be built from wrapped operands, since the construct is
            // expanded over the start value of each operand and not over the operand itself.
            for (std::size_t i = 0; i < Kind::Arity; ++i) initials[i] = InitTerm::Make(term->Operand(i));
            EXPECT_EQ(value.Space()->Name(), Numbered(Kind::Prefix, BlockTermT<Kind>::Expansion().Counter() - 1));
            EXPECT_EQ(value.Resolvent()->ToString(),
                      "reference (" + value.ToString() + ".(init), " + Kind::Text(initials, term->Attribute()) + ")");
            // The initial unit drops that wrapping: it holds the construct over the bare operands
            // and so prints like the original term.
            EXPECT_EQ(value.Initial()->Resolvent()->ToString(), term->ToString());
        }
    });
}

// The texts are compared character by character, so any change in how a construct prints has to be
// matched here.
TEST(BlockTermTest, TextsKeepTheirIrregularSpacing) {
    CompTermPtr v = VariableTerm::Make("v");
    CompTermPtr q = VariableTerm::Make("q");
    CompTermPtr f = VariableTerm::Make("f");
    CompTermPtr b = VariableTerm::Make("b");
    CompTermPtr one = IntegerTerm::Make(1);
    // Advance, assign, run, select and transfer put a space before the parenthesis, while the
    // other parenthesized forms have none. The BlockForms builders for queues, storages and
    // facilities wrap the resource in const (...), whereas a direct Make prints its operands as
    // given. A transfer with a null operand still prints its empty parentheses.
    const std::pair<CompTermPtr, const char*> cases[] = {
        {AdvanceBlockTerm::Make(v), "Block.advance (v)"},
        {AssembleBlockTerm::Make(v), "Block.assemble(v)"},
        {MakeAssignBlockTerm("weight", v), "Block.assign (transact.weight <- v)"},
        {ComposeBlockTerm::Make(b, b), "b >>> b"},
        {BlockForms::Depart(q), "Block.depart(const (q), 1)"},
        {BlockForms::Enter(q, v), "Block.enter(const (q), v)"},
        {GatherBlockTerm::Make(v), "Block.gather(v)"},
        {CompTerm::IdentityBlock(), "Block.identity"},
        {BlockForms::Leave(q), "Block.leave(const (q), 1)"},
        {MatchChainBlockTerm::Make(v), "Block.matchChain(v)"},
        {BlockForms::Preempt(f), "Block.preempt(const (f), priorityMode=false, removalMode=false)"},
        {BlockForms::Preempt(f, BooleanTerm::Make(true), nullptr, b, "left"),
         "Block.preempt(const (f), priorityMode=true, removalMode=false, transfer(b) via transact.left)"},
        {PriorityBlockTerm::Make(v), "Block.priority(v)"},
        {BlockForms::Queue(q), "Block.queue(const (q), 1)"},
        {BlockForms::Release(f), "Block.release(const (f))"},
        {BlockForms::Return(f), "Block.return(const (f))"},
        {RunBlockTerm::Make(v, b), "Block.run (v, b)"},
        {BlockForms::RunByStream(v, b), "Block.run (BlockGenerator.byStream (v), b)"},
        {BlockForms::Seize(f), "Block.seize(const (f))"},
        {SelectBlockTerm::Make(v, b, b), "Block.select (if v then b else b)"},
        {SplitBlockTerm::Make(one, b), "Block.split(1, b)"},
        {CompTerm::TerminateBlock(), "Block.terminate"},
        {TransactBarrierTerm::Make(v), "transactBarrier(v)"},
        {TransferBlockTerm::Make(b), "Block.transfer (b)"},
        {RequireBlockChainTerm::Make(b), "requireBlockChain(b)"},
        {TransferBlockTerm::Make(nullptr), "Block.transfer ()"},
    };
    for (const auto& [term, text] : cases) EXPECT_EQ(term->ToString(), text);
}

// The defaults are filled in when the term is built, so an omitted count is a real operand and not
// a gap that later code has to handle.
TEST(BlockTermTest, OmittedCountsAreOneAndOmittedModesFalse) {
    CompTermPtr q = VariableTerm::Make("q");
    auto queue = std::static_pointer_cast<const QueueBlockTerm>(BlockForms::Queue(q));
    // The resource is wrapped as a constant term by the builder, so the operand is not the bare
    // variable that was passed in.
    EXPECT_NE(dynamic_cast<const ConstantTerm*>(queue->Operand(0).get()), nullptr);
    EXPECT_TRUE(queue->Operand(1)->IsNumber(1));
    EXPECT_EQ(queue->ToString(), BlockForms::Queue(q, IntegerTerm::Make(1))->ToString());
    auto preempt = std::static_pointer_cast<const PreemptBlockTerm>(BlockForms::Preempt(q));
    // A null fourth operand is how a preempt without a transfer is stored; the type rule below
    // accepts null in this place only.
    EXPECT_EQ(preempt->Operand(3), nullptr);
    EXPECT_EQ(preempt->Attribute(), "");
    // A transfer without an attribute (or the reverse) is no transfer.
    auto half = std::static_pointer_cast<const PreemptBlockTerm>(BlockForms::Preempt(q, nullptr, nullptr, q, ""));
    EXPECT_EQ(half->Operand(3), nullptr);
    // A run by stream is a run whose generator is the stream's generator block.
    auto run = std::static_pointer_cast<const RunBlockTerm>(BlockForms::RunByStream(q, q));
    // The builder wraps the stream, so the generator operand is a term of its own and the run
    // itself needs no separate stream form.
    EXPECT_NE(dynamic_cast<const StreamGeneratorBlockTerm*>(run->Operand(0).get()), nullptr);
    EXPECT_EQ(run->ToString(), RunBlockTerm::Make(BlockForms::GeneratorByStream(q), q)->ToString());
}

// The type rules of the constructs, from their operands' types.
TEST(BlockTermTest, TypeRules) {
    // The rules are static functions of the kinds, so they can be tried with bare types and need
    // no unit, space or graph.
    const CompTypePtr scalar = CompType::Scalar();
    const CompTypePtr integer = CompType::Integer();
    const CompTypePtr queue = CompType::Queue();
    const CompTypePtr storage = CompType::Storage();
    const CompTypePtr facility = CompType::DictionaryFacility();
    const CompTypePtr gb = CompType::GenericBlock();
    const CompTypePtr db = CompType::DictionaryBlock();
    const CompTypePtr gc = CompType::GenericBlockChain();
    const CompTypePtr dc = CompType::DictionaryBlockChain();
    const CompTypePtr error = Types::InstructionType::Error();
    using A1 = std::array<CompTypePtr, 1>;
    using A2 = std::array<CompTypePtr, 2>;
    EXPECT_EQ(K::Advance::Type(A1{integer}), db);
    EXPECT_EQ(K::Advance::Type(A1{queue}), error);
    // An operand without a type gives the error type just like a wrong one, so the rule has to
    // test for null before it looks at the type.
    EXPECT_EQ(K::Advance::Type(A1{nullptr}), error);
    // The four rules share one signature, which is what lets the braced list deduce a single
    // function pointer type. A boolean counts as a number here, and a queue does not.
    for (auto rule : {&K::Assemble::Type, &K::Assign::Type, &K::Gather::Type, &K::Priority::Type}) {
        EXPECT_EQ(rule(A1{CompType::Boolean()}), db);
        EXPECT_EQ(rule(A1{queue}), error);
    }
    // Both operands are checked: the first has to be the matching resource, the second a number. A
    // storage in place of the queue fails as surely as a queue in place of the count.
    for (auto rule : {&K::Queue::Type, &K::Depart::Type}) {
        EXPECT_EQ(rule(A2{queue, scalar}), gb);
        EXPECT_EQ(rule(A2{storage, scalar}), error);
        EXPECT_EQ(rule(A2{queue, queue}), error);
    }
    for (auto rule : {&K::Enter::Type, &K::Leave::Type}) {
        EXPECT_EQ(rule(A2{storage, integer}), gb);
        EXPECT_EQ(rule(A2{queue, integer}), error);
    }
    // These constructs yield dictionary blocks, unlike the queue and storage ones above, which
    // stay generic.
    for (auto rule : {&K::Seize::Type, &K::Release::Type, &K::Return::Type}) {
        EXPECT_EQ(rule(A1{facility}), db);
        EXPECT_EQ(rule(A1{queue}), error);
    }
    EXPECT_EQ(K::MatchChain::Type(A1{CompType::MatchChain()}), db);
    EXPECT_EQ(K::MatchChain::Type(A1{facility}), error);
    EXPECT_EQ(K::Identity::Type({}), gb);
    EXPECT_EQ(K::Terminate::Type({}), gc);

    // Composition: generic stays generic, a dictionary on either side wins, a chain ends it.
    EXPECT_EQ(K::Compose::Type(A2{gb, gb}), gb);
    EXPECT_EQ(K::Compose::Type(A2{gb, db}), db);
    EXPECT_EQ(K::Compose::Type(A2{db, gb}), db);
    EXPECT_EQ(K::Compose::Type(A2{db, db}), db);
    EXPECT_EQ(K::Compose::Type(A2{gb, gc}), gc);
    EXPECT_EQ(K::Compose::Type(A2{db, gc}), dc);
    EXPECT_EQ(K::Compose::Type(A2{gb, dc}), dc);
    // A chain may stand on the right only. Since nothing can follow its end, even a chain after a
    // chain is an error, and so is an open block after one.
    EXPECT_EQ(K::Compose::Type(A2{gc, gc}), error);
    EXPECT_EQ(K::Compose::Type(A2{gc, gb}), error);
    EXPECT_EQ(K::Compose::Type(A2{scalar, gb}), error);

    // The generator and the chain may differ in being generic or dictionary; the result is an
    // action either way. What matters is the position: a plain block does not generate, and an
    // open block is not a chain.
    EXPECT_EQ(K::Run::Type(A2{CompType::GenericGeneratorBlock(), dc}), CompType::Action());
    EXPECT_EQ(K::Run::Type(A2{CompType::DictionaryGeneratorBlock(), gc}), CompType::Action());
    EXPECT_EQ(K::Run::Type(A2{gb, gc}), error);
    EXPECT_EQ(K::Run::Type(A2{CompType::GenericGeneratorBlock(), gb}), error);

    // The condition has to be a number or boolean and both branches have to be chains. With one
    // generic and one dictionary branch the dictionary one decides the result.
    EXPECT_EQ(K::Select::Type({CompType::Boolean(), gc, dc}), dc);
    EXPECT_EQ(K::Select::Type({gc, gc, gc}), error);  // a chain is no condition
    EXPECT_EQ(K::Select::Type({scalar, gb, gc}), error);
    // The transfer target is optional, so null passes, but a target that is present has to be a
    // chain: a generic chain is accepted and a generic block is refused. A queue given as a mode
    // is an error as well.
    EXPECT_EQ(K::Preempt::Type({facility, scalar, scalar, nullptr}), db);
    EXPECT_EQ(K::Preempt::Type({facility, scalar, scalar, gc}), db);
    EXPECT_EQ(K::Preempt::Type({facility, scalar, scalar, gb}), error);
    EXPECT_EQ(K::Preempt::Type({facility, queue, scalar, nullptr}), error);
    EXPECT_EQ(K::Preempt::Type({queue, scalar, scalar, nullptr}), error);
}

// Members are initialized in the order of declaration, so t has to stay above x, which is bound to
// a unit of that system.
struct BlockFixture : ::testing::Test {
    TermSystem t;
    CompUnit& x = t.Unit("x");

    // A unit of the root space with a value of the given type.
    CompTermPtr Of(const std::string& name, const CompTypePtr& type) const {
        // The unit gets an expression that carries only the wanted type, so a test can have a
        // queue or facility operand without building a real one.
        CompUnit& u = t.Unit(name);
        u.SetRawExpr(Typed(type));
        return ReferenceTerm::Make(u);
    }
    // Each call replaces the expression of x, and the type is read from the value unit behind it.
    // An ill-typed construct still expands, so the error arrives as a type and not as an
    // exception.
    CompTypePtr TypeOfSet(const CompTermPtr& term) { return Target(TermSystem::Set(x, term)).Signal().Type; }
};

// The type rules are applied again through resolved units, which shows that operand signals reach
// the value unit and then its reader.
TEST_F(BlockFixture, SignalsThroughTheGraph) {
    CompTermPtr q = Of("q", CompType::Queue());
    CompTermPtr f = Of("f", CompType::DictionaryFacility());
    CompTermPtr one = IntegerTerm::Make(1);
    EXPECT_EQ(TypeOfSet(AdvanceBlockTerm::Make(one)), CompType::DictionaryBlock());
    EXPECT_EQ(x.Signal().Type, CompType::DictionaryBlock());
    EXPECT_EQ(TypeOfSet(AdvanceBlockTerm::Make(q)), Types::InstructionType::Error());
    EXPECT_EQ(TypeOfSet(BlockForms::Queue(q)), CompType::GenericBlock());
    EXPECT_EQ(TypeOfSet(BlockForms::Depart(q)), CompType::GenericBlock());
    // A generic block followed by one that needs attributes is a dictionary block.
    EXPECT_EQ(TypeOfSet(ComposeBlockTerm::Make(BlockForms::Queue(q), BlockForms::Seize(f))), CompType::DictionaryBlock());
    // Release gives a dictionary block and terminate a generic chain, so the composition is a
    // dictionary chain.
    EXPECT_EQ(TypeOfSet(ComposeBlockTerm::Make(BlockForms::Release(f), CompTerm::TerminateBlock())),
              CompType::DictionaryBlockChain());
    EXPECT_EQ(TypeOfSet(ComposeBlockTerm::Make(CompTerm::TerminateBlock(), CompTerm::TerminateBlock())),
              Types::InstructionType::Error());
    EXPECT_EQ(TypeOfSet(SelectBlockTerm::Make(q, CompTerm::TerminateBlock(), CompTerm::TerminateBlock())),
              Types::InstructionType::Error());
    // Both branches are generic chains, yet the selection is a dictionary chain: two generic
    // branches do not make it generic.
    EXPECT_EQ(TypeOfSet(SelectBlockTerm::Make(one, CompTerm::TerminateBlock(), CompTerm::TerminateBlock())),
              CompType::DictionaryBlockChain());
    // A barrier has exactly its body's signal.
    CompUnit& barrier = Target(TermSystem::Set(x, TransactBarrierTerm::Make(one)));
    EXPECT_EQ(barrier.Resolvent()->GetSignal(), one->GetSignal());
    EXPECT_EQ(barrier.Signal().Type->ToString(), one->GetSignal().Type->ToString());
    // A run by an exponential stream is an action.
    EXPECT_EQ(TypeOfSet(BlockForms::RunByStream(ExponentialStreamTerm::Make(ConstantTerm::Make(one)),
                                                ComposeBlockTerm::Make(BlockForms::Seize(f), CompTerm::TerminateBlock()))),
              CompType::Action());
    // The rule takes a raw pointer and only looks at the type, which the caller's smart pointer
    // keeps alive for the length of the call.
    EXPECT_EQ(StreamGeneratorBlockTerm::GetType(CompType::DictionaryStream().get()), CompType::DictionaryGeneratorBlock());
    EXPECT_EQ(StreamGeneratorBlockTerm::GetType(CompType::Scalar().get()), Types::InstructionType::Error());
}

// An expression has to print and turn back into a term that reads the same, both for the value
// unit and for its initial unit.
TEST_F(BlockFixture, TermsAndTextsOfResolvedExpressions) {
    CompTermPtr q = Of("q", CompType::Queue());
    CompTermPtr one = IntegerTerm::Make(1);
    CompUnit& queue = Target(TermSystem::Set(x, BlockForms::Queue(q)));
    const auto& expr = static_cast<const Exprs::QueueBlockExpr&>(*queue.Resolvent());
    EXPECT_EQ(expr.Unit(), &queue);
    // After resolving, the first operand is a reference to a unit, so the expected text uses that
    // unit's name while the omitted count still prints as 1.
    EXPECT_EQ(expr.ToString(), "Block.queue(" + Target(expr.Operand(0)).ToString() + ", 1)");
    EXPECT_EQ(expr.ToTerm()->ToString(), expr.ToString());
    // An initial unit's expression stands for the start form.
    EXPECT_EQ(queue.Initial()->Resolvent()->ToTerm()->ToString(), "Block.identity");
    // Shared pointers compare by address, so this requires the one shared identity term and not
    // merely an equal one. Both of these expressions can be made without a unit.
    EXPECT_EQ(Exprs::IdentityBlockExpr::Make(nullptr)->ToTerm(), CompTerm::IdentityBlock());
    EXPECT_EQ(Exprs::TerminateBlockExpr::Make(nullptr)->ToTerm(), CompTerm::TerminateBlock());

    // A composition starts as itself over the start values of its operands, so its initial unit
    // holds a composition expression and not a ready-made block.
    CompUnit& compose = Target(TermSystem::Set(x, ComposeBlockTerm::Make(AdvanceBlockTerm::Make(one), CompTerm::TerminateBlock())));
    CompUnit& start = *compose.Initial();
    EXPECT_NE(dynamic_cast<const Exprs::ComposeBlockExpr*>(start.Resolvent().get()), nullptr);
    EXPECT_NE(start.Resolvent()->ToString().find(".(value).(init) >>> "), std::string::npos);
    CompTermPtr startTerm = start.Resolvent()->ToTerm();
    // This has to be an ASSERT, because the static casts below rely on the term being an init
    // term. The start form turns back into init over a composition whose two operands are constant
    // terms.
    ASSERT_NE(dynamic_cast<const InitTerm*>(startTerm.get()), nullptr);
    const auto& inner = static_cast<const ComposeBlockTerm&>(*static_cast<const InitTerm&>(*startTerm).Operand());
    EXPECT_NE(dynamic_cast<const ConstantTerm*>(inner.Operand(0).get()), nullptr);
    EXPECT_NE(dynamic_cast<const ConstantTerm*>(inner.Operand(1).get()), nullptr);

    CompUnit& select = Target(TermSystem::Set(x, SelectBlockTerm::Make(one, CompTerm::TerminateBlock(), CompTerm::TerminateBlock())));
    EXPECT_EQ(select.Initial()->Resolvent()->ToTerm()->ToString(), "Block.terminate");
}

// The term is asked for its signal without being set on a unit. A chain passes with its own type,
// anything else shown here turns into the error type, and the dimension is undefined in both
// cases.
TEST_F(BlockFixture, RequireBlockChainAcceptsOnlyChains) {
    CompTermPtr chain = Of("c", CompType::DictionaryBlockChain());
    CompTermPtr block = Of("b", CompType::GenericBlock());
    EXPECT_EQ(RequireBlockChainTerm::Make(chain)->GetSignal(),
              (CompSignal{CompType::DictionaryBlockChain(), CompDimension::Undefined()}));
    EXPECT_EQ(RequireBlockChainTerm::Make(block)->GetSignal(),
              (CompSignal{Types::InstructionType::Error(), CompDimension::Undefined()}));
}

TEST_F(BlockFixture, SplitKeepsItsChainInADelayedChildSpace) {
    // Read before the set, so that n is the number the split is about to take.
    std::int64_t n = SplitBlockTerm::Expansion().Counter();
    CompUnit& value = Target(TermSystem::Set(x, SplitBlockTerm::Make(IntegerTerm::Make(2), CompTerm::TerminateBlock())));
    std::string space = Numbered("(split-block-", n);
    EXPECT_EQ(value.ToString(), space + ".(value)");
    EXPECT_TRUE(IsOfKind(value.Space(), HiddenSpaceKind::Transact));
    const auto& split = static_cast<const Exprs::SplitBlockExpr&>(*value.Resolvent());
    CompUnit& block = split.BlockUnit();
    CompUnit& entity = split.EntityUnit();
    EXPECT_EQ(block.ToString(), space + "..(delay).(block)");
    EXPECT_NE(dynamic_cast<Spaces::DelayedSpace*>(block.Space()), nullptr);
    // The delayed space lies inside the split's own space. A transfer differs here, placing its
    // delayed space beside its own.
    EXPECT_EQ(block.Space()->Parent(), value.Space());
    EXPECT_EQ(entity.ToString(), space + ".(entity)");
    // The chain is a child, never an input: the split reads it only when the block runs. (The
    // unit reads its own start value too.)
    EXPECT_EQ(InputNames(value), (std::vector<std::string>{space + ".(value).(init)", entity.ToString()}));
    EXPECT_EQ(block.Parent(), &value);
    EXPECT_EQ(entity.Parent(), &value);
    EXPECT_EQ(value.Signal().Type, CompType::DictionaryBlock());
    // The split is a dictionary block although its chain is generic, so its type is not taken over
    // from the chain.
    EXPECT_EQ(block.Signal().Type, CompType::GenericBlockChain());
    EXPECT_EQ(block.RawExprField()->ToString(), "requireBlockChain(Block.terminate)");
    EXPECT_EQ(entity.Signal(), (CompSignal{CompType::Entity(), CompDimension::Undefined()}));
    EXPECT_EQ(entity.Resolvent()->ToString(), "(... the split block entity unit ...)");
    EXPECT_THROW(entity.Resolvent()->ToTerm(), NotSupportedException);
    {
        UnlockScope open(entity);
        EXPECT_THROW(entity.Resolvent()->GetInitial(entity), InvalidOperationException);
    }
    EXPECT_EQ(value.Initial()->Resolvent()->ToString(), "Block.identity");
    EXPECT_EQ(value.Initial()->Resolvent()->ToTerm()->ToString(), "Block.identity");
    // The start value of a unit that reads the split never asks the entity unit for one.
    ASSERT_NO_THROW(x.Initial());
    // The field is looked at instead of calling Initial, since that call would itself ask for the
    // start value that must not be there.
    EXPECT_EQ(entity.InitialField(), nullptr);
    EXPECT_EQ(block.InitialField(), nullptr);
    // Its text is a placeholder until something counts the unit.
    EXPECT_EQ(split.ToString(), "split-block..");
    // The placeholder has to be checked before this line, because counting the unit switches the
    // text to its full name.
    value.SetCounter(1);
    EXPECT_EQ(split.ToString(), value.GetFullName());
    // The term form writes out the operands even where the text does not: the count 2, then the
    // expression held by the delayed unit.
    EXPECT_EQ(split.ToTerm()->ToString(), "Block.split(2, " + block.Resolvent()->ToString() + ")");
    // Resolved again it registers the same children and input and shares the units.
    {
        UnlockScope open(value);
        auto again = std::static_pointer_cast<const Exprs::SplitBlockExpr>(split.GetResolvent(value));
        EXPECT_EQ(&again->BlockUnit(), &block);
        EXPECT_EQ(value.ChildCount(), split.Unit().ChildCount());
        // Never for another unit.
        EXPECT_THROW(split.GetResolvent(x), InvalidOperationException);
    }
}

// The chain sits in a delayed unit that the transfer does not wait for, which is what lets x refer
// to itself and still resolve.
TEST_F(BlockFixture, TransferKeepsItsChainInASiblingAndMayLeadBackToItself) {
    std::int64_t n = TransferBlockTerm::Expansion().Counter();
    // x = Block.advance (1) >>> Block.transfer (x): the chain contains the transfer.
    CompTermPtr loop = ComposeBlockTerm::Make(AdvanceBlockTerm::Make(IntegerTerm::Make(1)),
                                              TransferBlockTerm::Make(VariableTerm::Make("x")));
    TermSystem::Set(x, loop);
    EXPECT_TRUE(x.IsResolved());
    // The advance gives a dictionary block and the transfer a generic chain, so the composition,
    // and with it x, is a dictionary chain.
    EXPECT_EQ(x.Signal().Type, CompType::DictionaryBlockChain());
    std::string space = Numbered("(transfer-block-", n);
    CompUnit& compose = *x.Inputs().ToVector().front();
    // The transfer is expanded while the composition is resolved, so its space is nested in the
    // composition's space and the name needs that prefix.
    space = compose.Space()->Name() + "." + space;
    CompUnit* transferUnit = nullptr;
    // The composition has several inputs, so the transfer is found by name and not by position.
    // The ASSERT after the loop guards the dereference that follows.
    for (CompUnit* u : compose.Inputs())
        if (u->ToString() == space + ".(value)") transferUnit = u;
    ASSERT_NE(transferUnit, nullptr);
    const auto& transfer = static_cast<const Exprs::TransferBlockExpr&>(*transferUnit->Resolvent());
    CompUnit& block = transfer.BlockUnit();
    EXPECT_EQ(block.ToString(), space + ".(delay).(block)");
    EXPECT_EQ(block.Space()->Parent(), transferUnit->Space()->Parent());
    // The delayed unit reads x, which closes the loop.
    EXPECT_EQ(InputNames(block), std::vector<std::string>{"x"});
    EXPECT_TRUE(block.IsResolved());
    EXPECT_EQ(block.Signal().Type, CompType::DictionaryBlockChain());
    // The transfer stays a generic chain though its target is a dictionary chain. Its type
    // therefore does not depend on x, and the types around the loop can settle.
    EXPECT_EQ(transferUnit->Signal().Type, CompType::GenericBlockChain());
    EXPECT_EQ(transfer.ToString(), "transfer-block..");
    {
        UnlockScope open(*transferUnit);
        // Resolving again for the same unit hands back the very same expression object, so no
        // second set of units appears.
        EXPECT_EQ(transfer.GetResolvent(*transferUnit).get(), &transfer);
    }
    EXPECT_EQ(transferUnit->Initial()->Resolvent()->ToString(), "Block.terminate");
    EXPECT_EQ(transfer.EntityUnit().Resolvent()->ToString(), "(... the transfer block entity unit ...)");
    EXPECT_EQ(transfer.ToTerm()->ToString(), "Block.transfer (requireBlockChain(x))");
    // The term's own initial form is the terminate chain.
    // Start values reach across the loop: the companion walk stops at the transfer's value unit.
    EXPECT_EQ(x.Initial()->Resolvent()->ToString(), "const (" + compose.ToString() + ".(init))");
    UnlockScope open(x);
    // The counter is taken just before GetInitial, after the loop has already used terminate
    // spaces of its own for its start values.
    std::int64_t n2 = BlockTermT<K::Terminate>::Expansion().Counter();
    EXPECT_EQ(Target(TransferBlockTerm::Make(VariableTerm::Make("x"))->GetInitial(x)).Space()->Name(),
              Numbered("(terminate-block-", n2));
}

TEST_F(BlockFixture, ARandomDelayIsDrawnPerTransactAlsoAtTheStart) {
    // Block.advance (init (exponential (2))): the per-transact draw's initial unit lives below
    // the transact space and still resolves.
    CompUnit& advance =
        Target(TermSystem::Set(x, AdvanceBlockTerm::Make(InitTerm::Make(ExponentialTerm::Make(IntegerTerm::Make(2))))));
    // The random draw is the first input of the advance and sits in the same transact space, so it
    // is made per transact and not once for the model.
    CompUnit& drawer = *advance.Inputs().ToVector().front();
    EXPECT_EQ(drawer.Space(), advance.Space());
    // The initial unit has to exist already after the set; the ASSERT protects the dereference in
    // the next check.
    ASSERT_NE(drawer.InitialField(), nullptr);
    EXPECT_EQ(drawer.InitialField()->Resolvent()->ToString(), "exponential(2)");
    EXPECT_TRUE(x.IsResolved());
    EXPECT_EQ(advance.Signal().Type, CompType::DictionaryBlock());
}

}  // namespace
}  // namespace Tarnwell::Lang::Computations
