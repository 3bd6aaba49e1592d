#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/events/NotSupportedException.h"

namespace Tarnwell::Environments {

// Two parallel lists, writable as created or a read-only view. A view made by ReadOnly shows
// the very lists of the table it was made from, later changes included.
template <class Derived, class A, class B>
class LegacyTable : public std::enable_shared_from_this<Derived> {
public:
    LegacyTable() : first_(std::make_shared<std::vector<A>>()), second_(std::make_shared<std::vector<B>>()) {}
    virtual ~LegacyTable() = default;

    bool IsReadOnly() const { return readOnly_; }
    std::int32_t Count() const { return static_cast<std::int32_t>(first_->size()); }

    // This table when it is read-only already, otherwise a read-only view of its lists. A
    // read-only table is always held by a shared_ptr, so it can hand out itself.
    std::shared_ptr<const Derived> ReadOnly() const {
        if (readOnly_) return this->shared_from_this();
        auto view = std::make_shared<Derived>();
        view->first_ = first_;
        view->second_ = second_;
        view->readOnly_ = true;
        return view;
    }

protected:
    const std::vector<A>& First() const { return *first_; }
    const std::vector<B>& Second() const { return *second_; }

    void Clear() {
        CheckWritable();
        first_->clear();
        second_->clear();
    }
    void Append(A a, B b) {
        CheckWritable();
        first_->push_back(std::move(a));
        second_->push_back(std::move(b));
    }

private:
    void CheckWritable() const {
        if (readOnly_) throw NotSupportedException("Collection is read-only.");
    }

    std::shared_ptr<std::vector<A>> first_;
    std::shared_ptr<std::vector<B>> second_;
    bool readOnly_ = false;
};

}  // namespace Tarnwell::Environments
