#pragma once
#include "equation-language/computations/exprs/ComputationExpr.h"

namespace Tarnwell::Lang::Computations::Exprs {

// The common part of the integral, delay and smoothing expressions on their "(value)" unit: the
// group's value, synchronisation and entity units, the initial value and the value's initial unit
// (taken when the group is made, so that a run reads no unit of the graph).
class SdValueExpr : public ComputationExpr {
public:
    CompUnit& Value() const { return *value_; }
    CompUnit& SynchUnit() const { return *synch_; }
    CompUnit& EntityUnit() const { return *entity_; }
    CompUnit& ValueInitial() const { return *valueInitial_; }
    const CompTermPtr& InitialTerm() const { return initialTerm_; }

    // The initial value's initial form, as a constant of the value's initial unit.
    CompExprPtr GetInitial(CompUnit& u) const override;
    // The value's full name once its counter is set, else the construct's name and "..".
    std::string ToString() const override;

protected:
    // value must have its initial unit already.
    SdValueExpr(CompUnit& value, CompUnit& synch, CompUnit& entity, CompTermPtr initialTerm);
    // Asserts that u is the value unit with an initial unit of its own.
    void CheckValue(const CompUnit& u) const;
    // The initial value's term, or none: the resolved expression of the value's initial unit.
    CompTermPtr InitialValueTerm() const;
    virtual const char* Keyword() const = 0;

    CompUnit* value_;
    CompUnit* synch_;
    CompUnit* entity_;
    CompUnit* valueInitial_;
    CompTermPtr initialTerm_;
};

// The term that a unit's resolved expression stands for, or none.
CompTermPtr ResolvedTermOf(const CompUnit& u);

}  // namespace Tarnwell::Lang::Computations::Exprs
