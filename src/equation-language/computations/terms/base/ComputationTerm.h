#pragma once
#include "equation-language/computations/CompTerm.h"

namespace Tarnwell::Lang::Computations {

// A term evaluated inside the expression of its own unit. It has no constant parameter unless a
// literal says otherwise.
class ComputationTerm : public CompTerm {
public:
    std::optional<CompParameter> GetParameter() const override;
};

// The numeric computation terms.
class NumericTerm : public ComputationTerm {};

// The logical computation terms.
class LogicalTerm : public ComputationTerm {};

// Operand helpers that let an absent operand pass: it resolves to none, has no type and
// translates to NoneTranslation.
inline CompTermPtr ResolventOf(const CompTermPtr& t, CompUnit& u) { return t ? t->GetResolvent(u) : nullptr; }
inline CompTermPtr InitialOf(const CompTermPtr& t, CompUnit& u) { return t ? t->GetInitial(u) : nullptr; }
CompTypePtr TypeOf(const CompTermPtr& t);
CompTranslation TranslationOf(const CompTermPtr& t, const CompTranslationMap& map);

}  // namespace Tarnwell::Lang::Computations
