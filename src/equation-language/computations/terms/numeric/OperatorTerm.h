#pragma once
#include <cstdint>

#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The operand and code of a unary operator: its forms are the operator over its operand's forms.
template <typename Self, typename Base>
class UnaryOperatorTerm : public Base {
public:
    static std::shared_ptr<const Self> Make(CompTermPtr operand, std::int32_t code) {
        return CompTerm::New<Self>(std::move(operand), code);
    }

    const CompTermPtr& Operand() const { return operand_; }
    std::int32_t Code() const { return code_; }

    CompTermPtr GetInitial(CompUnit& u) const override { return Make(InitialOf(operand_, u), code_); }
    CompTermPtr GetResolvent(CompUnit& u) const override { return Make(ResolventOf(operand_, u), code_); }

protected:
    UnaryOperatorTerm(CompTermPtr operand, std::int32_t code) : operand_(std::move(operand)), code_(code) {}

    CompTermPtr operand_;
    std::int32_t code_;
};

// The operands and code of a binary operator: its forms are the operator over its operands' forms,
// the left operand's first.
template <typename Self, typename Base>
class BinaryOperatorTerm : public Base {
public:
    static std::shared_ptr<const Self> Make(CompTermPtr left, CompTermPtr right, std::int32_t code) {
        return CompTerm::New<Self>(std::move(left), std::move(right), code);
    }

    const CompTermPtr& Left() const { return left_; }
    const CompTermPtr& Right() const { return right_; }
    std::int32_t Code() const { return code_; }

    CompTermPtr GetInitial(CompUnit& u) const override {
        CompTermPtr a = InitialOf(left_, u);
        return Make(std::move(a), InitialOf(right_, u), code_);
    }
    CompTermPtr GetResolvent(CompUnit& u) const override {
        CompTermPtr a = ResolventOf(left_, u);
        return Make(std::move(a), ResolventOf(right_, u), code_);
    }

protected:
    BinaryOperatorTerm(CompTermPtr left, CompTermPtr right, std::int32_t code)
        : left_(std::move(left)), right_(std::move(right)), code_(code) {}

    CompTermPtr left_;
    CompTermPtr right_;
    std::int32_t code_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
