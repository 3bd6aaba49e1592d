/*
 * Supplies English descriptions for result ids and places that service in a chain of format
 * providers. A request for the ResultId or ResultTypeId kind stops here and yields this object,
 * while other kinds pass to the inner provider. From walks the same path from the caller's side:
 * it asks a provider for the ResultId kind and checks what comes back. The description table is
 * indexed by ordinal, so its order must match ResultIdCase exactly.
 */
#include "ResultFormatInfo.h"

namespace Simulation::Quendel::Results {

namespace {
// The English descriptions of the fixed cases, in case order.
constexpr std::string_view descriptions[ResultIdCaseCount - 1] = {
    "time",
    "count",
    "minimum",
    "maximum",
    "mean",
    "mean square",
    "variance",
    "deviation",
    "count",
    "minimum",
    "maximum",
    "the time of minimum",
    "the time of maximum",
    "the start time",
    "the last time",
    "mean",
    "variance",
    "deviation",
    "sum",
    "sum square",
    "the enqueueing strategy",
    "the storing strategy",
    "the dequeueing strategy",
    "is the queue empty?",
    "is the queue full?",
    "the queue capacity",
    "the current queue size",
    "the queue size statistics",
    "a total number of attempts to enqueue the items",
    "a total number of the lost items when trying to enqueue",
    "a total number of the stored items",
    "a total number of requests for dequeueing",
    "a total number of the dequeued items",
    "the queue load (its size divided by its capacity)",
    "how many attempts to enqueue per time?",
    "how many items were stored per time?",
    "how many requests for dequeueing per time?",
    "how many items were dequeued per time?",
    "the wait time (stored -> dequeued)",
    "the total wait time (tried to enqueue -> dequeued)",
    "the enqueue wait time (tried to enqueue -> stored)",
    "the dequeue wait time (requested for dequeueing -> dequeued)",
    "the average queue rate (= queue size / wait time)",
    "the initial state",
    "the current state",
    "the total time spent while waiting for input",
    "the total time spent on actual processing the tasks",
    "the total time spent on delivering the output",
    "the total time spent while being preempted",
    "the time spent while waiting for input",
    "the time spent on processing the tasks",
    "the time spent on delivering the output",
    "the time spent while being preempted",
    "the relative time spent while waiting for input (from 0 to 1)",
    "the relative time spent on processing the tasks (from 0 to 1)",
    "the relative time spent on delivering the output (from 0 to 1)",
    "the relative time spent while being preempted (from 0 to 1)",
    "the processing time of arrivals",
    "the current available count",
    "the available count statistics",
    "the current utilisation count",
    "the utilisation count statistics",
    "the current queue length",
    "the queue length statistics",
    "the total waiting time",
    "the waiting time",
    "is the queue empty?",
    "the current queue content",
    "the queue content statistics",
    "the enqueue count",
    "the zero entry enqueue count",
    "the queue wait time",
    "the non-zero entry queue wait time",
    "the queue rate",
    "the current queue length",
    "the queue length statistics",
    "the total waiting time",
    "the waiting time",
    "the total holding time",
    "the holding time",
    "is the facility interrupted?",
    "the current available count",
    "the available count statistics",
    "the capture count",
    "the current utilisation count",
    "the utilisation count statistics",
    "capacity",
    "the current queue length",
    "the queue length statistics",
    "the total waiting time",
    "the waiting time",
    "the average holding time",
    "the current content",
    "the content statistics",
    "the use count",
    "the used content",
    "the current content utilisation",
    "the content utilisation statistics",
};

// Hidden in this file, so other code gets it only through CreateInfo or CurrentInfo, as a
// ResultFormatInfo.
class StandardResultFormatInfo final : public ResultFormatInfo {
public:
    using ResultFormatInfo::ResultFormatInfo;
    std::optional<std::string> GetDescription(const ResultId& id) const override {
        // A custom id has no row in the table, so it must be handled before the lookup; its own
        // description may be absent, and then the answer is nullopt too.
        if (id.Case() == ResultIdCase::CustomResultId) return id.ResultDescription();
        std::int32_t i = id.Ordinal();
        // The table has 98 rows, for ordinals 0 to 97. The check also covers an integer cast to
        // ResultIdCase that matches no case.
        if (i < 0 || i >= ResultIdCaseCount - 1) return std::nullopt;
        // For example, QueueLoadFactorId has ordinal 33 and gives "the queue load (its size
        // divided by its capacity)".
        return std::string(descriptions[i]);
    }
};
}  // namespace

ResultFormatInfo::ResultFormatInfo(std::shared_ptr<const IFormatProvider> inner) : inner_(std::move(inner)) {}

FormatObject ResultFormatInfo::GetFormat(FormatKind kind) const {
    // The cast selects the provider alternative of the variant, the one ProviderOf looks for. The
    // pointer does not own this object, so it is good only while the object lives.
    if (kind == FormatKind::ResultId || kind == FormatKind::ResultTypeId) return static_cast<const IFormatProvider*>(this);
    // With the culture as inner provider, a Number request ends at its number symbols and an
    // Experiment request ends at nothing.
    if (inner_) return inner_->GetFormat(kind);
    return std::monostate{};
}

std::shared_ptr<const ResultFormatInfo> ResultFormatInfo::CreateInfo(std::shared_ptr<const IFormatProvider> inner) {
    return std::make_shared<const StandardResultFormatInfo>(std::move(inner));
}

// Each call makes a new provider object, but they all share the one static culture.
std::shared_ptr<const ResultFormatInfo> ResultFormatInfo::CurrentInfo() { return CreateInfo(CultureFormat::Current()); }

const ResultFormatInfo* ResultFormatInfo::From(const IFormatProvider& provider) {
    // The dynamic_cast gives nullptr both when the provider offers no object for the kind and when
    // the object is of some other provider type. A CultureFormat thus yields nullptr, and a
    // ResultFormatInfo yields itself.
    return dynamic_cast<const ResultFormatInfo*>(FormatProviderModule::ProviderOf(provider, FormatKind::ResultId));
}

}  // namespace Simulation::Quendel::Results
