/*
 * Turns a timing number into its period by a plain cast, so -1 or 4 must throw first.
 */
#include "model/variables/graph/VariablePeriod.h"

#include <stdexcept>

namespace Tarnwell::Names::Variables {

VariablePeriod VariablePeriodConverter::FromTiming(int timing) {
    if (timing < 0 || timing > 3) throw std::invalid_argument("The space timing must be from 0 to 3.");
    return static_cast<VariablePeriod>(timing);
}

}  // namespace Tarnwell::Names::Variables
