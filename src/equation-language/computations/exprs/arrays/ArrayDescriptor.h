#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DescriptorUnits.h"
#include "equation-language/computations/spaces/AppendantSpace.h"
#include "equation-language/computations/spaces/CompIndex.h"
#include "equation-language/computations/spaces/SubstituteSpace.h"
#include "equation-language/computations/spaces/UnhiddenSpace.h"

namespace Tarnwell::Lang::Computations::Descriptors {

// The hidden units of an array [i, j -> element]: one index unit per dimension, named by its
// index, one "(element)" unit whose formula is written over the index units, and "(result)", the
// array. The element is never expanded per index value: the translation evaluates it once for
// every combination of index values. Used on the editing thread only.
class ArrayDescriptor : public std::enable_shared_from_this<ArrayDescriptor> {
public:
    class HighSpace;
    class IndexSpace;
    class ProxySpace;
    class LowSpace;
    class IndexUnitCollection;

    // The descriptor of new spaces (array-N).(index).(proxy).(value) under unit's space, N counted
    // from 0 for the whole program; initial is true for the initial form.
    static std::shared_ptr<ArrayDescriptor> From(CompUnit& unit, const CompTermPtr& element,
                                                 const std::vector<CompTermPtr>& indexTerms,
                                                 const std::vector<std::string>& indexNames, bool initial);

    ArrayDescriptor(std::vector<CompUnit*> indices, CompUnit& element, CompUnit& result, bool initial,
                    const ArrayDescriptor* principal);

    bool IsInitialMode() const { return units_.initialMode; }
    // Itself in initial mode; otherwise the twin over the initial units, made on first use.
    std::shared_ptr<const ArrayDescriptor> InitialPtr() const;
    const ArrayDescriptor* Principal() const { return principal_; }
    const std::vector<CompUnit*>& Indices() const { return indices_; }
    CompUnit& Element() const { return *element_; }
    CompUnit& Result() const { return *result_; }

    CompUnit& Map(CompUnit& unit) const { return units_.Map(unit); }
    void SetExpr(CompUnit& unit, const CompExprPtr& e) const { units_.SetExpr(unit, e); }
    CompTermPtr ToTerm(CompUnit& unit) const { return units_.ToTerm(unit); }
    // The array term that the descriptor stands for.
    CompTermPtr ToTerm() const;

    // The counter of the array spaces.
    static std::int64_t Counter();

private:
    std::vector<CompUnit*> indices_;
    CompUnit* element_;
    CompUnit* result_;
    DescriptorUnits units_;
    const ArrayDescriptor* principal_;
    mutable std::shared_ptr<const ArrayDescriptor> initial_;
};

// The outer space of an array; it holds the result.
class ArrayDescriptor::HighSpace final : public Spaces::DependentSpace {
public:
    HighSpace(CompSpace& parent, std::string name) : DependentSpace(parent, std::move(name)) {}
    std::int32_t GetCaching() const override { return Parent()->Caching(); }
};

// The space of the index units, one per dimension, each named by its index.
class ArrayDescriptor::IndexSpace final : public Spaces::SubstituteSpace {
public:
    IndexSpace(CompSpace& parent, bool initial) : SubstituteSpace(parent, *parent.Owner(), "(index)", initial) {}
    bool IsIndexSpace() const override { return true; }
    std::int32_t GetCaching() const override { return Parent()->Caching(); }
    // A unit in the index space of an array (or the initial unit of one) takes no part.
    bool FilterInput(const CompUnit& input, const CompUnit& unit) const override;
};

// The index units under their own names, seen from the element.
class ArrayDescriptor::ProxySpace final : public Spaces::UnhiddenSpace {
public:
    explicit ProxySpace(IndexSpace& indices) : UnhiddenSpace(indices, indices, "(proxy)") {}
    std::int32_t GetCaching() const override { return Parent()->Caching(); }
};

// The space of the element: it adds the array's dimensions to the index of its units.
class ArrayDescriptor::LowSpace final : public Spaces::AppendantSpace {
public:
    class SubIndex;

    LowSpace(ProxySpace& parent, std::vector<CompUnit*> indices, bool initial);
    ~LowSpace() override;

    std::int32_t GetCaching() const override { return Parent()->Caching(); }
    const CompIndex* GetIndex() const override;
    const std::vector<CompUnit*>& Indices() const { return indices_; }
    // The result unit as the descriptor uses it; set once the result exists.
    CompUnit* ArrayUnit() const { return arrayUnit_; }
    void SetArrayUnit(CompUnit& u) { arrayUnit_ = &u; }

private:
    std::vector<CompUnit*> indices_;
    CompUnit* arrayUnit_ = nullptr;
    mutable std::unique_ptr<SubIndex> index_;
};

class ArrayDescriptor::IndexUnitCollection final : public CompUnitCollection {
public:
    explicit IndexUnitCollection(const LowSpace& space) : space_(&space) {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(space_->Indices().size()); }
    CompUnitEnumeratorPtr GetEnumerator() const override;

private:
    const LowSpace* space_;
};

class ArrayDescriptor::LowSpace::SubIndex final : public Indices::AbstractIndex {
public:
    SubIndex(const LowSpace& space, const CompIndex* parent)
        : AbstractIndex(parent), space_(&space), units_(space) {}
    std::int32_t Rank() const override { return SubRank() + (Parent() ? Parent()->Rank() : 0); }
    std::int32_t SubRank() const override { return static_cast<std::int32_t>(space_->Indices().size()); }
    CompUnit* ArrayUnit() const override { return space_->ArrayUnit(); }
    const CompUnitCollection& SubUnits() const override { return units_; }
    // The index unit of each own dimension.
    const std::vector<CompUnit*>& IndexUnits() const { return space_->Indices(); }

private:
    const LowSpace* space_;
    IndexUnitCollection units_;
};

}  // namespace Tarnwell::Lang::Computations::Descriptors
