#pragma once
#include "UnitTerm.h"
#include "equation-language/computations/CompVisitor.h"

namespace Tarnwell::Lang::Computations::Terms {

// The term that stands for a unit inside a resolved expression. Resolved in another domain, it
// stands for the referenced unit's resolved term, taken once and kept (the foreign term).
class ReferenceTerm final : public UnitTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    ReferenceTerm(Key, CompUnit& unit) : UnitTerm(unit) {}
    static std::shared_ptr<const ReferenceTerm> Make(CompUnit& unit) { return New<ReferenceTerm>(unit); }

    const CompTermPtr& ForeignTerm() const { return foreign_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;

private:
    const CompTerm& Foreign() const;

    // Written on the editing thread only, on the first resolution from another domain.
    mutable CompTermPtr foreign_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
