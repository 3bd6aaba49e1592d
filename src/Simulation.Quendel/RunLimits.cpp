/*
 * Words the error for an array over the element limit, and lets a long loop end once its thread's
 * run is asked to stop.
 */
#include "RunLimits.h"

#include "Run.h"
#include "platform/UiCulture.h"

namespace Simulation::Quendel {

std::string ArrayTooLargeMessage(std::int64_t count) {
    const std::string n = std::to_string(count), limit = std::to_string(ElementLimit);
    if (::Tarnwell::GetUiCulture() == ::Tarnwell::UiCulture::Russian)
        return "Массив слишком велик: " + n + " элементов; допускается не более " + limit + ".";
    return "The array is too large: " + n + " elements; at most " + limit + " are allowed.";
}

void CheckStopOfCurrentRun() {
    // On a thread with no current run this does nothing.
    if (const Run* run = Run::Current(); run && run->StopRequested()) throw RunCancelledException();
}

}  // namespace Simulation::Quendel
