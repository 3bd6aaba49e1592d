#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "BlockResultObjects.h"
#include "Simulation.Quendel.Results/ResultArrays.h"
#include "Simulation.Quendel.Results/ResultSource.h"
#include "Simulation.Quendel.Results/ResultSourceExtensions.h"
#include "platform/NumberText.h"

// ResultSource::From for block queues, facilities and storages and for their arrays of rank one to
// five: an object source over the resource's container, or an array source whose elements are
// named after the array and their subscripts ("q[1, 0]") and carry the array's id.
namespace Simulation::Quendel::Results::ResultSourceExtensions {

template <>
struct SourceFrom<Blocks::Queue> {
    static ResultSource Make(std::string name, const Blocks::Queue& queue, ResultId id) {
        auto object = std::make_shared<const BlockQueueResultObject>(BlockQueueContainer(std::move(name), queue, std::move(id)));
        return ResultSource::Of(std::shared_ptr<const ResultObject>(std::move(object)));
    }
};

template <>
struct SourceFrom<Blocks::Storage> {
    static ResultSource Make(std::string name, const Blocks::Storage& storage, ResultId id) {
        auto object = std::make_shared<const StorageResultObject>(StorageContainer(std::move(name), storage, std::move(id)));
        return ResultSource::Of(std::shared_ptr<const ResultObject>(std::move(object)));
    }
};

template <typename T>
struct SourceFrom<Blocks::Facility<T>> {
    static ResultSource Make(std::string name, const Blocks::Facility<T>& facility, ResultId id) {
        auto object = std::make_shared<const FacilityResultObject<T>>(FacilityContainer(std::move(name), facility, std::move(id)));
        return ResultSource::Of(std::shared_ptr<const ResultObject>(std::move(object)));
    }
};

namespace Detail {

template <typename E>
struct IsBlockResource : std::false_type {};
template <>
struct IsBlockResource<Blocks::Queue> : std::true_type {};
template <>
struct IsBlockResource<Blocks::Storage> : std::true_type {};
template <typename T>
struct IsBlockResource<Blocks::Facility<T>> : std::true_type {};

// The elements of a in row-major order with their subscript texts: each index is the position at
// its own level plus that level's start index.
template <typename E, int N>
void Subscripted(const RankedArray<E, N>& a, const std::string& outer, std::vector<std::pair<std::string, const E*>>& out) {
    for (std::size_t i = 0; i < a.Array.size(); ++i) {
        std::string index = Tarnwell::NumberText::ToString(static_cast<std::int64_t>(i) + a.StartIndex);
        std::string indices = outer.empty() ? index : outer + ", " + index;
        if constexpr (N == 1)
            out.emplace_back("[" + indices + "]", &a.Array[i]);
        else
            Subscripted(a.Array[i], indices, out);
    }
}

}  // namespace Detail

template <typename E, int N>
    requires Detail::IsBlockResource<E>::value
struct SourceFrom<RankedArray<E, N>> {
    static ResultSource Make(std::string name, const RankedArray<E, N>& array, ResultId id) {
        std::vector<std::pair<std::string, const E*>> elements;
        Detail::Subscripted(array, std::string(), elements);
        std::vector<ResultSource> items;
        std::vector<std::string> subscripts;
        items.reserve(elements.size());
        subscripts.reserve(elements.size());
        for (auto& [subscript, element] : elements) {
            items.push_back(SourceFrom<E>::Make(name + subscript, *element, id));
            subscripts.push_back(std::move(subscript));
        }
        return ResultSource::From(std::move(name), std::move(items), std::move(subscripts), std::move(id));
    }
};

}  // namespace Simulation::Quendel::Results::ResultSourceExtensions
