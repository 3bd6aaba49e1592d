#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace Tarnwell::Lang::Computations {
class CompUnit;
class CompSpace;
}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Names::Variables {

class NameUnit;

// What the unit layer asks of a variable that has a computation unit (a whole-model variable
// or a sub-model copy): its unit, and the name units that stand for it, which must let go of
// the variable before it goes.
class IUnitVariable {
public:
    virtual ~IUnitVariable() = default;
    // The variable's unit; a copy makes it on first request, a whole-model variable on activation.
    virtual Lang::Computations::CompUnit* GetCompUnit() = 0;
    virtual bool ContainsCompUnit() const = 0;
    std::vector<NameUnit*>& Readers() { return readers_; }
    void AddReader(NameUnit* u) { readers_.push_back(u); }
    void RemoveReader(NameUnit* u) {
        auto it = std::find(readers_.rbegin(), readers_.rend(), u);
        if (it != readers_.rend()) readers_.erase(std::next(it).base());
    }

private:
    std::vector<NameUnit*> readers_;
};

class UnitHolders;

// An element of the variable layer that made a computation space. The spaces and units live
// as long as the computation system, which may outlive the element: the element detaches them
// when it goes, and the system detaches every element still holding some when it goes first.
class UnitHolder {
public:
    virtual ~UnitHolder();
    // Cuts the computation space's links back to this element without touching anything else.
    virtual void DetachUnits() = 0;

protected:
    UnitHolder() = default;
    UnitHolder(const UnitHolder&) = delete;
    UnitHolder& operator=(const UnitHolder&) = delete;
    void Hold(UnitHolders* holders);

private:
    friend class UnitHolders;
    UnitHolders* holders_ = nullptr;
    std::size_t slot_ = 0;  // its place in the holders' list
};

// The elements of one system that hold computation spaces.
class UnitHolders {
public:
    UnitHolders() = default;
    UnitHolders(const UnitHolders&) = delete;
    UnitHolders& operator=(const UnitHolders&) = delete;
    ~UnitHolders() { DetachAll(); }
    // Every variable of a large model is a holder: each keeps its place in a plain list, so that
    // none needs a node of a hash set, nor a rehash that walks them all as the model grows.
    void Add(UnitHolder& h) {
        if (h.holders_ == this) return;
        if (h.holders_) h.holders_->Remove(h);
        h.holders_ = this;
        h.slot_ = holders_.size();
        holders_.push_back(&h);
    }
    void Remove(UnitHolder& h) {
        if (h.holders_ != this) return;
        h.holders_ = nullptr;
        // One taken out of the list by DetachAll is no longer in it.
        if (h.slot_ >= holders_.size() || holders_[h.slot_] != &h) return;
        UnitHolder* last = holders_.back();
        holders_[h.slot_] = last;
        last->slot_ = h.slot_;
        holders_.pop_back();
    }
    void DetachAll() {
        auto all = std::move(holders_);
        holders_.clear();
        for (UnitHolder* h : all) {
            h->holders_ = nullptr;
            h->DetachUnits();
        }
    }

private:
    std::vector<UnitHolder*> holders_;
};

inline UnitHolder::~UnitHolder() {
    if (holders_) holders_->Remove(*this);
}
inline void UnitHolder::Hold(UnitHolders* holders) {
    if (holders && holders_ != holders) holders->Add(*this);
}

// What the unit layer asks of a space that has a computation space.
class IUnitSpace {
public:
    virtual ~IUnitSpace() = default;
    virtual Lang::Computations::CompSpace& GetCompSpace() = 0;
};

}  // namespace Tarnwell::Names::Variables
