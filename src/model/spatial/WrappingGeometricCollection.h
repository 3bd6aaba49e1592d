#pragma once
#include <cstdint>
#include <span>

#include "model/geometry/IGeometricCollection.h"

namespace Tarnwell::Diagrams::Geometric {

// The part of a collection that wraps another one (which must outlive it): reading goes to the
// inner collection, and every change goes there first, then to the wrapper's own attach and
// detach steps.
template <class E>
class WrappingGeometricCollection : public IGeometricCollection<E> {
public:
    WrappingGeometricCollection(const WrappingGeometricCollection&) = delete;
    WrappingGeometricCollection& operator=(const WrappingGeometricCollection&) = delete;

    std::int32_t Count() const override { return inner_->Count(); }
    bool IsReadOnly() const override { return false; }
    bool Contains(const E& e) const override { return inner_->Contains(e); }
    void CopyTo(std::span<E> array, std::int32_t arrayIndex) const override { inner_->CopyTo(array, arrayIndex); }
    Utils::LazySequence<E> Elements() const override { return inner_->Elements(); }
    Utils::LazySequence<E> Intersect(SelectOrder order, const Rect& rect) const override {
        return inner_->Intersect(order, rect);
    }
    Utils::LazySequence<E> Intersect(SelectOrder order, const Point& point) const override {
        return inner_->Intersect(order, point);
    }
    Utils::LazySequence<E> IntersectBounds(SelectOrder order, const Rect& rect) const override {
        return inner_->IntersectBounds(order, rect);
    }

    void Add(const E& e) override {
        inner_->Add(e);
        Attach(e);
    }
    void AddRange(std::span<const E> es) override {
        inner_->AddRange(es);
        AttachRange(es);
    }
    bool Remove(const E& e) override {
        if (!inner_->Remove(e)) return false;
        Detach(e);
        return true;
    }
    void RemoveRange(std::span<const E> es) override {
        inner_->RemoveRange(es);
        DetachRange(es, true);
    }
    // The members leave as a list that is walked, not indexed.
    void Clear() override {
        auto elements = inner_->Elements().ToVector();
        inner_->Clear();
        DetachRange(elements, false);
    }

protected:
    explicit WrappingGeometricCollection(IGeometricCollection<E>& inner) : inner_(&inner) {}

    virtual void Attach(const E& e) = 0;
    virtual void AttachRange(std::span<const E> es) = 0;
    virtual void Detach(const E& e) = 0;
    // indexable: the removed elements came as an indexable list.
    virtual void DetachRange(std::span<const E> es, bool indexable) = 0;

    IGeometricCollection<E>* inner_;
};

}  // namespace Tarnwell::Diagrams::Geometric
