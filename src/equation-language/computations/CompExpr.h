#pragma once
#include <memory>
#include <optional>
#include <string>

#include "CompTerm.h"

namespace Tarnwell::Lang::Computations {

class CompExpr;
using CompExprPtr = std::shared_ptr<const CompExpr>;

class CompExprVisitor;

// A unit's expression: what the unit depends on, its signal and parameter, its translation and
// the term it stands for. Expressions are immutable once built and name units by raw pointer.
class CompExpr : public std::enable_shared_from_this<CompExpr> {
public:
    virtual ~CompExpr() = default;

    // The resolved expression of initialUnit, made from this resolved expression; it adds the
    // initial unit's inputs.
    virtual CompExprPtr GetInitial(CompUnit& initialUnit) const = 0;
    // The resolved expression of unit; it adds unit's inputs and children and may create hidden units.
    virtual CompExprPtr GetResolvent(CompUnit& unit) const = 0;
    virtual std::optional<CompParameter> GetParameter() const = 0;
    virtual CompSignal GetSignal() const = 0;
    virtual CompTranslation GetTranslation(const CompTranslationMap& env) const = 0;
    // Asks for the objects its translation reads next, so that a large model's translation waits
    // less on memory. Changes nothing.
    virtual void PrefetchParts() const {}
    // Whether an initial unit translates its own expression (true) or the start value of the unit
    // it is the initial of (false).
    virtual bool HasInitialReTranslation(const CompTranslationMap& env) const;
    virtual CompTermPtr ToTerm() const = 0;
    // Calls the visitor's case for the expression's own class (the source generator's hooks).
    virtual void Accept(CompExprVisitor& visitor) const = 0;
    virtual std::string ToString() const = 0;

    CompExprPtr Self() const { return shared_from_this(); }
};

}  // namespace Tarnwell::Lang::Computations
