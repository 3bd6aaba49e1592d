#pragma once
#include "DelayNExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// Exponential smoothing of order N: both the input and the smoothing time are read lazily.
class SmoothNExpr final : public DelayedValueExpr {
public:
    class Synch;
    class Entity;

    SmoothNExpr(CompUnit& value, CompUnit& input, CompUnit& delay, CompUnit& synch, CompUnit& entity,
                CompTermPtr initialTerm, std::int32_t order)
        : DelayedValueExpr(value, input, delay, synch, entity, std::move(initialTerm), order) {}
    static std::shared_ptr<const SmoothNExpr> Make(CompUnit& value, CompUnit& input, CompUnit& delay, CompUnit& synch,
                                                   CompUnit& entity, CompTermPtr initialTerm, std::int32_t order) {
        return std::make_shared<const SmoothNExpr>(value, input, delay, synch, entity, std::move(initialTerm), order);
    }

    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;

protected:
    const char* Keyword() const override { return "smooth"; }
};

// The smoothing's "(synch)" unit.
class SmoothNExpr::Synch final : public UnevaluableExpr {
public:
    explicit Synch(std::shared_ptr<const SmoothNExpr> owner) : owner_(std::move(owner)) {}
    const SmoothNExpr& Owner() const { return *owner_; }
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    std::string ToString() const override { return "(... the smooth synchronization unit ...)"; }

private:
    std::shared_ptr<const SmoothNExpr> owner_;
};

// The smoothing's "(entity)" unit.
class SmoothNExpr::Entity final : public UnevaluableExpr {
public:
    explicit Entity(std::shared_ptr<const SmoothNExpr> owner) : owner_(std::move(owner)) {}
    const SmoothNExpr& Owner() const { return *owner_; }
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    std::string ToString() const override { return "(... the smooth entity unit ...)"; }

private:
    std::shared_ptr<const SmoothNExpr> owner_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
