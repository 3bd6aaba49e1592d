#pragma once
#include <cstdint>
#include <string_view>

#include "equation-language/generators/ProcessGenerator.h"

namespace Tarnwell::Lang::Computations::Generators {

// The generated model class of one domain: its parameters, the choice of process by the run's
// integration method, and the three process classes.
namespace ModelGenerator {

// Named "Model" followed by the next value of the process-wide model counter (the first is Model1).
const Code::TypeDecl* Generate(CodeContext& context, CompDomain& domain);
const Code::TypeDecl* Generate(CodeContext& context, CompDomain& domain, std::string_view className);
// The referenced scalar units with a constant parameter value and a plain formula, at the roots of
// the constant and parameter branches, each with the unit that gives its default.
ProcessParameterCollection GetParameters(const CompDomain& domain);

// The next value of the model counter.
std::int64_t NextModelNumber();

}  // namespace ModelGenerator

}  // namespace Tarnwell::Lang::Computations::Generators
