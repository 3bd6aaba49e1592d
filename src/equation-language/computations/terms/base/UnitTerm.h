#pragma once
#include "ComputationTerm.h"

namespace Tarnwell::Lang::Computations {

// A term that reads one unit: the unit's own signal, its entry in the translation map, and its
// full name as text.
class UnitTerm : public ComputationTerm {
public:
    CompUnit& Unit() const { return *unit_; }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

protected:
    explicit UnitTerm(CompUnit& unit) : unit_(&unit) {}

    CompUnit* unit_;
};

}  // namespace Tarnwell::Lang::Computations
