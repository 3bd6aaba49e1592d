#pragma once
#include <limits>
#include <memory>
#include <string>

#include "diagram-nodes/charts/AxisModel.h"
#include "model/actions/Action.h"
#include "model/actions/IActionLogger.h"

namespace Tarnwell::Diagrams::Charts::Plots {

// An axis that logs each change of its settings as one undoable action when it has a logger
// and the change is interactive. Make it through std::make_shared so that its actions keep it
// alive; an axis held otherwise must outlive the actions it logs.
class AxisModelBase : public AxisModel, public std::enable_shared_from_this<AxisModelBase> {
public:
    using EventArgs = Events::EventArgs;
    using Event = Events::Multicast<EventArgs>;

    static constexpr bool DefaultAutoScale = true;
    static constexpr double DefaultMinValue = std::numeric_limits<double>::quiet_NaN();
    static constexpr double DefaultMaxValue = std::numeric_limits<double>::quiet_NaN();

    // logger: records the changes, not owned; none logs nothing.
    explicit AxisModelBase(Actions::IActionLogger* logger = nullptr) : logger_(logger) {}
    ~AxisModelBase() override = default;
    AxisModelBase(const AxisModelBase&) = delete;
    AxisModelBase& operator=(const AxisModelBase&) = delete;

    Actions::IActionLogger* Logger() const { return logger_; }

    bool AutoScale() const override { return autoScale_; }
    // Doubles compare as doubles: NaN over NaN is a change.
    void SetAutoScale(bool value) override;
    double MinValue() const override { return minValue_; }
    void SetMinValue(double value) override;
    double MaxValue() const override { return maxValue_; }
    void SetMaxValue(double value) override;
    // The three settings of source, in one group "Importing".
    void Import(const AxisModel& source);

    Event& AutoScaleChanging() { return autoScaleChanging_; }
    Event& AutoScaleChanged() override { return autoScaleChanged_; }
    Event& MinValueChanging() { return minValueChanging_; }
    Event& MinValueChanged() override { return minValueChanged_; }
    Event& MaxValueChanging() { return maxValueChanging_; }
    Event& MaxValueChanged() override { return maxValueChanged_; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }

    template <class V, int Property>
    class ValueChange;
    using AutoScaleChange = ValueChange<bool, 0>;
    using MinValueChange = ValueChange<double, 1>;
    using MaxValueChange = ValueChange<double, 2>;

protected:
    virtual void OnAutoScaleChanging() { autoScaleChanging_.Invoke(EventArgs::Empty()); }
    virtual void OnAutoScaleChanged() { autoScaleChanged_.Invoke(EventArgs::Empty()); }
    virtual void OnMinValueChanging() { minValueChanging_.Invoke(EventArgs::Empty()); }
    virtual void OnMinValueChanged() { minValueChanged_.Invoke(EventArgs::Empty()); }
    virtual void OnMaxValueChanging() { maxValueChanging_.Invoke(EventArgs::Empty()); }
    virtual void OnMaxValueChanged() { maxValueChanged_.Invoke(EventArgs::Empty()); }

private:
    bool IsLogging() const { return logger_ && logger_->IsInteractive(); }
    std::shared_ptr<AxisModelBase> Self();

    Actions::IActionLogger* logger_;
    Event autoScaleChanging_, autoScaleChanged_, minValueChanging_, minValueChanged_;
    Event maxValueChanging_, maxValueChanged_;
    double minValue_ = DefaultMinValue;
    double maxValue_ = DefaultMaxValue;
    bool autoScale_ = DefaultAutoScale;
    Events::Lifetime lifetime_;
};

// A change of one setting of an axis, logged in two halves (the old value before the change,
// the new one after it) that the log merges into one action; an action that has its new value
// takes nothing more, so successive changes stay separate steps.
template <class V, int Property>
class AxisModelBase::ValueChange final : public Actions::Action {
public:
    ValueChange(std::shared_ptr<AxisModelBase> model, bool hasOld, V oldValue, bool hasNew, V newValue)
        : model_(std::move(model)), old_(oldValue), new_(newValue), hasOld_(hasOld), hasNew_(hasNew) {}

    const std::shared_ptr<AxisModelBase>& Model() const { return model_; }
    bool HasOld() const { return hasOld_; }
    bool HasNew() const { return hasNew_; }
    V OldValue() const { return old_; }
    V NewValue() const { return new_; }

    void Undo() override {
        Action::Undo();
        if (hasOld_) Apply(old_);
    }
    void Redo() override {
        Action::Redo();
        if (hasNew_) Apply(new_);
    }
    bool CanInclude(const Actions::IAction& next) const override {
        const auto* other = dynamic_cast<const ValueChange*>(&next);
        return other && other->model_ == model_ && !hasNew_;
    }
    void Include(Actions::IAction& next) override {
        const auto& other = dynamic_cast<const ValueChange&>(next);
        hasNew_ = other.hasNew_;
        new_ = other.new_;
    }
    bool IsEmpty() const override { return hasOld_ && hasNew_ && old_ == new_; }
    std::string ToString() const override {
        return Property == 0 ? "AutoScaleChange" : Property == 1 ? "MinValueChange" : "MaxValueChange";
    }

private:
    void Apply(V value);

    std::shared_ptr<AxisModelBase> model_;
    V old_, new_;
    bool hasOld_, hasNew_;
};

}  // namespace Tarnwell::Diagrams::Charts::Plots
