#pragma once
#include <memory>

#include "UnevaluableExpr.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The two auxiliary units of an integral, delay or smoothing group.
struct SynchRole;
struct EntityRole;

// The expression of an auxiliary unit of a group: it holds the group's expression only, and its
// dependencies, signal and text follow from the kind of group and the role.
template <typename O, typename Role>
class AuxiliaryExpr final : public UnevaluableExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    explicit AuxiliaryExpr(std::shared_ptr<const O> owner) : owner_(std::move(owner)) {}
    static std::shared_ptr<const AuxiliaryExpr> Make(std::shared_ptr<const O> owner) {
        return std::make_shared<const AuxiliaryExpr>(std::move(owner));
    }

    const O& Owner() const { return *owner_; }

    // Asserts that u is the role's unit of the group and adds its inputs.
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    std::string ToString() const override;

private:
    std::shared_ptr<const O> owner_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
