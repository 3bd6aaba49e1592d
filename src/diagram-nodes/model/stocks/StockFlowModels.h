#pragma once
#include <cstdint>
#include <string>

#include "model/events/Event.h"
#include "model/names/NamePath.h"

// How the stock, the rate and the flow see one another, and how the model text and the editors
// see them.
namespace Tarnwell::Diagrams::SFM::Variables {

class FlowParameterChannel;
class FlowModel;

class StockModel {
public:
    virtual ~StockModel() = default;
    virtual FlowParameterChannel& FlowParameters() = 0;
    virtual std::int32_t StockType() const = 0;
    virtual void SetStockType(std::int32_t value) = 0;
    virtual Events::Multicast<Events::EventArgs>& StockTypeChanged() = 0;
    // The stock's variable name, or none while it has none.
    virtual Names::NamePathPtr StockName() const = 0;
};

class RateModel {
public:
    virtual ~RateModel() = default;
    virtual FlowModel* GetFlowModel() const = 0;
    virtual Events::Multicast<Events::EventArgs>& FlowModelChanged() = 0;
};

class FlowModel {
public:
    virtual ~FlowModel() = default;
    virtual RateModel* GetRateModel() const = 0;
    virtual bool IsOutflowSpecialized() const = 0;
    virtual std::int32_t OutflowSpeciality() const = 0;
    virtual void SetOutflowSpeciality(std::int32_t value) = 0;
    // The stock the flow drains: the target's when inverted, else the source's.
    virtual StockModel* OutflowStockModel() const = 0;
    virtual bool IsFlowBidirectional() const = 0;
    virtual void SetFlowBidirectional(bool value) = 0;

    Events::Multicast<Events::EventArgs>& RateModelChanging() { return rateModelChanging_; }
    Events::Multicast<Events::EventArgs>& RateModelChanged() { return rateModelChanged_; }
    Events::Multicast<Events::EventArgs>& OutflowSpecializedChanged() { return outflowSpecializedChanged_; }
    Events::Multicast<Events::EventArgs>& OutflowSpecialityChanged() { return outflowSpecialityChanged_; }
    Events::Multicast<Events::EventArgs>& OutflowStockModelChanged() { return outflowStockModelChanged_; }
    Events::Multicast<Events::EventArgs>& OutflowStockModelNamed() { return outflowStockModelNamed_; }
    Events::Multicast<Events::EventArgs>& FlowBidirectionalChanged() { return flowBidirectionalChanged_; }

protected:
    Events::Multicast<Events::EventArgs> rateModelChanging_, rateModelChanged_, outflowSpecializedChanged_,
        outflowSpecialityChanged_, outflowStockModelChanged_, outflowStockModelNamed_, flowBidirectionalChanged_;
};

// The keywords and equation aliases of the flow specialities.
namespace FlowModelExporter {
std::string ExportStatementKeyword(std::int32_t speciality);
std::string ExportExpressionAlias(std::int32_t speciality);
}  // namespace FlowModelExporter

}  // namespace Tarnwell::Diagrams::SFM::Variables
