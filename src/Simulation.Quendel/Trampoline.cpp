#include "Trampoline.h"

#include <cassert>
#include <cstdint>
#include <deque>

namespace Simulation::Quendel::Trampoline {
namespace {

struct ThreadState {
    char* base = nullptr;          // frame of the outermost driver
    std::deque<Call> pending;      // bounced calls of all active drivers, innermost last
};

thread_local ThreadState state;

char* Frame() noexcept { return static_cast<char*>(__builtin_frame_address(0)); }

}  // namespace

bool Deep() noexcept {
    char* base = state.base;
    if (!base) return false;
    char* here = Frame();
    return here < base && static_cast<std::size_t>(base - here) > StackBudget;
}

bool Active() noexcept { return state.base != nullptr; }

void Bounce(Call call) {
    assert(state.base && "bounce without a driver");
    state.pending.push_back(std::move(call));
}

namespace Detail {

DriverState Enter() noexcept {
    bool outermost = state.base == nullptr;
    if (outermost) state.base = Frame();
    return {state.pending.size(), outermost};
}

void Drain(const DriverState& s) {
    // Calls bounced by a drained call join the end of this driver's share and run in turn.
    while (state.pending.size() > s.mark) {
        Call call = std::move(state.pending[s.mark]);
        state.pending.erase(state.pending.begin() + static_cast<std::ptrdiff_t>(s.mark));
        call();
    }
}

void Abandon(const DriverState& s) noexcept {
    while (state.pending.size() > s.mark) state.pending.pop_back();
    if (s.outermost) state.base = nullptr;
}

void Leave(const DriverState& s) noexcept {
    if (s.outermost) state.base = nullptr;
}

}  // namespace Detail
}  // namespace Simulation::Quendel::Trampoline
