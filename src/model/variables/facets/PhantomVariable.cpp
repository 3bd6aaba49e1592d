/*
 * Makes the operations of a real variable throw on a phantom, so code that walks an input
 * collection must tell phantoms apart before it asks for a principal, part, projector or argument.
 */
#include "model/variables/facets/PhantomVariable.h"

#include "model/events/NotSupportedException.h"

namespace Tarnwell::Names::Variables {

Variable* PhantomVariable::Principal() { throw NotSupportedException(); }
VariablePart* PhantomVariable::Partial() { throw NotSupportedException(); }
VariableProjector* PhantomVariable::Projector() { throw NotSupportedException(); }
void PhantomVariable::OnActivated() { throw NotSupportedException(); }
void PhantomVariable::OnDeactivated() { throw NotSupportedException(); }
std::unique_ptr<VariableArgument> PhantomVariable::CreateArgument() { throw NotSupportedException(); }

}  // namespace Tarnwell::Names::Variables
