#pragma once
#include <any>
#include <memory>

namespace Tarnwell::UI::Documents {

// What a page reports as selected or under the pointer: any object, held the way its page
// holds it (a shared pointer or a plain pointer), compared by identity. The side editors ask
// it for the types they edit.
class DocumentElement {
public:
    DocumentElement() = default;
    template <class T>
    explicit DocumentElement(std::shared_ptr<T> p) : identity_(p.get()), value_(p ? std::any(std::move(p)) : std::any()) {}
    template <class T>
    explicit DocumentElement(T* p) : identity_(p), value_(p ? std::any(p) : std::any()) {}

    const void* Identity() const { return identity_; }
    const std::any& Value() const { return value_; }
    explicit operator bool() const { return identity_ != nullptr; }
    // The object as a T held by either kind of pointer, or null.
    template <class T>
    T* Get() const {
        if (auto* sp = std::any_cast<std::shared_ptr<T>>(&value_)) return sp->get();
        if (auto* rp = std::any_cast<T*>(&value_)) return *rp;
        return nullptr;
    }

    friend bool operator==(const DocumentElement& a, const DocumentElement& b) { return a.identity_ == b.identity_; }

private:
    const void* identity_ = nullptr;
    std::any value_;
};

}  // namespace Tarnwell::UI::Documents
