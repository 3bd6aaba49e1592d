#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"
#include "equation-language/computations/terms/base/Expansion.h"
#include "equation-language/computations/terms/base/PrecompiledTerm.h"

namespace Tarnwell::Lang::Computations::Indices {
class RangeIndex;
}

namespace Tarnwell::Lang::Computations::Terms {

class VectorTerm;

// A vector literal as compiled, "(a, b, c)", nested for more dimensions: it expands into a hidden
// unit (vect-N).(value) that holds the vector.
class VectorProtoTerm final : public PrecompiledTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    VectorProtoTerm(Key, std::vector<CompTermPtr> items) : items_(std::move(items)) {}
    static std::shared_ptr<const VectorProtoTerm> Make(std::vector<CompTermPtr> items) {
        return New<VectorProtoTerm>(std::move(items));
    }

    const std::vector<CompTermPtr>& Items() const { return items_; }
    static ExpansionClass& Expansion();

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    // The vector of the same nesting; mode 1 makes every leaf an initial value, mode 0 keeps it.
    std::shared_ptr<const VectorTerm> ToVector(std::int32_t mode) const;
    std::string ToString() const override;

private:
    std::vector<CompTermPtr> items_;
};

// A vector literal inside its hidden unit: an array over a shape, one dimension per nesting level,
// indexed from 0. Its shape, index and type are cached on the editing thread, before any run.
class VectorTerm final : public ComputationTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    VectorTerm(Key, CompUnit* unit, std::vector<CompTermPtr> items);
    ~VectorTerm() override;
    static std::shared_ptr<const VectorTerm> Make(CompUnit* unit, std::vector<CompTermPtr> items) {
        return New<VectorTerm>(unit, std::move(items));
    }

    CompUnit* Unit() const { return unit_; }
    const std::vector<CompTermPtr>& Items() const { return items_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override;

    // An array of the leaves' common scalar type over the shape; Error for a literal that is not
    // rectangular or has a leaf that is no scalar.
    CompTypePtr GetType() const;
    // The number of items at each nesting level, the outermost first; empty when the literal is
    // not rectangular. A level without items is an invalid operation.
    const std::vector<std::int32_t>& GetRange() const;
    // The literal of the same nesting; mode 1 makes every leaf a constant, mode 0 keeps it.
    std::shared_ptr<const VectorProtoTerm> ToProtoVector(std::int32_t mode) const;
    // The item at indices[first], then inside it at indices[first + 1] and so on: an
    // ArgumentException where an item is no vector while indices remain, out_of_range for an index
    // outside its items.
    CompTermPtr GetItem(const std::vector<std::int32_t>& indices, std::size_t first) const;

private:
    CompUnit* unit_;
    std::vector<CompTermPtr> items_;
    mutable bool shaped_ = false;
    mutable std::vector<std::int32_t> shape_;
    mutable std::unique_ptr<Indices::RangeIndex> index_;
    mutable CompTypePtr itemType_;
    mutable CompTypePtr type_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
