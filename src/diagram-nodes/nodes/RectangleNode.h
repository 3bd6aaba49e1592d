#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "diagram-nodes/nodes/ConnectableNode.h"
#include "model/actions/Action.h"
#include "model/geometry/IMovable.h"
#include "model/geometry/MovingTarget.h"
#include "model/geometry/Point.h"
#include "model/geometry/Rect.h"
#include "model/geometry/Size.h"
#include "platform/Prefetch.h"

namespace Tarnwell::Diagrams::Nodes {

using Geometric::Point;
using Geometric::Rect;

// What changed in a rectangle node: flags of the four fields.
enum class RectangleNodeMember : std::int32_t {
    Left = 1,
    Top = 2,
    Location = 3,
    Width = 4,
    Height = 8,
    Size = 12,
    Rectangle = 15
};

class RectangleNode;

struct RectangleNodeEventArgs : Events::EventArgs {
    RectangleNodeEventArgs(RectangleNode& node, RectangleNodeMember member) : Node(node), Member(member) {}
    RectangleNode& Node;
    RectangleNodeMember Member;
};
using RectangleNodeListener = Events::Handler<RectangleNodeEventArgs>;

// A connectable node with a location and a size in diagram units. Every change of them is one
// undoable record (changes of one member of one node inside one action merge), it can be dragged
// through its moving target, and the rectangle is stored in the node's XML.
class RectangleNode : public ConnectableNode {
public:
    RectangleNode(std::string id, const Graphs::NodeFactory& factory);

    double Left() const { return left_; }
    double Top() const { return top_; }
    double Width() const { return width_; }
    double Height() const { return height_; }
    Point GetLocation() const { return {left_, top_}; }
    Geometric::Size GetSize() const { return {width_, height_}; }
    Rect GetRectangle() const { return {left_, top_, width_, height_}; }
    // The middle, each coordinate rounded to a whole unit (halves to the even one).
    Point GetCenter() const;

    void SetLeft(double value) { Change(RectangleNodeMember::Left, {value, top_, width_, height_}); }
    void SetTop(double value) { Change(RectangleNodeMember::Top, {left_, value, width_, height_}); }
    void SetWidth(double value) { Change(RectangleNodeMember::Width, {left_, top_, value, height_}); }
    void SetHeight(double value) { Change(RectangleNodeMember::Height, {left_, top_, width_, value}); }
    void SetLocation(const Point& p) { Change(RectangleNodeMember::Location, {p.X, p.Y, width_, height_}); }
    void SetSize(const Geometric::Size& s) { Change(RectangleNodeMember::Size, {left_, top_, s.Width, s.Height}); }
    void SetRectangle(const Rect& r) { Change(RectangleNodeMember::Rectangle, r); }
    // Places the node so that its middle (rounded) is the point.
    void SetCenter(const Point& p);

    Events::Multicast<RectangleNodeEventArgs>& RectangleNodeChanged() { return rectangleNodeChanged_; }

    // Where the node lies relative to its owner (the source of its first composition): 1 left,
    // 2 right, 4 above, 8 below, the sums for the corners; 0 when overlapping or without one.
    std::int32_t GetOrientation() const;

    virtual Point DefaultLocation() const { return {}; }
    virtual Geometric::Size DefaultSize() const { return {}; }

    // Also sets location and size from the defaults, which the constructor cannot ask for.
    void UnsafeInitContents() override;
    void UnsafeCopyContents(const Graphs::Node& source) override;
    void WriteContents(::Tarnwell::Xml::XmlWriter& writer) override;
    bool ReadInnerContents(Xml::PullReader& reader) override;
    // Its corners too: a huge left and width can add up to no number.
    bool HasFiniteGeometry() const override;
    bool HasReachableGeometry() const override;

    class SubGeometricComponent : public ConnectableNode::SubGeometricComponent, public Geometric::IMovable {
    public:
        // Drives a drag of the node: the update half moves the node and defers its change
        // event and bounds to the commit half.
        class NodeMovingTarget : public Geometric::MovingTarget {
        public:
            NodeMovingTarget(RectangleNode& node, SubGeometricComponent& component)
                : node_(node), component_(component), heard_(component.HearsMover()) {}
            const Point& LocationBeforeUpdate() const { return before_; }
            // Also the component, whose hook every phase calls, the node's location, which the
            // update and the commit read, and the links that follow the node and the index entry,
            // which the commit tells. The steps of MovingTarget::PrefetchPhase are taken here in
            // line: the walk asks four steps of every target in every phase.
            void PrefetchPhase(Geometric::MovingPhase phase, int step) const noexcept override {
                if (step <= 1) return PrefetchLines(this, sizeof(NodeMovingTarget));
                if (step <= 3) PhaseChanged().Prefetch(step - 2);
                const bool moves = phase == Geometric::MovingPhase::Update || phase == Geometric::MovingPhase::Commit;
                if (step == 2) {
                    if (phase == Geometric::MovingPhase::Commit)
                        PrefetchLines(&component_, sizeof(Components::GeometricComponent));
                    else if (heard_)
                        __builtin_prefetch(&component_);
                    if (moves) node_.PrefetchMove(0);
                } else if (phase == Geometric::MovingPhase::Commit) {
                    component_.Allocated().Prefetch(step - 3);
                    if (step == 3) component_.PrefetchBoundsListener();
                    node_.PrefetchAllocation(step);
                }
            }

        protected:
            void OnPhaseChanged(Events::EventArgs& args) override;
            void OnLocationChanged(Events::EventArgs& args) override;

        private:
            RectangleNode& node_;
            SubGeometricComponent& component_;
            // Whether the component hears the phases and locations: most kinds do not, and then
            // only a commit needs the component's memory.
            const bool heard_;
            Point before_;
            // The rectangle the update put the node in.
            Rect updated_;
        };

        explicit SubGeometricComponent(RectangleNode& node) : ConnectableNode::SubGeometricComponent(node) {}
        // Made by the first drag: most nodes of a large diagram are never dragged.
        Geometric::IMovingTarget& Mover() override;
        Geometric::IMovingTarget* ExistingMover() override { return mover_.get(); }
        void AddMoverMade(const Geometric::MoverMadeHandler& h) override { moverMade_ += h; }
        void RemoveMoverMade(const Geometric::MoverMadeHandler& h) override { moverMade_ -= h; }

        // A kind that overrides the two hooks below says so here; asked once, when the mover is
        // made, so that a drag of thousands of nodes reaches their components only to commit.
        virtual bool HearsMover() const { return false; }
        virtual void MovingPhaseChanged(NodeMovingTarget& target, Events::EventArgs& args) {
            (void)target;
            (void)args;
        }
        virtual void MovingLocationChanged(NodeMovingTarget& target, Events::EventArgs& args) {
            (void)target;
            (void)args;
        }

    private:
        RectangleNode& RectangleOwner() const { return static_cast<RectangleNode&>(Node()); }
        std::unique_ptr<NodeMovingTarget> mover_;
        Events::Multicast<Geometric::MoverMadeEventArgs> moverMade_;
    };

protected:
    virtual void OnRectangleNodeChanging(RectangleNodeMember member) { (void)member; }
    virtual void OnRectangleNodeChanged(RectangleNodeMember member);
    // The two halves of a change's record; nothing while the node does not record. A member
    // other than the seven is the invalid-operation error "Invalid rectangle member: ".
    void LogRectangleNodeChanging(RectangleNodeMember member);
    void LogRectangleNodeChanged(RectangleNodeMember member);
    // True once, for the first override that asks, when the change being reported comes right
    // after the node reallocated itself for it (the end of a move).
    bool TakeJustAllocated() { return std::exchange(justAllocated_, false); }

private:
    friend class RectangleNodeLogging;
    friend class MoveUpdate;
    friend class MoveCommit;

    // One change of a member: nothing when its fields already hold the values.
    void Change(RectangleNodeMember member, const Rect& value);
    void LogHalf(RectangleNodeMember member, bool completing);
    // The two halves of a replayed drag: the first suspends logging, the second resumes it.
    void ReplayMoveBegin(const Point& location);
    void ReplayMoveEnd();
    // Reports the change of location of a move the node has just reallocated itself for.
    void ReportAllocatedMove();
    // Hints for a replayed half of a move coming up, stage by stage (IAction::Prefetch): the
    // first half reads the node alone, the second (settling) also what settling it reads, as a
    // commit does.
    void PrefetchMove(int stage, bool settling = false) const;
    // What the kind's bounds read beyond the node's own first lines, asked for at steps 3 and 4
    // of a commit's walk (IMovingTarget::PrefetchPhase), the node's first lines being there by then.
    virtual void PrefetchAllocation(int step) const noexcept { (void)step; }

    double left_ = 0;
    double top_ = 0;
    double width_ = 0;
    double height_ = 0;
    Events::Multicast<RectangleNodeEventArgs> rectangleNodeChanged_;
    bool justAllocated_ = false;
};

// The undoable record of one change of a rectangle node: one kind per member. It holds the
// node, which it keeps alive, and the fields of its member before and after.
class RectangleNodeLogging : public Actions::Action {
public:
    RectangleNodeLogging(std::shared_ptr<RectangleNode> node, RectangleNodeMember member, std::optional<Rect> oldValue,
                         std::optional<Rect> newValue);

    RectangleNodeMember Member() const { return member_; }
    const std::optional<Rect>& OldValue() const { return old_; }
    const std::optional<Rect>& NewValue() const { return new_; }

    bool CanInclude(const Actions::IAction& next) const override;
    void Include(Actions::IAction& next) override;
    bool IsEmpty() const override;
    void Undo() override;
    void Redo() override;
    // "LeftChanging", "LocationChanging", ...
    std::string ToString() const override;

private:
    void Apply(const Rect& value);

    std::shared_ptr<RectangleNode> node_;
    RectangleNodeMember member_;
    std::optional<Rect> old_;
    std::optional<Rect> new_;
};

// The two halves of a drag. Redo replays the update half first and undo the commit half first;
// the first half suspends the node's logging and the second resumes it.
class MoveUpdate : public Actions::Action {
public:
    MoveUpdate(std::shared_ptr<RectangleNode> node, const Point& location) : node_(std::move(node)), location_(location) {}
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "MoveUpdate"; }
    // Done, the update is about to be undone, which settles the node.
    void Prefetch(int stage) const override { node_->PrefetchMove(stage, IsDone()); }

private:
    std::shared_ptr<RectangleNode> node_;
    Point location_;
};

class MoveCommit : public Actions::Action {
public:
    MoveCommit(std::shared_ptr<RectangleNode> node, const Point& before) : node_(std::move(node)), before_(before) {}
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "MoveCommit"; }
    // Undone, the commit is about to be redone, which settles the node.
    void Prefetch(int stage) const override { node_->PrefetchMove(stage, !IsDone()); }

private:
    std::shared_ptr<RectangleNode> node_;
    Point before_;
};

}  // namespace Tarnwell::Diagrams::Nodes
