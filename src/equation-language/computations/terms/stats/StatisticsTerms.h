#pragma once
#include "equation-language/computations/CompVisitor.h"
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// Statistics without observations, of kind K: its text, its signal and its translation.
template <typename K>
class EmptyStatsTermT final : public ComputationTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    explicit EmptyStatsTermT(Key) {}
    static std::shared_ptr<const EmptyStatsTermT> Make() { return New<EmptyStatsTermT>(); }

    CompTermPtr GetInitial(CompUnit&) const override { return Self(); }
    CompTermPtr GetResolvent(CompUnit&) const override { return Self(); }
    CompSignal GetSignal() const override { return K::Signal(); }
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override { return K::Text; }
};

struct DoubleSamplingStatsKind {
    static constexpr const char* Text = "FloatSamplingStats.empty";
    static CompSignal Signal();
    static CompTranslation Empty();
};
struct IntegerTimingStatsKind {
    static constexpr const char* Text = "IntTimingStats.empty";
    static CompSignal Signal();
    static CompTranslation Empty();
};
using EmptyDoubleSamplingStatsTerm = EmptyStatsTermT<DoubleSamplingStatsKind>;
using EmptyIntegerTimingStatsTerm = EmptyStatsTermT<IntegerTimingStatsKind>;
extern template class EmptyStatsTermT<DoubleSamplingStatsKind>;
extern template class EmptyStatsTermT<IntegerTimingStatsKind>;

// Integer timing statistics with one more value observed at the current time of the run. The time
// operand is resolved (the start time in the initial form, the time during the run), which fixes
// the unit's inputs and level, but never translated nor printed.
class IntegerTimingStatsAddTerm final : public ComputationTerm {
public:
    TARNWELL_LANG_ACCEPT_TERM
    IntegerTimingStatsAddTerm(Key, CompTermPtr statistics, CompTermPtr value, CompTermPtr time)
        : statistics_(std::move(statistics)), value_(std::move(value)), time_(std::move(time)) {}
    static std::shared_ptr<const IntegerTimingStatsAddTerm> Make(CompTermPtr statistics, CompTermPtr value,
                                                                 CompTermPtr time = nullptr) {
        return New<IntegerTimingStatsAddTerm>(std::move(statistics), std::move(value), std::move(time));
    }

    const CompTermPtr& Statistics() const { return statistics_; }
    const CompTermPtr& Value() const { return value_; }
    const CompTermPtr& Time() const { return time_; }

    CompTermPtr GetInitial(CompUnit& u) const override;
    CompTermPtr GetResolvent(CompUnit& u) const override;
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override {
        return Cat({"IntTimingStats.add(", TextOf(statistics_), ", ", TextOf(value_), ")"});
    }

private:
    CompTermPtr statistics_;
    CompTermPtr value_;
    CompTermPtr time_;
};

}  // namespace Tarnwell::Lang::Computations::Terms
