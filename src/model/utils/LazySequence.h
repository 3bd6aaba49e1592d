/*
 * Wraps a start function that makes a fresh cursor for each enumeration, and adapts that cursor to
 * range-based for. begin() calls the start function and pulls the first element at once; each
 * increment pulls one more, until the cursor returns none.
 */
#pragma once
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace Tarnwell::Utils {

// A lazily enumerated sequence: every enumeration starts afresh and produces its elements
// one at a time, so a query that is abandoned early does no further work.
template <class T>
class LazySequence {
public:
    // Gives the next element, or none at the end.
    using Cursor = std::function<std::optional<T>()>;

    LazySequence() = default;
    explicit LazySequence(std::function<Cursor()> start) : start_(std::move(start)) {}

    static LazySequence FromVector(std::vector<T> items) {
        auto shared = std::make_shared<const std::vector<T>>(std::move(items));
        return LazySequence([shared]() -> Cursor {
            // The index belongs to one cursor while the vector is shared, so enumerations run
            // independently and the items outlive the sequence object.
            return [shared, i = std::size_t{0}]() mutable -> std::optional<T> {
                if (i >= shared->size()) return std::nullopt;
                return (*shared)[i++];
            };
        });
    }

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        iterator() = default;
        explicit iterator(Cursor cursor) : cursor_(std::make_shared<Cursor>(std::move(cursor))) { Next(); }
        const T& operator*() const { return *current_; }
        const T* operator->() const { return &*current_; }
        iterator& operator++() {
            Next();
            return *this;
        }
        void operator++(int) { Next(); }
        friend bool operator==(const iterator& it, std::default_sentinel_t) { return !it.current_.has_value(); }

    private:
        // An empty cursor counts as one that has ended, which avoids calling an empty
        // std::function.
        void Next() { current_ = *cursor_ ? (*cursor_)() : std::nullopt; }
        // Copies of an iterator share the cursor: after a copy, advancing either one consumes the
        // element the other would have read next.
        std::shared_ptr<Cursor> cursor_;
        std::optional<T> current_;
    };

    iterator begin() const { return start_ ? iterator(start_()) : iterator(); }
    std::default_sentinel_t end() const { return {}; }

    std::vector<T> ToVector() const {
        std::vector<T> out;
        for (const T& x : *this) out.push_back(x);
        return out;
    }

private:
    std::function<Cursor()> start_;
};

}  // namespace Tarnwell::Utils
