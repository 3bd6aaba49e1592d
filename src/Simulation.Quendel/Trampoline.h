#pragma once
#include <cstddef>
#include <cstdint>

#include "SmallFunction.h"

// Continuation-passing code calls its continuations directly. A loop whose passes never suspend
// would then nest one set of frames per pass; past a stack budget the call is handed to the
// nearest driver instead, which runs it once the stack has unwound to the driver. Drivers sit where
// control returns to a loop of our own (an event, a signal handler, the start of a run), so the
// order of effects only changes for calls made in tail position, which is what continuations are.
namespace Simulation::Quendel::Trampoline {

using Call = SmallFunction<void(), 64>;

// Stack bytes a thread may use below its outermost driver before calls bounce.
inline constexpr std::size_t StackBudget = 256 * 1024;

namespace Detail {
// The stack position of the outermost driver of this thread (0 while none is active) and the
// number of bounced calls waiting for their drivers: read inline on every call.
extern thread_local constinit std::uintptr_t Base;
extern thread_local constinit std::size_t Pending;
}  // namespace Detail

// True when the current frame lies deeper than the budget below the outermost driver.
inline bool Deep() noexcept {
    std::uintptr_t base = Detail::Base;
    if (!base) return false;
    auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    return here < base && base - here > StackBudget;
}

// Hands the call to the nearest driver. Only valid while a driver is active on this thread.
void Bounce(Call call);

// True while a driver is active on this thread.
bool Active() noexcept;

namespace Detail {
// Marks the stack here as the outermost driver's.
void EnterOutermost() noexcept;
// Runs the calls bounced since mark.
void Drain(std::size_t mark);
// Drops the calls bounced since mark, after an exception.
void Abandon(std::size_t mark, bool outermost) noexcept;
}  // namespace Detail

// Runs f as a driver: calls bounced while f runs are run here, in order, after f returns.
template <typename F>
void Drive(F&& f) {
    const bool outermost = Detail::Base == 0;
    if (outermost) Detail::EnterOutermost();
    const std::size_t mark = Detail::Pending;
    try {
        f();
        if (Detail::Pending > mark) Detail::Drain(mark);
    } catch (...) {
        Detail::Abandon(mark, outermost);
        throw;
    }
    if (outermost) Detail::Base = 0;
}

// Calls f now, or bounces it to the driver when the stack is deep.
template <typename F>
void Call_(F&& f) {
    if (Deep())
        Bounce(Call(std::forward<F>(f)));
    else
        f();
}

}  // namespace Simulation::Quendel::Trampoline
