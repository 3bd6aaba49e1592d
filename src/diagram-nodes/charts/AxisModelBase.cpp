/*
 * Changes the settings of an axis, telling listeners and the undo log. A setter given a different
 * value raises the changing event, logs the old value, stores the new one, logs it and raises the
 * changed event, in that order. Undo and redo come back through the same setters with the logger
 * suspended, so listeners still hear of the change but it is not logged again.
 */
#include "diagram-nodes/charts/AxisModelBase.h"

#include "model/actions/ActionScopes.h"

namespace Tarnwell::Diagrams::Charts::Plots {

namespace {

template <class V, int Property>
void Assign(AxisModelBase& model, V value) {
    if constexpr (Property == 0)
        model.SetAutoScale(value);
    else if constexpr (Property == 1)
        model.SetMinValue(value);
    else
        model.SetMaxValue(value);
}

}  // namespace

template <class V, int Property>
void AxisModelBase::ValueChange<V, Property>::Apply(V value) {
    if (Actions::IActionLogger* logger = model_->Logger()) {
        Actions::LoggingSuspension quiet(*logger);
        Assign<V, Property>(*model_, value);
    } else {
        Assign<V, Property>(*model_, value);
    }
}

// Apply is defined in this source and not in the header, so the kinds of change the header names
// are instantiated here for other units to link against.
template class AxisModelBase::ValueChange<bool, 0>;
template class AxisModelBase::ValueChange<double, 1>;
template class AxisModelBase::ValueChange<double, 2>;

// Without a shared owner lock() gives null, and the aliasing constructor then makes a pointer that
// is not null but owns nothing.
std::shared_ptr<AxisModelBase> AxisModelBase::Self() {
    if (auto self = weak_from_this().lock()) return self;
    // Not shared-owned: its owner keeps it alive.
    return std::shared_ptr<AxisModelBase>(std::shared_ptr<AxisModelBase>(), this);
}

void AxisModelBase::SetAutoScale(bool value) {
    if (value == autoScale_) return;
    OnAutoScaleChanging();
    if (IsLogging()) logger_->Log(std::make_shared<AutoScaleChange>(Self(), true, autoScale_, false, value));
    autoScale_ = value;
    if (IsLogging()) logger_->Log(std::make_shared<AutoScaleChange>(Self(), false, value, true, autoScale_));
    OnAutoScaleChanged();
}

void AxisModelBase::SetMinValue(double value) {
    // NaN, the default limit, never equals itself, so setting NaN over NaN passes this test and
    // raises both events.
    if (value == minValue_) return;
    OnMinValueChanging();
    if (IsLogging()) logger_->Log(std::make_shared<MinValueChange>(Self(), true, minValue_, false, value));
    minValue_ = value;
    if (IsLogging()) logger_->Log(std::make_shared<MinValueChange>(Self(), false, value, true, minValue_));
    OnMinValueChanged();
}

void AxisModelBase::SetMaxValue(double value) {
    if (value == maxValue_) return;
    OnMaxValueChanging();
    if (IsLogging()) logger_->Log(std::make_shared<MaxValueChange>(Self(), true, maxValue_, false, value));
    maxValue_ = value;
    if (IsLogging()) logger_->Log(std::make_shared<MaxValueChange>(Self(), false, value, true, maxValue_));
    OnMaxValueChanged();
}

void AxisModelBase::Import(const AxisModel& source) {
    Actions::ActionBracket group(IsLogging() ? logger_ : nullptr, "Importing");
    SetAutoScale(source.AutoScale());
    SetMinValue(source.MinValue());
    SetMaxValue(source.MaxValue());
    group.Complete();
}

}  // namespace Tarnwell::Diagrams::Charts::Plots
