#pragma once
#include "equation-language/computations/terms/base/ComputationTerm.h"

namespace Tarnwell::Lang::Computations::Terms {

// The double sampling statistics without observations.
class EmptyDoubleSamplingStatsTerm final : public ComputationTerm {
public:
    explicit EmptyDoubleSamplingStatsTerm(Key) {}
    static std::shared_ptr<const EmptyDoubleSamplingStatsTerm> Make() { return New<EmptyDoubleSamplingStatsTerm>(); }

    CompTermPtr GetInitial(CompUnit&) const override { return Self(); }
    CompTermPtr GetResolvent(CompUnit&) const override { return Self(); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override { return "FloatSamplingStats.empty"; }
};

// The integer timing statistics without observations.
class EmptyIntegerTimingStatsTerm final : public ComputationTerm {
public:
    explicit EmptyIntegerTimingStatsTerm(Key) {}
    static std::shared_ptr<const EmptyIntegerTimingStatsTerm> Make() { return New<EmptyIntegerTimingStatsTerm>(); }

    CompTermPtr GetInitial(CompUnit&) const override { return Self(); }
    CompTermPtr GetResolvent(CompUnit&) const override { return Self(); }
    CompSignal GetSignal() const override;
    CompTranslation GetTranslation(const CompTranslationMap& map) const override;
    std::string ToString() const override { return "IntTimingStats.empty"; }
};

// Integer timing statistics with one more value observed at the current time of the run. The time
// operand is resolved (the start time in the initial form, the time during the run), which fixes
// the unit's inputs and level, but never translated nor printed.
class IntegerTimingStatsAddTerm final : public ComputationTerm {
public:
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
