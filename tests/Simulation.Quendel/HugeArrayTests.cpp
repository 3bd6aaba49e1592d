#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "Simulation.Quendel/HugeArray.h"

using namespace ::Simulation::Quendel;

namespace {

bool AlignedTo(const void* p, std::size_t align) { return reinterpret_cast<std::uintptr_t>(p) % align == 0; }

struct alignas(64) Line {
    std::uint64_t Words[8];
};

}  // namespace

// Each size gets usable memory of its own: the heap below the threshold, a huge-page-aligned block
// from it on, and the heap again when the system refuses the mapping.
TEST(HugeArray, SizesAndFallback) {
    const struct {
        std::size_t bytes;
        bool failMapping;
        bool mapped;
    } cases[] = {
        {1, false, false},
        {HugePages::Threshold - 1, false, false},
        {HugePages::Threshold, false, true},
        {3 * HugePages::PageSize + 5, false, true},
        {HugePages::Threshold, true, false},
        {3 * HugePages::PageSize + 5, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << " bytes, mapping fails " << c.failMapping);
        HugePages::FailMappingForTesting(c.failMapping);
        auto* p = static_cast<unsigned char*>(HugePages::Allocate(c.bytes, 64));
        HugePages::FailMappingForTesting(false);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(HugePages::IsMapped(p, c.bytes), c.mapped);
        EXPECT_TRUE(AlignedTo(p, c.mapped ? HugePages::PageSize : 64));
        std::memset(p, 0xCD, c.bytes);
        EXPECT_EQ(p[0], 0xCD);
        EXPECT_EQ(p[c.bytes - 1], 0xCD);
        // Still where it came from after every byte was written.
        EXPECT_EQ(HugePages::IsMapped(p, c.bytes), c.mapped);
        HugePages::Release(p, c.bytes, 64);
    }
    EXPECT_EQ(HugePages::Allocate(0), nullptr);
    HugePages::Release(nullptr, 0);
}

// A vector on the allocator keeps its values as it grows past the threshold, and a move hands
// over the block itself.
TEST(HugeArray, VectorGrowsAndMoves) {
    std::vector<Line, HugeArrayAllocator<Line>> lines;
    const std::size_t n = HugePages::Threshold / sizeof(Line) * 2;
    for (std::size_t i = 0; i < n; ++i) lines.push_back(Line{{i, 0, 0, 0, 0, 0, 0, i * 3}});
    EXPECT_TRUE(HugePages::IsMapped(lines.data(), lines.capacity() * sizeof(Line)));
    const Line* data = lines.data();
    auto moved = std::move(lines);
    EXPECT_EQ(moved.data(), data);
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(moved[i].Words[7], i * 3);

    std::vector<Line, HugeArrayAllocator<Line>> small(3);
    EXPECT_FALSE(HugePages::IsMapped(small.data(), small.capacity() * sizeof(Line)));
    EXPECT_TRUE(AlignedTo(small.data(), alignof(Line)));
    small = std::move(moved);
    EXPECT_EQ(small.data(), data);
}
