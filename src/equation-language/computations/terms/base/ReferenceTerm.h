#pragma once
#include "ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The term that stands for a unit inside a resolved expression. Resolved in another domain, it
// stands for the referenced unit's resolved term, taken once and kept (the foreign term).
class ReferenceTerm final : public ComputationTerm {
public:
    ReferenceTerm(Key, CompUnit& unit) : unit_(&unit) {}
    static std::shared_ptr<const ReferenceTerm> Make(CompUnit& unit) { return New<ReferenceTerm>(unit); }

    CompUnit& Unit() const { return *unit_; }
    const CompTermPtr& ForeignTerm() const { return foreign_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

private:
    const CompTerm& Foreign() const;

    CompUnit* unit_;
    // Written on the editing thread only, on the first resolution from another domain.
    mutable CompTermPtr foreign_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
