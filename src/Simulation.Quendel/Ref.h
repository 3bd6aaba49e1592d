#pragma once
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "NodePool.h"

// Intrusive counting for the objects of processes: continuations and their parameters, process,
// chain and transact identities, process steps and blocks. An object made while a run is active
// on its thread belongs to that run and thread and is counted with plain increments; one made
// outside any run (a model built before its runs, shared by runs on several threads) is counted
// atomically. The objects come from the node pool of their thread.
namespace Simulation::Quendel {

namespace Detail {

class RefCounted {
public:
    RefCounted() noexcept : mode_(NodePool::InRun() ? Local : Shared) {}
    RefCounted(const RefCounted&) noexcept : RefCounted() {}
    RefCounted& operator=(const RefCounted&) noexcept { return *this; }
    virtual ~RefCounted() = default;

    // A run's own objects are counted in line; shared ones out of line, and immortal ones not at
    // all, so that the inline part is one test of the mode in memory and the count's change.
    void AddRef() const noexcept {
        if (mode_ == Local) [[likely]]
            ++refs_;
        else
            AddRefOther();
    }
    // AddRef of an object known to be counted in line: one made inside a run, on its thread.
    void AddLocalRef() const noexcept { ++refs_; }
    // Drops a reference; true when it was the last.
    bool DropRef() const noexcept {
        if (mode_ == Local) [[likely]]
            return --refs_ == 0;
        return DropRefOther();
    }
    // Counted in line: made inside a run, on its thread.
    bool IsLocal() const noexcept { return mode_ == Local; }
    std::uint32_t UseCount() const noexcept {
        return mode_ == Local ? refs_ : __atomic_load_n(&refs_, __ATOMIC_RELAXED);
    }

    // From now on the object is never freed and its count is left alone: for values kept for the
    // life of the program (see Lasting), whose copies are then free on every thread.
    void MakeImmortal() const noexcept { mode_ = Immortal; }

    // Set on the objects that share a process's pooled block: their ends need no virtual call.
    bool InProcBlock() const noexcept { return inProcBlock_; }
    // Set on the objects whose end needs no queue of deep destructions (see ReleaseInLine).
    bool EndsInLine() const noexcept { return endsInLine_; }

    static void* operator new(std::size_t bytes) { return NodePool::Allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept { NodePool::Free(p, bytes); }

private:
    [[gnu::noinline, gnu::cold]] void AddRefOther() const noexcept {
        if (mode_ != Immortal) __atomic_add_fetch(&refs_, 1, __ATOMIC_RELAXED);
    }
    [[gnu::noinline, gnu::cold]] bool DropRefOther() const noexcept {
        return mode_ != Immortal && __atomic_sub_fetch(&refs_, 1, __ATOMIC_ACQ_REL) == 0;
    }

    enum Mode : std::uint8_t { Local, Shared, Immortal };
    mutable std::uint32_t refs_ = 0;
    mutable Mode mode_;

protected:
    // In the padding after the mode: no object grows for them.
    bool inProcBlock_ = false;
    bool endsInLine_ = false;
};

// Destroys an object whose last reference was dropped. An object whose destruction frees a chain
// of further objects (a long continuation chain, a deeply nested step) would otherwise be
// destroyed by recursion as deep as the chain; inside a destruction already under way the object
// is queued and destroyed by the outer loop.
void Destroy(const RefCounted* p) noexcept;

inline void Release(const RefCounted* p) noexcept {
    if (p->DropRef()) Destroy(p);
}

// Release where an object that ends in line (a transact's frame, whose end recurses one level
// at most before its own releases go through Destroy) often drops its last reference: it is
// deleted there, without the queue's bookkeeping.
inline void ReleaseInLine(const RefCounted* p) noexcept {
    if (!p->DropRef()) return;
    if (p->EndsInLine())
        delete p;
    else
        Destroy(p);
}

}  // namespace Detail

// An owning reference to an intrusively counted object.
template <typename T>
class Ref {
    template <typename U>
    friend class Ref;

public:
    using element_type = T;

    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    // Takes a new reference to an object that may already be referenced elsewhere.
    [[gnu::always_inline]] explicit Ref(T* p) noexcept : p_(p) {
        if (p_) p_->AddRef();
    }
    [[gnu::always_inline]] Ref(const Ref& other) noexcept : p_(other.p_) {
        if (p_) p_->AddRef();
    }
    Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
    template <typename U>
        requires std::convertible_to<U*, T*>
    [[gnu::always_inline]] Ref(const Ref<U>& other) noexcept : p_(other.p_) {
        if (p_) p_->AddRef();
    }
    template <typename U>
        requires std::convertible_to<U*, T*>
    Ref(Ref<U>&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}

    [[gnu::always_inline]] ~Ref() {
        if (p_) Detail::Release(p_);
    }

    Ref& operator=(const Ref& other) noexcept {
        Ref(other).swap(*this);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        Ref(std::move(other)).swap(*this);
        return *this;
    }
    Ref& operator=(std::nullptr_t) noexcept {
        reset();
        return *this;
    }

    void reset() noexcept {
        if (T* p = std::exchange(p_, nullptr)) Detail::Release(p);
    }
    // Holds p without taking a reference, and lets go without dropping one: for a reference that
    // someone else counted, or an object whose count is never touched (immortal).
    static Ref Adopt(T* p) noexcept {
        Ref r;
        r.p_ = p;
        return r;
    }
    void Forget() noexcept { p_ = nullptr; }
    void swap(Ref& other) noexcept { std::swap(p_, other.p_); }

    T* get() const noexcept { return p_; }
    T& operator*() const noexcept { return *p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    template <typename U>
    friend bool operator==(const Ref& a, const Ref<U>& b) noexcept {
        return a.get() == b.get();
    }
    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.p_ == nullptr; }
    template <typename U>
    friend std::strong_ordering operator<=>(const Ref& a, const Ref<U>& b) noexcept {
        return std::compare_three_way{}(a.get(), b.get());
    }

private:
    T* p_ = nullptr;
};

// A new object of the pool, counted from one reference.
template <typename T, typename... Args>
Ref<T> MakeRef(Args&&... args) {
    return Ref<T>(new std::remove_cv_t<T>(std::forward<Args>(args)...));
}

namespace Detail {

class WeakRefCounted;

// What a weak reference reads: the object while it lives, null after.
class WeakCell final : public RefCounted {
public:
    explicit WeakCell(WeakRefCounted* target) noexcept : Target(target) {}
    WeakRefCounted* Target;
};

// An intrusively counted object that weak references can follow.
class WeakRefCounted : public RefCounted {
public:
    WeakRefCounted() = default;
    WeakRefCounted(const WeakRefCounted&) noexcept : RefCounted() {}
    WeakRefCounted& operator=(const WeakRefCounted&) noexcept { return *this; }
    ~WeakRefCounted() override {
        if (cell_) cell_->Target = nullptr;
    }

    // True once a weak reference was taken: the end of the object must then reach its cell.
    bool Watched() const noexcept { return static_cast<bool>(cell_); }

    const Ref<WeakCell>& Cell() const {
        if (!cell_) cell_ = MakeRef<WeakCell>(const_cast<WeakRefCounted*>(this));
        return cell_;
    }

private:
    mutable Ref<WeakCell> cell_;
};

}  // namespace Detail

// A reference that does not keep its object alive.
template <typename T>
class WeakRef {
public:
    WeakRef() = default;
    explicit WeakRef(const T& target) : cell_(target.Cell()) {}
    explicit WeakRef(const Ref<T>& target) : cell_(target ? target->Cell() : Ref<Detail::WeakCell>()) {}

    // The object, or null once it is gone or being destroyed.
    Ref<T> Lock() const noexcept {
        if (!cell_) return Ref<T>();
        auto* target = static_cast<T*>(cell_->Target);
        if (!target || target->UseCount() == 0) return Ref<T>();
        return Ref<T>(target);
    }

private:
    Ref<Detail::WeakCell> cell_;
};

namespace Detail {

// While it lives, the objects made on this thread are counted atomically even inside a run: for
// values that outlive the run that made them, such as function-local statics.
class LastingScope {
public:
    LastingScope() noexcept {
        ++NodePool::Lists.lasting;
        NodePool::UpdateOwned();
    }
    ~LastingScope() {
        --NodePool::Lists.lasting;
        NodePool::UpdateOwned();
    }
    LastingScope(const LastingScope&) = delete;
    LastingScope& operator=(const LastingScope&) = delete;
};

// A value made once and kept for the life of the program, usable from every thread. Its own node
// is immortal, so that copying it costs nothing.
template <typename F>
const auto& Lasting(F&& make) {
    LastingScope scope;
    const auto& value = *new auto(make());
    if constexpr (requires { value.GetNode()->MakeImmortal(); })
        if (value.GetNode()) value.GetNode()->MakeImmortal();
    return value;
}

}  // namespace Detail

}  // namespace Simulation::Quendel

template <typename T>
struct std::hash<::Simulation::Quendel::Ref<T>> {
    std::size_t operator()(const ::Simulation::Quendel::Ref<T>& r) const noexcept { return std::hash<T*>{}(r.get()); }
};
