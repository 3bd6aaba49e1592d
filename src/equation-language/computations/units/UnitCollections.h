#pragma once
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

namespace Tarnwell::Lang::Computations {

class CompUnit;

// Walks units: MoveNext, then Current.
class CompUnitEnumerator {
public:
    virtual ~CompUnitEnumerator() = default;
    virtual bool MoveNext() = 0;
    virtual CompUnit* Current() const = 0;
};
using CompUnitEnumeratorPtr = std::shared_ptr<CompUnitEnumerator>;

// Anything that hands out a fresh unit enumerator.
class CompUnitEnumeration {
public:
    virtual ~CompUnitEnumeration() = default;
    virtual CompUnitEnumeratorPtr GetEnumerator() const = 0;

    // A range for loops: every begin() starts a fresh enumeration.
    class Iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = CompUnit*;
        using difference_type = std::ptrdiff_t;
        using pointer = CompUnit* const*;
        using reference = CompUnit*;

        Iterator() = default;
        explicit Iterator(CompUnitEnumeratorPtr e) : e_(std::move(e)) { Advance(); }
        CompUnit* operator*() const { return current_; }
        Iterator& operator++() {
            Advance();
            return *this;
        }
        void operator++(int) { Advance(); }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.e_ == b.e_; }

    private:
        void Advance() {
            if (e_ && e_->MoveNext()) current_ = e_->Current();
            else e_ = nullptr, current_ = nullptr;
        }
        CompUnitEnumeratorPtr e_;
        CompUnit* current_ = nullptr;
    };
    Iterator begin() const { return Iterator(GetEnumerator()); }
    Iterator end() const { return Iterator(); }
    std::vector<CompUnit*> ToVector() const;
};

// A counted enumeration that copies into an array.
class CompUnitCollection : public CompUnitEnumeration {
public:
    virtual std::int32_t Count() const = 0;
    // Copies the units in enumeration order into array, from index on.
    virtual void CopyTo(std::span<CompUnit*> array, std::int32_t index) const;
};

// The enumerator that never moves.
class EmptyUnitEnumerator final : public CompUnitEnumerator {
public:
    bool MoveNext() override { return false; }
    CompUnit* Current() const override;
    static const CompUnitEnumeratorPtr& Instance();
};

// The collection of no units.
class EmptyUnitCollection final : public CompUnitCollection {
public:
    std::int32_t Count() const override { return 0; }
    void CopyTo(std::span<CompUnit*>, std::int32_t) const override {}
    CompUnitEnumeratorPtr GetEnumerator() const override { return EmptyUnitEnumerator::Instance(); }
    static const EmptyUnitCollection& Instance();
};

}  // namespace Tarnwell::Lang::Computations
