/*
 * Converts a typed result value into the forms a consumer may ask for: a double, sampling
 * statistics, either of the two, or text. The TryGet methods return nullopt when the type has no
 * such form, and the Get methods turn that into an exception naming the item. ValueResultItem
 * picks each conversion at compile time from its type T and wraps it around the value with Map or
 * Ap.
 */
#include "ResultItem.h"

#include <stdexcept>
#include <type_traits>

#include "Simulation.Quendel/DynamicsModule.h"
#include "platform/Format.h"

namespace Simulation::Quendel::Results {

using Tarnwell::NumberText::NumberFormat;

// Plain doubles are tried first because integer and double items also answer as statistics. An
// integer item holding 5 thus yields the number 5.0, not statistics with one observation, while a
// list goes on to the second test.
std::optional<ResultValue<DoubleStatsChoice>> ResultItem::TryGetDoubleStatsChoiceValue() const {
    if (auto x = TryGetDoubleValue())
        return ResultValueModule::Map([](double v) { return DoubleStatsChoice(v); }, *x);
    if (auto s = TryGetDoubleStatsValue())
        return ResultValueModule::Map([](const DoubleSamplingStats& v) { return DoubleStatsChoice(v); }, *s);
    // A string item ends here, as it has neither form.
    return std::nullopt;
}

// Throws for a list or statistics item, although GetDoubleStatsChoiceValue accepts both.
ResultValue<double> ResultItem::GetDoubleValue() const {
    if (auto x = TryGetDoubleValue()) return std::move(*x);
    throw std::runtime_error(Tarnwell::Format("Cannot represent %s as a source of double floating point values.", Name()));
}

ResultValue<DoubleStatsChoice> ResultItem::GetDoubleStatsChoiceValue() const {
    if (auto x = TryGetDoubleStatsChoiceValue()) return std::move(*x);
    throw std::runtime_error(Tarnwell::Format(
        "Cannot represent %s as either a source of statistics based on double floaing point values or double values "
        "themselves.",
        Name()));
}

// ValueResultItem has a text form for each of its nine types, so it does not reach the throw.
ResultValue<std::string> ResultItem::GetStringValue(const IFormatProvider* provider) const {
    if (auto x = TryGetStringValue(provider)) return std::move(*x);
    throw std::runtime_error(Tarnwell::Format("Cannot represent %s as a source of string values.", Name()));
}

namespace {

template <typename T>
struct ElementOf {
    using Type = void;
};
// Gives the element type of a vector, and void for any other type; TryGetStringValue uses that
// void to tell lists from statistics.
template <typename E>
struct ElementOf<std::vector<E>> {
    using Type = E;
};

// Text of one scalar, as the item of that type writes it.
std::string ScalarText(std::int32_t x, const NumberFormat&) { return Tarnwell::NumberText::ToString(x); }
// The integer overload takes the symbols as well but ignores them, so that ListText and
// TryGetStringValue can call either one alike.
std::string ScalarText(double x, const NumberFormat& format) { return format.Shortest(x); }

// The integers 1, 2 and 3 give "[1; 2; 3]", and an empty list gives "[]".
template <typename E>
std::string ListText(const std::vector<E>& xs, const NumberFormat& format) {
    std::string s = "[";
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (i > 0) s += "; ";
        s += ScalarText(xs[i], format);
    }
    s += "]";
    return s;
}

// At a point, the function that turns timing statistics into sampling statistics counted by the
// point's integration iteration.
template <typename T>
auto Normaliser() {
    using Stats = decltype(std::declval<T>().Normalise(0));
    using F = std::function<Stats(const T&)>;
    // Each T has its own static, built on the first call and reused afterwards. It holds no
    // iteration number, since that is read anew at every point where it is invoked.
    static const Eventive<F> normaliser([](const Point& p) {
        std::int32_t n = DynamicsModule::IntegIteration().Invoke(p);
        // The number is captured by value, so the returned function does not refer back to the
        // point.
        return F([n](const T& stats) { return stats.Normalise(n); });
    });
    return normaliser;
}

}  // namespace

// The last branch takes every type not listed, so a new T without a branch of its own would report
// StringId.
template <typename T>
ResultTypeId ValueResultItem<T>::TypeId() const {
    using C = ResultTypeIdCase;
    if constexpr (std::is_same_v<T, std::int32_t>) return C::IntId;
    else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) return C::IntListId;
    else if constexpr (std::is_same_v<T, IntSamplingStats>) return C::IntSamplingStatsId;
    else if constexpr (std::is_same_v<T, IntTimingStats>) return C::IntTimingStatsId;
    else if constexpr (std::is_same_v<T, double>) return C::DoubleId;
    else if constexpr (std::is_same_v<T, std::vector<double>>) return C::DoubleListId;
    else if constexpr (std::is_same_v<T, DoubleSamplingStats>) return C::DoubleSamplingStatsId;
    else if constexpr (std::is_same_v<T, DoubleTimingStats>) return C::DoubleTimingStatsId;
    else return C::StringId;
}

// Leaves this item as it is and wraps the renamed value in a new one.
template <typename T>
std::shared_ptr<const ResultItem> ValueResultItem<T>::Rename(std::string name) const {
    return std::make_shared<const ValueResultItem<T>>(value_.Rename(std::move(name)));
}

// Widening an int32 to double is exact, so integer items lose nothing here.
template <typename T>
std::optional<ResultValue<double>> ValueResultItem<T>::TryGetDoubleValue() const {
    if constexpr (std::is_same_v<T, double>)
        return value_;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return ResultValueModule::Map([](std::int32_t x) { return static_cast<double>(x); }, value_);
    else
        return std::nullopt;
}

template <typename T>
std::optional<ResultValue<DoubleSamplingStats>> ValueResultItem<T>::TryGetDoubleStatsValue() const {
    using namespace SamplingStatsModule;
    // A single number becomes the empty statistics with that number added, and a list becomes
    // statistics over its elements. Integer lists are gathered as integers and converted once at
    // the end. Timing statistics are first normalised by the iteration number at the point through
    // Ap, and the integer kind is then converted to doubles.
    if constexpr (std::is_same_v<T, std::int32_t>)
        return ResultValueModule::Map([](std::int32_t x) { return EmptyDoubles.Add(static_cast<double>(x)); }, value_);
    else if constexpr (std::is_same_v<T, double>)
        return ResultValueModule::Map([](double x) { return EmptyDoubles.Add(x); }, value_);
    else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>)
        return ResultValueModule::Map(
            [](const std::vector<std::int32_t>& xs) { return FromInt32sToDoubles(EmptyInt32s.AppendSeq(xs)); }, value_);
    else if constexpr (std::is_same_v<T, std::vector<double>>)
        return ResultValueModule::Map([](const std::vector<double>& xs) { return EmptyDoubles.AppendSeq(xs); }, value_);
    else if constexpr (std::is_same_v<T, IntSamplingStats>)
        return ResultValueModule::Map([](const IntSamplingStats& s) { return FromInt32sToDoubles(s); }, value_);
    else if constexpr (std::is_same_v<T, DoubleSamplingStats>)
        return value_;
    else if constexpr (std::is_same_v<T, IntTimingStats>)
        return ResultValueModule::Map([](const IntSamplingStats& s) { return FromInt32sToDoubles(s); },
                                      ResultValueModule::Ap(Normaliser<T>(), value_));
    else if constexpr (std::is_same_v<T, DoubleTimingStats>)
        return ResultValueModule::Ap(Normaliser<T>(), value_);
    else
        return std::nullopt;
}

template <typename T>
std::optional<ResultValue<std::string>> ValueResultItem<T>::TryGetStringValue(const IFormatProvider* provider) const {
    if constexpr (std::is_same_v<T, std::string>) {
        // Text is passed on unchanged, so the provider is not consulted.
        return value_;
    } else {
        // The closure keeps its own copy of the symbols: the provider need not outlive the value.
        NumberFormat format = FormatProviderModule::NumberFormatOf(provider);
        // Order matters: scalars and lists are picked out first, and what remains is taken to be
        // statistics with a ToString that accepts number symbols.
        if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, double>)
            return ResultValueModule::Map([format](T x) { return ScalarText(x, format); }, value_);
        else if constexpr (!std::is_void_v<typename ElementOf<T>::Type>)
            return ResultValueModule::Map([format](const T& xs) { return ListText(xs, format); }, value_);
        else
            return ResultValueModule::Map([format](const T& stats) { return stats.ToString(format); }, value_);
    }
}

// The template members are defined in this source, so only the types listed here can be linked
// from elsewhere. A new type needs a line here as well as a branch in TypeId.
template class ValueResultItem<std::int32_t>;
template class ValueResultItem<std::vector<std::int32_t>>;
template class ValueResultItem<IntSamplingStats>;
template class ValueResultItem<IntTimingStats>;
template class ValueResultItem<double>;
template class ValueResultItem<std::vector<double>>;
template class ValueResultItem<DoubleSamplingStats>;
template class ValueResultItem<DoubleTimingStats>;
// This instance answers only as text: both numeric TryGet methods give nullopt, so GetDoubleValue
// throws.
template class ValueResultItem<std::string>;

}  // namespace Simulation::Quendel::Results
