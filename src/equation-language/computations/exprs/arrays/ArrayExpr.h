#pragma once
#include <cstdint>
#include <memory>

#include "ArrayDescriptor.h"
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/exprs/ComputationExpr.h"
#include "equation-language/computations/types/CompType.h"

namespace Tarnwell::Lang::Computations::Exprs {

class ArrayIndexExpr;

// The expression of an array's "(result)" unit: the element gathered over every index value.
// Its array type is cached (filled on the editing thread) and rebuilt when the element type
// changes.
class ArrayExpr final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    using Index = ArrayIndexExpr;

    explicit ArrayExpr(std::shared_ptr<const Descriptors::ArrayDescriptor> descriptor)
        : descriptor_(std::move(descriptor)) {}
    static std::shared_ptr<const ArrayExpr> Make(std::shared_ptr<const Descriptors::ArrayDescriptor> d) {
        return std::make_shared<const ArrayExpr>(std::move(d));
    }

    const Descriptors::ArrayDescriptor& Descriptor() const { return *descriptor_; }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    // An array of the element's type over the element space's index; Error for an instruction
    // element, a dimension that is not an index, or two dimensions over one range.
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    CompTermPtr ToTerm() const override { return descriptor_->ToTerm(); }
    std::string ToString() const override { return "(.. the array accumulator ..)"; }

private:
    std::shared_ptr<const Descriptors::ArrayDescriptor> descriptor_;
    mutable CompTypePtr element_;
    mutable CompTypePtr type_;
};

// The expression of an index unit: the index over the range of its dimension.
class ArrayIndexExpr final : public ComputationExpr {
public:
    TARNWELL_LANG_ACCEPT_EXPR
    ArrayIndexExpr(std::shared_ptr<const Descriptors::ArrayDescriptor> descriptor, CompTermPtr term,
                   std::int32_t position)
        : descriptor_(std::move(descriptor)), term_(std::move(term)), position_(position) {}
    static std::shared_ptr<const ArrayIndexExpr> Make(std::shared_ptr<const Descriptors::ArrayDescriptor> d,
                                                      CompTermPtr term, std::int32_t position) {
        return std::make_shared<const ArrayIndexExpr>(std::move(d), std::move(term), position);
    }

    const Descriptors::ArrayDescriptor& Descriptor() const { return *descriptor_; }
    const CompTermPtr& Term() const { return term_; }
    std::int32_t Position() const { return position_; }

    CompExprPtr GetInitial(CompUnit& u) const override;
    CompExprPtr GetResolvent(CompUnit& u) const override;
    // An integer index over the term's range when the index unit is a constant; Error otherwise.
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& env) const override;
    // An index has no term of its own: NotSupportedException.
    CompTermPtr ToTerm() const override;
    CompTermPtr ToInnerTerm() const { return term_; }
    std::string ToString() const override;

private:
    std::shared_ptr<const Descriptors::ArrayDescriptor> descriptor_;
    CompTermPtr term_;
    std::int32_t position_;
    mutable const void* range_ = nullptr;
    mutable CompTypePtr type_;
};

}  // namespace Tarnwell::Lang::Computations::Exprs
