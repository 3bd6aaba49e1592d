#include "model/actions/RecordPool.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Tarnwell::Actions::RecordPool {

namespace {

// Blocks are aligned to their size, so that a record finds its block from its own address. Small
// enough to come from the heap rather than from a mapping of their own.
constexpr std::size_t BlockSize = 32 * 1024;
constexpr std::size_t HeaderSize = 64;

// The count of a block's records still alive, plus Unfilled while a thread still fills it. The
// filling thread counts its records without touching the block's counter and settles the
// difference when it moves on: making a record costs no atomic operation.
constexpr std::int64_t Unfilled = std::int64_t{1} << 40;

struct Block {
    std::atomic<std::int64_t> live{Unfilled};
};
static_assert(sizeof(Block) <= HeaderSize);

std::atomic<std::size_t> blocksInUse{0};

// Empty blocks kept for the next step, so that a drag after a drag does not ask the heap for
// aligned memory a hundred times over (each such request sorts the heap's free lists). Bounded:
// beyond it blocks go back to the heap. Blocks may empty on any thread.
constexpr std::size_t MaxSpares = 128;

struct Spares {
    std::mutex lock;
    std::vector<void*> blocks;
};

// Never destroyed: records may still go while static objects are torn down. Room for every
// spare is made at once, so that keeping one allocates nothing.
Spares& TheSpares() {
    static Spares* spares = [] {
        auto* made = new Spares;
        made->blocks.reserve(MaxSpares);
        return made;
    }();
    return *spares;
}

Block* NewBlock() {
    void* memory = nullptr;
    {
        Spares& spares = TheSpares();
        std::lock_guard guard(spares.lock);
        if (!spares.blocks.empty()) {
            memory = spares.blocks.back();
            spares.blocks.pop_back();
        }
    }
    if (memory == nullptr) memory = ::operator new(BlockSize, std::align_val_t{BlockSize});
    blocksInUse.fetch_add(1, std::memory_order_relaxed);
    return new (memory) Block;
}

void Drop(Block* block, std::int64_t count) noexcept {
    if (block->live.fetch_sub(count, std::memory_order_acq_rel) != count) return;
    block->~Block();
    blocksInUse.fetch_sub(1, std::memory_order_relaxed);
    {
        Spares& spares = TheSpares();
        std::lock_guard guard(spares.lock);
        if (spares.blocks.size() < MaxSpares) {
            spares.blocks.push_back(block);
            return;
        }
    }
    ::operator delete(block, std::align_val_t{BlockSize});
}

// The block a thread fills. Plain, so that reaching it on every record costs no check of whether
// it was made yet.
struct Filling {
    Block* block = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    std::int64_t made = 0;

    void Retire() noexcept {
        if (block) Drop(block, Unfilled - made);
        block = nullptr;
        next = end = nullptr;
        made = 0;
    }
    void Start();
};

thread_local Filling filling;
// Set once the thread's filling block was given up as the thread ends.
thread_local bool fillingGone = false;

// Gives up the unused rest of the thread's block when the thread ends; made with its first block.
struct FillingEnd {
    ~FillingEnd() {
        filling.Retire();
        fillingGone = true;
    }
};

void Filling::Start() {
    thread_local FillingEnd ending;
    (void)ending;
    block = NewBlock();
    next = reinterpret_cast<char*>(block) + HeaderSize;
    end = reinterpret_cast<char*>(block) + BlockSize;
}

std::size_t Rounded(std::size_t size) { return (size + RecordAlignment - 1) & ~(RecordAlignment - 1); }

}  // namespace

void* Allocate(std::size_t size) {
    size = Rounded(size);
    if (fillingGone) {
        // Made while the thread ends: a block of its own, given up at once.
        Block* alone = NewBlock();
        Drop(alone, Unfilled - 1);
        return reinterpret_cast<char*>(alone) + HeaderSize;
    }
    Filling& f = filling;
    if (f.block == nullptr || static_cast<std::size_t>(f.end - f.next) < size) {
        f.Retire();
        f.Start();
    }
    void* record = f.next;
    f.next += size;
    ++f.made;
    return record;
}

void Free(void* record) noexcept {
    auto* block = reinterpret_cast<Block*>(reinterpret_cast<std::uintptr_t>(record) & ~(std::uintptr_t{BlockSize} - 1));
    Drop(block, 1);
}

std::size_t BlocksInUse() noexcept { return blocksInUse.load(std::memory_order_relaxed); }

}  // namespace Tarnwell::Actions::RecordPool
