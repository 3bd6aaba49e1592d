#pragma once
#include <cstdint>

#include "CompModel.h"
#include "equation-language/computations/units/UnitCollections.h"

namespace Tarnwell::Lang::Computations {

// A graph of units (a system or a domain): it counts its units and tells whether all of them are
// resolved and defined, raising the flips of these truths and of its modified flag exactly once.
class CompGraph : public CompModel {
public:
    std::int32_t TotalCount() const { return totalCount_; }
    std::int32_t ResolvedCount() const { return resolvedCount_; }
    std::int32_t DefinedCount() const { return definedCount_; }
    bool IsResolved() const { return resolvedCount_ == totalCount_; }
    bool IsDefined() const { return definedCount_ == totalCount_; }

    bool Modified() const { return modified_; }
    // Set by the graph's own changes; cleared by the graph's owner.
    void SetModified(bool modified);

    virtual CompTagPtr GetTag(const void* key) const;
    virtual const CompUnitCollection& Units() const = 0;

    // The graph's units that are resolved, or not, in the order of Units.
    class UnitProjection final : public CompUnitCollection {
    public:
        UnitProjection(const CompGraph& graph, bool resolved) : graph_(&graph), resolved_(resolved) {}
        std::int32_t Count() const override;
        CompUnitEnumeratorPtr GetEnumerator() const override;

    private:
        const CompGraph* graph_;
        bool resolved_;
    };
    UnitProjection ResolvedUnits() const { return UnitProjection(*this, true); }
    UnitProjection UnresolvedUnits() const { return UnitProjection(*this, false); }

    void OnUnitCreated(CompUnit& u) override;
    void OnUnitRemoved(CompUnit& u) override;
    void OnUnitTraced(CompUnit& u) override;
    void OnUnitBranched(CompUnit& u) override;
    void OnUnitUntraced(CompUnit& u) override;
    void OnUnitUnbranched(CompUnit& u) override;
    void OnUnitExprChanging(CompUnit& u) override;
    void OnUnitExprChanged(CompUnit& u) override;

protected:
    void MarkModified() { SetModified(true); }

private:
    void ResolvedGrows();
    void ResolvedShrinks();

    std::int32_t totalCount_ = 0;
    std::int32_t resolvedCount_ = 0;
    std::int32_t definedCount_ = 0;
    bool modified_ = false;
};

}  // namespace Tarnwell::Lang::Computations
