/*
 * Edits the one-word handler list as it grows from empty to a single cell to a block, and shrinks
 * back. Add and Remove change a block in place only while its count is 1; otherwise they build a
 * replacement, switch the list to it and then drop the old hold. Every cell pointer in a block
 * owns one count of that cell, which is either given back in ReleaseBits or moved to the larger
 * block before FreeBlock.
 */
#include "model/events/Event.h"

#include <algorithm>
#include <cstring>

namespace Tarnwell::Events {

namespace {
constexpr unsigned FirstCapacity = 4;
}

MulticastCore::Block* MulticastCore::MakeBlock(unsigned capacity) {
    // Header and pointers share one allocation, the pointers right behind the header. With 8-byte
    // pointers and 4-byte counts, capacity 4 takes 16 + 32 = 48 bytes.
    void* at = ::operator new(sizeof(Block) + capacity * sizeof(const Cell*));
    auto* b = ::new (at) Block;
    b->capacity = capacity;
    return b;
}

void MulticastCore::FreeBlock(Block* b) noexcept {
    b->~Block();
    ::operator delete(static_cast<void*>(b));
}

void MulticastCore::ReleaseBits(std::uintptr_t bits) noexcept {
    if (!IsBlock(bits)) {
        HandlerCore::Release(reinterpret_cast<const Cell*>(bits));
        return;
    }
    Block* b = BlockOf(bits);
    if (b->refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // A cell freed here may free what unsubscribes elsewhere; the block is no list's any more.
    for (unsigned i = 0; i < b->size; ++i) HandlerCore::Release(b->Items()[i]);
    FreeBlock(b);
}

void MulticastCore::Add(const HandlerCore& h) {
    const Cell* c = h.cell_;
    if (!c) return;
    if (!bits_) {
        HandlerCore::Retain(c);
        bits_ = reinterpret_cast<std::uintptr_t>(c);
        return;
    }
    if (!IsBlock(bits_)) {
        // The one handler's count passes to the block.
        Block* b = MakeBlock(FirstCapacity);
        // Counted only after MakeBlock, which may throw and must then leave the list and the
        // counts untouched.
        HandlerCore::Retain(c);
        b->Items()[0] = reinterpret_cast<const Cell*>(bits_);
        b->Items()[1] = c;
        b->size = 2;
        bits_ = reinterpret_cast<std::uintptr_t>(b) | 1u;
        return;
    }
    Block* b = BlockOf(bits_);
    const bool shared = b->refs.load(std::memory_order_acquire) != 1;
    if (!shared && b->size < b->capacity) {
        HandlerCore::Retain(c);
        b->Items()[b->size++] = c;
        return;
    }
    // A shared block with room keeps its capacity and a full one doubles: 3 of 4 stays at 4, 4 of
    // 4 becomes 8.
    const unsigned capacity = b->size < b->capacity ? b->capacity : std::max(FirstCapacity, 2 * b->size);
    Block* grown = MakeBlock(capacity);
    HandlerCore::Retain(c);
    if (shared) {
        // The old block may live on with its other holders, so both blocks need a count on each
        // cell.
        for (unsigned i = 0; i < b->size; ++i) HandlerCore::Retain(b->Items()[i]);
        std::memcpy(static_cast<void*>(grown->Items()), b->Items(), b->size * sizeof(const Cell*));
        grown->size = b->size;
        grown->Items()[grown->size++] = c;
        bits_ = reinterpret_cast<std::uintptr_t>(grown) | 1u;
        ReleaseBits(reinterpret_cast<std::uintptr_t>(b) | 1u);
        return;
    }
    // Unshared and full: the counts move over with the cells.
    std::memcpy(static_cast<void*>(grown->Items()), b->Items(), b->size * sizeof(const Cell*));
    grown->size = b->size;
    grown->Items()[grown->size++] = c;
    bits_ = reinterpret_cast<std::uintptr_t>(grown) | 1u;
    FreeBlock(b);
}

// The list is whole again before the removed cell is let go: freeing its callable may reach
// this very list.
void MulticastCore::Remove(const HandlerCore& h) {
    const Cell* c = h.cell_;
    if (!c || !bits_) return;
    if (!IsBlock(bits_)) {
        if (reinterpret_cast<const Cell*>(bits_) != c) return;
        bits_ = 0;
        HandlerCore::Release(c);
        return;
    }
    Block* b = BlockOf(bits_);
    const Cell** items = b->Items();
    // Searching from the end finds the latest subscription: in a, b, a, removing a stops at 3 and
    // drops index 2.
    unsigned at = b->size;
    while (at > 0 && items[at - 1] != c) --at;
    if (at == 0) return;
    --at;
    const std::uintptr_t old = bits_;
    if (b->size <= 2) {
        // One handler left: the list becomes its cell alone (none left: empty).
        const Cell* other = b->size == 2 ? items[1 - at] : nullptr;
        // Must precede ReleaseBits, which may free the old block and with it the last count on
        // this cell.
        HandlerCore::Retain(other);
        bits_ = reinterpret_cast<std::uintptr_t>(other);
        ReleaseBits(old);
        return;
    }
    if (b->refs.load(std::memory_order_acquire) == 1) {
        std::memmove(static_cast<void*>(items + at), items + at + 1, (b->size - at - 1) * sizeof(const Cell*));
        --b->size;
        HandlerCore::Release(c);
        return;
    }
    Block* copy = MakeBlock(b->capacity);
    for (unsigned i = 0; i < b->size; ++i) {
        // The removed cell keeps its count in the old block, so an Invoke already under way still
        // calls it.
        if (i == at) continue;
        HandlerCore::Retain(items[i]);
        copy->Items()[copy->size++] = items[i];
    }
    bits_ = reinterpret_cast<std::uintptr_t>(copy) | 1u;
    ReleaseBits(old);
}

}  // namespace Tarnwell::Events
