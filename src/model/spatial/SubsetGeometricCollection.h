#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "model/events/Event.h"
#include "model/geometry/IGeometricCollection.h"
#include "model/spatial/GeometricElement.h"
#include "platform/Checked.h"

namespace Tarnwell::Diagrams::Geometric {

// A part of another collection (which must outlive it and hold every member while it is one):
// the membership is a hash set, the members are kept in the order they came, and hit tests go
// through the other collection's index and keep the members. Nothing is indexed or watched per
// member, so a member costs a hash entry and a slot: a selection of the whole diagram costs no
// second spatial index.
template <class E>
class SubsetGeometricCollection final : public IGeometricCollection<E> {
public:
    explicit SubsetGeometricCollection(const IGeometricCollection<E>& whole) : whole_(&whole) {}
    SubsetGeometricCollection(const SubsetGeometricCollection&) = delete;
    SubsetGeometricCollection& operator=(const SubsetGeometricCollection&) = delete;

    std::int32_t Count() const override { return static_cast<std::int32_t>(positions_.size()); }
    bool IsReadOnly() const override { return false; }
    // Raises std::invalid_argument, changing nothing, when the element is a member.
    void Add(const E& element) override {
        if (!positions_.try_emplace(IdentityOf(element), order_.size()).second)
            throw std::invalid_argument("An item with the same key has already been added.");
        order_.push_back(element);
    }
    bool Remove(const E& element) override {
        auto it = positions_.find(IdentityOf(element));
        if (it == positions_.end()) return false;
        order_[it->second].reset();
        positions_.erase(it);
        ++holes_;
        Compact();
        return true;
    }
    void Clear() override {
        positions_.clear();
        order_.clear();
        holes_ = 0;
    }
    bool Contains(const E& element) const override { return positions_.contains(IdentityOf(element)); }
    void CopyTo(std::span<E> array, std::int32_t arrayIndex) const override {
        std::int64_t i = arrayIndex;
        for (const auto& e : order_)
            if (e) array[Checked::Index(i++, array.size())] = *e;
    }
    // The members in the order they came. An enumeration that outlives the collection ends.
    Utils::LazySequence<E> Elements() const override {
        const SubsetGeometricCollection* self = this;
        std::weak_ptr<const char> alive = lifetime_.Watch();
        return Utils::LazySequence<E>([self, alive]() -> typename Utils::LazySequence<E>::Cursor {
            return [self, alive, i = std::size_t{0}]() mutable -> std::optional<E> {
                if (alive.expired()) return std::nullopt;
                while (i < self->order_.size()) {
                    const std::optional<E>& e = self->order_[i++];
                    if (e) return *e;
                }
                return std::nullopt;
            };
        });
    }

    void AddRange(std::span<const E> elements) override {
        positions_.reserve(positions_.size() + elements.size());
        order_.reserve(order_.size() + elements.size());
        for (const E& e : elements) Add(e);
    }
    void RemoveRange(std::span<const E> elements) override {
        for (const E& e : elements) Remove(e);
    }
    // The other collection's answer, in its order, members only.
    Utils::LazySequence<E> Intersect(SelectOrder order, const Rect& rect) const override {
        return Members(whole_->Intersect(order, rect));
    }
    Utils::LazySequence<E> Intersect(SelectOrder order, const Point& point) const override {
        return Members(whole_->Intersect(order, point));
    }
    Utils::LazySequence<E> IntersectBounds(SelectOrder order, const Rect& rect) const override {
        return Members(whole_->IntersectBounds(order, rect));
    }

private:
    Utils::LazySequence<E> Members(Utils::LazySequence<E> found) const {
        const SubsetGeometricCollection* self = this;
        std::weak_ptr<const char> alive = lifetime_.Watch();
        return Utils::LazySequence<E>([self, alive, found]() -> typename Utils::LazySequence<E>::Cursor {
            auto it = std::make_shared<typename Utils::LazySequence<E>::iterator>(found.begin());
            return [self, alive, it]() -> std::optional<E> {
                while (!alive.expired() && !(*it == std::default_sentinel)) {
                    E e = **it;
                    ++*it;
                    if (self->Contains(e)) return e;
                }
                return std::nullopt;
            };
        });
    }
    // Closes the holes once they are as many as the members, keeping the order.
    void Compact() {
        if (holes_ < positions_.size() || holes_ < 32) return;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < order_.size(); ++i) {
            if (!order_[i]) continue;
            positions_[IdentityOf(*order_[i])] = kept;
            order_[kept++] = order_[i];
        }
        order_.resize(kept);
        holes_ = 0;
    }

    const IGeometricCollection<E>* whole_;
    std::unordered_map<const void*, std::size_t> positions_;
    std::vector<std::optional<E>> order_;
    std::size_t holes_ = 0;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Diagrams::Geometric
