#pragma once
#include <compare>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Simulation::Quendel::Results {

// The kind of value a result holds; the ordinal is the position.
enum class ResultTypeIdCase : std::int32_t {
    EmptyId = 0,
    IntId = 1,
    IntListId = 2,
    IntSamplingStatsId = 3,
    IntTimingStatsId = 4,
    DoubleId = 5,
    DoubleListId = 6,
    DoubleSamplingStatsId = 7,
    DoubleTimingStatsId = 8,
    StringId = 9,
    ArrayId = 10,
    SeparatorId = 11,
    FiniteQueueId = 12,
    InfiniteQueueId = 13,
    ServerId = 14,
    ArrivalTimerId = 15,
    ResourceId = 16,
    BlockQueueId = 17,
    FacilityId = 18,
    StorageId = 19,
};

// The value kind of a result. ArrayId carries the kind of its elements, so array kinds nest.
class ResultTypeId {
public:
    // Any case but ArrayId, which needs its element kind (see ArrayId below).
    ResultTypeId(ResultTypeIdCase c);  // NOLINT: kinds read as their cases

    static ResultTypeId ArrayId(const ResultTypeId& element);

    ResultTypeIdCase Case() const noexcept { return case_; }
    std::int32_t Ordinal() const noexcept { return static_cast<std::int32_t>(case_); }
    // The element kind of an ArrayId; nullptr for every other case.
    const ResultTypeId* Element() const noexcept { return element_.get(); }

    friend bool operator==(const ResultTypeId& a, const ResultTypeId& b) { return (a <=> b) == 0; }
    friend std::strong_ordering operator<=>(const ResultTypeId& a, const ResultTypeId& b);

    std::size_t Hash() const noexcept;
    // Diagnostic form, such as "ArrayId(DoubleId)".
    std::string ToString() const;

private:
    ResultTypeIdCase case_;
    std::shared_ptr<const ResultTypeId> element_;
};

std::string_view CaseName(ResultTypeIdCase c);

}  // namespace Simulation::Quendel::Results

template <>
struct std::hash<Simulation::Quendel::Results::ResultTypeId> {
    std::size_t operator()(const Simulation::Quendel::Results::ResultTypeId& id) const noexcept { return id.Hash(); }
};
