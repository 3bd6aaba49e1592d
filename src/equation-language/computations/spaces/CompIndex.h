#pragma once
#include <cstdint>
#include <vector>

#include "equation-language/computations/units/UnitCollections.h"

namespace Tarnwell::Lang::Computations {

// The index of an indexed space: the array dimensions its units vary over.
class CompIndex {
public:
    virtual ~CompIndex() = default;
    // The enclosing index, or null.
    virtual const CompIndex* Parent() const = 0;
    // The number of dimensions, the enclosing ones included.
    virtual std::int32_t Rank() const = 0;
    // The dimensions this index adds.
    virtual std::int32_t SubRank() const = 0;
    virtual CompUnit* ArrayUnit() const = 0;
    // The units this index adds as inputs.
    virtual const CompUnitCollection& SubUnits() const = 0;
};

}  // namespace Tarnwell::Lang::Computations

namespace Tarnwell::Lang::Computations::Indices {

class AbstractIndex : public CompIndex {
public:
    explicit AbstractIndex(const CompIndex* parent) : parent_(parent) {}
    const CompIndex* Parent() const override { return parent_; }

    // Whether ancestor is index itself or one of its enclosing indices.
    static bool Derives(const CompIndex* ancestor, const CompIndex* index);

private:
    const CompIndex* parent_;
};

// An index over range units, or over the dimensions of a shape (a vector literal's lengths).
class RangeIndex final : public AbstractIndex {
public:
    RangeIndex(std::vector<CompUnit*> units, const CompIndex* parent);
    // One dimension per entry of shape; no range units.
    RangeIndex(const std::vector<std::int32_t>& shape, const CompIndex* parent);
    const std::vector<CompUnit*>& Units() const { return units_; }
    // The element count of each own dimension; empty for an index over range units.
    const std::vector<std::int32_t>& Sizes() const { return sizes_; }
    // Whether the index was made from a shape (its bounds are known from the sizes).
    bool HasSizes() const { return units_.empty(); }
    std::int32_t Rank() const override { return rank_; }
    std::int32_t SubRank() const override { return subRank_; }
    CompUnit* ArrayUnit() const override { return nullptr; }
    const CompUnitCollection& SubUnits() const override { return EmptyUnitCollection::Instance(); }

private:
    std::vector<CompUnit*> units_;
    std::vector<std::int32_t> sizes_;
    std::int32_t subRank_;
    std::int32_t rank_;
};

}  // namespace Tarnwell::Lang::Computations::Indices
