#include "CompTerm.h"

#include "model/events/NotSupportedException.h"

namespace Tarnwell::Lang::Computations {

// The result term is a term class of its own; until it exists a term has no result form.
CompTermPtr CompTerm::ToResultTerm() const { throw NotSupportedException(); }

bool CompTerm::IsNumber(std::int32_t) const { return false; }

CompTermPtr CompTerm::Return(const CompTermPtr& x) const { return x; }

CompTermPtr CompTerm::Map(const std::function<CompTermPtr(const CompTermPtr&)>& f) const { return f(Self()); }

CompTermPtr CompTerm::Lift2(const std::function<CompTermPtr(const CompTermPtr&, const CompTermPtr&)>& f,
                            const CompTermPtr& y) const {
    return f(Self(), y);
}

}  // namespace Tarnwell::Lang::Computations
