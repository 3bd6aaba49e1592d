#pragma once
#include <cstdint>
#include <string>

#include "model/events/Event.h"
#include "model/names/NamePath.h"
#include "model/variables/models/DiscriminantModels.h"
#include "model/variables/models/VariableModel.h"

// How the stock, the rate and the flow see one another, and how the model text and the editors
// see them. The equation editor's discriminant panel reaches them through its own seams, which
// these models implement with the same members (the interfaces hold no Qt).
namespace Tarnwell::Diagrams::SFM::Variables {

class FlowParameterChannel;
class FlowModel;

class StockModel : public ::Tarnwell::Names::Variables::IStockDiscriminant {
public:
    virtual FlowParameterChannel& FlowParameters() = 0;
    std::int32_t StockType() const override = 0;
    void SetStockType(std::int32_t value) override = 0;
    Events::Multicast<Events::EventArgs>& StockTypeChanged() override = 0;
    // The stock's variable name, or none while it has none.
    virtual Names::NamePathPtr StockName() const = 0;
};

class RateModel : public ::Tarnwell::Names::Variables::IRateDiscriminant {
public:
    virtual class FlowModel* GetFlowModel() const = 0;
    Events::Multicast<Events::EventArgs>& FlowModelChanged() override = 0;
    // The rate as a variable model, whose events a stock's notifier follows.
    virtual ::Tarnwell::Names::Variables::VariableModel& RateVariableModel() = 0;
    // Ends with the rate: tokens on its events watch it.
    virtual const Events::Lifetime& RateLifetime() const = 0;
    // The editor's view of GetFlowModel.
    ::Tarnwell::Names::Variables::IFlowDiscriminant* FlowModel() const final;
};

class FlowModel : public ::Tarnwell::Names::Variables::IFlowDiscriminant {
public:
    virtual RateModel* GetRateModel() const = 0;
    bool IsOutflowSpecialized() const override = 0;
    std::int32_t OutflowSpeciality() const override = 0;
    void SetOutflowSpeciality(std::int32_t value) override = 0;
    // The stock the flow drains: the target's when inverted, else the source's.
    virtual StockModel* OutflowStockModel() const = 0;
    bool IsFlowBidirectional() const override = 0;
    void SetFlowBidirectional(bool value) override = 0;
    // Ends with the flow: tokens on its events watch it.
    virtual const Events::Lifetime& FlowLifetime() const = 0;

    Events::Multicast<Events::EventArgs>& RateModelChanging() { return rateModelChanging_; }
    Events::Multicast<Events::EventArgs>& RateModelChanged() { return rateModelChanged_; }
    Events::Multicast<Events::EventArgs>& OutflowSpecializedChanged() override { return outflowSpecializedChanged_; }
    Events::Multicast<Events::EventArgs>& OutflowSpecialityChanged() override { return outflowSpecialityChanged_; }
    Events::Multicast<Events::EventArgs>& OutflowStockModelChanged() { return outflowStockModelChanged_; }
    Events::Multicast<Events::EventArgs>& OutflowStockModelNamed() { return outflowStockModelNamed_; }
    Events::Multicast<Events::EventArgs>& FlowBidirectionalChanged() override { return flowBidirectionalChanged_; }

protected:
    Events::Multicast<Events::EventArgs> rateModelChanging_, rateModelChanged_, outflowSpecializedChanged_,
        outflowSpecialityChanged_, outflowStockModelChanged_, outflowStockModelNamed_, flowBidirectionalChanged_;
};

inline ::Tarnwell::Names::Variables::IFlowDiscriminant* RateModel::FlowModel() const { return GetFlowModel(); }

// The keywords and equation aliases of the flow specialities.
namespace FlowModelExporter {
std::string ExportStatementKeyword(std::int32_t speciality);
std::string ExportExpressionAlias(std::int32_t speciality);
}  // namespace FlowModelExporter

}  // namespace Tarnwell::Diagrams::SFM::Variables
