/*
 * Answers a request for an init expression's term by throwing NotSupportedException.
 */
#include "InitExpr.h"

#include "model/events/NotSupportedException.h"

namespace Tarnwell::Lang::Computations::Exprs {

CompTermPtr InitExpr::ToTerm() const { throw NotSupportedException(); }

}  // namespace Tarnwell::Lang::Computations::Exprs
