#pragma once
#include <cstdint>

#include "model/events/Event.h"

namespace Tarnwell::Names::Variables {

// What the equation editor's discriminant panel needs of a stock's variable model: its stock type (0 Reservoir,
// 1 Conveyer, 2 Queue, 3 Oven). The stock node's model implements it beside VariableModel.
class IStockDiscriminant {
public:
    virtual ~IStockDiscriminant() = default;
    virtual std::int32_t StockType() const = 0;
    // Logged as an undoable change inside the open operation.
    virtual void SetStockType(std::int32_t type) = 0;
    virtual Events::Multicast<Events::EventArgs>& StockTypeChanged() = 0;
};

// What the panel needs of a rate's flow: its direction and its outflow speciality (0 none,
// 1 outflow, 2 overflow, 3 leakage flow). The flow model implements it.
class IFlowDiscriminant {
public:
    virtual ~IFlowDiscriminant() = default;
    virtual bool IsFlowBidirectional() const = 0;
    virtual void SetFlowBidirectional(bool value) = 0;
    // Whether the flow is the outflow of a stock that gives it a speciality.
    virtual bool IsOutflowSpecialized() const = 0;
    virtual std::int32_t OutflowSpeciality() const = 0;
    virtual void SetOutflowSpeciality(std::int32_t value) = 0;
    virtual Events::Multicast<Events::EventArgs>& FlowBidirectionalChanged() = 0;
    virtual Events::Multicast<Events::EventArgs>& OutflowSpecializedChanged() = 0;
    virtual Events::Multicast<Events::EventArgs>& OutflowSpecialityChanged() = 0;
};

// What the panel needs of a rate's variable model: the flow it drives, or null. The rate node's
// model implements it beside VariableModel.
class IRateDiscriminant {
public:
    virtual ~IRateDiscriminant() = default;
    virtual IFlowDiscriminant* FlowModel() const = 0;
    virtual Events::Multicast<Events::EventArgs>& FlowModelChanged() = 0;
};

}  // namespace Tarnwell::Names::Variables
