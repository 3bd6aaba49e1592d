#pragma once
#include <memory>
#include <unordered_map>

#include "diagram-nodes/model/stocks/FlowParameters.h"
#include "diagram-nodes/model/stocks/StockFlowModels.h"
#include "model/events/Event.h"

namespace Tarnwell::Diagrams::SFM::Variables {

struct RateModelEventArgs : Events::EventArgs {
    RateModelEventArgs(RateModel* model, bool replaced) : Model(model), Replaced(replaced) {}
    RateModel* Model;
    // True when a flow's rate was replaced or the rate itself changed; false when a whole flow
    // entered or left the collection.
    bool Replaced;
};

// Watches the rate of every flow in a collection of flow parameters: a flow's rate being
// replaced, and each rate's variable, expression and recompiles. Every handler it sets is a
// token: giving it no collection, or destroying it, leaves nothing behind on the flows and rates.
class RateModelNotifier {
public:
    RateModelNotifier();
    virtual ~RateModelNotifier();
    RateModelNotifier(const RateModelNotifier&) = delete;
    RateModelNotifier& operator=(const RateModelNotifier&) = delete;

    FlowParameterList* FlowParameters() const { return parameters_; }
    // Non-owning; the collection must outlive the notifier or be taken back first.
    void SetFlowParameters(FlowParameterList* parameters);

    Events::Multicast<Events::EventArgs>& FlowParametersChanging() { return parametersChanging_; }
    Events::Multicast<Events::EventArgs>& FlowParametersChanged() { return parametersChanged_; }
    Events::Multicast<RateModelEventArgs>& RateModelAdded() { return added_; }
    Events::Multicast<RateModelEventArgs>& RateModelRemoved() { return removed_; }
    Events::Multicast<RateModelEventArgs>& RateModelVariableChanged() { return variableChanged_; }
    Events::Multicast<RateModelEventArgs>& RateModelExpressionChanged() { return expressionChanged_; }
    Events::Multicast<RateModelEventArgs>& RateModelExpressionRecompiled() { return recompiled_; }

protected:
    virtual void OnFlowParametersChanging();
    virtual void OnFlowParametersChanged();
    virtual void OnRateModelAdded(RateModelEventArgs& args) { added_.Invoke(args); }
    virtual void OnRateModelRemoved(RateModelEventArgs& args) { removed_.Invoke(args); }
    virtual void OnRateModelVariableChanged(RateModelEventArgs& args) { variableChanged_.Invoke(args); }
    virtual void OnRateModelExpressionChanged(RateModelEventArgs& args) { expressionChanged_.Invoke(args); }
    virtual void OnRateModelExpressionRecompiled(RateModelEventArgs& args) { recompiled_.Invoke(args); }

private:
    struct Entry;
    void RegisterFlow(const Names::Parameters::IParameter* parameter);
    void UnregisterFlow(const Names::Parameters::IParameter* parameter);
    void RegisterRate(Entry& entry, RateModel* rate, bool replaced);
    void UnregisterRate(Entry& entry, bool replaced);

    FlowParameterList* parameters_ = nullptr;
    // One entry per flow parameter held, with the tokens on its flow and on its flow's rate.
    std::unordered_map<const Names::Parameters::IParameter*, std::unique_ptr<Entry>> entries_;
    Events::Subscription parameterAdded_, parameterRemoved_;
    Events::Multicast<Events::EventArgs> parametersChanging_, parametersChanged_;
    Events::Multicast<RateModelEventArgs> added_, removed_, variableChanged_, expressionChanged_, recompiled_;
};

}  // namespace Tarnwell::Diagrams::SFM::Variables
