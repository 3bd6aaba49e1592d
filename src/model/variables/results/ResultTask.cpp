/*
 * Turns the two task modes into their texts and back by exact, case-sensitive comparison, so what
 * ToString writes FromString reads.
 */
#include "model/variables/results/ResultTask.h"

#include "platform/ArgumentException.h"

namespace Tarnwell::Results::ResultTaskModeConverter {

std::string ToString(ResultTaskMode mode) {
    switch (mode) {
        case ResultTaskMode::Interactive: return "Interactive";
        case ResultTaskMode::Batch: return "Batch";
    }
    // Reached by a number cast to the enumeration, such as 7, which gives "Invalid argument: 7".
    throw ArgumentException("Invalid argument: " + std::to_string(static_cast<std::int32_t>(mode)));
}

ResultTaskMode FromString(std::string_view text) {
    if (text == "Interactive") return ResultTaskMode::Interactive;
    if (text == "Batch") return ResultTaskMode::Batch;
    throw ArgumentException("Invalid argument: " + std::string(text));
}

}  // namespace Tarnwell::Results::ResultTaskModeConverter
