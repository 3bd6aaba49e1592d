// The block construct terms: one template over the construct's line, with the split and transfer
// expansions, and the chain terms.
#include "BlockConstructTerms.h"

#include "ChainTerms.h"
#include "Simulation.Quendel/SimulationModule.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/exprs/blocks/BlockExprs.h"
#include "equation-language/computations/exprs/blocks/ChainUnitExprs.h"
#include "equation-language/computations/spaces/CompSubSpace.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/terms/base/ReferenceTerm.h"
#include "equation-language/computations/terms/levels/ConstantTerm.h"
#include "equation-language/computations/terms/levels/InitTerm.h"
#include "equation-language/computations/terms/numeric/BooleanTerm.h"
#include "equation-language/computations/terms/numeric/IntegerTerm.h"
#include "equation-language/computations/units/CompUnit.h"

namespace Tarnwell::Lang::Computations {

// The term is built on the first call and shared by later ones, so the returned reference stays
// valid for the rest of the program's run.
const CompTermPtr& CompTerm::IdentityBlock() {
    static const CompTermPtr term = Terms::IdentityBlockTerm::Make();
    return term;
}

const CompTermPtr& CompTerm::TerminateBlock() {
    static const CompTermPtr term = Terms::TerminateBlockTerm::Make();
    return term;
}

}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Terms {

namespace {

// The value unit gets its initial companion before it is linked to the chain and entity units:
// a later companion walk then stops at the value unit and never asks the entity unit for an
// initial form, which it has none of.
CompUnit& ValueUnit(CompSubSpace& space) {
    CompUnit& value = *space.HiddenUnits().Allocate("(value)");
    value.Initial();
    return value;
}

// The chain's unit "(block)" in space delay, holding requireBlockChain (chain) so that it is
// ill-typed unless the chain is one.
CompUnit& ChainUnit(CompSubSpace& delay) { return *delay.HiddenUnits().Allocate("(block)"); }

// Split: a transact space (split-block-k) with "(value)" and "(entity)", and the chain in its
// child space ".(delay)".
CompTermPtr ExpandSplit(CompUnit& u, ExpansionClass& cls, const CompTermPtr& count, const CompTermPtr& chain) {
    // All three units have to exist before the split expression is made, since it names each of
    // them. The entity's expression is then built over that same split object, and the value unit
    // gets its expression last, when the chain and entity units already hold theirs.
    CompSubSpace& space = cls.OpenSpace(u);
    CompSubSpace& delay = MakeHiddenSpace(HiddenSpaceKind::Delayed, space, ".(delay)");
    CompUnit& value = ValueUnit(space);
    CompUnit& block = ChainUnit(delay);
    CompUnit& entity = *space.HiddenUnits().Allocate("(entity)");
    // Only the value unit becomes an input of u here; the chain and entity units are tied in
    // through the split expression.
    u.Inputs().Add(value);
    auto split = Exprs::SplitBlockExpr::Make(value, count, block, entity);
    block.SetRawExpr(Exprs::TermExpr::Make(nullptr, RequireBlockChainTerm::Make(chain)));
    entity.SetRawExpr(Exprs::SplitBlockExpr::Entity::Make(split));
    value.SetRawExpr(split);
    return ReferenceTerm::Make(value);
}

// Transfer: a dependent space (transfer-block-k) with "(value)" and "(entity)", and the chain in
// its sibling "(transfer-block-k).(delay)", so that the chain may lead back to the transfer.
CompTermPtr ExpandTransfer(CompUnit& u, ExpansionClass& cls, const CompTermPtr& chain) {
    CompSubSpace& space = cls.OpenSpace(u);
    // The parent is u's space, which other transfers may share, so the plain name ".(delay)" would
    // repeat there. Putting the transfer space's own name in front keeps them apart:
    // "(transfer-block-2)" gives "(transfer-block-2).(delay)".
    CompSubSpace& delay = MakeHiddenSpace(HiddenSpaceKind::Delayed, *u.Space(), space.Name() + ".(delay)");
    CompUnit& value = ValueUnit(space);
    CompUnit& block = ChainUnit(delay);
    CompUnit& entity = *space.HiddenUnits().Allocate("(entity)");
    u.Inputs().Add(value);
    // As with the split, the value, chain and entity units come first, then the shared expression,
    // then the entity's expression over it, and the value unit's expression last.
    auto transfer = Exprs::TransferBlockExpr::Make(value, block, entity);
    block.SetRawExpr(Exprs::TermExpr::Make(nullptr, RequireBlockChainTerm::Make(chain)));
    entity.SetRawExpr(Exprs::TransferBlockExpr::Entity::Make(transfer));
    value.SetRawExpr(transfer);
    return ReferenceTerm::Make(value);
}

}  // namespace

template <typename K>
ExpansionClass& BlockTermT<K>::Expansion() {
    // The static belongs to one instance of the template, so each construct K numbers its spaces
    // separately, and its initial, dynamic, split or transfer expansions all draw on that one
    // counter.
    static ExpansionClass c(K::Space, K::Prefix);
    return c;
}

template <typename K>
CompTermPtr BlockTermT<K>::GetInitial(CompUnit& u) const {
    // The construct's Start picks the branch at compile time. For Identity and Terminate the
    // operands play no part and this term opens no space of its own: the shared block term
    // supplies the initial form.
    if constexpr (K::Start == BlockStart::Identity) {
        return CompTerm::IdentityBlock()->GetInitial(u);
    } else if constexpr (K::Start == BlockStart::Terminate) {
        return CompTerm::TerminateBlock()->GetInitial(u);
    } else {
        // Fixed at the start of a run: the construct over its operands' initial values.
        Operands initials;
        // An absent operand stays null in its own slot and is not wrapped, so operand i is still
        // found at index i by the expression.
        for (std::size_t i = 0; i < K::Arity; ++i)
            initials[i] = operands_[i] ? InitTerm::Make(operands_[i]) : nullptr;
        return Expand(u, Expansion(), ExpansionMode::Initial,
                      Exprs::BlockExprT<K>::Make(nullptr, std::move(initials), attribute_));
    }
}

template <typename K>
CompTermPtr BlockTermT<K>::GetResolvent(CompUnit& u) const {
    // Split and transfer need a chain unit and an entity unit beside the value, which Expand does
    // not allocate, so they have their own expansions. The operand order matters: split holds the
    // count at 0 and the chain at 1, transfer holds the chain at 0.
    if constexpr (std::is_same_v<K, BlockKinds::Split>) {
        return ExpandSplit(u, Expansion(), operands_[0], operands_[1]);
    } else if constexpr (std::is_same_v<K, BlockKinds::Transfer>) {
        return ExpandTransfer(u, Expansion(), operands_[0]);
    } else {
        ExpansionLevels levels;
        // Constructs that are not pinned leave the level at None, and ExpandWith then does not
        // touch the hidden unit's level.
        if constexpr (K::Pinned) levels.Hidden = CompLevel::Iterant;
        // The operands are handed over without being moved, so the term keeps them and can be
        // resolved again; each resolution opens another numbered space.
        return Expand(u, Expansion(), ExpansionMode::Dynamic, Exprs::BlockExprT<K>::Make(nullptr, operands_, attribute_),
                      levels);
    }
}

// The member templates are defined in this source file, so each construct must be instantiated
// here or other sources that use it would fail to link. The macro uses only the name and ignores
// the other columns; a construct added to the family list gets its instance from the same
// expansion.
#define TARNWELL_LANG_BLOCK_TERMS(Name, N, Attribute, SpaceKind, SpacePrefix, Pin, StartForm) \
    template class BlockTermT<BlockKinds::Name>;
TARNWELL_LANG_BLOCK_FAMILY(TARNWELL_LANG_BLOCK_TERMS)
#undef TARNWELL_LANG_BLOCK_TERMS

std::shared_ptr<const AssignBlockTerm> MakeAssignBlockTerm(std::string attribute, CompTermPtr value) {
    return AssignBlockTerm::Make({std::move(value)}, std::move(attribute));
}

std::shared_ptr<const PreemptBlockTerm> MakePreemptBlockTerm(CompTermPtr facility, CompTermPtr priorityMode,
                                                             CompTermPtr removalMode, CompTermPtr transfer,
                                                             std::string attribute) {
    // An attribute has no use without a transfer and is dropped. The opposite case, a transfer
    // with an empty attribute, passes through here unchanged; BlockForms::Preempt deals with it
    // before calling.
    if (!transfer) attribute.clear();
    return PreemptBlockTerm::Make({std::move(facility), std::move(priorityMode), std::move(removalMode), std::move(transfer)},
                                  std::move(attribute));
}

// ---- the block forms

namespace BlockForms {

namespace {
// A missing count becomes the literal 1, so Queue with no n builds the same operands as Queue with
// an integer term of 1.
CompTermPtr CountOr1(CompTermPtr n) { return n ? std::move(n) : IntegerTerm::Make(1); }
// A missing mode becomes the literal false, so Preempt never hands on a null priority or removal
// mode.
CompTermPtr ModeOrFalse(CompTermPtr f) { return f ? std::move(f) : BooleanTerm::Make(false); }
}  // namespace

// In the forms from Queue to Return the first operand is wrapped in ConstantTerm, while a count,
// where there is one, is passed on as it stands.
CompTermPtr Queue(CompTermPtr q, CompTermPtr n) { return QueueBlockTerm::Make(ConstantTerm::Make(std::move(q)), CountOr1(std::move(n))); }
CompTermPtr Depart(CompTermPtr q, CompTermPtr n) { return DepartBlockTerm::Make(ConstantTerm::Make(std::move(q)), CountOr1(std::move(n))); }
CompTermPtr Enter(CompTermPtr s, CompTermPtr n) { return EnterBlockTerm::Make(ConstantTerm::Make(std::move(s)), CountOr1(std::move(n))); }
CompTermPtr Leave(CompTermPtr s, CompTermPtr n) { return LeaveBlockTerm::Make(ConstantTerm::Make(std::move(s)), CountOr1(std::move(n))); }
CompTermPtr Seize(CompTermPtr f) { return SeizeBlockTerm::Make(ConstantTerm::Make(std::move(f))); }
CompTermPtr Release(CompTermPtr f) { return ReleaseBlockTerm::Make(ConstantTerm::Make(std::move(f))); }
CompTermPtr Return(CompTermPtr f) { return ReturnBlockTerm::Make(ConstantTerm::Make(std::move(f))); }

CompTermPtr Preempt(CompTermPtr f, CompTermPtr f1, CompTermPtr f2, CompTermPtr transfer, std::string attribute) {
    // Transfer and attribute count only as a pair: if either is missing, both are dropped. An
    // attribute "x" with no transfer, for example, yields a null transfer and an empty attribute.
    if (!transfer || attribute.empty()) {
        transfer = nullptr;
        attribute.clear();
    }
    return MakePreemptBlockTerm(ConstantTerm::Make(std::move(f)), ModeOrFalse(std::move(f1)), ModeOrFalse(std::move(f2)),
                                std::move(transfer), std::move(attribute));
}

CompTermPtr GeneratorByStream(CompTermPtr stream) { return StreamGeneratorBlockTerm::Make(nullptr, std::move(stream)); }

CompTermPtr RunByStream(CompTermPtr stream, CompTermPtr chain) {
    return RunBlockTerm::Make(GeneratorByStream(std::move(stream)), std::move(chain));
}

}  // namespace BlockForms

// ---- RequireBlockChainTerm

CompSignal RequireBlockChainTerm::GetSignal() const {
    // A chain's own type is passed through, so the unit holding this term has the type of the
    // chain itself; anything else turns into Error. The inner term's dimension is not carried
    // over.
    CompTypePtr t = TypeOf(inner_);
    return CompSignal{CompType::IsBlockChain(t.get()) ? t : Types::InstructionType::Error(), CompDimension::Undefined()};
}

CompTranslation RequireBlockChainTerm::GetTranslation(const CompTranslationMap& map) const {
    // The check is made in the signal alone, and the translation is the inner term's with nothing
    // added.
    return TranslationOf(inner_, map);
}

// ---- StreamGeneratorBlockTerm

CompTypePtr StreamGeneratorBlockTerm::GetGeneratorBlockType(const CompTypeParameter* p) {
    if (CompTypeParameter::IsGeneric(p)) return CompType::GenericGeneratorBlock();
    if (CompTypeParameter::IsDictionary(p)) return CompType::DictionaryGeneratorBlock();
    // A stream with another kind of parameter makes the term ill-typed through its signal; nothing
    // is thrown.
    return Types::InstructionType::Error();
}

CompTypePtr StreamGeneratorBlockTerm::GetType(const CompType* stream) {
    // An absent stream arrives here as a null type from TypeOf. The test has to stay ahead of the
    // next statement, which dereferences the pointer to read the stream's parameter.
    if (!CompType::IsStream(stream)) return Types::InstructionType::Error();
    return GetGeneratorBlockType(stream->Parameter().get());
}

CompSignal StreamGeneratorBlockTerm::GetSignal() const {
    return CompSignal{GetType(TypeOf(stream_).get()), CompDimension::Undefined()};
}

CompTranslation StreamGeneratorBlockTerm::GetTranslation(const CompTranslationMap& map) const {
    // The generator's option is derived from the option s that the stream's translation yields.
    // For an absent stream, TranslationOf supplies the None option as s, so the function is still
    // applied.
    return ::Simulation::Quendel::SimulationModule::Map(
        [](const Translations::TranslationOption& s) { return Translations::TranslationOptionModule::GeneratorBlockByStream(s); },
        TranslationOf(stream_, map));
}

}  // namespace Tarnwell::Lang::Computations::Terms
