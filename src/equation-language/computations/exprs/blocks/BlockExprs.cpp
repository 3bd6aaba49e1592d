// The block constructs: their type rules and texts, and the expressions of the common template.
#include "BlockExprs.h"

#include "Simulation.Quendel/SimulationModule.h"
#include "equation-language/computations/exprs/OperandTranslation.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/terms/blocks/BlockConstructTerms.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"

namespace Tarnwell::Lang::Computations {

namespace {

using Types1 = std::array<CompTypePtr, 1>;
using Types2 = std::array<CompTypePtr, 2>;

const CompTypePtr& Error() { return Types::InstructionType::Error(); }
// Shared ending of the simple type rules: the given type when the operands fit, Error when they do
// not.
CompTypePtr If(bool ok, const CompTypePtr& type) { return ok ? type : Error(); }
bool Scalar(const CompTypePtr& t) { return CompType::IsScalar(t.get()); }
// A null type gives a null parameter, so the rules can pass on the parameter of an untyped operand
// without testing it first.
const CompTypeParameter* ParameterOf(const CompTypePtr& t) { return t ? t->Parameter().get() : nullptr; }
// A facility whose transacts are generic or carry attributes.
bool Facility(const CompTypePtr& t) {
    return CompType::IsFacility(t.get()) && CompTypeParameter::IsDictionary(ParameterOf(t));
}

// "open" + the operands joined by ", " + ")".
template <std::size_t N>
std::string Call(const char* open, const std::array<CompTermPtr, N>& operands) {
    // With "Block.depart(" and operands shown as q and 1, the result is "Block.depart(q, 1)". The
    // opening text must bring its own parenthesis.
    return open + Exprs::JoinTexts(operands) + ")";
}

}  // namespace

namespace BlockKinds {

// ---- type rules

CompTypePtr Advance::Type(const Types1& t) { return If(Scalar(t[0]), CompType::DictionaryBlock()); }
CompTypePtr Assemble::Type(const Types1& t) { return If(Scalar(t[0]), CompType::DictionaryBlock()); }
CompTypePtr Assign::Type(const Types1& t) { return If(Scalar(t[0]), CompType::DictionaryBlock()); }
CompTypePtr Gather::Type(const Types1& t) { return If(Scalar(t[0]), CompType::DictionaryBlock()); }
CompTypePtr Priority::Type(const Types1& t) { return If(Scalar(t[0]), CompType::DictionaryBlock()); }
// The result is generic, so in a composition the block that follows decides whether the whole is
// generic or dictionary.
CompTypePtr Depart::Type(const Types2& t) {
    return If(CompType::IsQueue(t[0].get()) && Scalar(t[1]), CompType::GenericBlock());
}
CompTypePtr Queue::Type(const Types2& t) {
    return If(CompType::IsQueue(t[0].get()) && Scalar(t[1]), CompType::GenericBlock());
}
CompTypePtr Enter::Type(const Types2& t) {
    return If(CompType::IsStorage(t[0].get()) && Scalar(t[1]), CompType::GenericBlock());
}
CompTypePtr Leave::Type(const Types2& t) {
    return If(CompType::IsStorage(t[0].get()) && Scalar(t[1]), CompType::GenericBlock());
}
CompTypePtr MatchChain::Type(const Types1& t) { return If(CompType::IsMatchChain(t[0].get()), CompType::DictionaryBlock()); }
CompTypePtr Release::Type(const Types1& t) { return If(Facility(t[0]), CompType::DictionaryBlock()); }
CompTypePtr Return::Type(const Types1& t) { return If(Facility(t[0]), CompType::DictionaryBlock()); }
CompTypePtr Seize::Type(const Types1& t) { return If(Facility(t[0]), CompType::DictionaryBlock()); }
// There are no operands to check, so this type cannot be an Error.
CompTypePtr Identity::Type(const std::array<CompTypePtr, 0>&) { return CompType::GenericBlock(); }
// The type is a chain and not a block. Terminate can therefore end a composition but cannot be its
// first operand.
CompTypePtr Terminate::Type(const std::array<CompTypePtr, 0>&) { return CompType::GenericBlockChain(); }
// Two blocks give a block, and a block followed by a chain gives a chain. A chain in first place
// is an Error, as nothing may follow it. Whether the result is generic or dictionary is left to
// the two helpers, which can also return Error.
CompTypePtr Compose::Type(const Types2& t) {
    const CompType* a = t[0].get();
    const CompType* b = t[1].get();
    if (CompType::IsBlock(a) && CompType::IsBlock(b)) return Exprs::GetBlockType(ParameterOf(t[0]), ParameterOf(t[1]));
    if (CompType::IsBlock(a) && CompType::IsBlockChain(b))
        return Exprs::GetBlockChainType(ParameterOf(t[0]), ParameterOf(t[1]));
    return Error();
}
// The order of operands is fixed: the generator block first, then the chain that it feeds. The
// parameters of both are checked by GetUnitType.
CompTypePtr Run::Type(const Types2& t) {
    if (CompType::IsGeneratorBlock(t[0].get()) && CompType::IsBlockChain(t[1].get()))
        return Exprs::GetUnitType(ParameterOf(t[0]), ParameterOf(t[1]));
    return Error();
}
// Both branches must be chains. The result is a dictionary chain whatever the parameters of the
// branches are.
CompTypePtr Select::Type(const std::array<CompTypePtr, 3>& t) {
    if (!Scalar(t[0]) || !CompType::IsBlockChain(t[1].get()) || !CompType::IsBlockChain(t[2].get())) return Error();
    return CompType::DictionaryBlockChain();
}
// A null fourth type is accepted, because the transfer chain is optional. When it is there it must
// be a block chain.
CompTypePtr Preempt::Type(const std::array<CompTypePtr, 4>& t) {
    bool ok = Facility(t[0]) && Scalar(t[1]) && Scalar(t[2]) && (!t[3] || CompType::IsBlockChain(t[3].get()));
    return If(ok, CompType::DictionaryBlock());
}
// The barrier has its body's signal; the expression reads it directly.
CompTypePtr TransactBarrier::Type(const Types1& t) { return t[0] ? t[0] : Error(); }
CompTypePtr Split::Type(const Types2&) { return CompType::DictionaryBlock(); }
CompTypePtr Transfer::Type(const Types1&) { return CompType::GenericBlockChain(); }

// ---- texts

std::string Advance::Text(const Operands& o, const std::string&) { return Call("Block.advance (", o); }
std::string Assemble::Text(const Operands& o, const std::string&) { return Call("Block.assemble(", o); }
// For attribute x and an operand shown as 5 this gives "Block.assign (transact.x <- 5)".
std::string Assign::Text(const Operands& o, const std::string& attribute) {
    return "Block.assign (transact." + attribute + " <- " + TextOf(o[0]) + ")";
}
// No parentheses are added, so nested compositions read as one line such as a >>> b >>> c,
// whichever way they were grouped.
std::string Compose::Text(const Operands& o, const std::string&) { return TextOf(o[0]) + " >>> " + TextOf(o[1]); }
std::string Depart::Text(const Operands& o, const std::string&) { return Call("Block.depart(", o); }
std::string Enter::Text(const Operands& o, const std::string&) { return Call("Block.enter(", o); }
std::string Gather::Text(const Operands& o, const std::string&) { return Call("Block.gather(", o); }
std::string Identity::Text(const Operands&, const std::string&) { return "Block.identity"; }
std::string Leave::Text(const Operands& o, const std::string&) { return Call("Block.leave(", o); }
std::string MatchChain::Text(const Operands& o, const std::string&) { return Call("Block.matchChain(", o); }
std::string Preempt::Text(const Operands& o, const std::string& attribute) {
    std::string text = "Block.preempt(" + TextOf(o[0]) + ", priorityMode=" + TextOf(o[1]) +
                       ", removalMode=" + TextOf(o[2]);
    // The attribute is shown only together with a transfer chain, for example ", transfer(c) via
    // transact.a". Without one the text ends after the removal mode.
    if (o[3]) text += ", transfer(" + o[3]->ToString() + ") via transact." + attribute;
    return text + ")";
}
std::string Priority::Text(const Operands& o, const std::string&) { return Call("Block.priority(", o); }
std::string Queue::Text(const Operands& o, const std::string&) { return Call("Block.queue(", o); }
std::string Release::Text(const Operands& o, const std::string&) { return Call("Block.release(", o); }
std::string Return::Text(const Operands& o, const std::string&) { return Call("Block.return(", o); }
std::string Run::Text(const Operands& o, const std::string&) { return Call("Block.run (", o); }
std::string Seize::Text(const Operands& o, const std::string&) { return Call("Block.seize(", o); }
std::string Select::Text(const Operands& o, const std::string&) {
    return "Block.select (if " + TextOf(o[0]) + " then " + TextOf(o[1]) + " else " + TextOf(o[2]) + ")";
}
std::string Terminate::Text(const Operands&, const std::string&) { return "Block.terminate"; }
std::string TransactBarrier::Text(const Operands& o, const std::string&) { return Call("transactBarrier(", o); }
std::string Split::Text(const Operands& o, const std::string&) { return Call("Block.split(", o); }
std::string Transfer::Text(const Operands& o, const std::string&) { return Call("Block.transfer (", o); }

}  // namespace BlockKinds

}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Exprs {

namespace Ops = Translations::TranslationOptionModule;
using ::Simulation::Quendel::SimulationBuilder;
using Translations::TranslationOption;

// Combines the parameters of two composed blocks. A generic first block takes on the kind of the
// second: generic with generic stays generic, and generic with dictionary becomes dictionary. If
// the first is not generic, both must pass the dictionary test. The generic test comes first, so
// two generic blocks are not widened to dictionary.
CompTypePtr GetBlockType(const CompTypeParameter* p1, const CompTypeParameter* p2) {
    if (CompTypeParameter::IsGeneric(p1)) {
        if (CompTypeParameter::IsGeneric(p2)) return CompType::GenericBlock();
        if (CompTypeParameter::IsDictionary(p2)) return CompType::DictionaryBlock();
        return Error();
    }
    if (CompTypeParameter::IsDictionary(p1) && CompTypeParameter::IsDictionary(p2)) return CompType::DictionaryBlock();
    return Error();
}

// Follows the same table as GetBlockType for a block followed by a chain, so the results are chain
// types. Identity followed by terminate, both generic, gives a generic chain. A change to one of
// the two functions usually has to be made in the other as well.
CompTypePtr GetBlockChainType(const CompTypeParameter* p1, const CompTypeParameter* p2) {
    if (CompTypeParameter::IsGeneric(p1)) {
        if (CompTypeParameter::IsGeneric(p2)) return CompType::GenericBlockChain();
        if (CompTypeParameter::IsDictionary(p2)) return CompType::DictionaryBlockChain();
        return Error();
    }
    if (CompTypeParameter::IsDictionary(p1) && CompTypeParameter::IsDictionary(p2))
        return CompType::DictionaryBlockChain();
    return Error();
}

// Has no separate generic case: both parameters must pass the dictionary test, and the only
// successful result is an action.
CompTypePtr GetUnitType(const CompTypeParameter* p1, const CompTypeParameter* p2) {
    return If(CompTypeParameter::IsDictionary(p1) && CompTypeParameter::IsDictionary(p2), CompType::Action());
}

namespace {

template <std::size_t N>
using Options = std::array<TranslationOption, N>;

// The translation function of each construct over its operands' options, in field order.
template <typename K>
struct BlockOptions;

// Writes one specialization of BlockOptions, in which the given call can use the operand options
// as o and the expression as e. Some calls use only one of them or neither, hence the unused
// marks. The general template is only declared, so a construct that reaches Apply without an entry
// fails to compile. Select and the barrier need none because GetTranslation handles them itself.
#define TARNWELL_LANG_BLOCK_OPTION(Name, Call)                                                              \
    template <>                                                                                             \
    struct BlockOptions<BlockKinds::Name> {                                                                 \
        static TranslationOption Apply([[maybe_unused]] const Options<BlockKinds::Name::Arity>& o,          \
                                       [[maybe_unused]] const BlockExprT<BlockKinds::Name>& e) {            \
            return Call;                                                                                    \
        }                                                                                                   \
    };
// Indices into o follow the order of the operands in the type rules and texts above. Assign and
// Preempt also read the attribute from the expression. Preempt looks at whether its fourth operand
// exists and reads o[3] only in that case.
TARNWELL_LANG_BLOCK_OPTION(Advance, Ops::AdvanceBlock(o[0]))
TARNWELL_LANG_BLOCK_OPTION(Assemble, Ops::AssembleBlock(o[0]))
TARNWELL_LANG_BLOCK_OPTION(Assign, Ops::AssignmentBlock(e.Attribute(), o[0]))
TARNWELL_LANG_BLOCK_OPTION(Compose, Ops::ComposeBlock(o[0], o[1]))
TARNWELL_LANG_BLOCK_OPTION(Depart, Ops::DepartBlock(o[0], o[1]))
TARNWELL_LANG_BLOCK_OPTION(Enter, Ops::EnterBlock(o[0], o[1]))
TARNWELL_LANG_BLOCK_OPTION(Gather, Ops::GatherBlock(o[0]))
TARNWELL_LANG_BLOCK_OPTION(Identity, Ops::IdentityBlock())
TARNWELL_LANG_BLOCK_OPTION(Leave, Ops::LeaveBlock(o[0], o[1]))
TARNWELL_LANG_BLOCK_OPTION(MatchChain, Ops::MatchChainBlock(o[0]))
TARNWELL_LANG_BLOCK_OPTION(Preempt, e.Operand(3) ? Ops::PreemptBlockViaTransfer(o[0], o[1], o[2], o[3], e.Attribute())
                                                 : Ops::PreemptBlock(o[0], o[1], o[2]))
TARNWELL_LANG_BLOCK_OPTION(Priority, Ops::PriorityBlock(o[0]))
TARNWELL_LANG_BLOCK_OPTION(Queue, Ops::QueueBlock(o[0], o[1]))
TARNWELL_LANG_BLOCK_OPTION(Release, Ops::ReleaseBlock(o[0]))
TARNWELL_LANG_BLOCK_OPTION(Return, Ops::ReturnBlock(o[0]))
TARNWELL_LANG_BLOCK_OPTION(Run, Ops::RunGeneratorBlock(o[0], o[1]))
TARNWELL_LANG_BLOCK_OPTION(Seize, Ops::SeizeBlock(o[0]))
TARNWELL_LANG_BLOCK_OPTION(Terminate, Ops::TerminateBlock())
#undef TARNWELL_LANG_BLOCK_OPTION

}  // namespace

// Makes a new expression bound to u with resolved operands, and carries the attribute over
// unchanged.
template <typename K>
CompExprPtr BlockExprT<K>::GetResolvent(CompUnit& u) const {
    return Make(&u, ResolventsOf(operands_, u), attribute_);
}

template <typename K>
CompExprPtr BlockExprT<K>::GetInitial(CompUnit& u) const {
    // Constructs marked with one of these start forms turn into a plain identity or terminate
    // block at the initial level. Their operands are dropped without being visited, so u gains no
    // inputs from them. The rest keep their construct and take the initial form of each operand.
    if constexpr (K::Start == BlockStart::Identity) return IdentityBlockExpr::Make(&u);
    else if constexpr (K::Start == BlockStart::Terminate) return TerminateBlockExpr::Make(&u);
    else return Make(&u, InitialsOf(operands_, u), attribute_);
}

template <typename K>
CompSignal BlockExprT<K>::GetSignal() const {
    // The body's whole signal is passed on, including its dimension, which the general branch
    // below would replace with an undefined one.
    if constexpr (std::is_same_v<K, BlockKinds::TransactBarrier>) {
        // A barrier changes where its body resolves, not its value.
        return operands_[0] ? operands_[0]->GetSignal() : CompSignal{Error(), CompDimension::Undefined()};
    } else {
        std::array<CompTypePtr, K::Arity> types;
        // Collects the operand types in order for the type rule of the construct. With no operands
        // the loop does not run and the rule gets an empty array.
        for (std::size_t i = 0; i < K::Arity; ++i) types[i] = TypeOf(operands_[i]);
        return CompSignal{K::Type(types), CompDimension::Undefined()};
    }
}

template <typename K>
CompTranslation BlockExprT<K>::GetTranslation(const CompTranslationMap& env) const {
    // The barrier adds nothing to the translation and simply returns that of its body.
    if constexpr (std::is_same_v<K, BlockKinds::TransactBarrier>) {
        return TranslationOf(operands_[0], env);
    } else if constexpr (std::is_same_v<K, BlockKinds::Select>) {
        // The chains go to the selection unrun; only the condition is translated first.
        CompTranslation thenChain = TranslationOf(operands_[1], env);
        CompTranslation elseChain = TranslationOf(operands_[2], env);
        // Bind runs the condition first and hands its option to the function. The two chains are
        // captured by value as translations, so SelectBlock receives them along with the condition
        // and builds the choice.
        return SimulationBuilder::Bind(TranslationOf(operands_[0], env),
                                       [thenChain, elseChain](const TranslationOption& c) {
                                           return Ops::SelectBlock(c, thenChain, elseChain);
                                       });
    } else {
        // The expression is immutable and outlives the translation built from it.
        auto self = std::static_pointer_cast<const BlockExprT>(Self());
        // TranslateThen supplies the options of the operands as one array, and the entry for K
        // turns them into the block. Capturing self as a shared pointer keeps the attribute and
        // the operands readable when the function runs later.
        return TranslateThen(operands_, env, [self](const Options<K::Arity>& o) {
            return BlockOptions<K>::Apply(o, *self);
        });
    }
}

template <typename K>
CompTermPtr BlockExprT<K>::ToTerm() const {
    // These two have no operands and no initial variant, so the unit is not consulted and the
    // ready-made terms are returned.
    if constexpr (std::is_same_v<K, BlockKinds::Identity>) {
        return CompTerm::IdentityBlock();
    } else if constexpr (std::is_same_v<K, BlockKinds::Terminate>) {
        return CompTerm::TerminateBlock();
    } else {
        // An expression in an initial unit must give back a term that still reads as initial, so
        // it cannot return its operands as they stand.
        if (IsInitialUnit(unit_)) {
            // Mirrors GetInitial: a construct that starts as identity or terminate is given back
            // as that term, without its operands.
            if constexpr (K::Start == BlockStart::Identity) {
                return Terms::IdentityBlockTerm::Make();
            } else if constexpr (K::Start == BlockStart::Terminate) {
                return Terms::TerminateBlockTerm::Make();
            } else {
                Operands constants;
                // Each operand is marked as a constant and one InitTerm goes around the whole
                // block. Operands a and b of a construct K give InitTerm(K(ConstantTerm(a),
                // ConstantTerm(b))).
                for (std::size_t i = 0; i < K::Arity; ++i) constants[i] = Terms::ConstantTerm::Make(operands_[i]);
                return Terms::InitTerm::Make(Terms::BlockTermT<K>::Make(std::move(constants), attribute_));
            }
        }
        // Outside initial units the operands and the attribute go into the term unchanged.
        return Terms::BlockTermT<K>::Make(operands_, attribute_);
    }
}

// The member functions are defined in this source file and not in a header, so each construct has
// to be instantiated here for other sources to link against it. The macro uses only Name and
// accepts the other columns because the family list passes complete rows.
#define TARNWELL_LANG_BLOCK_EXPRS(Name, N, Attribute, SpaceKind, SpacePrefix, Pin, StartForm) \
    template class BlockExprT<BlockKinds::Name>;
// Expands the macro once for each row of the family list, so a construct added to that list is
// instantiated without a further change here. If it uses the general translation path, it also
// needs an entry in the option table above.
TARNWELL_LANG_BLOCK_EXPR_FAMILY(TARNWELL_LANG_BLOCK_EXPRS)
#undef TARNWELL_LANG_BLOCK_EXPRS

}  // namespace Tarnwell::Lang::Computations::Exprs
