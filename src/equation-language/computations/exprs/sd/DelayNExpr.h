#pragma once
#include <cstdint>

#include "SdValueExpr.h"
#include "UnevaluableExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The fields of a delay or smoothing of order N: the input and delay-time units beside the common
// ones.
class DelayedValueExpr : public SdValueExpr {
public:
    CompUnit& Input() const { return *input_; }
    CompUnit& Delay() const { return *delay_; }
    std::int32_t Order() const { return order_; }

    // Adds Input, Delay, Synch and Entity to u's children and Entity to its inputs.
    CompExprPtr GetResolvent(CompUnit& u) const override;

protected:
    DelayedValueExpr(CompUnit& value, CompUnit& input, CompUnit& delay, CompUnit& synch, CompUnit& entity,
                     CompTermPtr initialTerm, std::int32_t order)
        : SdValueExpr(value, synch, entity, std::move(initialTerm)), input_(&input), delay_(&delay), order_(order) {}

    CompUnit* input_;
    CompUnit* delay_;
    std::int32_t order_;
};

// An exponential delay of order N: the delay time is read when the delay is made, the input lazily.
class DelayNExpr final : public DelayedValueExpr {
public:
    class Synch;
    class Entity;

    DelayNExpr(CompUnit& value, CompUnit& input, CompUnit& delay, CompUnit& synch, CompUnit& entity,
               CompTermPtr initialTerm, std::int32_t order)
        : DelayedValueExpr(value, input, delay, synch, entity, std::move(initialTerm), order) {}
    static std::shared_ptr<const DelayNExpr> Make(CompUnit& value, CompUnit& input, CompUnit& delay, CompUnit& synch,
                                                  CompUnit& entity, CompTermPtr initialTerm, std::int32_t order) {
        return std::make_shared<const DelayNExpr>(value, input, delay, synch, entity, std::move(initialTerm), order);
    }

    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override;

protected:
    const char* Keyword() const override { return "delay"; }
};

// The delay's "(synch)" unit.
class DelayNExpr::Synch final : public UnevaluableExpr {
public:
    explicit Synch(std::shared_ptr<const DelayNExpr> owner) : owner_(std::move(owner)) {}
    const DelayNExpr& Owner() const { return *owner_; }
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    std::string ToString() const override { return "(... the delay synchronization unit ...)"; }

private:
    std::shared_ptr<const DelayNExpr> owner_;
};

// The delay's "(entity)" unit.
class DelayNExpr::Entity final : public UnevaluableExpr {
public:
    explicit Entity(std::shared_ptr<const DelayNExpr> owner) : owner_(std::move(owner)) {}
    const DelayNExpr& Owner() const { return *owner_; }
    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    std::string ToString() const override { return "(... the delay entity unit ...)"; }

private:
    std::shared_ptr<const DelayNExpr> owner_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
