// The block, stream and entity built-ins of TranslationModule, and the transfer block.
#include <any>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <utility>
#include <variant>

#include "BlockChainTranslationModule.h"
#include "Tarnwell.Lang.Translations/ActionTranslationModule.h"
#include "Tarnwell.Lang.Translations/ModelMessages.h"
#include "BlockSteps.h"
#include "BlockTranslationModule.h"
#include "DiscreteMessages.h"
#include "DiscreteTranslations.h"
#include "EntityTranslationModule.h"
#include "GeneratorBlockTranslationModule.h"
#include "Simulation.Quendel.Blocks/BlockModule.h"
#include "Simulation.Quendel.Blocks/TransactModule.h"
#include "Simulation.Quendel/ProcModule.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "StreamTranslationModule.h"
#include "Tarnwell.Lang.Translations/Messages.h"
#include "Tarnwell.Lang.Translations/RunHeld.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationException.h"
#include "Tarnwell.Lang.Translations/TranslationKinds.h"
#include "Tarnwell.Lang.Translations/TranslationModule.h"
#include "TransferBlock.h"

namespace Tarnwell::Lang::Translations {

namespace {

namespace Q = ::Simulation::Quendel;
namespace D = TransactLevel::Detail;
using AT = AttributeTransact;
using TransactLevel::Argument;
using Q::ContFn;
using Q::ContParams;
using Q::Point;
using Q::ProcId;

using HeldChain = RunHeld<SimulationOf<BlockChainElement>>;

// Holds the process for the delay v[0], already computed for this transact. The continuation is
// moved into HoldAt, so it must not be used after that call.
struct AdvanceOp : D::Operation<double, 1, D::Shape::Wait> {
    void Wait(const AT&, const std::array<Value, 1>& v, ProcId& pid, ContParams<Unit>&& c, const Point& p) const {
        Q::ProcModule::HoldAt(v[0], pid, std::move(c), p);
    }
};

// The process made from the transact's id and the new priority is invoked with the same
// continuation, so the transact goes on from there.
struct PriorityOp : D::Operation<std::int32_t, 1, D::Shape::Wait> {
    void Wait(const AT& t, const std::array<Value, 1>& v, ProcId& pid, const ContParams<Unit>& c, const Point& p) const {
        Q::Blocks::TransactModule::WithPriority(t.TransactId, v[0]).Invoke(pid, c, p);
    }
};

// Gives a new transact with the same id and an extended attribute map; the one passed in is const
// and stays as it was. The value is boxed as a double, which BoxedDouble tests first.
struct AssignOp : D::Operation<double, 1, D::Shape::Transform> {
    std::string name;
    AT Transform(const AT& t, const std::array<Value, 1>& v, const Point&) const {
        return AT{t.TransactId, t.Value.Add(name, std::any(v[0]))};
    }
};

// A boxed number as a double; a boxed double is its own value.
double BoxedDouble(const std::any& x, const std::string& name) {
    // any_cast matches the exact type and does no conversion, so each number type needs its own
    // test. A boxed true gives 1.0 and a boxed 7 gives 7.0, while an unsigned 7 matches none of
    // them and throws. An std::int64_t beyond 2^53 may be rounded.
    if (const auto* d = std::any_cast<double>(&x)) return *d;
    if (const auto* i = std::any_cast<std::int32_t>(&x)) return static_cast<double>(*i);
    if (const auto* b = std::any_cast<bool>(&x)) return *b ? 1.0 : 0.0;
    if (const auto* l = std::any_cast<std::int64_t>(&x)) return static_cast<double>(*l);
    if (const auto* f = std::any_cast<float>(&x)) return static_cast<double>(*f);
    throw std::invalid_argument("The transact attribute \"" + name + "\" does not hold a number.");
}

// A missing attribute and one that is not a number fail differently: the first throws out_of_range
// here, the second invalid_argument from BoxedDouble.
double AttributeOf(const AT& t, const std::string& name) {
    const std::any* value = t.Value.TryFind(name);
    if (!value) throw std::out_of_range("The transact has no attribute \"" + name + "\".");
    return BoxedDouble(*value, name);
}

// The chain chosen per transact: the condition, then the chain its value picks, run for the run.
class SelectNode final : public D::ChainNode {
public:
    SelectNode(Argument<bool> condition, HeldChain thenChain, HeldChain elseChain)
        : condition_(std::move(condition)), then_(std::move(thenChain)), else_(std::move(elseChain)) {}

    void Invoke(const AT& t, ProcId& pid, const ContParams<Unit>& c, const Point& p) const override {
        // A cancelled process stops here, before the condition is evaluated or a chain is run.
        if (Q::Detail::CancelIfActivated(c, p)) return;
        // An immediate condition is evaluated in place without a continuation. If MakeNext comes
        // back empty, no chain is entered and the method simply returns.
        if (condition_.IsImmediate()) {
            auto value = Q::Detail::MakeNext([&] { return condition_.Now(t, p); }, c.Aux, p);
            if (value) Enter(*value, t, pid, c, p);
            return;
        }
        // The condition may finish after Invoke has returned, so the closure owns what it needs: a
        // counted reference to this node, copies of t and c, and the process id through Keep.
        // Capturing this, pid or c by reference could leave them dangling.
        ContFn<bool> k([self = Q::Ref<const SelectNode>(this), t, pid = D::Keep(pid), c](const bool& value, const Point& q) {
            // Cancellation is tested again, at the new point q, because it may have come while the
            // condition was being computed.
            if (Q::Detail::CancelIfActivated(c, q)) return;
            self->Enter(value, t, *pid, c, q);
        });
        // The condition gets a continuation of its own for the bool but shares c.Aux with the rest
        // of the process.
        condition_.Block().Invoke(t, pid, ContParams<bool>{std::move(k), c.Aux}, p);
    }

private:
    void Enter(bool value, const AT& t, ProcId& pid, const ContParams<Unit>& c, const Point& p) const {
        // Only the chosen holder is asked for its chain, so a true condition never runs the
        // computation of else_. The chain is obtained inside MakeNext, and the transact enters it
        // only if that gave a result.
        auto chain = Q::Detail::MakeNext([&] { return (value ? then_ : else_).Get().Invoke(*p.Run); }, c.Aux, p);
        if (chain) chain->Invoke(t, pid, c, p);
    }

    Argument<bool> condition_;
    HeldChain then_;
    HeldChain else_;
};

// The transfer: the process is handed over, under the continuation of a process of its own, to the
// target chain of the run; the continuation it came with is dropped.
class TransferNode final : public D::ChainNode {
public:
    explicit TransferNode(HeldChain target) : target_(std::move(target)) {}

    void Invoke(const AT& t, ProcId& pid, const ContParams<Unit>& c, const Point& p) const override {
        if (Q::Detail::CancelIfActivated(c, p)) return;
        // From here on top replaces c, also for obtaining the target: MakeNext is given top.Aux,
        // not c.Aux. Of the incoming continuation only the cancellation test above makes use.
        ContParams<Unit> top = Q::ProcModule::TopLevelCont(pid.ContId);
        auto target = Q::Detail::MakeNext([&] { return target_.Get().Invoke(*p.Run); }, top.Aux, p);
        if (target) Q::Blocks::BlockModule::RunAt(t, *target, pid, top, p);
    }

private:
    HeldChain target_;
};

// The one chain of a block-chain translation, taken when the computation runs.
SimulationOf<BlockChainElement> ScalarChain(TranslationModule::LazyTranslation x) {
    // The conversion to a block chain sits inside the mapped function, so a translation of the
    // wrong kind fails when the computation runs, not when the select block is built.
    return Q::SimulationModule::Map(
        [](const Translation& t) { return TranslationValueModule::toItem(std::get<0>(TranslationModule::ToBlockChain(t)).Value); },
        std::move(x));
}

template <typename Op, typename T>
Translation OneBlock(Op op, const TranslationComp<T>& operand) {
    Argument<T> a = TranslationValueModule::toItem(TransactLevel::Arguments(operand));
    return BlockTranslation{BlockDictionaryTranslation{TranslationItem(D::MakeOpBlock(std::move(op), {std::move(a)}))}};
}

Translation Chain(BlockChainElement chain) {
    return BlockChainTranslation{BlockChainDictionaryTranslation{TranslationItem(std::move(chain))}};
}

}  // namespace

namespace TranslationValueModule {

// Taking the item is mapped over the computation rather than done here, so the target is not
// needed while the block is being built. HeldChain then provides it to TransferNode for the run.
TranslationValue<BlockChainElement> transferBlock(SimulationOf<TranslationValue<BlockChainElement>> chain) {
    auto target = Q::SimulationModule::Map([](const TranslationValue<BlockChainElement>& v) { return toItem(v); },
                                           std::move(chain));
    return TranslationItem(BlockChainElement(Q::Ref<const D::ChainNode>(Q::MakeRef<const TransferNode>(HeldChain(std::move(target))))));
}

}  // namespace TranslationValueModule

namespace TranslationModule {

Translation AdvanceBlock(const Translation& delay) { return OneBlock(AdvanceOp{}, ToDouble(delay)); }

Translation PriorityBlock(const Translation& priority) { return OneBlock(PriorityOp{}, ToInt(priority)); }

Translation AssignmentBlock(const std::string& name, const Translation& value) {
    // The empty braces initialise the Operation base of the aggregate; without them name would be
    // matched to the base.
    return OneBlock(AssignOp{{}, name}, ToDouble(value));
}

Translation TransactAttribute(const std::string& name) {
    // The name is captured by value because the read happens long after this call has returned.
    // For the same reason an attribute that is missing fails when a transact reads it, not here.
    TransactElement<double> read = D::MakeImmediate<double>([name](const AT& t, const Point&) { return AttributeOf(t, name); });
    return DoubleTranslation{TransactTranslation(TranslationItem(std::move(read)))};
}

// The kind of y decides the result: block with block gives a block, block with chain gives a
// chain. A chain as x is refused, so nothing can be appended after a chain.
Translation ComposeBlock(const Translation& x, const Translation& y) {
    const auto* first = std::get_if<BlockTranslation>(&x);
    if (!first) throw TranslationException(Messages::BlockComputationsExpected);
    if (const auto* block = std::get_if<BlockTranslation>(&y)) return BlockTranslationModule::compose(*first, *block);
    if (const auto* chain = std::get_if<BlockChainTranslation>(&y)) return BlockChainTranslationModule::compose(*first, *chain);
    throw TranslationException(Messages::BlockComputationsExpected);
}

SimulationOf<Translation> SelectBlock(const Translation& condition, LazyTranslation thenChain, LazyTranslation elseChain) {
    // The condition is converted at once, so a wrong kind fails in this call, while both chains
    // stay lazy. The node is also built here, and the returned computation only hands it out.
    Argument<bool> c = TranslationValueModule::toItem(TransactLevel::Arguments(ToBoolean(condition)));
    auto node = Q::MakeRef<const SelectNode>(std::move(c), HeldChain(ScalarChain(std::move(thenChain))),
                                             HeldChain(ScalarChain(std::move(elseChain))));
    return Q::SimulationBuilder::Return(Chain(BlockChainElement(Q::Ref<const D::ChainNode>(std::move(node)))));
}

Translation TransferBlock(LazyTranslation chain) {
    // Unlike ScalarChain this keeps the whole TranslationValue, because transferBlock takes the
    // item itself.
    auto payload = Q::SimulationModule::Map([](const Translation& t) { return std::get<0>(ToBlockChain(t)).Value; },
                                            std::move(chain));
    return BlockChainTranslation{BlockChainDictionaryTranslation{TranslationValueModule::transferBlock(std::move(payload))}};
}

namespace {

// An entity block of one integer argument: the entity converted first, then the argument.
Translation EntityBlock(BlockTranslation (*make)(const EntityTranslation&, const TranslationComp<std::int32_t>&),
                        const Translation& entity, const Translation& argument) {
    // A separate statement fixes the order: C++ leaves the evaluation order of function arguments
    // open, so with both conversions inside the call it would be undetermined which error is
    // reported when both operands are wrong.
    auto e = ToEntity(entity);
    return make(e, ToInt(argument));
}

}  // namespace

Translation QueueBlock(const Translation& entity, const Translation& increment) {
    return EntityBlock(&BlockTranslationModule::queue, entity, increment);
}
Translation DepartBlock(const Translation& entity, const Translation& decrement) {
    return EntityBlock(&BlockTranslationModule::depart, entity, decrement);
}
Translation EnterBlock(const Translation& entity, const Translation& amount) {
    return EntityBlock(&BlockTranslationModule::enter, entity, amount);
}
Translation LeaveBlock(const Translation& entity, const Translation& amount) {
    return EntityBlock(&BlockTranslationModule::leave, entity, amount);
}

Translation PreemptBlock(const Translation& entity, const Translation& priorityMode, const Translation& removalMode) {
    // As in EntityBlock, the named locals make the conversions run from left to right.
    auto e = ToEntity(entity);
    auto p = ToBoolean(priorityMode);
    auto r = ToBoolean(removalMode);
    return BlockTranslationModule::preempt(e, p, r);
}

Translation PreemptBlockViaTransfer(const Translation& entity, const Translation& priorityMode,
                                    const Translation& removalMode, const Translation& transfer,
                                    const std::string& attribute) {
    auto e = ToEntity(entity);
    auto p = ToBoolean(priorityMode);
    auto r = ToBoolean(removalMode);
    // The transfer chain is converted immediately, in contrast to the lazy chain of TransferBlock.
    auto chain = ToBlockChain(transfer);
    return BlockTranslationModule::preemptViaTransfer(e, p, r, chain, attribute);
}

Translation SplitBlock(const Translation& count, LazyTranslation chain) {
    // The count is converted now and the chain only when its computation runs, so an unsuitable
    // count is reported first.
    auto n = ToInt(count);
    return BlockTranslationModule::split(n, Q::SimulationModule::Map(&ToBlockChain, std::move(chain)));
}

Translation TakeStream(const Translation& stream, const Translation& count) {
    auto s = ToStream(stream);
    // The count is brought to the parameter level and taken as a scalar item, after the stream has
    // been converted.
    auto n = TranslationValueModule::toItem(TranslationCompModule::toParameter(ToInt(count)));
    return StreamTranslationModule::take(s, n);
}

Translation GeneratorBlockByStream(const Translation& stream) {
    // Tests for the stream case itself and does no conversion, unlike TakeStream, which goes
    // through ToStream.
    const auto* s = std::get_if<StreamTranslation>(&stream);
    if (!s) throw TranslationException(Messages::TheStreamExpected);
    return GeneratorBlockTranslation{GeneratorBlockDictionaryTranslation{
        TranslationValueModule::map(&GeneratorBlockTranslationModule::byStream, std::get<0>(*s).Value)}};
}

Translation RunGeneratorBlock(const Translation& generator, const Translation& chain) {
    const auto* g = std::get_if<GeneratorBlockTranslation>(&generator);
    const auto* c = std::get_if<BlockChainTranslation>(&chain);
    // The case of both being wrong must be tested first, or the generator message would hide it. A
    // valid generator with a wrong second operand passes the first two tests and gets
    // BlockChainSecondExpected.
    if (!g && !c) throw TranslationException(Messages::GeneratorAndChainExpected);
    if (!g) throw TranslationException(Messages::BlockGeneratorFirstExpected);
    if (!c) throw TranslationException(Messages::BlockChainSecondExpected);
    return ActionTranslation{ActionSimulationTranslation{TranslationValueModule::lift2(
        &GeneratorBlockTranslationModule::run, std::get<0>(*g).Value, std::get<0>(*c).Value)}};
}

namespace {

// Returns a reference into x, so the result must not outlive the translation passed in; DoAction
// and MemoAction use it within the same call.
const ActionTranslation& ActionOf(const Translation& x) {
    const auto* action = std::get_if<ActionTranslation>(&x);
    if (!action) throw TranslationException(Messages::ActionDefinitionExpected);
    return *action;
}

}  // namespace

Translation DoAction(const Translation& x) { return ActionTranslationModule::doAction(ActionOf(x)); }
Translation MemoAction(const Translation& x) { return ActionTranslationModule::memoAction(ActionOf(x)); }

namespace {

// Wraps the entity by mapping over its computation, so the entity is still created by the run and
// not by this call.
SimulationOf<Translation> AsTranslation(SimulationOf<EntityTranslation> make) {
    return Q::SimulationModule::Map([](const EntityTranslation& e) { return Translation{e}; }, std::move(make));
}

}  // namespace

SimulationOf<Translation> CreateQueue() { return AsTranslation(EntityTranslationModule::createQueue()); }
SimulationOf<Translation> CreateFacility() { return AsTranslation(EntityTranslationModule::createFacility()); }
SimulationOf<Translation> CreateMatchChain() { return AsTranslation(EntityTranslationModule::createMatchChain()); }

SimulationOf<Translation> CreateStorage(const Translation& capacity) {
    // The capacity is converted once, when the storage is defined, and any error of that
    // conversion appears here; its value is computed later, by the run.
    SimulationOf<std::int32_t> n = TranslationValueModule::toItem(TranslationCompModule::toSimulation(CastToInt(capacity)));
    // Two steps within the same run: the capacity is evaluated first, then the computation that
    // createStorage returns for it is invoked. The closure owns n, since it is invoked after this
    // function has returned.
    return SimulationOf<Translation>([n = std::move(n)](const Q::Run& run) {
        return Translation{EntityTranslationModule::createStorage(n.Invoke(run)).Invoke(run)};
    });
}

}  // namespace TranslationModule

}  // namespace Tarnwell::Lang::Translations
