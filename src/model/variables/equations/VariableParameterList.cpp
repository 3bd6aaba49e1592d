/*
 * Carries the list's active flag over to its parameters, both in bulk and as single ones come and
 * go.
 */
#include "model/variables/equations/VariableParameterList.h"

#include "platform/PerClass.h"

namespace Tarnwell::Names::Variables {

namespace {
// Callers skip a null result, so parameters of another kind can sit in the list without being
// activated.
VariableParameter* AsVariable(const Parameters::IParameterPtr& p) { return PerClass::CrossCast<VariableParameter>(p.get()); }
}  // namespace

void VariableParameterList::Activate() {
    if (active_) return;
    for (const auto& p : Items())
        if (auto* v = AsVariable(p)) v->Activate();
    active_ = true;
}

void VariableParameterList::Deactivate() {
    if (!active_) return;
    for (const auto& p : Items())
        if (auto* v = AsVariable(p)) v->Deactivate();
    active_ = false;
}

void VariableParameterList::OnParameterAdded(const Parameters::IParameterPtr& parameter, int index) {
    ParameterSortedList::OnParameterAdded(parameter, index);
    if (active_)
        if (auto* v = AsVariable(parameter)) v->Activate();
}

void VariableParameterList::OnParameterRemoved(const Parameters::IParameterPtr& parameter, int index) {
    // Needs no check of active_, because deactivating an inactive parameter does nothing. It comes
    // before the base call, so the parameter has stopped listening to its unit by then.
    if (auto* v = AsVariable(parameter)) v->Deactivate();
    ParameterSortedList::OnParameterRemoved(parameter, index);
}

}  // namespace Tarnwell::Names::Variables
