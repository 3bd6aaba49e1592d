#pragma once
#include <cstdint>

namespace Tarnwell::Diagrams::Charts::Plots {

class PlotModel;

// A pending redraw of a chart's contents. A chart keeps at most one and merges every further
// request into it; the merging operations return the merged record (an unchanged copy or a new
// record) and leave the receiver as it is.
class PlotContentsEventArgs {
public:
    static constexpr std::int32_t NoKind = 0;
    static constexpr std::int32_t LegendsKind = 1;
    static constexpr std::int32_t ContentsKind = 2;

    // chart: the chart concerned, not owned.
    PlotContentsEventArgs(PlotModel* chart, std::int32_t kind) : chart_(chart), kind_(kind) {}

    PlotModel* Chart() const { return chart_; }
    std::int32_t Kind() const { return kind_; }
    std::int32_t FirstCount() const { return firstCount_; }
    std::int32_t SecondCount() const { return secondCount_; }
    bool IsPending() const { return pending_; }

    // Kind 0 gives a new record of kind 0, kind 1 InvalidateLegends, kind 2 InvalidateContents;
    // any other kind is an InvalidOperationException.
    PlotContentsEventArgs Invalidate(std::int32_t kind) const;
    // A contents redraw covers a legends redraw.
    PlotContentsEventArgs InvalidateContents() const;
    PlotContentsEventArgs InvalidateLegends() const;

    friend bool operator==(const PlotContentsEventArgs&, const PlotContentsEventArgs&) = default;

private:
    PlotModel* chart_;
    std::int32_t kind_;
    std::int32_t firstCount_ = 0;
    std::int32_t secondCount_ = 0;
    bool pending_ = true;
};

}  // namespace Tarnwell::Diagrams::Charts::Plots
