#pragma once
#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "FormatProvider.h"
#include "ResultItem.h"
#include "ResultSource.h"
#include "ResultValue.h"
#include "Simulation.Quendel/Computation.h"
#include "Simulation.Quendel/DynamicsModule.h"
#include "platform/NumberText.h"

// Making result sources from model values: ResultSource::From for dynamics of any value type. The
// item follows the value type; a type without an item of its own is read as its text.
namespace Simulation::Quendel::Results::ResultSourceExtensions {

// The text form of a value of a type without an item of its own.
template <typename T>
std::string ValueText(const T& value) {
    if constexpr (std::is_same_v<T, bool>)
        return value ? "True" : "False";
    else if constexpr (std::is_floating_point_v<T>)
        return CultureFormat::Current()->Number().Shortest(static_cast<double>(value));
    else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>)
        return Tarnwell::NumberText::ToString(static_cast<std::int64_t>(value));
    else if constexpr (std::is_integral_v<T>)
        return std::to_string(value);
    else if constexpr (requires { { value.ToString() } -> std::convertible_to<std::string>; })
        return value.ToString();
    else
        return ToText(value);
}

namespace Detail {
template <typename T>
inline constexpr bool HasItem =
    std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::vector<std::int32_t>> || std::is_same_v<T, IntSamplingStats> ||
    std::is_same_v<T, IntTimingStats> || std::is_same_v<T, double> || std::is_same_v<T, std::vector<double>> ||
    std::is_same_v<T, DoubleSamplingStats> || std::is_same_v<T, DoubleTimingStats> || std::is_same_v<T, std::string>;
}  // namespace Detail

template <typename T>
struct SourceFrom<Dynamics<T>> {
    static ResultSource Make(std::string name, const Dynamics<T>& d, ResultId id) {
        if constexpr (Detail::HasItem<T>) {
            auto value = ResultValueExtensions::ToResultValue(d, std::move(name), std::move(id));
            return ResultSource::Of(std::shared_ptr<const ResultItem>(std::make_shared<const ValueResultItem<T>>(std::move(value))));
        } else {
            auto text = DynamicsModule::Map([](const T& x) { return ValueText(x); }, d);
            return SourceFrom<Dynamics<std::string>>::Make(std::move(name), text, std::move(id));
        }
    }
};

}  // namespace Simulation::Quendel::Results::ResultSourceExtensions
