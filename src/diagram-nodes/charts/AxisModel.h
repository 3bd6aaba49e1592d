#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "diagram-nodes/charts/ChartEvents.h"
#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Charts::Plots {

// One axis of a chart: whether it scales itself to the data, and its fixed limits. The events
// are plain notifications.
class AxisModel {
public:
    virtual ~AxisModel() = default;

    virtual bool AutoScale() const = 0;
    virtual void SetAutoScale(bool value) = 0;
    virtual double MinValue() const = 0;
    virtual void SetMinValue(double value) = 0;
    virtual double MaxValue() const = 0;
    virtual void SetMaxValue(double value) = 0;

    virtual Events::Multicast<Events::EventArgs>& AutoScaleChanged() = 0;
    virtual Events::Multicast<Events::EventArgs>& MinValueChanged() = 0;
    virtual Events::Multicast<Events::EventArgs>& MaxValueChanged() = 0;

    virtual const Events::Lifetime& Lifetime() const = 0;
};

using AxisModelPtr = std::shared_ptr<AxisModel>;

struct AxisModelEventArgs {
    explicit AxisModelEventArgs(AxisModelPtr model) : Model(std::move(model)) {}
    AxisModelPtr Model;
};

struct IndexedAxisModelEventArgs : AxisModelEventArgs {
    IndexedAxisModelEventArgs(AxisModelPtr model, std::int32_t index)
        : AxisModelEventArgs(std::move(model)), Index(index) {}
    std::int32_t Index;
};

struct IndexedAxisModelMoveArgs : AxisModelEventArgs {
    IndexedAxisModelMoveArgs(AxisModelPtr model, std::int32_t oldIndex, std::int32_t newIndex)
        : AxisModelEventArgs(std::move(model)), OldIndex(oldIndex), NewIndex(newIndex) {}
    std::int32_t OldIndex;
    std::int32_t NewIndex;
};

using AxisModelEventHandler = Events::Handler<AxisModelEventArgs>;
using IndexedAxisModelEventHandler = Events::Handler<IndexedAxisModelEventArgs>;
using IndexedAxisModelMoveHandler = Events::Handler<IndexedAxisModelMoveArgs>;

// Makes the new items of an axis list, with the default settings of their kind.
class AxisModelBuilder {
public:
    virtual ~AxisModelBuilder() = default;
    virtual AxisModelPtr CreateAxisModel() = 0;
};

// An ordered list of axes. Indexes out of range are std::out_of_range errors.
class AxisModelList {
public:
    virtual ~AxisModelList() = default;

    virtual std::int32_t Count() const = 0;
    virtual const std::vector<AxisModelPtr>& Items() const = 0;
    virtual AxisModelBuilder& Builder() = 0;
    virtual const AxisModelPtr& Item(std::int32_t index) const = 0;
    // -1 when the item is not in the list.
    virtual std::int32_t IndexOf(const AxisModel* item) const = 0;
    virtual void Insert(std::int32_t index, AxisModelPtr item) = 0;
    virtual void RemoveAt(std::int32_t index) = 0;
    virtual void Move(std::int32_t from, std::int32_t to) = 0;

    virtual Events::Multicast<IndexedAxisModelEventArgs>& ItemAdded() = 0;
    virtual Events::Multicast<IndexedAxisModelEventArgs>& ItemRemoved() = 0;
    virtual Events::Multicast<IndexedAxisModelMoveArgs>& ItemMoved() = 0;

    virtual const Events::Lifetime& Lifetime() const = 0;
};

using AxisModelListPtr = std::shared_ptr<AxisModelList>;

}  // namespace Tarnwell::Diagrams::Charts::Plots
