#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "diagram-nodes/charts/AxisModelBase.h"

namespace Tarnwell::Diagrams::Charts::Plots {

// An editable copy of an axis that follows its synchronised axis until it is changed; from
// then on it is modified and keeps its values until Synchronize writes them into the axis or
// ResetUnmodified reads the axis again. It logs nothing: the axis it writes into does. While
// modified, a change of the synchronised axis is an InvalidOperationException.
class AxisProtoModel : public AxisModelBase {
public:
    AxisProtoModel() = default;
    ~AxisProtoModel() override;

    const AxisModelPtr& SyncAxisModel() const { return sync_; }
    // Detaching resets the values to the defaults; attaching copies the axis's values.
    void SetSyncAxisModel(AxisModelPtr model);
    bool IsModified() const { return modified_; }
    void ResetUnmodified();
    void Synchronize();

    Event& SyncAxisModelChanging() { return syncChanging_; }
    Event& SyncAxisModelChanged() { return syncChanged_; }
    Event& ModifiedChanged() { return modifiedChanged_; }

protected:
    virtual void OnSyncAxisModelChanging();
    virtual void OnSyncAxisModelChanged();
    virtual void OnModifiedChanged() { modifiedChanged_.Invoke(EventArgs::Empty()); }
    virtual void OnSubitemModifiedChanged() { OnModifiedChanged(); }
    void OnAutoScaleChanged() override;
    void OnMinValueChanged() override;
    void OnMaxValueChanged() override;

private:
    void MakeModified();
    void ClearModified();
    void SetSubitemSynchronizable();
    void UnsetSubitemSynchronizable();
    void CopyFromSync();
    // Copies one value of the synchronised axis with modification suppressed; refused while
    // modified.
    template <class F>
    void Follow(F&& copy);

    bool modified_ = false;
    AxisModelPtr sync_;
    Event syncChanging_, syncChanged_;
    Event modifiedChanged_;
    // Above 0 while changes do not make the copy modified: detached, or replaying its axis.
    std::int32_t suppression_ = 1;
    std::vector<Events::Subscription> listening_;
};

class AxisProtoModelBuilder : public AxisModelBuilder {
public:
    AxisModelPtr CreateAxisModel() override { return std::make_shared<AxisProtoModel>(); }
};

// Raises a counter for the length of a scope.
class CounterRaise {
public:
    explicit CounterRaise(std::int32_t& counter) : counter_(counter) { ++counter_; }
    ~CounterRaise() { --counter_; }
    CounterRaise(const CounterRaise&) = delete;
    CounterRaise& operator=(const CounterRaise&) = delete;

private:
    std::int32_t& counter_;
};

}  // namespace Tarnwell::Diagrams::Charts::Plots
