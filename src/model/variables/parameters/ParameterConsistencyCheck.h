#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "model/utils/UiCulture.h"
#include "model/variables/parameters/IParameterCollection.h"

namespace Tarnwell::Names::Parameters {

// Compares the names a node declares with the names its equation applies, both sorted by name.
// Implicit parameters are skipped on both sides; parameters named like the owner must have the
// owner's target.
namespace ParameterConsistencyCheck {

enum State : std::int32_t { Consistent = 0, Duplicate = 1, Mismatch = 2, Ambiguous = 3 };

std::int32_t Compare(const IParameter* owner, const IParameterSortedCollection& declared,
                     const IParameterSortedCollection& applied);
// The first problem as a user text in the user interface culture (read once, at first use);
// none when consistent.
std::optional<std::string> Analyse(const IParameter* owner, const IParameterSortedCollection& declared,
                                   const IParameterSortedCollection& applied);
std::optional<std::string> Analyse(const IParameter* owner, const IParameterSortedCollection& declared,
                                   const IParameterSortedCollection& applied, UiCulture culture);

bool IsParameterImplicit(const IParameter* parameter);
// text with every "{0}" replaced by the text of the parameter's name.
std::string GetConsistencyIssue(const std::string& text, const IParameter* parameter);

}  // namespace ParameterConsistencyCheck

}  // namespace Tarnwell::Names::Parameters
