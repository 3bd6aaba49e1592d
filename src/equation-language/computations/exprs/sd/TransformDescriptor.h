#pragma once
#include <cstdint>
#include <memory>

#include "equation-language/computations/CompExpr.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/types/CompTransform.h"

namespace Tarnwell::Lang::Computations::Descriptors {

using CompTransformPtr = std::shared_ptr<const Transforms::CompTransform>;

// The hidden units of a flow transform: "(arg)" computes the argument, "(recipient)" the formula
// that the transform derives from the argument's signal, "(result)" reads the recipient. In initial
// mode every unit is used through its initial unit. Used on the editing thread only.
class TransformDescriptor : public std::enable_shared_from_this<TransformDescriptor> {
public:
    class SubSpace;
    class SubOperation;

    // The descriptor of a new space (transform-N) under unit's space, N counted from 0 for the
    // whole program; initial is true for the initial form.
    static std::shared_ptr<TransformDescriptor> From(CompUnit& unit, CompTransformPtr transform,
                                                     const CompTermPtr& argument, bool initial);

    TransformDescriptor(CompTransformPtr transform, CompUnit& argument, CompUnit& recipient, CompUnit& result,
                        bool initial, const TransformDescriptor* principal);

    bool IsInitialMode() const { return initialMode_; }
    // Itself in initial mode; otherwise the twin over the initial units, made on first use.
    const TransformDescriptor& Initial() const;
    std::shared_ptr<const TransformDescriptor> InitialPtr() const;
    // In a twin made by Initial: the descriptor it was made from; else none.
    const TransformDescriptor* Principal() const { return principal_; }
    const Transforms::CompTransform& Transform() const { return *transform_; }
    const CompTransformPtr& TransformPtr() const { return transform_; }
    CompUnit& Argument() const { return *argument_; }
    CompUnit& Recipient() const { return *recipient_; }
    CompUnit& Result() const { return *result_; }

    // The unit as the descriptor uses it: its initial unit in initial mode.
    CompUnit& Map(CompUnit& unit) const;
    // Sets e on unit: in initial mode as a reference to unit's initial unit that computes e.
    void SetExpr(CompUnit& unit, const CompExprPtr& e) const;
    // The term of the mapped unit's resolved expression, or none.
    CompTermPtr ToTerm(CompUnit& unit) const;
    // The transform term that the descriptor stands for.
    CompTermPtr ToTerm() const;

    // The counter of the transform spaces.
    static std::int64_t Counter();

private:
    CompTransformPtr transform_;
    CompUnit* argument_;
    CompUnit* recipient_;
    CompUnit* result_;
    bool initialMode_;
    const TransformDescriptor* principal_;
    mutable std::shared_ptr<const TransformDescriptor> initial_;
};

// The space of a descriptor. It keeps the recipient's formula in step with the argument: a change
// of the argument's signal, or its tracing or untracing, defers one calibration.
class TransformDescriptor::SubSpace final : public Spaces::TransformSpace {
public:
    SubSpace(CompSpace& parent, std::string name, CompTransformPtr transform);

    const std::shared_ptr<const TransformDescriptor>& Descriptor() const { return descriptor_; }
    void SetDescriptor(std::shared_ptr<const TransformDescriptor> d) { descriptor_ = std::move(d); }
    const Transforms::CompTransform& Transform() const { return *transform_; }
    CompUnit& Argument();
    CompUnit& Recipient();
    CompUnit& Result();

    void OnUnitSignalChanged(CompUnit& u) override;
    void OnUnitTraced(CompUnit& u) override;
    void OnUnitUntraced(CompUnit& u) override;

    // Defers an operation that gives the recipient the transform's formula for the argument.
    void Calibrate();
    // The deferred operation's work.
    void Operate();

private:
    CompUnit& Take(CompUnit*& slot, const char* name);

    CompTransformPtr transform_;
    std::shared_ptr<const TransformDescriptor> descriptor_;
    CompUnit* argument_ = nullptr;
    CompUnit* recipient_ = nullptr;
    CompUnit* result_ = nullptr;
};

class TransformDescriptor::SubOperation final : public CompOperation {
public:
    explicit SubOperation(SubSpace& space) : space_(&space) {}
    void Operate() override { space_->Operate(); }
    std::string ToString() const override { return "Transformation"; }

private:
    SubSpace* space_;
};

}  // namespace Tarnwell::Lang::Computations::Descriptors
