#include "Trampoline.h"

#include <cassert>
#include <cstdint>
#include <deque>

namespace Simulation::Quendel::Trampoline {

namespace Detail {
thread_local constinit std::int32_t Depth = -Idle;
thread_local constinit std::size_t Pending = 0;
}  // namespace Detail

namespace {

// Bounced calls of all active drivers, innermost last; Detail::Pending is its size.
thread_local std::deque<Call> pending;

}  // namespace

bool Active() noexcept { return Detail::Driving(); }

void Bounce(Call call) {
    assert(Detail::Driving() && "bounce without a driver");
    pending.push_back(std::move(call));
    Detail::Pending = pending.size();
}

namespace Detail {

void Drain(std::size_t mark) {
    // Calls bounced by a drained call join the end of this driver's share and run in turn.
    while (pending.size() > mark) {
        Call call = std::move(pending[mark]);
        pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(mark));
        Pending = pending.size();
        call();
    }
}

void Abandon(std::size_t mark, bool outermost) noexcept {
    while (pending.size() > mark) pending.pop_back();
    Pending = pending.size();
    if (outermost) Depth -= Idle;
}

}  // namespace Detail
}  // namespace Simulation::Quendel::Trampoline
