#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "model/events/Event.h"
#include "model/variables/parameters/IParameter.h"
#include "model/variables/parameters/PrioritizedParameterCollection.h"

// A stock's view of the flow ends attached to it: one parameter per end, named after the flow's
// rate, kept in two prioritized lists (inflows and outflows).
namespace Tarnwell::Diagrams::SFM::Variables {

namespace P = ::Tarnwell::Names::Parameters;

class FlowModel;

struct FlowParameterFlagArgs : Events::EventArgs {
    explicit FlowParameterFlagArgs(std::int32_t flags) : Flags(flags) {}
    std::int32_t Flags;
};

struct FlowParameterRespecializeArgs : P::ParameterEventArgs {
    FlowParameterRespecializeArgs(P::IParameter* p, std::int32_t oldValue, std::int32_t newValue)
        : ParameterEventArgs(p), OldSpeciality(oldValue), NewSpeciality(newValue) {}
    std::int32_t OldSpeciality, NewSpeciality;
};

namespace FlowFlags {
inline constexpr std::int32_t Inflow = 1, Outflow = 2, Added = 4, Removed = 8, Renamed = 16, Inverted = 32,
                              Bidirectional = 64, Priority = 128, Speciality = 256;
}

// One flow end as a parameter of its stock.
class FlowParameter : public virtual P::IPrioritizedParameter {
public:
    ~FlowParameter() override;

    P::ParameterContext& Context() override { return context_; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }
    void AddParameterRenamed(const P::ParameterRenameHandler& h) override { renamed_ += h; }
    void RemoveParameterRenamed(const P::ParameterRenameHandler& h) override { renamed_ -= h; }
    void AddParameterPriorityChanged(const P::ParameterReprioritizeHandler& h) override { priorityChanged_ += h; }
    void RemoveParameterPriorityChanged(const P::ParameterReprioritizeHandler& h) override { priorityChanged_ -= h; }

    // The flow node the parameter belongs to.
    virtual void* ParentParameter() const = 0;
    // The same flow as the rate's view of it; none once the flow is gone.
    virtual FlowModel* ParentFlowModel() const { return nullptr; }

    std::int32_t ParameterPriority() const override { return priority_; }
    void SetParameterPriority(std::int32_t value);
    std::int32_t ParameterSpeciality() const { return speciality_; }
    void SetParameterSpeciality(std::int32_t value);
    bool IsParameterPrioritized() const { return prioritized_; }
    void SetParameterPrioritized(bool value);
    bool IsParameterSpecialized() const { return specialized_; }
    void SetParameterSpecialized(bool value);
    bool IsParameterInverted() const { return inverted_; }
    bool IsParameterBidirectional() const { return bidirectional_; }

    Events::Multicast<FlowParameterRespecializeArgs>& ParameterSpecialityChanged() { return specialityChanged_; }
    Events::Multicast<P::ParameterEventArgs>& ParameterInvertedChanged() { return invertedChanged_; }
    Events::Multicast<P::ParameterEventArgs>& ParameterBidirectionalChanged() { return bidirectionalChanged_; }
    Events::Multicast<P::ParameterEventArgs>& ParameterPrioritizedChanged() { return prioritizedChanged_; }
    Events::Multicast<P::ParameterEventArgs>& ParameterSpecializedChanged() { return specializedChanged_; }

    // The flow copies its layer in without the setters; each changed value runs its operation.
    void Copy(bool inverted, bool bidirectional, bool prioritized, bool specialized, std::int32_t priority,
              std::int32_t speciality);
    void CopyInverted(bool value);
    void CopyBidirectional(bool value);
    void CopyPrioritized(bool value);
    void CopySpecialized(bool value);
    void CopyPriority(std::int32_t value);
    void CopySpeciality(std::int32_t value);

    virtual void OnParameterRenamed(const Names::NamePathPtr& oldName, const Names::NamePathPtr& newName);

protected:
    virtual void OnParameterPriorityChanged(std::int32_t oldValue, std::int32_t newValue);
    virtual void OnParameterSpecialityChanged(std::int32_t oldValue, std::int32_t newValue);
    virtual void OnParameterInvertedChanged();
    virtual void OnParameterBidirectionalChanged();
    virtual void OnParameterPrioritizedChanged();
    virtual void OnParameterSpecializedChanged();

private:
    P::ParameterContext context_;
    Events::Lifetime lifetime_;
    std::int32_t priority_ = 0, speciality_ = 0;
    bool inverted_ = false, bidirectional_ = true, prioritized_ = false, specialized_ = false;
    Events::Multicast<P::ParameterRenameArgs> renamed_;
    Events::Multicast<P::ParameterReprioritizeArgs> priorityChanged_;
    Events::Multicast<FlowParameterRespecializeArgs> specialityChanged_;
    Events::Multicast<P::ParameterEventArgs> invertedChanged_, bidirectionalChanged_, prioritizedChanged_,
        specializedChanged_;
};

using FlowParameterPtr = std::shared_ptr<FlowParameter>;

// A prioritized list of flow parameters that hands out priorities and specialities.
class FlowParameterList : public P::PrioritizedParameterList {
public:
    int Add(std::shared_ptr<P::IPrioritizedParameter> parameter) override;
    FlowParameter& At(int index) const;

    virtual bool IsPrioritized() const = 0;
    virtual bool IsSpecialized() const = 0;
    virtual bool IsInteractive() const = 0;
    virtual std::int32_t NextSpeciality() const = 0;

    Events::Multicast<Events::EventArgs>& PrioritizedChanged() { return prioritizedChanged_; }
    Events::Multicast<Events::EventArgs>& SpecializedChanged() { return specializedChanged_; }
    Events::Multicast<FlowParameterRespecializeArgs>& ParameterSpecialityChanged() { return specialityChanged_; }

    virtual void OnPrioritizedChanged();
    virtual void OnSpecializedChanged();
    void Prioritize();
    void Specialize();

protected:
    // A group of follow-up changes appended to the step that caused them.
    virtual void StartGroup(const std::string& text) = 0;
    virtual void CompleteGroup() = 0;
    virtual void OnParameterSpecialityChanged(FlowParameter& parameter, std::int32_t oldValue, std::int32_t newValue);
    void OnParameterAdded(const P::IParameterPtr& parameter, int index) override;
    void OnParameterRemoved(const P::IParameterPtr& parameter, int index) override;

    std::int32_t UpperPriority(const FlowParameter& p, int n) const;
    std::int32_t UpperSpeciality(const FlowParameter& p) const;
    void PrioritizeTail(int from);

    // Closes the group however the block is left.
    class Group {
    public:
        Group(FlowParameterList& list, const std::string& text) : list_(list) { list.StartGroup(text); }
        ~Group() { list_.CompleteGroup(); }
        Group(const Group&) = delete;
        Group& operator=(const Group&) = delete;

    private:
        FlowParameterList& list_;
    };

private:
    std::multimap<const P::IParameter*, Events::Subscription> watches_;
    Events::Multicast<Events::EventArgs> prioritizedChanged_, specializedChanged_;
    Events::Multicast<FlowParameterRespecializeArgs> specialityChanged_;
};

// The inflows (kind 1) and outflows (kind 2) of a stock.
class FlowParameterChannel {
public:
    class SubParameterList;
    FlowParameterChannel();
    virtual ~FlowParameterChannel();
    FlowParameterChannel(const FlowParameterChannel&) = delete;
    FlowParameterChannel& operator=(const FlowParameterChannel&) = delete;

    // Kind 1 or 2; anything else is an argument error.
    FlowParameterList& Item(int kind) const;
    static std::int32_t ToFlag(int kind);
    void Add(int kind, const FlowParameterPtr& parameter);
    void Remove(int kind, const FlowParameter& parameter);

    Events::Multicast<FlowParameterFlagArgs>& ParameterRestructured() { return restructured_; }
    Events::Multicast<FlowParameterFlagArgs>& ParameterRenamed() { return renamed_; }
    Events::Multicast<FlowParameterFlagArgs>& ParameterPrioritizedChanged() { return prioritizedChanged_; }
    Events::Multicast<FlowParameterFlagArgs>& ParameterSpecializedChanged() { return specializedChanged_; }
    const Events::Lifetime& Lifetime() const { return lifetime_; }

    virtual void OnParameterRestructured(std::int32_t flags);
    virtual void OnParameterRenamed(std::int32_t flags);
    virtual void OnParameterPrioritizedChanged(std::int32_t flags);
    virtual void OnParameterSpecializedChanged(std::int32_t flags);
    virtual bool IsInteractive() const = 0;
    virtual void StartAction(const std::string& text, bool append) = 0;
    virtual void CompleteAction() = 0;
    virtual bool IsParameterPrioritized(int kind) const;
    virtual bool IsParameterSpecialized(int kind) const;
    virtual std::int32_t NextSpeciality(int kind) const;

protected:
    // True while a parameter that had no name reports its first one: the restructuring that
    // follows the rename carries the change.
    bool IsNaming() const { return naming_; }

private:
    std::unique_ptr<SubParameterList> inflows_, outflows_;
    bool naming_ = false;
    Events::Lifetime lifetime_;
    Events::Multicast<FlowParameterFlagArgs> restructured_, renamed_, prioritizedChanged_, specializedChanged_;
};

// The speciality a new outflow of a non-reservoir stock gets: the first of outflow (1), leakage
// flow (3) and overflow (2) that no outflow has yet, or 0 when all three are taken.
std::int32_t NextOutflowSpeciality(const FlowParameterList& outflows);

}  // namespace Tarnwell::Diagrams::SFM::Variables
