#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

namespace Simulation::Quendel {

// The values at(n) for n from first up to (not including) end, computed afresh on every
// enumeration: the lazy sequences of grid times and grid points.
template <typename At>
class GridRange {
public:
    using value_type = std::decay_t<std::invoke_result_t<const At&, std::int32_t>>;

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = GridRange::value_type;
        using difference_type = std::ptrdiff_t;
        using reference = value_type;
        using pointer = void;
        iterator() = default;
        iterator(const At* at, std::int32_t n) : at_(at), n_(n) {}
        value_type operator*() const { return (*at_)(n_); }
        iterator& operator++() {
            ++n_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++n_;
            return old;
        }
        bool operator==(const iterator& o) const { return n_ == o.n_; }

    private:
        const At* at_ = nullptr;
        std::int32_t n_ = 0;
    };

    GridRange(At at, std::int32_t first, std::int32_t end) : at_(std::move(at)), first_(first < end ? first : end), end_(end) {}
    iterator begin() const { return {&at_, first_}; }
    iterator end() const { return {&at_, end_}; }

private:
    At at_;
    std::int32_t first_;
    std::int32_t end_;
};

}  // namespace Simulation::Quendel
