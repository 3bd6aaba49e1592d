#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "equation-language/syntax/SyntacticTerms.h"

namespace Tarnwell::Lang::Syntaxis::Terms {

namespace SyntacticSubscriptHelper {

// The items of a SyntacticVector, or the term alone.
SyntacticTermList GetIndex(const SyntacticTermPtr& term);

}  // namespace SyntacticSubscriptHelper

namespace SyntacticArrayHelper {

using VariableBind = std::pair<std::shared_ptr<const SyntacticName>, SyntacticTermPtr>;
using VariableBinds = std::pair<std::vector<std::shared_ptr<const SyntacticName>>, SyntacticTermList>;

// The name on the left of a bind and the range term on its right; raises "A variable bind is
// expected: " when the left side is not a name.
VariableBind GetVariableBind(const SyntacticLeftArrow& bind);

// The names and range terms of one bind or of a SyntacticVector of binds, as parallel lists;
// raises "A range name is expected" for any other term.
VariableBinds GetVariableBinds(const SyntacticTermPtr& binds);

}  // namespace SyntacticArrayHelper

}  // namespace Tarnwell::Lang::Syntaxis::Terms
