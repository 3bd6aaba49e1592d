#pragma once
#include <memory>
#include <optional>
#include <string>

#include "CompTerm.h"

namespace Tarnwell::Lang::Computations {

class CompExpr;
using CompExprPtr = std::shared_ptr<const CompExpr>;

// The source generator's output for one unit; defined by the generator.
class CompCodeBuilder;

// A unit's expression: what the unit depends on, its signal and parameter, its translation and
// the term it stands for. Expressions are immutable once built and name units by raw pointer.
class CompExpr : public CompEvaluable, public std::enable_shared_from_this<CompExpr> {
public:
    ~CompExpr() override = default;

    // The resolved expression of initialUnit, made from this resolved expression; it adds the
    // initial unit's inputs.
    virtual CompExprPtr GetInitial(CompUnit& initialUnit) const = 0;
    // The resolved expression of unit; it adds unit's inputs and children and may create hidden units.
    virtual CompExprPtr GetResolvent(CompUnit& unit) const = 0;
    virtual std::optional<CompParameter> GetParameter() const = 0;
    virtual CompSignal GetSignal() const = 0;
    virtual CompTranslation GetTranslation(const CompTranslationMap& env) const = 0;
    // Whether an initial unit translates its own expression (true) or the start value of the unit
    // it is the initial of (false).
    virtual bool HasInitialReTranslation(const CompTranslationMap& env) const;
    virtual CompTermPtr ToTerm() const = 0;
    // The source generator's statements for the unit; empty until the generator exists.
    virtual void AddDeclaratorTo(CompCodeBuilder&, CompUnit&) const {}
    virtual void AddInitiatorTo(CompCodeBuilder&, CompUnit&) const {}
    virtual void AddIteratorTo(CompCodeBuilder&, CompUnit&) const {}
    virtual void AddCorrectorTo(CompCodeBuilder&, CompUnit&) const {}
    virtual void AddValidatorTo(CompCodeBuilder&, CompUnit&) const {}
    virtual std::string ToString() const = 0;

    CompExprPtr Self() const { return shared_from_this(); }
};

}  // namespace Tarnwell::Lang::Computations
