#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "FormatProvider.h"
#include "ResultSignal.h"
#include "ResultTypeId.h"
#include "ResultValue.h"
#include "Simulation.Quendel/SamplingStats.h"
#include "Simulation.Quendel/TimingStats.h"

namespace Simulation::Quendel::Results {

// A double, or double sampling statistics.
using DoubleStatsChoice = std::variant<double, DoubleSamplingStats>;

// A single readable result, converted on request to a double, double statistics or text.
class ResultItem {
public:
    virtual ~ResultItem() = default;

    virtual const std::string& Name() const = 0;
    virtual ResultTypeId TypeId() const = 0;
    virtual const ResultSignal& Signal() const = 0;
    // A new item of the same class under the new name, sharing the data and signal.
    virtual std::shared_ptr<const ResultItem> Rename(std::string name) const = 0;
    virtual std::optional<ResultValue<double>> TryGetDoubleValue() const = 0;
    virtual std::optional<ResultValue<DoubleSamplingStats>> TryGetDoubleStatsValue() const = 0;
    // Text in the provider's number format; the current culture's when the provider is absent.
    virtual std::optional<ResultValue<std::string>> TryGetStringValue(const IFormatProvider* provider) const = 0;

    // The double when there is one, else the statistics, else none.
    std::optional<ResultValue<DoubleStatsChoice>> TryGetDoubleStatsChoiceValue() const;
    ResultValue<double> GetDoubleValue() const;
    ResultValue<DoubleStatsChoice> GetDoubleStatsChoiceValue() const;
    ResultValue<std::string> GetStringValue(const IFormatProvider* provider) const;
};

using ResultItemPtr = std::shared_ptr<const ResultItem>;

// The item class of one value type: IntResultItem, DoubleResultItem and their siblings below.
template <typename T>
class ValueResultItem final : public ResultItem {
public:
    explicit ValueResultItem(ResultValue<T> value) : value_(std::move(value)) {}

    const std::string& Name() const override { return value_.Name(); }
    ResultTypeId TypeId() const override;
    const ResultSignal& Signal() const override { return value_.Signal(); }
    std::shared_ptr<const ResultItem> Rename(std::string name) const override;
    std::optional<ResultValue<double>> TryGetDoubleValue() const override;
    std::optional<ResultValue<DoubleSamplingStats>> TryGetDoubleStatsValue() const override;
    std::optional<ResultValue<std::string>> TryGetStringValue(const IFormatProvider* provider) const override;

    const ResultValue<T>& Value() const { return value_; }

private:
    ResultValue<T> value_;
};

using IntResultItem = ValueResultItem<std::int32_t>;
using IntListResultItem = ValueResultItem<std::vector<std::int32_t>>;
using IntStatsResultItem = ValueResultItem<IntSamplingStats>;
using IntTimingStatsResultItem = ValueResultItem<IntTimingStats>;
using DoubleResultItem = ValueResultItem<double>;
using DoubleListResultItem = ValueResultItem<std::vector<double>>;
using DoubleStatsResultItem = ValueResultItem<DoubleSamplingStats>;
using DoubleTimingStatsResultItem = ValueResultItem<DoubleTimingStats>;
using StringResultItem = ValueResultItem<std::string>;

extern template class ValueResultItem<std::int32_t>;
extern template class ValueResultItem<std::vector<std::int32_t>>;
extern template class ValueResultItem<IntSamplingStats>;
extern template class ValueResultItem<IntTimingStats>;
extern template class ValueResultItem<double>;
extern template class ValueResultItem<std::vector<double>>;
extern template class ValueResultItem<DoubleSamplingStats>;
extern template class ValueResultItem<DoubleTimingStats>;
extern template class ValueResultItem<std::string>;

}  // namespace Simulation::Quendel::Results
