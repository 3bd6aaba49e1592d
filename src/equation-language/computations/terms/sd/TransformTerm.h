#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/sd/TransformDescriptor.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// A flow transform of an argument: it resolves through a transform descriptor to a reference to
// the descriptor's result unit (its initial unit in the initial form).
class TransformTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    TransformTerm(Key, Descriptors::CompTransformPtr transform, CompTermPtr argument)
        : transform_(std::move(transform)), argument_(std::move(argument)) {}
    static std::shared_ptr<const TransformTerm> Make(Descriptors::CompTransformPtr transform, CompTermPtr argument) {
        return New<TransformTerm>(std::move(transform), std::move(argument));
    }

    const Descriptors::CompTransformPtr& Transform() const { return transform_; }
    const CompTermPtr& Argument() const { return argument_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    std::string ToString() const override { return Cat({transform_->ToString(), " (", TextOf(argument_), ")"}); }

private:
    Descriptors::CompTransformPtr transform_;
    CompTermPtr argument_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
