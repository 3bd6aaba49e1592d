#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/ComputationExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The creation of a storage whose capacity the capacity unit computes. The capacity is read from
// its unit's entry of the run, so the storage and every other reader agree on one value.
class CreateStorageExpr final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    CreateStorageExpr(CompUnit* unit, CompUnit& capacity) : unit_(unit), capacity_(&capacity) {}
    static std::shared_ptr<const CreateStorageExpr> Make(CompUnit* unit, CompUnit& capacity) {
        return std::make_shared<const CreateStorageExpr>(unit, capacity);
    }

    CompUnit* Unit() const { return unit_; }
    CompUnit& CapacityUnit() const { return *capacity_; }

    // Storage for a scalar capacity type, else Error.
    static CompTypePtr GetType(const CompTypePtr& capacity);

    CompExprPtr GetInitial(CompUnit& u) const override { return GetResolvent(u); }
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;
    std::string ToString() const override;

private:
    CompUnit* unit_;
    CompUnit* capacity_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
