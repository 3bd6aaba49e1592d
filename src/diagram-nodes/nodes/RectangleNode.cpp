/*
 * Keeps a node's rectangle and turns changes of it into events and undo records. The setters meet
 * in Change, which hooks and logs the old half, writes the fields, then logs and reports the new
 * half. A drag goes another way: the moving target's update phase writes the location straight
 * into the node, and its commit phase reallocates the geometric component and reports the change
 * once. Those two phases leave a pair of records whose replay runs the same two halves. Replays
 * suspend the node's logging, so they add no records of their own.
 */
#include "diagram-nodes/nodes/RectangleNode.h"

#include <cmath>

#include "Tarnwell.Diagrams.Controls/DiagramTransform.h"
#include "Tarnwell.Diagrams/graphs/GraphScopes.h"
#include "Tarnwell.Diagrams/relations/Relation.h"
#include "diagram-nodes/layers/Layer.h"
#include "diagram-nodes/layers/LayerXml.h"
#include "model/actions/RecordPool.h"
#include "model/geometry/MoveReplay.h"
#include "model/utils/DataConvert.h"
#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"

namespace Tarnwell::Diagrams::Nodes {

namespace {

using M = RectangleNodeMember;

std::int32_t Bits(M member) { return static_cast<std::int32_t>(member); }

// A sum of flags that has no name, such as 5 (Left and Width), is refused here, although the bit
// tests in SameFields and Change would take it.
bool IsMember(M member) {
    switch (member) {
        case M::Left:
        case M::Top:
        case M::Location:
        case M::Width:
        case M::Height:
        case M::Size:
        case M::Rectangle: return true;
    }
    return false;
}

// The fields that the member names are equal in both rectangles.
bool SameFields(M member, const Rect& a, const Rect& b) {
    // For Location (3) bits 1 and 2 are set, so X and Y decide and a different size still counts
    // as the same. A NaN field is unequal even to itself and so counts as a change.
    const std::int32_t m = Bits(member);
    return (!(m & 1) || a.X == b.X) && (!(m & 2) || a.Y == b.Y) && (!(m & 4) || a.Width == b.Width) &&
           (!(m & 8) || a.Height == b.Height);
}

// Relies on the default rounding mode, in which halves go to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
double RoundEven(double x) { return std::nearbyint(x); }

}  // namespace

RectangleNode::RectangleNode(std::string id, const Graphs::NodeFactory& factory)
    : ConnectableNode(std::move(id), factory) {}

Point RectangleNode::GetCenter() const { return {RoundEven(left_ + width_ / 2), RoundEven(top_ + height_ / 2)}; }

void RectangleNode::SetCenter(const Point& p) { SetLocation({RoundEven(p.X - width_ / 2), RoundEven(p.Y - height_ / 2)}); }

// The log calls must stand on either side of the assignments, because LogHalf reads the node's
// rectangle at the moment it is called. Equal values return first, so they cause no hook, record
// or event.
void RectangleNode::Change(M member, const Rect& value) {
    if (SameFields(member, GetRectangle(), value)) return;
    if (Geometric::MoveReplay* replay = Geometric::MoveReplay::Open()) replay->Changed();
    OnRectangleNodeChanging(member);
    LogRectangleNodeChanging(member);
    // The value is a full rectangle, but just the fields the member names are taken from it. An
    // undo of a Left change therefore leaves the other three as they are.
    const std::int32_t m = Bits(member);
    if (m & 1) left_ = value.X;
    if (m & 2) top_ = value.Y;
    if (m & 4) width_ = value.Width;
    if (m & 8) height_ = value.Height;
    LogRectangleNodeChanged(member);
    OnRectangleNodeChanged(member);
}

void RectangleNode::OnRectangleNodeChanged(M member) {
    RectangleNodeEventArgs args(*this, member);
    rectangleNodeChanged_.Invoke(args);
}

void RectangleNode::LogRectangleNodeChanging(M member) { LogHalf(member, false); }
void RectangleNode::LogRectangleNodeChanged(M member) { LogHalf(member, true); }

// Logs a record with one side filled: the old rectangle before the change, the new one after it.
// RectangleNodeLogging::Include joins the two into one record.
void RectangleNode::LogHalf(M member, bool completing) {
    if (!IsRecording()) return;
    // In Change this check is met by the first half, so an invalid member throws before a field is
    // written.
    if (!IsMember(member))
        throw InvalidOperationException("Invalid rectangle member: " + NumberText::ToString(Bits(member)));
    auto self = std::static_pointer_cast<RectangleNode>(shared_from_this());
    const Rect now = GetRectangle();
    Log(std::make_shared<RectangleNodeLogging>(std::move(self), member, completing ? std::nullopt : std::optional(now),
                                               completing ? std::optional(now) : std::nullopt));
}

// Edges that touch count as outside. With an owner at 0, 0 sized 100 by 100 and a node at 100, -20
// with height 20, left gives 2 (100 >= 100) and top gives 4 (0 >= -20 + 20), so the result is 6,
// right and above.
std::int32_t RectangleNode::GetOrientation() const {
    for (const Graphs::Relation& r : Relations()) {
        if (r.Descriptor().Type() != Graphs::RelationType::Composition || &r.Target() != this) continue;
        const auto* owner = dynamic_cast<const RectangleNode*>(&r.Source());
        // A composition whose source is not a rectangle node is passed over, and the search goes
        // on with the next relation.
        if (!owner) continue;
        std::int32_t flags = 0;
        if (left_ >= owner->left_ + owner->width_) flags = 2;
        else if (owner->left_ >= left_ + width_) flags = 1;
        if (top_ >= owner->top_ + owner->height_) flags += 8;
        else if (owner->top_ >= top_ + height_) flags += 4;
        return flags;
    }
    return 0;
}

// Writes the fields directly, so the defaults raise no change event and leave no record.
void RectangleNode::UnsafeInitContents() {
    ConnectableNode::UnsafeInitContents();
    const Point location = DefaultLocation();
    const Geometric::Size size = DefaultSize();
    left_ = location.X;
    top_ = location.Y;
    width_ = size.Width;
    height_ = size.Height;
}

void RectangleNode::UnsafeCopyContents(const Graphs::Node& source) {
    ConnectableNode::UnsafeCopyContents(source);
    // The cast is unchecked: the source must be a rectangle node.
    const auto& s = static_cast<const RectangleNode&>(source);
    left_ = s.left_;
    top_ = s.top_;
    width_ = s.width_;
    height_ = s.height_;
}

void RectangleNode::WriteContents(::Tarnwell::Xml::XmlWriter& writer) {
    ConnectableNode::WriteContents(writer);
    writer.WriteStartElement("rectangle");
    writer.WriteElementString("p", Utils::DataConvert::ToString(Utils::PointD{left_, top_}));
    writer.WriteElementString("dp", Utils::DataConvert::ToString(Utils::SizeD{width_, height_}));
    writer.WriteEndElement();
}

bool RectangleNode::ReadInnerContents(Xml::PullReader& reader) {
    // Other elements belong to the base class. Inside this one, a missing "p" or "dp" leaves its
    // two fields as they were.
    if (!reader.IsAtElement("rectangle")) return ConnectableNode::ReadInnerContents(reader);
    Layers::LayerXml::ChildSlots slots;
    Layers::LayerXml::ScanChildren(reader, [&](Xml::PullReader& r) {
        if (slots.Take(r, "p", 0)) {
            const Utils::PointD p = Utils::DataConvert::ToPointD(Layers::LayerXml::ReadText(r));
            left_ = p.X;
            top_ = p.Y;
        } else if (slots.Take(r, "dp", 1)) {
            const Utils::SizeD s = Utils::DataConvert::ToSizeD(Layers::LayerXml::ReadText(r));
            width_ = s.Width;
            height_ = s.Height;
        }
    });
    return true;
}

bool RectangleNode::HasFiniteGeometry() const {
    for (double v : {left_, top_, width_, height_, left_ + width_, top_ + height_})
        if (!std::isfinite(v)) return false;
    return ConnectableNode::HasFiniteGeometry();
}

bool RectangleNode::HasReachableGeometry() const {
    // The test is written as a negated <= so that NaN fails it too. Width and height need no test
    // of their own: with both edges within MaxReach they span at most twice that.
    for (double v : {left_, top_, left_ + width_, top_ + height_})
        if (!(std::abs(v) <= Layers::MaxReach)) return false;
    return ConnectableNode::HasReachableGeometry();
}

// The panel's view holds at most 2^30 pixels on an axis; routes span at most 4 MaxReach.
static_assert(4 * Layers::MaxReach * Diagrams::Controls::DiagramTransform::MaxScale < (1 << 30));

// Moving target

Geometric::IMovingTarget& RectangleNode::SubGeometricComponent::Mover() {
    // The mover is stored before the event goes out, so a listener that asks for it again gets
    // this one and does not start a second.
    if (!mover_) {
        mover_ = std::make_unique<NodeMovingTarget>(RectangleOwner(), *this);
        Geometric::MoverMadeEventArgs made(*this, *mover_);
        moverMade_.Invoke(made);
    }
    return *mover_;
}

// An update that changes the location must be followed by a commit, which reallocates the
// component and raises the change event the update left out. SetLocation here sets the target's
// own location, not the node's.
void RectangleNode::SubGeometricComponent::NodeMovingTarget::OnPhaseChanged(Events::EventArgs& args) {
    RectangleNode& node = node_;
    switch (Phase()) {
        case Geometric::MovingPhase::Init: SetLocation(node.GetLocation()); break;
        case Geometric::MovingPhase::Update: {
            const Point target = Location();
            before_ = node.GetLocation();
            // Without movement nothing is logged, and the commit then finds before_ equal to the
            // node's location and does nothing either.
            if (target == before_) break;
            node.OnRectangleNodeChanging(M::Location);
            node.left_ = target.X;
            node.top_ = target.Y;
            updated_ = node.GetRectangle();
            if (node.IsRecording())
                node.Log(Actions::MakeRecord<MoveUpdate>(std::static_pointer_cast<RectangleNode>(node.shared_from_this()),
                                                         target));
            break;
        }
        case Geometric::MovingPhase::Commit:
            if (before_ == node.GetLocation()) break;
            // Settles the bulk's move only while the node still stands where its update put it.
            // The component that made this target is the node's own, at hand without the node.
            component_.Reallocate(node.GetRectangle() == updated_ ? Bulk() : nullptr);
            // The update's record keeps the new location and this one the old, so each holds what
            // its own replay has to write. It is logged before the report, so records made by
            // listeners come after it.
            if (node.IsRecording())
                node.Log(Actions::MakeRecord<MoveCommit>(std::static_pointer_cast<RectangleNode>(node.shared_from_this()),
                                                         before_));
            node.ReportAllocatedMove();
            break;
        case Geometric::MovingPhase::Rollback: SetLocation(node.GetLocation()); break;
        default: break;
    }
    // Runs after the switch, so the hook sees the node as this phase left it, also when the phase
    // had nothing to do.
    if (heard_) component_.MovingPhaseChanged(*this, args);
}

void RectangleNode::SubGeometricComponent::NodeMovingTarget::OnLocationChanged(Events::EventArgs& args) {
    if (heard_) component_.MovingLocationChanged(*this, args);
}

// Records

RectangleNodeLogging::RectangleNodeLogging(std::shared_ptr<RectangleNode> node, M member, std::optional<Rect> oldValue,
                                           std::optional<Rect> newValue)
    : node_(std::move(node)), member_(member), old_(oldValue), new_(newValue) {}

// Joins the two halves of one change and also later changes of the same member. Left going 0 to 5
// and then 5 to 9 ends as one record with old 0 and new 9, since Include replaces just the new
// side.
bool RectangleNodeLogging::CanInclude(const Actions::IAction& next) const {
    const auto* n = dynamic_cast<const RectangleNodeLogging*>(&next);
    return n && n->member_ == member_ && n->node_ == node_;
}

void RectangleNodeLogging::Include(Actions::IAction& next) { new_ = static_cast<RectangleNodeLogging&>(next).new_; }

// A merged change that came back to its start, such as 0 to 5 to 0, is empty. A record with one
// half missing is not.
bool RectangleNodeLogging::IsEmpty() const { return old_ && new_ && SameFields(member_, *old_, *new_); }

// Goes through Change, so listeners hear a replay like an ordinary change, while the suspended
// logging keeps it from being recorded again.
void RectangleNodeLogging::Apply(const Rect& value) {
    // Resumed also when the replay fails.
    Graphs::NodeLoggingScope suspended(*node_);
    node_->Change(member_, value);
}

void RectangleNodeLogging::Undo() {
    Action::Undo();
    if (old_) Apply(*old_);
}

void RectangleNodeLogging::Redo() {
    Action::Redo();
    if (new_) Apply(*new_);
}

std::string RectangleNodeLogging::ToString() const {
    switch (member_) {
        case M::Left: return "LeftChanging";
        case M::Top: return "TopChanging";
        case M::Location: return "LocationChanging";
        case M::Width: return "WidthChanging";
        case M::Height: return "HeightChanging";
        case M::Size: return "SizeChanging";
        case M::Rectangle: return "RectangleChanging";
    }
    return "RectangleNodeLogging";
}

// Leaves logging suspended and the change unreported on return. ReplayMoveEnd has to follow on the
// same node to finish both.
void RectangleNode::ReplayMoveBegin(const Point& location) {
    SuspendLogging();
    if (Geometric::MoveReplay* replay = Geometric::MoveReplay::Open()) replay->Changed();
    OnRectangleNodeChanging(M::Location);
    left_ = location.X;
    top_ = location.Y;
}

// Logging resumes last, so what listeners change on this node during the report is not recorded as
// new work.
void RectangleNode::ReplayMoveEnd() {
    Geometric::MoveReplay* replay = Geometric::MoveReplay::Open();
    GeometricComponent().Reallocate(replay ? &replay->Settling() : nullptr);
    ReportAllocatedMove();
    ResumeLogging();
}

// The flag tells an override of OnRectangleNodeChanged, through TakeJustAllocated, that the
// component is already up to date. The guard clears it on the way out even if a listener throws,
// so a later ordinary change is not mistaken for a move.
void RectangleNode::ReportAllocatedMove() {
    justAllocated_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{justAllocated_};
    OnRectangleNodeChanged(M::Location);
}

void RectangleNode::PrefetchMove(int stage, bool settling) const {
    if (stage == 0) {
        // Either half suspends or resumes the node's logging and moves or reports its location.
        __builtin_prefetch(this);
        PrefetchLogging();
        __builtin_prefetch(&left_);
        __builtin_prefetch(&top_);
        if (settling) PrefetchMadeComponents();
        return;
    }
    if (!settling) return;
    const Components::GeometricComponent* made = MadeGeometricComponent();
    if (!made) return;
    // From the component on, the steps of a commit's walk (NodeMovingTarget::PrefetchPhase). Its
    // events are reached for their hints only, which change nothing.
    auto& geometry = const_cast<Components::GeometricComponent&>(*made);
    if (stage == 1) {
        PrefetchLines(&geometry, sizeof(Components::GeometricComponent));
    } else {
        geometry.Allocated().Prefetch(stage - 2);
        // The bounds' listeners too: their list is the first read of the change the replay ends
        // with, and its count is taken with a locked add that waits for it.
        geometry.BoundsChanged().Prefetch(stage - 2);
        if (stage == 2) geometry.PrefetchBoundsListener();
        // Stages run one behind a commit's walk: stage 2 asks for step 3 and stage 3 for step 4.
        PrefetchAllocation(stage + 1);
    }
}

void MoveUpdate::Redo() {
    Action::Redo();
    node_->ReplayMoveBegin(location_);
}

// Undo meets the commit's record first, which has put the node back and suspended logging, so
// undoing the update is the settling half.
void MoveUpdate::Undo() {
    Action::Undo();
    node_->ReplayMoveEnd();
}

void MoveCommit::Redo() {
    Action::Redo();
    node_->ReplayMoveEnd();
}

// The opening half of an undone drag: it writes the old location and leaves the settling to
// MoveUpdate::Undo.
void MoveCommit::Undo() {
    Action::Undo();
    node_->ReplayMoveBegin(before_);
}

}  // namespace Tarnwell::Diagrams::Nodes
