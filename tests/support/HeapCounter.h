#pragma once
#include <cstdint>

// Counts the heap bytes held through operator new while counting is on. A program that links the
// heap_counter object library replaces the global operator new and delete with counting ones.
namespace Tarnwell::Testing::HeapCounter {

// Bytes allocated and not yet freed while counting was on.
std::int64_t Live();
// The highest Live since counting last started.
std::int64_t Peak();
// Allocations made since counting last started.
std::int64_t Allocations();
// Bytes of those allocations, freed or not.
std::int64_t Allocated();

// Counting on for its lifetime, from zero. Blocks allocated while counting must be freed while
// counting for Live to return to zero.
class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// Runs f once with the heap counted; gives the peak of the bytes it held.
template <typename F>
std::int64_t PeakOf(const F& f) {
    Scope counting;
    f();
    return Peak();
}

}  // namespace Tarnwell::Testing::HeapCounter
