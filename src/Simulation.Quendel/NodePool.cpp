/*
 * Brackets the thread's runs for the block lists: only the outermost run opens the room counters,
 * and its end empties the lists.
 */
#include "NodePool.h"

namespace Simulation::Quendel::Detail::NodePool {

thread_local constinit ThreadLists Lists{};

void EnterRun() noexcept {
    ThreadLists& lists = Lists;
    if (++lists.runs == 1) {
        for (std::size_t c = 0; c < Classes; ++c) lists.room[c] = Keep;
        KeepProcessBlocks();
    }
    UpdateOwned();
}

void RegisterKept(KeptList& list) noexcept {
    // LeaveRun walks this chain but leaves it linked; adding a list twice would close a cycle and
    // that walk would never end.
    if (list.registered) return;
    list.registered = true;
    list.next = Lists.kept;
    Lists.kept = &list;
}

void LeaveRun() noexcept {
    ThreadLists& lists = Lists;
    --lists.runs;
    UpdateOwned();
    if (lists.runs > 0) return;
    // From here on, let-go blocks go back to the heap.
    for (std::size_t c = 0; c < Classes; ++c) lists.room[c] = 0;
    // The room is 0 by now, so blocks let go here bypass the lists.
    DropKeptProcessBlocks();
    for (KeptList* kept = lists.kept; kept; kept = kept->next) kept->drop(*kept);
    for (std::size_t c = 0; c < Classes; ++c) {
        while (FreeBlock* b = lists.head[c]) {
            lists.head[c] = b->next;
            ::operator delete(b);
        }
    }
}

}  // namespace Simulation::Quendel::Detail::NodePool
