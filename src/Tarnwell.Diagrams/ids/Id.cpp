/*
 * Draws 128 bits from the calling thread's own generator, so no lock is needed, overwrites six of
 * them with the version and variant, and writes the result as hexadecimal text.
 */
#include "Tarnwell.Diagrams/ids/Id.h"

#include <cstdint>
#include <random>

namespace Tarnwell::Diagrams::Ids::Id {

namespace {

// One generator per thread, seeded from the system's entropy source.
std::mt19937_64& Generator() {
    thread_local std::mt19937_64 gen([] {
        std::random_device rd;
        std::seed_seq seq{rd(), rd(), rd(), rd(), rd(), rd(), rd(), rd()};
        return std::mt19937_64(seq);
    }());
    return gen;
}

}  // namespace

std::string Gen() {
    std::uint64_t hi = Generator()();
    std::uint64_t lo = Generator()();
    // Version 4 (random), variant 10xx.
    hi = (hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;
    lo = (lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;
    static constexpr char digits[] = "0123456789abcdef";
    std::string s(36, '-');
    int pos = 0;
    auto put = [&](std::uint64_t v, int shift) {
        // The string starts as all dashes, so skipping a position leaves one in place; 32 digits
        // and 4 skips fill positions 0 to 35 exactly.
        if (pos == 8 || pos == 13 || pos == 18 || pos == 23) ++pos;
        s[static_cast<std::size_t>(pos++)] = digits[(v >> shift) & 0xF];
    };
    for (int i = 60; i >= 0; i -= 4) put(hi, i);
    for (int i = 60; i >= 0; i -= 4) put(lo, i);
    return s;
}

}  // namespace Tarnwell::Diagrams::Ids::Id
