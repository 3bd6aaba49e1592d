/*
 * Gives a plain term its defaults: it matches no number, and Map and Lift2 hand the term itself,
 * as one whole value, to the function.
 */
#include "CompTerm.h"

#include "terms/base/ResultTerm.h"

namespace Tarnwell::Lang::Computations {

CompTermPtr CompTerm::ToResultTerm() const { return Terms::ResultTerm::Make(Self()); }

bool CompTerm::IsNumber(std::int32_t) const { return false; }

CompTermPtr CompTerm::Return(const CompTermPtr& x) const { return x; }

CompTermPtr CompTerm::Map(const std::function<CompTermPtr(const CompTermPtr&)>& f) const { return f(Self()); }

CompTermPtr CompTerm::Lift2(const std::function<CompTermPtr(const CompTermPtr&, const CompTermPtr&)>& f,
                            const CompTermPtr& y) const {
    // Here y goes in as it stands; its own Map is not consulted.
    return f(Self(), y);
}

}  // namespace Tarnwell::Lang::Computations
