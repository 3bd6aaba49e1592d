/*
 * Keeps the flow ends of a stock in an inflow and an outflow list and turns their changes into
 * flagged notices on the channel. A changed value runs from the FlowParameter setter through its
 * event to the list holding the parameter, and from there to the channel, which raises one event
 * with an or-ed flag word. The lists store no settings of their own: they ask the channel whether
 * they are prioritized, specialized or interactive. In interactive mode they also hand out
 * priorities and specialities, inside action groups opened on the channel. Inverting an end moves
 * it to the other list.
 */
#include "diagram-nodes/model/stocks/FlowParameters.h"

#include <algorithm>
#include <stdexcept>

namespace Tarnwell::Diagrams::SFM::Variables {

// Parameter

FlowParameter::~FlowParameter() = default;

// An equal value returns early, so no event is raised and handlers that write the same value back
// do not loop. The field is stored before the hook runs, so handlers already read the new priority
// from the parameter.
void FlowParameter::SetParameterPriority(std::int32_t value) {
    if (value == priority_) return;
    const std::int32_t old = priority_;
    priority_ = value;
    OnParameterPriorityChanged(old, value);
}

void FlowParameter::SetParameterSpeciality(std::int32_t value) {
    if (value == speciality_) return;
    const std::int32_t old = speciality_;
    speciality_ = value;
    OnParameterSpecialityChanged(old, value);
}

// Only the flag changes here. The priority number stays as it is until a list renumbers it.
void FlowParameter::SetParameterPrioritized(bool value) {
    if (value == prioritized_) return;
    prioritized_ = value;
    OnParameterPrioritizedChanged();
}

void FlowParameter::SetParameterSpecialized(bool value) {
    if (value == specialized_) return;
    specialized_ = value;
    OnParameterSpecializedChanged();
}

void FlowParameter::CopyInverted(bool value) {
    if (value == inverted_) return;
    inverted_ = value;
    OnParameterInvertedChanged();
}
// The field starts as true, so on a new parameter CopyBidirectional(true) is silent while
// CopyBidirectional(false) raises the event.
void FlowParameter::CopyBidirectional(bool value) {
    if (value == bidirectional_) return;
    bidirectional_ = value;
    OnParameterBidirectionalChanged();
}
void FlowParameter::CopyPrioritized(bool value) { SetParameterPrioritized(value); }
void FlowParameter::CopySpecialized(bool value) { SetParameterSpecialized(value); }
void FlowParameter::CopyPriority(std::int32_t value) { SetParameterPriority(value); }
void FlowParameter::CopySpeciality(std::int32_t value) { SetParameterSpeciality(value); }

// Inversion has to come first. Its event makes the holding list pass the parameter to the other
// list, whose Add overwrites the flags and, when interactive, the priority and speciality. The
// later copies then put the given values on top; in the reverse order the move could replace them.
void FlowParameter::Copy(bool inverted, bool bidirectional, bool prioritized, bool specialized, std::int32_t priority,
                         std::int32_t speciality) {
    CopyInverted(inverted);
    CopyBidirectional(bidirectional);
    CopyPrioritized(prioritized);
    CopySpecialized(specialized);
    CopyPriority(priority);
    CopySpeciality(speciality);
}

// The caller supplies both names, since no setter of this class leads here. As in the hooks below,
// the args object is a local that ends with the call, so a handler must not keep a pointer to it.
void FlowParameter::OnParameterRenamed(const Names::NamePathPtr& oldName, const Names::NamePathPtr& newName) {
    P::ParameterRenameArgs args(this, oldName, newName);
    renamed_.Invoke(args);
}
void FlowParameter::OnParameterPriorityChanged(std::int32_t oldValue, std::int32_t newValue) {
    P::ParameterReprioritizeArgs args(this, oldValue, newValue);
    priorityChanged_.Invoke(args);
}
void FlowParameter::OnParameterSpecialityChanged(std::int32_t oldValue, std::int32_t newValue) {
    FlowParameterRespecializeArgs args(this, oldValue, newValue);
    specialityChanged_.Invoke(args);
}
void FlowParameter::OnParameterInvertedChanged() {
    P::ParameterEventArgs args(this);
    invertedChanged_.Invoke(args);
}
void FlowParameter::OnParameterBidirectionalChanged() {
    P::ParameterEventArgs args(this);
    bidirectionalChanged_.Invoke(args);
}
void FlowParameter::OnParameterPrioritizedChanged() {
    P::ParameterEventArgs args(this);
    prioritizedChanged_.Invoke(args);
}
void FlowParameter::OnParameterSpecializedChanged() {
    P::ParameterEventArgs args(this);
    specializedChanged_.Invoke(args);
}

// List

FlowParameter& FlowParameterList::At(int index) const { return dynamic_cast<FlowParameter&>(*Item(index)); }

// Gives the priority for p when placed after n items: above the last item and above n, but never
// lower than what p already has. With two items, the last at 5, a new p at 0 gets max(0, max(2, 5)
// + 1) = 6. With n == 0 the result is 1 whatever p holds, which also avoids reading At(-1).
std::int32_t FlowParameterList::UpperPriority(const FlowParameter& p, int n) const {
    if (n == 0) return 1;
    return std::max(p.ParameterPriority(), std::max(n, At(n - 1).ParameterPriority()) + 1);
}

// Asks for a new speciality only when the parameter is specialized and still at 0. Any nonzero
// speciality is kept, even one taken along from another list.
std::int32_t FlowParameterList::UpperSpeciality(const FlowParameter& p) const {
    if (!p.IsParameterSpecialized() || p.ParameterSpeciality() != 0) return p.ParameterSpeciality();
    return NextSpeciality();
}

// The parameter must be a FlowParameter; the reference cast throws std::bad_cast for another type
// before anything is changed.
int FlowParameterList::Add(std::shared_ptr<P::IPrioritizedParameter> parameter) {
    auto& flow = dynamic_cast<FlowParameter&>(*parameter);
    if (IsInteractive()) {
        Group group(*this, "Setting up the flow properties");
        // The specialized flag must be set before UpperSpeciality is asked, because that method
        // reads the flag from the parameter. All values are in place before the base list receives
        // the parameter.
        flow.SetParameterPrioritized(IsPrioritized());
        flow.SetParameterSpecialized(IsSpecialized());
        flow.SetParameterPriority(UpperPriority(flow, Count()));
        flow.SetParameterSpeciality(UpperSpeciality(flow));
    } else {
        // Without interaction the flow takes on the list's two flags but keeps the priority and
        // speciality it came with.
        flow.SetParameterPrioritized(IsPrioritized());
        flow.SetParameterSpecialized(IsSpecialized());
    }
    return PrioritizedParameterList::Add(std::move(parameter));
}

void FlowParameterList::OnParameterAdded(const P::IParameterPtr& parameter, int index) {
    auto* raw = &dynamic_cast<FlowParameter&>(*parameter);
    // The same handler object is added and later captured for removal, so the detach code takes
    // off exactly what was attached. The raw pointer keeps the subscription from holding the
    // parameter alive.
    Events::Handler<FlowParameterRespecializeArgs> handler([this](FlowParameterRespecializeArgs& e) {
        OnParameterSpecialityChanged(dynamic_cast<FlowParameter&>(*e.Parameter), e.OldSpeciality, e.NewSpeciality);
    });
    raw->ParameterSpecialityChanged() += handler;
    watches_.emplace(parameter.get(), Events::Subscription(raw->Lifetime().Watch(), [raw, handler] {
                         raw->ParameterSpecialityChanged() -= handler;
                     }));
    PrioritizedParameterList::OnParameterAdded(parameter, index);
}

// Stops watching first, then clears the specialized flag when interactive. The removed flow keeps
// its priority and speciality numbers. The items from the freed index on are renumbered before the
// base class is told of the removal.
void FlowParameterList::OnParameterRemoved(const P::IParameterPtr& parameter, int index) {
    watches_.erase(parameter.get());
    auto& flow = dynamic_cast<FlowParameter&>(*parameter);
    if (IsInteractive()) {
        Group group(*this, "Making the flow parameter non-specialized");
        flow.SetParameterSpecialized(false);
    }
    if (IsInteractive() && index < Count() && IsPrioritized()) PrioritizeTail(index);
    PrioritizedParameterList::OnParameterRemoved(parameter, index);
}

// Passes a parameter's change on as an event of the list itself. SubParameterList extends this
// step to notify its channel as well.
void FlowParameterList::OnParameterSpecialityChanged(FlowParameter& parameter, std::int32_t oldValue,
                                                     std::int32_t newValue) {
    FlowParameterRespecializeArgs args(&parameter, oldValue, newValue);
    specialityChanged_.Invoke(args);
}

// Called after the answer of IsPrioritized has changed; the list reads the new state itself.
// Switching on also renumbers the items, while switching off clears the flags and leaves the
// numbers. Prioritize opens its own group inside this one, so StartGroup and CompleteGroup have to
// nest.
void FlowParameterList::OnPrioritizedChanged() {
    if (IsInteractive()) {
        const bool f = IsPrioritized();
        Group group(*this, "Updating the flow list prioritization");
        for (int i = 0; i < Count(); ++i) At(i).SetParameterPrioritized(f);
        if (f) Prioritize();
    }
    // Raised in either mode, and only after the group above has closed.
    prioritizedChanged_.Invoke(Events::EventArgs::Empty());
}

void FlowParameterList::OnSpecializedChanged() {
    if (IsInteractive()) {
        const bool f = IsSpecialized();
        Group group(*this, "Updating the flow list specialization");
        for (int i = 0; i < Count(); ++i) At(i).SetParameterSpecialized(f);
        // Runs after the flags are set, since UpperSpeciality skips items that are not
        // specialized.
        if (f) Specialize();
    }
    specializedChanged_.Invoke(Events::EventArgs::Empty());
}

// A new priority re-sorts the list, so each step re-reads the item at its index.
void FlowParameterList::Prioritize() {
    Group group(*this, "Prioritizing the flow list");
    // The first pass runs from the end and lifts the item at b to at least b + 1, so that the
    // second pass can number from the front without an item overtaking another. Priorities 0, 0, 0
    // become 0, 2, 3 and then 1, 2, 3. Numbering directly would raise the first item to 1 while
    // the others are still at 0, and the re-sort could move it.
    for (int b = Count() - 1; b >= 1; --b) {
        FlowParameter& item = At(b);
        item.SetParameterPriority(std::max(item.ParameterPriority(), std::max(b, At(b - 1).ParameterPriority()) + 1));
    }
    for (int i = 0; i < Count(); ++i) At(i).SetParameterPriority(i + 1);
}

// Closes the gap a removed item leaves, lowering priorities but, past index 0, never raising them.
// If 1, 2, 3, 4 loses its second item, 1, 3, 4 remains; from index 1 on, min(3, 1 + 1) gives 2 and
// min(4, 2 + 1) gives 3.
void FlowParameterList::PrioritizeTail(int from) {
    Group group(*this, "Prioritizing the flow list tail");
    for (int i = from; i < Count(); ++i) {
        FlowParameter& item = At(i);
        item.SetParameterPriority(i == 0 ? 1
                                         : std::min(item.ParameterPriority(),
                                                    std::max(i, At(i - 1).ParameterPriority()) + 1));
    }
}

void FlowParameterList::Specialize() {
    Group group(*this, "Specializing the flow list");
    // Loops over a copy, so handlers that alter the list cannot disturb the iteration.
    // NextSpeciality is asked anew for each item that needs a value, so it can take the preceding
    // assignments into account.
    std::vector<P::IParameterPtr> items = Items();
    for (auto& p : items) {
        auto& flow = dynamic_cast<FlowParameter&>(*p);
        flow.SetParameterSpeciality(UpperSpeciality(flow));
    }
}

// Channel

class FlowParameterChannel::SubParameterList final : public FlowParameterList {
public:
    // The kind doubles as the flag bit: 1 equals FlowFlags::Inflow and 2 equals
    // FlowFlags::Outflow. A new priority in the outflows is therefore reported as 2 | 128 = 130.
    SubParameterList(FlowParameterChannel& channel, int kind) : channel_(channel), kind_(kind) {}
    int Kind() const { return kind_; }
    std::int32_t Flag() const { return kind_; }

    bool IsPrioritized() const override { return channel_.IsParameterPrioritized(kind_); }
    bool IsSpecialized() const override { return channel_.IsParameterSpecialized(kind_); }
    bool IsInteractive() const override { return channel_.IsInteractive(); }
    std::int32_t NextSpeciality() const override { return channel_.NextSpeciality(kind_); }

protected:
    void StartGroup(const std::string& text) override { channel_.StartAction(text, true); }
    void CompleteGroup() override { channel_.CompleteAction(); }

    void OnParameterAdded(const P::IParameterPtr& parameter, int index) override {
        auto& flow = dynamic_cast<FlowParameter&>(*parameter);
        auto* raw = &flow;
        Events::Handler<P::ParameterEventArgs> inverted([this](P::ParameterEventArgs& e) { Invert(e.Parameter); });
        Events::Handler<P::ParameterEventArgs> bidirectional(
            [this](P::ParameterEventArgs&) { channel_.OnParameterRestructured(FlowFlags::Bidirectional | Flag()); });
        raw->ParameterInvertedChanged() += inverted;
        raw->ParameterBidirectionalChanged() += bidirectional;
        // One subscription covers both handlers, so erasing the parameter's entry detaches them
        // together.
        flags_.emplace(parameter.get(), Events::Subscription(raw->Lifetime().Watch(), [raw, inverted, bidirectional] {
                           raw->ParameterInvertedChanged() -= inverted;
                           raw->ParameterBidirectionalChanged() -= bidirectional;
                       }));
        FlowParameterList::OnParameterAdded(parameter, index);
    }
    void OnParameterRemoved(const P::IParameterPtr& parameter, int index) override {
        flags_.erase(parameter.get());
        FlowParameterList::OnParameterRemoved(parameter, index);
    }
    // A first name is reported twice: as a rename while naming_ is true, then as a restructuring
    // once the flag is back. A later rename, with an old name present, sends only the rename
    // notice.
    void OnParameterRenamed(const P::IParameterPtr& parameter, const Names::NamePathPtr& oldName,
                            const Names::NamePathPtr& newName, int oldIndex, int newIndex) override {
        FlowParameterList::OnParameterRenamed(parameter, oldName, newName, oldIndex, newIndex);
        {
            const bool before = channel_.naming_;
            channel_.naming_ = !oldName;
            // Restores the earlier value in a destructor, so a throwing handler cannot leave the
            // channel in naming state and nested renames unwind correctly.
            struct Back {
                bool& flag;
                bool value;
                ~Back() { flag = value; }
            } back{channel_.naming_, before};
            channel_.OnParameterRenamed(Flag() | FlowFlags::Renamed);
        }
        if (!oldName) channel_.OnParameterRestructured(Flag() | FlowFlags::Renamed);
    }
    void OnParameterPriorityChanged(const P::IParameterPtr& parameter, std::int32_t oldPriority,
                                    std::int32_t newPriority, int oldIndex, int newIndex) override {
        FlowParameterList::OnParameterPriorityChanged(parameter, oldPriority, newPriority, oldIndex, newIndex);
        channel_.OnParameterRestructured(Flag() | FlowFlags::Priority);
    }
    void OnParameterSpecialityChanged(FlowParameter& parameter, std::int32_t oldValue, std::int32_t newValue) override {
        FlowParameterList::OnParameterSpecialityChanged(parameter, oldValue, newValue);
        channel_.OnParameterRestructured(Flag() | FlowFlags::Speciality);
    }

private:
    // An inverted flow end changes lists: it takes the other list's flags and, when
    // interactive, a fresh priority and speciality there.
    void Invert(P::IParameter* parameter) {
        // The event can concern a parameter this list does not hold, in which case nothing moves.
        const int index = IndexOf(parameter);
        if (index < 0) return;
        // Holds a reference across the move, because Remove gives up the list's own one and could
        // otherwise destroy the parameter.
        auto keep = std::dynamic_pointer_cast<FlowParameter>(Item(index));
        Remove(parameter);
        // Goes to the list directly and not through the channel's Add, so the move itself is
        // reported once as 1 | 2 | 32 = 35 instead of as separate Removed and Added notices.
        channel_.Item(kind_ == 1 ? 2 : 1).Add(keep);
        channel_.OnParameterRestructured(FlowFlags::Inflow | FlowFlags::Outflow | FlowFlags::Inverted);
    }

    FlowParameterChannel& channel_;
    int kind_;
    std::multimap<const P::IParameter*, Events::Subscription> flags_;
};

// The channel is still under construction here; the list constructors just store the reference and
// the kind.
FlowParameterChannel::FlowParameterChannel()
    : inflows_(std::make_unique<SubParameterList>(*this, 1)), outflows_(std::make_unique<SubParameterList>(*this, 2)) {}

// Defined here because destroying the unique_ptr members needs the complete SubParameterList type.
FlowParameterChannel::~FlowParameterChannel() = default;

FlowParameterList& FlowParameterChannel::Item(int kind) const {
    if (kind == 1) return *inflows_;
    if (kind == 2) return *outflows_;
    throw std::invalid_argument("");
}

std::int32_t FlowParameterChannel::ToFlag(int kind) {
    if (kind == 1 || kind == 2) return kind;
    throw std::invalid_argument("");
}

// Item throws for a bad kind before anything is changed. The notice follows the finished
// insertion, for example 2 | 4 = 6 for a new outflow.
void FlowParameterChannel::Add(int kind, const FlowParameterPtr& parameter) {
    Item(kind).Add(parameter);
    OnParameterRestructured(ToFlag(kind) | FlowFlags::Added);
}

void FlowParameterChannel::Remove(int kind, const FlowParameter& parameter) {
    Item(kind).Remove(&parameter);
    OnParameterRestructured(ToFlag(kind) | FlowFlags::Removed);
}

void FlowParameterChannel::OnParameterRestructured(std::int32_t flags) {
    FlowParameterFlagArgs args(flags);
    restructured_.Invoke(args);
}
void FlowParameterChannel::OnParameterRenamed(std::int32_t flags) {
    FlowParameterFlagArgs args(flags);
    renamed_.Invoke(args);
}
// The lists named by the flag bits update their items first, so handlers of the channel event see
// the finished result; flags of 3 update both. The lists query the channel's state, so it must
// have changed before this call.
void FlowParameterChannel::OnParameterPrioritizedChanged(std::int32_t flags) {
    if (flags & FlowFlags::Inflow) inflows_->OnPrioritizedChanged();
    if (flags & FlowFlags::Outflow) outflows_->OnPrioritizedChanged();
    FlowParameterFlagArgs args(flags);
    prioritizedChanged_.Invoke(args);
}
void FlowParameterChannel::OnParameterSpecializedChanged(std::int32_t flags) {
    if (flags & FlowFlags::Inflow) inflows_->OnSpecializedChanged();
    if (flags & FlowFlags::Outflow) outflows_->OnSpecializedChanged();
    FlowParameterFlagArgs args(flags);
    specializedChanged_.Invoke(args);
}

// The default is a channel without prioritization; ToFlag is called just for its exception on a
// bad kind. The two methods below work the same way.
bool FlowParameterChannel::IsParameterPrioritized(int kind) const {
    ToFlag(kind);
    return false;
}
bool FlowParameterChannel::IsParameterSpecialized(int kind) const {
    ToFlag(kind);
    return false;
}
std::int32_t FlowParameterChannel::NextSpeciality(int kind) const {
    ToFlag(kind);
    return 0;
}

// Values outside 1 to 3 are ignored, which also keeps the index inside the array; slot 0 stays
// unused.
std::int32_t NextOutflowSpeciality(const FlowParameterList& outflows) {
    bool seen[4] = {false, false, false, false};
    for (int i = 0; i < outflows.Count(); ++i) {
        const std::int32_t s = outflows.At(i).ParameterSpeciality();
        if (s >= 1 && s <= 3) seen[s] = true;
    }
    // The order of this list is the order of preference: with 1 and 2 taken the result is 3, with
    // only 1 taken it is also 3, and 2 comes last.
    for (std::int32_t s : {1, 3, 2})
        if (!seen[s]) return s;
    return 0;
}

}  // namespace Tarnwell::Diagrams::SFM::Variables
