/*
 * Builds small result sources for tests and reads names back out of result sets. Constants become
 * result values, these become items, and items or other sources are composed into named objects
 * and arrays. The object creates its property items only when asked, from stored labels and
 * numbers, so their names follow the object's current name.
 */
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Simulation.Quendel.Results/ResultArray.h"
#include "Simulation.Quendel.Results/ResultItem.h"
#include "Simulation.Quendel.Results/ResultObject.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel.Results/ResultSourceModule.h"
#include "platform/NumberText.h"

namespace Simulation::Quendel::Results::Testing {

// A constant read as a result value that changes unannounced.
template <typename T>
ResultValue<T> Value(std::string name, T value) {
    // The lambda owns a copy of the value and ignores the point, so each evaluation gives the same
    // constant.
    return ResultValueExtensions::ToResultValue(Dynamics<T>([value](const Point&) { return value; }), std::move(name),
                                                ResultIdCase::CustomResultId);
}

template <typename T>
ResultSource Item(std::string name, T value) {
    // The explicit base pointer picks the item form of Of, which is also used with objects and
    // arrays.
    return ResultSource::Of(std::shared_ptr<const ResultItem>(std::make_shared<const ValueResultItem<T>>(Value(std::move(name), std::move(value)))));
}

inline ResultSource DoubleItem(std::string name, double value = 0.0) { return Item<double>(std::move(name), value); }

// An object whose properties are the given sources, listed under its name and the labels.
class TestObject final : public ResultObject {
public:
    TestObject(std::string name, std::vector<std::pair<std::string, double>> properties)
        : name_(std::move(name)), properties_(std::move(properties)) {}
    const std::string& Name() const override { return name_; }
    ResultTypeId TypeId() const override { return ResultTypeIdCase::BlockQueueId; }
    std::vector<ResultPropertyPtr> Properties() const override {
        std::vector<ResultPropertyPtr> out;
        // With name_ "q" and label "n" the item is called "q.n"; new property objects are made on
        // each call.
        for (const auto& [label, value] : properties_) out.push_back(std::make_shared<const Property>(DoubleItem(name_ + "." + label, value)));
        return out;
    }
    DeferredResultSignal Signal() const override { return DeferredResultSignal([] { return ResultSignal::Unknown(); }); }
    // Leaves this object untouched. Because property names are built from name_ on demand,
    // renaming "q" to "r" also turns "q.n" into "r.n" in the new object.
    std::shared_ptr<const ResultObject> Rename(std::string name) const override {
        return std::make_shared<const TestObject>(std::move(name), properties_);
    }

private:
    struct Property final : ResultProperty {
        explicit Property(ResultSource s) : source(std::move(s)) {}
        ResultSource Source() const override { return source; }
        ResultSource source;
    };
    std::string name_;
    std::vector<std::pair<std::string, double>> properties_;
};

inline ResultSource Object(std::string name, std::vector<std::pair<std::string, double>> properties) {
    return ResultSource::Of(std::shared_ptr<const ResultObject>(std::make_shared<const TestObject>(std::move(name), std::move(properties))));
}

inline ResultSource Array(std::string name, std::vector<ResultSource> items, std::vector<std::string> subscript = {}) {
    // Default subscripts count from one, so three items get [1], [2] and [3]. This has to happen
    // before items is moved into the array, since the loop reads its size.
    if (subscript.empty())
        for (std::size_t i = 0; i < items.size(); ++i) subscript.push_back("[" + Tarnwell::NumberText::ToString(static_cast<std::int64_t>(i + 1)) + "]");
    return ResultSource::Of(std::shared_ptr<const ResultArray>(
        std::make_shared<const BasicResultArray>(std::move(name), std::move(items), std::move(subscript), ResultIdCase::CustomResultId)));
}

inline std::vector<std::string> Names(const ResultSetPtr& set) {
    std::vector<std::string> out;
    for (const ResultSource& s : set->Sources()) out.push_back(ResultSourceModule::Name(s));
    return out;
}

// Names what ResultSetModule::Items finds in the set, whereas Names reads its sources directly.
inline std::vector<std::string> ItemNames(const ResultSetPtr& set) {
    std::vector<std::string> out;
    for (const ResultItemPtr& item : ResultSetModule::Items(set)) out.push_back(item->Name());
    return out;
}

}  // namespace Simulation::Quendel::Results::Testing
