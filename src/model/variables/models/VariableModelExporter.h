#pragma once
#include <optional>
#include <string>

#include "model/variables/models/VariableModel.h"

namespace Tarnwell::Names::Variables {

// Renders pieces of a variable for the model text of the equations page.
namespace VariableModelExporter {
// The description as a comment whose delimiters inside are broken up: "/* text */" up to 64
// UTF-16 code units of the escaped text, otherwise on lines of its own; none for no text.
std::optional<std::string> ExportDescription(const std::optional<std::string>& text);
// The attribute text of the model's lookup table; none without a table.
std::optional<std::string> ExportAttribute(const VariableModel& model);
// The expression ("?" when missing or empty), after the table's short text when the model has
// a table with points.
std::string ExportShortExpression(const VariableModel& model);
}  // namespace VariableModelExporter

}  // namespace Tarnwell::Names::Variables
