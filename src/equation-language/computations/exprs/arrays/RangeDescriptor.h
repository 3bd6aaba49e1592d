#pragma once
#include <cstdint>
#include <memory>

#include "DescriptorUnits.h"

namespace Tarnwell::Lang::Computations::Descriptors {

// The hidden units of an index range low .. high: "(start)" and "(last)" compute the bounds,
// "(result)" the range. Used on the editing thread only.
class RangeDescriptor : public std::enable_shared_from_this<RangeDescriptor> {
public:
    // The descriptor of a new dependent space (range-N) under unit's space, N counted from 0 for
    // the whole program; initial is true for the initial form. A missing term leaves its unit empty.
    static std::shared_ptr<RangeDescriptor> From(CompUnit& unit, const CompTermPtr& start, const CompTermPtr& last,
                                                 bool initial);

    RangeDescriptor(CompUnit& start, CompUnit& last, CompUnit& result, bool initial, const RangeDescriptor* principal);

    bool IsInitialMode() const { return units_.initialMode; }
    // Itself in initial mode; otherwise the twin over the initial units, made on first use.
    std::shared_ptr<const RangeDescriptor> InitialPtr() const;
    const RangeDescriptor* Principal() const { return principal_; }
    CompUnit& Start() const { return *start_; }
    CompUnit& Last() const { return *last_; }
    CompUnit& Result() const { return *result_; }

    CompUnit& Map(CompUnit& unit) const { return units_.Map(unit); }
    void SetExpr(CompUnit& unit, const CompExprPtr& e) const { units_.SetExpr(unit, e); }
    CompTermPtr ToTerm(CompUnit& unit) const { return units_.ToTerm(unit); }
    // The range term that the descriptor stands for.
    CompTermPtr ToTerm() const;

    // The counter of the range spaces.
    static std::int64_t Counter();

private:
    CompUnit* start_;
    CompUnit* last_;
    CompUnit* result_;
    DescriptorUnits units_;
    const RangeDescriptor* principal_;
    mutable std::shared_ptr<const RangeDescriptor> initial_;
};

}  // namespace Tarnwell::Lang::Computations::Descriptors
