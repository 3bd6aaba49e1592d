/*
 * Keeps one process-wide culture in an atomic; relaxed order publishes no other writes with it.
 */
#include "platform/UiCulture.h"

#include <atomic>

namespace Tarnwell {

namespace {
std::atomic<UiCulture> current{UiCulture::English};
}

void SetUiCulture(UiCulture culture) { current.store(culture, std::memory_order_relaxed); }
UiCulture GetUiCulture() { return current.load(std::memory_order_relaxed); }

}  // namespace Tarnwell
