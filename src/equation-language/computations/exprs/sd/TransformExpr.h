#pragma once
#include "TransformDescriptor.h"
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/ReferenceExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The expression of a transform's "(result)" unit: a reference to the recipient that also keeps
// the argument as the result's child.
class TransformExpr final : public ReferenceExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    TransformExpr(CompUnit& recipient, std::shared_ptr<const Descriptors::TransformDescriptor> descriptor)
        : ReferenceExpr(recipient, nullptr), descriptor_(std::move(descriptor)) {}
    static std::shared_ptr<const TransformExpr> Make(CompUnit& recipient,
                                                     std::shared_ptr<const Descriptors::TransformDescriptor> d) {
        return std::make_shared<const TransformExpr>(recipient, std::move(d));
    }

    const Descriptors::TransformDescriptor& Descriptor() const { return *descriptor_; }

    CompExprPtr GetResolvent(CompUnit& u) const override;
    CompExprPtr GetInitial(CompUnit& u) const override;
    CompTermPtr ToTerm() const override;

private:
    std::shared_ptr<const Descriptors::TransformDescriptor> descriptor_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
