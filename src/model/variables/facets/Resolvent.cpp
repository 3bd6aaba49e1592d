/*
 * Stores the resolved and defined flags and announces only real changes: setting an equal value
 * returns before a ChangeScope is opened. Otherwise the scope is opened first, so that both the
 * write and the hook run inside it.
 */
#include "model/variables/facets/Resolvent.h"

namespace Tarnwell::Names::Variables {

void ResolventVariable::SetResolved(bool value) {
    if (resolved_ == value) return;
    ChangeScope scope(System());
    resolved_ = value;
    OnResolvedChanged();
}

void ResolventVariable::SetPeriodResolved(int index, bool value) {
    // at throws std::out_of_range outside 0 to 3; a negative index becomes a huge size_t and is
    // rejected too.
    bool& flag = periodResolved_.at(static_cast<std::size_t>(index));
    if (flag == value) return;
    ChangeScope scope(System());
    flag = value;
    OnPeriodResolvedChanged(index);
}

void ResolventVariable::SetPeriodDefined(int index, bool value) {
    bool& flag = periodDefined_.at(static_cast<std::size_t>(index));
    if (flag == value) return;
    ChangeScope scope(System());
    flag = value;
    OnPeriodDefinedChanged(index);
}

void ResolventSpace::SetResolved(bool value) {
    if (resolved_ == value) return;
    ChangeScope scope(System());
    resolved_ = value;
    OnResolvedChanged();
}

}  // namespace Tarnwell::Names::Variables
