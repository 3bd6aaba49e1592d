#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/blocks/BlockFamily.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The term of block construct K over its operand terms (and attribute name, for assign and
// preempt). Resolving it makes a fresh space of K's kind named by K's prefix and the class's
// counter, with a hidden unit "(value)" that holds K's expression; the term is replaced by a
// reference to that unit. Its initial form is the identity block, the terminate chain, or the
// construct over its operands' initial values fixed at the start of a run, as K's line says.
template <typename K>
class BlockTermT final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    using Operands = typename K::Operands;

    BlockTermT(Key, Operands operands, std::string attribute)
        : operands_(std::move(operands)), attribute_(std::move(attribute)) {}
    static std::shared_ptr<const BlockTermT> Make(Operands operands, std::string attribute = {}) {
        return New<BlockTermT>(std::move(operands), std::move(attribute));
    }
    template <typename... A>
        requires(sizeof...(A) == K::Arity && (std::is_convertible_v<A, CompTermPtr> && ...))
    static std::shared_ptr<const BlockTermT> Make(A... operands) {
        return Make(Operands{CompTermPtr(std::move(operands))...});
    }

    const Operands& GetOperands() const { return operands_; }
    const CompTermPtr& Operand(std::size_t i) const { return operands_[i]; }
    const std::string& Attribute() const { return attribute_; }
    // The class's space prefix and counter.
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return K::Text(operands_, attribute_); }

private:
    Operands operands_;
    std::string attribute_;
};

#define TARNWELL_LANG_BLOCK_TERMS(Name, N, Attribute, SpaceKind, SpacePrefix, Pin, StartForm) \
    extern template class BlockTermT<BlockKinds::Name>;                                        \
    using Name##BlockTerm = BlockTermT<BlockKinds::Name>;
TARNWELL_LANG_BLOCK_FAMILY(TARNWELL_LANG_BLOCK_TERMS)
#undef TARNWELL_LANG_BLOCK_TERMS

using TransactBarrierTerm = BlockTermT<BlockKinds::TransactBarrier>;

// The assign term over an attribute name and a value, the operands' order in the language.
std::shared_ptr<const AssignBlockTerm> MakeAssignBlockTerm(std::string attribute, CompTermPtr value);
// The preempt term; transfer and attribute are kept only together.
std::shared_ptr<const PreemptBlockTerm> MakePreemptBlockTerm(CompTermPtr facility, CompTermPtr priorityMode,
                                                             CompTermPtr removalMode, CompTermPtr transfer = nullptr,
                                                             std::string attribute = {});

// The terms of the language's block forms as an equation writes them. The queue, storage and
// facility operands are pinned at their start values (const), so each run uses one resource;
// an omitted count is the integer 1 and an omitted mode the boolean false.
namespace BlockForms {
CompTermPtr Queue(CompTermPtr queue, CompTermPtr increment = nullptr);
CompTermPtr Depart(CompTermPtr queue, CompTermPtr decrement = nullptr);
CompTermPtr Enter(CompTermPtr storage, CompTermPtr count = nullptr);
CompTermPtr Leave(CompTermPtr storage, CompTermPtr count = nullptr);
CompTermPtr Seize(CompTermPtr facility);
CompTermPtr Release(CompTermPtr facility);
CompTermPtr Return(CompTermPtr facility);
// The transfer chain and its attribute count only together.
CompTermPtr Preempt(CompTermPtr facility, CompTermPtr priorityMode = nullptr, CompTermPtr removalMode = nullptr,
                    CompTermPtr transfer = nullptr, std::string attribute = {});
// "GeneratorBlock.byStream(s)" and "Block.runByStream(s, b)".
CompTermPtr GeneratorByStream(CompTermPtr stream);
CompTermPtr RunByStream(CompTermPtr stream, CompTermPtr chain);
}  // namespace BlockForms

}  // namespace Tarnwell::Lang::Computations::Terms
