#pragma once
#include "BlockFamily.h"
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/ComputationExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The expression of block construct K on its hidden unit: the unit it was resolved for (none in a
// raw expression), the operand terms in field order (an absent operand is none) and, for assign
// and preempt, the transact attribute name. It translates into a block, a chain or an action of
// the run; ill-typed operands give the Error type, never an exception.
template <typename K>
class BlockExprT final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    using Operands = typename K::Operands;

    BlockExprT(CompUnit* unit, Operands operands, std::string attribute)
        : unit_(unit), operands_(std::move(operands)), attribute_(std::move(attribute)) {}
    static std::shared_ptr<const BlockExprT> Make(CompUnit* unit, Operands operands = {}, std::string attribute = {}) {
        return std::make_shared<const BlockExprT>(unit, std::move(operands), std::move(attribute));
    }

    CompUnit* Unit() const { return unit_; }
    const Operands& GetOperands() const { return operands_; }
    const CompTermPtr& Operand(std::size_t i) const { return operands_[i]; }
    const std::string& Attribute() const { return attribute_; }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override { return K::Text(operands_, attribute_); }

private:
    CompUnit* unit_;
    Operands operands_;
    std::string attribute_;
};

#define TARNWELL_LANG_BLOCK_EXPRS(Name, N, Attribute, SpaceKind, SpacePrefix, Pin, StartForm) \
    extern template class BlockExprT<BlockKinds::Name>;                                        \
    using Name##BlockExpr = BlockExprT<BlockKinds::Name>;
TARNWELL_LANG_BLOCK_EXPR_FAMILY(TARNWELL_LANG_BLOCK_EXPRS)
#undef TARNWELL_LANG_BLOCK_EXPRS

// The construct's own names where they do not follow the pattern.
using TransactBarrierExpr = BlockExprT<BlockKinds::TransactBarrier>;

}  // namespace Tarnwell::Lang::Computations::Exprs

namespace Tarnwell::Lang::Computations::Exprs {

// The type of a composition of two blocks (GetBlockType) or of a block and a chain
// (GetBlockChainType) from the operands' type parameters: generic with generic stays generic,
// any dictionary makes a dictionary; anything else is Error. The generic test comes first, as a
// generic parameter also tests as a dictionary.
CompTypePtr GetBlockType(const CompTypeParameter* p1, const CompTypeParameter* p2);
CompTypePtr GetBlockChainType(const CompTypeParameter* p1, const CompTypeParameter* p2);
// The type of a run of a generator block through a chain: an action when both parameters are
// generic or dictionary, else Error.
CompTypePtr GetUnitType(const CompTypeParameter* p1, const CompTypeParameter* p2);

}  // namespace Tarnwell::Lang::Computations::Exprs
