#pragma once
#include "SdValueExpr.h"
#include "UnevaluableExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// An integral: the value unit integrates the "(diff)" unit, read lazily so that feedback through
// the integral is allowed, from the initial value.
class IntegExpr final : public SdValueExpr {
public:
    class Synch;
    class Entity;

    IntegExpr(CompUnit& value, CompUnit& diff, CompUnit& synch, CompUnit& entity, CompTermPtr initialTerm)
        : SdValueExpr(value, synch, entity, std::move(initialTerm)), diff_(&diff) {}
    static std::shared_ptr<const IntegExpr> Make(CompUnit& value, CompUnit& diff, CompUnit& synch, CompUnit& entity,
                                                 CompTermPtr initialTerm) {
        return std::make_shared<const IntegExpr>(value, diff, synch, entity, std::move(initialTerm));
    }

    CompUnit& Diff() const { return *diff_; }

    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;

protected:
    const char* Keyword() const override { return "integ"; }

private:
    CompUnit* diff_;
};

// The integral's "(synch)" unit: it depends on the derivative, the value and the entity.
class IntegExpr::Synch final : public UnevaluableExpr {
public:
    explicit Synch(std::shared_ptr<const IntegExpr> owner) : owner_(std::move(owner)) {}
    const IntegExpr& Owner() const { return *owner_; }
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    std::string ToString() const override { return "(... integral synchronization unit ...)"; }

private:
    std::shared_ptr<const IntegExpr> owner_;
};

// The integral's "(entity)" unit: it depends on the initial value.
class IntegExpr::Entity final : public UnevaluableExpr {
public:
    explicit Entity(std::shared_ptr<const IntegExpr> owner) : owner_(std::move(owner)) {}
    const IntegExpr& Owner() const { return *owner_; }
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    std::string ToString() const override { return "(... integral entity unit ...)"; }

private:
    std::shared_ptr<const IntegExpr> owner_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
