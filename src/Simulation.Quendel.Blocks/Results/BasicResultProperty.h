/*
 * Turns a typed read-out of a block resource into a named result property. The factories apply the
 * caller's functions to the resource in a ResultContainer at once, which yields a deferred value
 * and a change signal, and pass both to Make; Make wraps them in a value item and that in a
 * property. The number itself is computed later, when the Eventive runs at a Point, except for the
 * integer constant, which is read while the property is built. The functions are not stored, so
 * whatever must outlive the call has to be held by the Eventive or Signal they return.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Simulation.Quendel.Results/ResultItem.h"
#include "Simulation.Quendel.Results/ResultObject.h"
#include "Simulation.Quendel.Results/ResultValue.h"

namespace Simulation::Quendel::Results {

// A property of a block resource's result object: an item source named after the object, "." and
// the label, with the label and id kept beside it.
class BasicResultProperty final : public ResultProperty {
public:
    BasicResultProperty(ResultSource source, std::string label, ResultId id)
        : source_(std::move(source)), label_(std::move(label)), id_(std::move(id)) {}

    ResultSource Source() const override { return source_; }
    const std::string& Label() const { return label_; }
    const ResultId& Id() const { return id_; }

    // A constant read from the resource once, when the property is made; it never changes.
    template <typename C>
    static ResultPropertyPtr FromIntConst(std::string label, const ResultContainer<C>& c,
                                          const std::function<std::int32_t(const C&)>& value, ResultId id) {
        // Read here, outside any Point, so this suits a number fixed for the life of the resource;
        // the Eventive below captures the plain int32 and no handle.
        std::int32_t v = value(c.Data());
        Eventive<std::int32_t> data([v](const Point&) { return v; });
        return Make<std::int32_t>(std::move(label), c, std::move(data), ResultSignal::Empty(), std::move(id));
    }

    template <typename C>
    static ResultPropertyPtr FromInt(std::string label, const ResultContainer<C>& c,
                                     const std::function<Eventive<std::int32_t>(const C&)>& value,
                                     const std::function<Signal<Unit>(const C&)>& signal, ResultId id) {
        // Both functions run once per property, but they only build the Eventive and the Signal;
        // the count is read when the Eventive runs.
        return Make<std::int32_t>(std::move(label), c, value(c.Data()), ResultSignal::Of(signal(c.Data())), std::move(id));
    }

    template <typename C>
    static ResultPropertyPtr FromIntTimingStats(std::string label, const ResultContainer<C>& c,
                                                const std::function<Eventive<IntTimingStats>(const C&)>& value,
                                                const std::function<Signal<Unit>(const C&)>& signal, ResultId id) {
        return Make<IntTimingStats>(std::move(label), c, value(c.Data()), ResultSignal::Of(signal(c.Data())), std::move(id));
    }

    template <typename C>
    static ResultPropertyPtr FromDouble(std::string label, const ResultContainer<C>& c,
                                        const std::function<Eventive<double>(const C&)>& value,
                                        const std::function<Signal<Unit>(const C&)>& signal, ResultId id) {
        return Make<double>(std::move(label), c, value(c.Data()), ResultSignal::Of(signal(c.Data())), std::move(id));
    }

    template <typename C>
    static ResultPropertyPtr FromDoubleStats(std::string label, const ResultContainer<C>& c,
                                             const std::function<Eventive<DoubleSamplingStats>(const C&)>& value,
                                             const std::function<Signal<Unit>(const C&)>& signal, ResultId id) {
        return Make<DoubleSamplingStats>(std::move(label), c, value(c.Data()), ResultSignal::Of(signal(c.Data())), std::move(id));
    }

    // A boolean read as the text "True" or "False".
    template <typename C>
    static ResultPropertyPtr FromBoolean(std::string label, const ResultContainer<C>& c,
                                         const std::function<Eventive<bool>(const C&)>& value,
                                         const std::function<Signal<Unit>(const C&)>& signal, ResultId id) {
        // Map keeps the read deferred: the boolean is fetched and turned into text when the
        // Eventive runs, so the item's value type is std::string, not bool.
        Eventive<std::string> text = EventiveModule::Map([](bool b) { return std::string(b ? "True" : "False"); }, value(c.Data()));
        return Make<std::string>(std::move(label), c, std::move(text), ResultSignal::Of(signal(c.Data())), std::move(id));
    }

private:
    template <typename T, typename C>
    static ResultPropertyPtr Make(std::string label, const ResultContainer<C>& c, Eventive<T> data, ResultSignal signal, ResultId id) {
        // The name is joined from label and the id passed as a copy because both are still needed
        // for the property below; moving them here would leave it with moved-from values. A
        // container named "q" and the label "content" give "q.content".
        auto value = ResultValue<T>::FromData(c.Name() + "." + label, std::move(data), std::move(signal), id);
        auto item = std::shared_ptr<const ResultItem>(std::make_shared<const ValueResultItem<T>>(std::move(value)));
        return std::make_shared<const BasicResultProperty>(ResultSource::Of(std::move(item)), std::move(label), std::move(id));
    }

    ResultSource source_;
    // The label alone, without the object's name in front; the full name is in the item.
    std::string label_;
    ResultId id_;
};

}  // namespace Simulation::Quendel::Results
