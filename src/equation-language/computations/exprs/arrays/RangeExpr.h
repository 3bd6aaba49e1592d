#pragma once
#include <memory>

#include "RangeDescriptor.h"
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/ComputationExpr.h"
#include "equation-language/computations/types/CompType.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The expression of a range's "(result)" unit: the range of its start and last units, typed by
// a range type of its own.
class RangeExpr final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    RangeExpr(std::shared_ptr<const Descriptors::RangeDescriptor> descriptor)
        : descriptor_(std::move(descriptor)), type_(std::make_shared<const Types::RangeType>(false)) {}
    static std::shared_ptr<const RangeExpr> Make(std::shared_ptr<const Descriptors::RangeDescriptor> d) {
        return std::make_shared<const RangeExpr>(std::move(d));
    }

    const Descriptors::RangeDescriptor& Descriptor() const { return *descriptor_; }
    const std::shared_ptr<const Types::RangeType>& Type() const { return type_; }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    // The range type when both bounds are integers and the range is not inside an array; Error
    // otherwise.
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override { return descriptor_->ToTerm(); }
    std::string ToString() const override { return "(.. the range accumulator ..)"; }

private:
    std::shared_ptr<const Descriptors::RangeDescriptor> descriptor_;
    std::shared_ptr<const Types::RangeType> type_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
