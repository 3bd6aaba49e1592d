/*
 * Presents a queue, storage or facility as a ResultObject that can be listed, renamed and
 * subscribed to. The base template answers for name, signal and renaming from the one container it
 * holds, and each derived class adds its type id and property list. The derived class is passed to
 * the base as Self, so that Rename can build the same type again. Objects do not change once made:
 * renaming gives a new object, whose property names follow because they are composed from the
 * container's name on request. The facility list is a template over the facility's type argument
 * and is therefore defined here.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "BasicResultProperty.h"
#include "Simulation.Quendel.Blocks/FacilityModule.h"
#include "Simulation.Quendel.Blocks/Queue.h"
#include "Simulation.Quendel.Blocks/Storage.h"
#include "Simulation.Quendel.Results/ResultObject.h"

// The result objects of block queues, facilities and storages: each lists the standard read-outs of
// its resource as properties named after the object. Properties are made anew at each request and
// read the resource afresh; each request of the signal makes a new deferred value.
namespace Simulation::Quendel::Results {

// The named holder of a resource whose signal is the resource's general change signal.
ResultContainer<Blocks::Queue> BlockQueueContainer(std::string name, Blocks::Queue queue, ResultId id);
ResultContainer<Blocks::Storage> StorageContainer(std::string name, Blocks::Storage storage, ResultId id);
template <typename T>
ResultContainer<Blocks::Facility<T>> FacilityContainer(std::string name, Blocks::Facility<T> facility, ResultId id) {
    // The capture copies the handle before the next statement moves facility into the container;
    // the other order would capture a moved-from handle.
    auto signal = [facility] { return ResultSignal::Of(Blocks::FacilityModule::Changed_(facility)); };
    return ResultContainer<Blocks::Facility<T>>(std::move(name), std::move(facility), std::move(signal), std::move(id));
}

// The shared part of the three objects: name, kind, signal and renaming over a container.
template <typename Self, typename C>
class BlockResultObject : public ResultObject {
public:
    // Explicit, and inherited by the derived classes through their using declarations, so a
    // container is all that is needed to make any of the three objects.
    explicit BlockResultObject(ResultContainer<C> container) : container_(std::move(container)) {}

    const std::string& Name() const override { return container_.Name(); }
    DeferredResultSignal Signal() const override {
        // The container is captured by value, so the deferred signal stays usable after this
        // object is gone. The signal is asked for when the deferred value is evaluated, not here.
        return DeferredResultSignal([c = container_] { return c.Signal(); });
    }
    std::shared_ptr<const ResultObject> Rename(std::string name) const override {
        // Self must be constructible from a container alone. A derived class that gained fields of
        // its own would lose them here, as only the container is carried over.
        return std::make_shared<const Self>(container_.Rename(std::move(name)));
    }

    // Gives the derived Properties methods their resource and name; the reference is valid as long
    // as this object lives.
    const ResultContainer<C>& Container() const { return container_; }

private:
    // The whole state of the object; the derived classes add no fields.
    ResultContainer<C> container_;
};

// isEmpty, content, contentStats, enqueueCount, zeroEntryEnqueueCount, waitTime,
// nonZeroEntryWaitTime, rate.
class BlockQueueResultObject final : public BlockResultObject<BlockQueueResultObject, Blocks::Queue> {
public:
    using BlockResultObject::BlockResultObject;
    ResultTypeId TypeId() const override { return ResultTypeIdCase::BlockQueueId; }
    std::vector<ResultPropertyPtr> Properties() const override;
};

// capacity, queueCount, queueCountStats, totalWaitTime, waitTime, averageHoldingTime, content,
// contentStats, useCount, usedContent, contentUtilisation, contentUtilisationStats.
class StorageResultObject final : public BlockResultObject<StorageResultObject, Blocks::Storage> {
public:
    using BlockResultObject::BlockResultObject;
    ResultTypeId TypeId() const override { return ResultTypeIdCase::StorageId; }
    std::vector<ResultPropertyPtr> Properties() const override;
};

// queueCount, queueCountStats, totalWaitTime, waitTime, totalHoldingTime, holdingTime, interrupted,
// count, countStats, captureCount, utilisationCount, utilisationCountStats.
template <typename T>
class FacilityResultObject final : public BlockResultObject<FacilityResultObject<T>, Blocks::Facility<T>> {
    using Base = BlockResultObject<FacilityResultObject<T>, Blocks::Facility<T>>;

public:
    using Base::Base;
    ResultTypeId TypeId() const override { return ResultTypeIdCase::FacilityId; }

    std::vector<ResultPropertyPtr> Properties() const override {
        using F = Blocks::Facility<T>;
        using P = BasicResultProperty;
        using C = ResultIdCase;
        namespace M = Blocks::FacilityModule;
        // The this-> is required: the base class depends on T, so a plain Container() would not be
        // looked up in it.
        const auto& c = this->Container();
        // Each of these five signals serves two properties, a count and its statistics or a total
        // and its samples. They are lambdas over the facility because the factories ask for a
        // function and apply it to the container's resource.
        auto queueCountChanged = [](const F& f) { return M::QueueCountChanged_(f); };
        auto waitTimeChanged = [](const F& f) { return M::WaitTimeChanged_(f); };
        auto holdingTimeChanged = [](const F& f) { return M::HoldingTimeChanged_(f); };
        auto countChanged = [](const F& f) { return M::CountChanged_(f); };
        auto utilisationChanged = [](const F& f) { return M::UtilisationCountChanged_(f); };
        // interrupted has no signal of its own and listens to the facility's general Changed_,
        // while captureCount uses a signal that no other property here shares.
        return {
            P::FromInt<F>("queueCount", c, [](const F& f) { return M::QueueCount(f); }, queueCountChanged, C::FacilityQueueCountId),
            P::FromIntTimingStats<F>("queueCountStats", c, [](const F& f) { return M::QueueCountStats(f); }, queueCountChanged,
                                     C::FacilityQueueCountStatsId),
            P::FromDouble<F>("totalWaitTime", c, [](const F& f) { return M::TotalWaitTime(f); }, waitTimeChanged,
                             C::FacilityTotalWaitTimeId),
            P::FromDoubleStats<F>("waitTime", c, [](const F& f) { return M::WaitTime(f); }, waitTimeChanged, C::FacilityWaitTimeId),
            P::FromDouble<F>("totalHoldingTime", c, [](const F& f) { return M::TotalHoldingTime(f); }, holdingTimeChanged,
                             C::FacilityTotalHoldingTimeId),
            P::FromDoubleStats<F>("holdingTime", c, [](const F& f) { return M::HoldingTime(f); }, holdingTimeChanged,
                                  C::FacilityHoldingTimeId),
            P::FromBoolean<F>("interrupted", c, [](const F& f) { return M::IsInterrupted(f); }, [](const F& f) { return M::Changed_(f); },
                              C::FacilityInterruptedId),
            P::FromInt<F>("count", c, [](const F& f) { return M::Count(f); }, countChanged, C::FacilityCountId),
            P::FromIntTimingStats<F>("countStats", c, [](const F& f) { return M::CountStats(f); }, countChanged, C::FacilityCountStatsId),
            P::FromInt<F>("captureCount", c, [](const F& f) { return M::CaptureCount(f); },
                          [](const F& f) { return M::CaptureCountChanged_(f); }, C::FacilityCaptureCountId),
            P::FromInt<F>("utilisationCount", c, [](const F& f) { return M::UtilisationCount(f); }, utilisationChanged,
                          C::FacilityUtilisationCountId),
            P::FromIntTimingStats<F>("utilisationCountStats", c, [](const F& f) { return M::UtilisationCountStats(f); },
                                     utilisationChanged, C::FacilityUtilisationCountStatsId),
        };
    }
};

// Including files do not instantiate this class implicitly for AttributeMap but link to the
// definition in BlockResultObjects.cpp; the two lines must stay in step. Facilities with another
// type argument are instantiated where they are used.
extern template class FacilityResultObject<AttributeMap>;

}  // namespace Simulation::Quendel::Results
