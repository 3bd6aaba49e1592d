#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/ComputationExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

template <typename Owner>
class ChainEntityExpr;

// The expressions of split and transfer, made bound to their "(value)" unit. The destination
// chain lives in the "(block)" unit of a delayed space, a child but not an input of the value
// unit, and is read from the run's translation map only when the block needs it; so a chain may
// contain the transfer that leads into it.
class ChainUnitExpr : public ComputationExpr {
public:
    CompUnit& Unit() const { return *unit_; }
    CompUnit& BlockUnit() const { return *blockUnit_; }
    CompUnit& EntityUnit() const { return *entityUnit_; }

protected:
    ChainUnitExpr(CompUnit& unit, CompUnit& blockUnit, CompUnit& entityUnit)
        : unit_(&unit), blockUnit_(&blockUnit), entityUnit_(&entityUnit) {}
    // Registers the chain and entity units as children of u, and the entity unit as its input.
    void Register(CompUnit& u) const;
    // Unit's full name once something counts it, else the construct's placeholder.
    std::string NameOr(const char* placeholder) const;
    // The term of the chain as the block unit has resolved it, or none.
    CompTermPtr ChainTerm() const;
    // The block unit's entry of env, looked up only when the result runs.
    CompTranslation LazyChain(const CompTranslationMap& env) const;

private:
    CompUnit* unit_;
    CompUnit* blockUnit_;
    CompUnit* entityUnit_;
};

// Block.split(n, chain) on its value unit: Count, BlockUnit, EntityUnit.
class SplitBlockExpr final : public ChainUnitExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    using Entity = ChainEntityExpr<SplitBlockExpr>;

    SplitBlockExpr(CompUnit& unit, CompTermPtr count, CompUnit& blockUnit, CompUnit& entityUnit)
        : ChainUnitExpr(unit, blockUnit, entityUnit), count_(std::move(count)) {}
    static std::shared_ptr<const SplitBlockExpr> Make(CompUnit& unit, CompTermPtr count, CompUnit& blockUnit,
                                                      CompUnit& entityUnit) {
        return std::make_shared<const SplitBlockExpr>(unit, std::move(count), blockUnit, entityUnit);
    }

    const CompTermPtr& Count() const { return count_; }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override { return NameOr("split-block.."); }

private:
    CompTermPtr count_;
};

// Block.transfer (chain) on its value unit: BlockUnit, EntityUnit.
class TransferBlockExpr final : public ChainUnitExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    using Entity = ChainEntityExpr<TransferBlockExpr>;

    TransferBlockExpr(CompUnit& unit, CompUnit& blockUnit, CompUnit& entityUnit)
        : ChainUnitExpr(unit, blockUnit, entityUnit) {}
    static std::shared_ptr<const TransferBlockExpr> Make(CompUnit& unit, CompUnit& blockUnit, CompUnit& entityUnit) {
        return std::make_shared<const TransferBlockExpr>(unit, blockUnit, entityUnit);
    }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override { return NameOr("transfer-block.."); }
};

// The expression of the "(entity)" unit beside a split or transfer: it stands for nothing that a
// run computes and translates to NoneTranslation.
template <typename Owner>
class ChainEntityExpr final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    explicit ChainEntityExpr(std::shared_ptr<const Owner> owner) : owner_(std::move(owner)) {}
    static std::shared_ptr<const ChainEntityExpr> Make(std::shared_ptr<const Owner> owner) {
        return std::make_shared<const ChainEntityExpr>(std::move(owner));
    }

    const Owner& GetOwner() const { return *owner_; }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override;

private:
    std::shared_ptr<const Owner> owner_;
};

extern template class ChainEntityExpr<SplitBlockExpr>;
extern template class ChainEntityExpr<TransferBlockExpr>;

}  // namespace Tarnwell::Lang::Computations::Exprs
