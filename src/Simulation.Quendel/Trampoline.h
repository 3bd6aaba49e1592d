#pragma once
#include <cstddef>
#include <cstdint>

#include "SmallFunction.h"

// Continuation-passing code calls its continuations directly. A loop whose passes never suspend
// would then nest one set of frames per pass; past a depth budget the call is handed to the
// nearest driver instead, which runs it once the stack has unwound to the driver. The depth is a
// count of the continuation, step and block calls under way on the thread (a Level each), kept
// in a plain thread-local: cheaper than reading the stack position on every call. Drivers sit where
// control returns to a loop of our own (an event, a signal handler, the start of a run), so the
// order of effects only changes for calls made in tail position, which is what continuations are.
namespace Simulation::Quendel::Trampoline {

using Call = SmallFunction<void(), 64>;

// Nested calls a thread may make before calls bounce. A level costs a few hundred bytes of stack
// in an optimised build and a few kilobytes under the address sanitizer.
inline constexpr std::int32_t DepthBudget = 256;

namespace Detail {
// The nested calls under way, lowered by Idle while no driver is active on this thread, so that
// one comparison tells whether a call must bounce; the number of bounced calls waiting for their
// drivers. Read inline on every call.
extern thread_local constinit std::int32_t Depth;
extern thread_local constinit std::size_t Pending;
// Far below any depth reached, and far enough from the lowest int that the count cannot wrap.
inline constexpr std::int32_t Idle = 1 << 30;
// True while a driver is active on this thread.
inline bool Driving() noexcept { return Depth > -Idle / 2; }
}  // namespace Detail

// True when the calls under way have used the budget and a driver can take the next one.
inline bool Deep() noexcept { return Detail::Depth >= DepthBudget; }

// Counts one nested call while it is under way, also when it leaves by an exception.
class Level {
public:
    Level() noexcept { ++Detail::Depth; }
    ~Level() { --Detail::Depth; }
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;
};

// Hands the call to the nearest driver. Only valid while a driver is active on this thread.
void Bounce(Call call);

// True while a driver is active on this thread.
bool Active() noexcept;

namespace Detail {
// Runs the calls bounced since mark.
void Drain(std::size_t mark);
// Drops the calls bounced since mark, after an exception.
void Abandon(std::size_t mark, bool outermost) noexcept;
}  // namespace Detail

// Runs the calls bounced since mark: what a driver's Settle does, for code handed its mark.
inline void Settle(std::size_t mark) {
    if (Detail::Pending > mark) Detail::Drain(mark);
}

// A driver over a stretch of code: calls bounced within it wait until Settle. End it with End,
// or with Abandon when an exception leaves the stretch.
class Driver {
public:
    Driver() noexcept : outermost_(!Detail::Driving()), mark_(Detail::Pending) {
        if (outermost_) Detail::Depth += Detail::Idle;
    }
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    // Runs the calls bounced so far, in order.
    void Settle() { Trampoline::Settle(mark_); }
    // The bounced calls waiting when this driver began, which it leaves to the drivers around it.
    std::size_t Mark() const noexcept { return mark_; }
    void End() noexcept {
        if (outermost_) Detail::Depth -= Detail::Idle;
    }
    void Abandon() noexcept { Detail::Abandon(mark_, outermost_); }

private:
    bool outermost_;
    std::size_t mark_;
};

// Runs f as a driver: calls bounced while f runs are run here, in order, after f returns.
// Inlined, so that starting a process or a waiter's resumption makes no extra frame.
template <typename F>
[[gnu::always_inline]] inline void Drive(F&& f) {
    Driver driver;
    try {
        f();
        driver.Settle();
    } catch (...) {
        driver.Abandon();
        throw;
    }
    driver.End();
}

// Calls f now, or bounces it to the driver when the stack is deep.
template <typename F>
void Call_(F&& f) {
    if (Deep()) {
        Bounce(Call(std::forward<F>(f)));
        return;
    }
    Level level;
    f();
}

}  // namespace Simulation::Quendel::Trampoline
