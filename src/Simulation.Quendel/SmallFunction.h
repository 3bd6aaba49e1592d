#pragma once
#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Simulation::Quendel {

template <typename Signature, std::size_t Capacity = 48>
class SmallFunction;

// A move-only callable with inline storage: captures up to Capacity bytes live inside the object,
// larger ones on the heap. Event actions and deferred calls use it so that the common case
// allocates nothing.
template <typename R, typename... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
public:
    SmallFunction() noexcept = default;
    SmallFunction(std::nullptr_t) noexcept {}

    template <typename F, typename D = std::decay_t<F>>
        requires(!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>)
    SmallFunction(F&& f) {
        if constexpr (Inline<D>) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            vtable_ = &InlineTable<D>;
        } else {
            ::new (static_cast<void*>(storage_)) D*(new D(std::forward<F>(f)));
            vtable_ = &HeapTable<D>;
        }
    }

    SmallFunction(SmallFunction&& other) noexcept : vtable_(other.vtable_) {
        if (vtable_) {
            Relocate(storage_, other.storage_);
            other.vtable_ = nullptr;
        }
    }

    SmallFunction& operator=(SmallFunction&& other) noexcept {
        if (this != &other) {
            reset();
            if (other.vtable_) {
                vtable_ = other.vtable_;
                Relocate(storage_, other.storage_);
                other.vtable_ = nullptr;
            }
        }
        return *this;
    }

    SmallFunction(const SmallFunction&) = delete;
    SmallFunction& operator=(const SmallFunction&) = delete;

    ~SmallFunction() { reset(); }

    void reset() noexcept {
        if (auto vt = vtable_) {
            vtable_ = nullptr;
            if (vt->destroy) vt->destroy(storage_);
        }
    }

    explicit operator bool() const noexcept { return vtable_ != nullptr; }

    R operator()(Args... args) { return vtable_->call(storage_, std::forward<Args>(args)...); }

private:
    // move and destroy are null where copying the bytes relocates the callable and destroying it
    // does nothing: a held pointer, or a callable of trivially copyable captures (the common case on
    // hot paths, which then move without an indirect call).
    struct VTable {
        R (*call)(void*, Args&&...);
        void (*move)(void* dst, void* src) noexcept;  // move-constructs into dst and destroys src
        void (*destroy)(void*) noexcept;
    };

    void Relocate(void* dst, void* src) noexcept {
        if (vtable_->move)
            vtable_->move(dst, src);
        else
            std::memcpy(dst, src, Capacity);
    }

    template <typename D>
    static constexpr bool Trivial = std::is_trivially_copyable_v<D> && std::is_trivially_destructible_v<D>;

    template <typename D>
    static constexpr bool Inline = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                   std::is_nothrow_move_constructible_v<D>;

    template <typename D>
    static constexpr VTable InlineTable{
        [](void* s, Args&&... args) -> R { return (*static_cast<D*>(s))(std::forward<Args>(args)...); },
        Trivial<D> ? nullptr
                   : +[](void* dst, void* src) noexcept {
                         ::new (dst) D(std::move(*static_cast<D*>(src)));
                         static_cast<D*>(src)->~D();
                     },
        Trivial<D> ? nullptr : +[](void* s) noexcept { static_cast<D*>(s)->~D(); },
    };

    template <typename D>
    static constexpr VTable HeapTable{
        [](void* s, Args&&... args) -> R { return (**static_cast<D**>(s))(std::forward<Args>(args)...); },
        nullptr,
        [](void* s) noexcept { delete *static_cast<D**>(s); },
    };

    alignas(std::max_align_t) unsigned char storage_[Capacity];
    const VTable* vtable_ = nullptr;
};

}  // namespace Simulation::Quendel
