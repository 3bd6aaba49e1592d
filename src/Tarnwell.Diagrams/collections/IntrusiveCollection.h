#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::Collections {

// The link fields that one list threads through an item. The tag is the list's owning
// reference to the item: an item is a member exactly while its tag is set.
template <class T>
struct IntrusiveLinks {
    T* succ = nullptr;
    T* prev = nullptr;
    std::shared_ptr<T> tag;
};

// A doubly linked list whose links are fields of its items: membership, insertion at the tail
// and removal cost constant time without a search. The list keeps its members alive.
template <class T>
class IntrusiveCollection {
public:
    using Ptr = std::shared_ptr<T>;

    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = Ptr;
        using difference_type = std::ptrdiff_t;
        using pointer = T*;
        using reference = Ptr;

        Iterator() = default;
        // A reference of its own: the item's tag is cleared when the item leaves the list.
        Ptr operator*() const { return list_->Tag(*current_); }
        T* operator->() const { return current_; }
        Iterator& operator++() {
            MoveNext();
            return *this;
        }
        void operator++(int) { MoveNext(); }
        friend bool operator==(const Iterator& it, std::default_sentinel_t) { return it.current_ == nullptr; }

    private:
        friend class IntrusiveCollection;
        Iterator(const IntrusiveCollection* list, T* first) : list_(list), version_(list->version_), next_(first) {
            MoveNext();
        }
        // The version is compared before each item is yielded, and the successor is read then.
        void MoveNext() {
            if (next_ && version_ != list_->version_)
                throw InvalidOperationException("The collection was modified");
            current_ = next_;
            next_ = current_ ? list_->Succ(*current_) : nullptr;
        }

        const IntrusiveCollection* list_ = nullptr;
        std::uint32_t version_ = 0;
        T* current_ = nullptr;
        T* next_ = nullptr;
    };

    IntrusiveCollection() = default;
    IntrusiveCollection(const IntrusiveCollection&) = delete;
    IntrusiveCollection& operator=(const IntrusiveCollection&) = delete;
    virtual ~IntrusiveCollection() = default;

    // Appends the item at the tail; it must not be a member already.
    void Add(Ptr item) {
        assert(item && !Contains(*item) && "the item is on the list already");
        T& it = *item;
        if (!last_) {
            start_ = &it;
        } else {
            SetSucc(*last_, &it);
            SetPrev(it, last_);
        }
        last_ = &it;
        SetTag(it, std::move(item));
        ++version_;
        ++count_;
    }

    // False when the item is not a member. The list's reference is dropped last: the caller
    // must hold the item if it is to outlive its removal.
    bool Remove(T& item) {
        if (!Tag(item)) return false;
        Ptr hold = Tag(item);
        T* succ = Succ(item);
        T* prev = Prev(item);
        if (prev) SetSucc(*prev, succ);
        else start_ = succ;
        if (succ) SetPrev(*succ, prev);
        else last_ = prev;
        SetSucc(item, nullptr);
        SetPrev(item, nullptr);
        --count_;
        ++version_;
        SetTag(item, nullptr);
        return true;
    }

    bool Contains(const T& item) const { return Tag(item) != nullptr; }
    // The list's own reference to a member, none for an item that is not one.
    const Ptr& Reference(const T& item) const { return Tag(item); }

    // Links the members again in the given order, which must hold each member exactly once.
    void Relink(std::span<const Ptr> order) {
        if (order.size() != count_) throw std::invalid_argument("The order must hold every member once.");
        T* prev = nullptr;
        for (const Ptr& item : order) {
            assert(item && Contains(*item) && "the item is not on the list");
            SetPrev(*item, prev);
            if (prev) SetSucc(*prev, item.get());
            prev = item.get();
        }
        start_ = order.empty() ? nullptr : order.front().get();
        last_ = prev;
        if (last_) SetSucc(*last_, nullptr);
        ++version_;
    }

    template <class Range>
    void AddRange(const Range& items) {
        for (const auto& item : items) Add(item);
    }
    template <class Range>
    void RemoveRange(const Range& items) {
        for (const auto& item : items) Remove(*item);
    }

    void Clear() {
        while (last_) Remove(*last_);
    }

    // Writes the members in list order from index on.
    void CopyTo(std::span<Ptr> array, std::size_t index) const {
        if (index > array.size() || array.size() - index < count_)
            throw std::out_of_range("The destination array is too small.");
        for (T* p = start_; p; p = Succ(*p)) array[index++] = Tag(*p);
    }
    std::vector<Ptr> ToVector() const {
        std::vector<Ptr> v;
        v.reserve(count_);
        for (T* p : Members()) v.push_back(Tag(*p));
        return v;
    }
    // The members in list order, without a reference of their own. The walk runs from both
    // ends at once: members scattered in memory cost a cache miss each, and two independent
    // chains of them take about half the time of one.
    std::vector<T*> Members() const {
        std::vector<T*> v(count_);
        T* front = start_;
        T* back = last_;
        std::size_t i = 0, j = count_;
        while (i + 1 < j) {
            v[i++] = front;
            v[--j] = back;
            front = Succ(*front);
            back = Prev(*back);
        }
        if (i < j) v[i] = front;
        return v;
    }

    std::size_t Count() const { return count_; }
    bool IsReadOnly() const { return false; }
    T* Start() const { return start_; }
    T* Last() const { return last_; }

    Iterator begin() const { return Iterator(this, start_); }
    std::default_sentinel_t end() const { return {}; }

protected:
    virtual T* Succ(const T& item) const = 0;
    virtual T* Prev(const T& item) const = 0;
    virtual const Ptr& Tag(const T& item) const = 0;
    virtual void SetSucc(T& item, T* succ) = 0;
    virtual void SetPrev(T& item, T* prev) = 0;
    virtual void SetTag(T& item, Ptr tag) = 0;

private:
    T* start_ = nullptr;
    T* last_ = nullptr;
    std::uint32_t version_ = 0;
    std::size_t count_ = 0;
};

// A list over one IntrusiveLinks field of its items; Access::Links(item) gives the field
// (a const and a non-const overload).
template <class T, class Access>
class IntrusiveList final : public IntrusiveCollection<T> {
public:
    using Ptr = typename IntrusiveCollection<T>::Ptr;
    IntrusiveList() = default;
    ~IntrusiveList() override { this->Clear(); }

protected:
    T* Succ(const T& item) const override { return Access::Links(item).succ; }
    T* Prev(const T& item) const override { return Access::Links(item).prev; }
    const Ptr& Tag(const T& item) const override { return Access::Links(item).tag; }
    void SetSucc(T& item, T* succ) override { Access::Links(item).succ = succ; }
    void SetPrev(T& item, T* prev) override { Access::Links(item).prev = prev; }
    void SetTag(T& item, Ptr tag) override { Access::Links(item).tag = std::move(tag); }
};

}  // namespace Tarnwell::Diagrams::Collections
