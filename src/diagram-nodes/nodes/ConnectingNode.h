#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "diagram-nodes/nodes/LinkNode.h"
#include "model/connecting/ConnectingCurve.h"
#include "model/connecting/IConnectable.h"
#include "model/connecting/IConnectableEntry.h"
#include "model/connecting/IConnecting.h"
#include "model/connecting/IConnectingComponent.h"
#include "model/utils/RectangleD.h"

namespace Tarnwell::Diagrams::Nodes {

namespace Connecting = ::Tarnwell::Geometric::Connecting;

// Where a connector is in its drawing, re-attaching or dragging.
enum class ConnectionState : std::int32_t {
    Incomplete = 0,
    Idle = 1,
    DraggingCurve = 2,
    PickingSource = 3,
    PickingTarget = 4,
    SourceOffered = 5,
    TargetOffered = 6,
    SourcePressed = 7,
    TargetReleased = 8,
    MovingSource = 9,
    MovingTarget = 10,
    MovingSourceOffered = 11,
    MovingTargetOffered = 12,
    SourceDropped = 13,
    TargetDropped = 14,
    OverCurve = 15,
    OverStart = 16,
    OverEnd = 17
};

// A connector drawn, re-attached and dragged by the pointer. Its free end (the mark) asks the
// diagram's connecting collection for the connectable node under it; the collection offers
// candidates through Connect and withdraws them through Disconnect.
class ConnectingNode : public LinkNode, public Connecting::IConnecting {
public:
    // The side of the mark's square.
    static constexpr double MarkSide = 7;

    using LinkNode::LinkNode;

    ConnectionState GetConnectionState() const { return state_; }
    // In every state but Incomplete and Idle.
    bool IsConnecting() const;
    Graphs::Node* CandidateSource() const { return candidateSource_; }
    Graphs::Node* CandidateTarget() const { return candidateTarget_; }
    const Connecting::IConnectableEntry& Mark() const { return mark_; }
    // Half the width within which the body is hit: Weight / 2 (whole units) + 3.
    double HitHalfWidth() const;

    Events::Multicast<Events::EventArgs>& ConnectionStateChanged() { return connectionStateChanged_; }

    virtual std::int32_t Weight() const = 0;
    // The free end snaps to the grid.
    virtual bool IsDiscrete() const { return true; }
    virtual const Connecting::IConnectableEntry* SourceEntry() const;
    virtual const Connecting::IConnectableEntry* TargetEntry() const;
    virtual bool IsSourceRequired() const = 0;
    virtual bool IsTargetRequired() const = 0;
    virtual void SkipSourceAt(const Utils::PointD& point) = 0;
    virtual void SkipTargetAt(const Utils::PointD& point) = 0;
    virtual void OnCurveUpdate() = 0;
    virtual bool HasCurve() const = 0;
    virtual const Connecting::ConnectingCurve* Curve() const = 0;
    virtual bool CanBeSourceNode(Graphs::Node& node) const = 0;
    virtual bool CanBeTargetNode(Graphs::Node& node) const = 0;
    virtual bool CanConnect(Graphs::Node* source, Graphs::Node* target) const = 0;

    // IConnecting
    void AddConnectionRequested(const Events::Handler<Events::EventArgs>& h) override { requested_ += h; }
    void RemoveConnectionRequested(const Events::Handler<Events::EventArgs>& h) override { requested_ -= h; }
    void AddConnectionVerified(const Events::Handler<Events::EventArgs>& h) override { verified_ += h; }
    void RemoveConnectionVerified(const Events::Handler<Events::EventArgs>& h) override { verified_ -= h; }
    void AddConnectionClosed(const Events::Handler<Events::EventArgs>& h) override { closed_ += h; }
    void RemoveConnectionClosed(const Events::Handler<Events::EventArgs>& h) override { closed_ -= h; }
    // The mark's square; an invalid-operation error in a state without a free end.
    Utils::RectangleD Connector() const override;
    bool Connect(Connecting::IConnectable& connectable) override;
    void Disconnect(Connecting::IConnectable& connectable) override;
    const Events::Lifetime& Lifetime() const override { return lifetime_; }

    // The pointer, as the diagram component forwards it.
    void MouseMove(Controls::DiagramMouseEventArgs& e);
    void MouseDown(Controls::DiagramMouseEventArgs& e);
    void MouseUp(Controls::DiagramMouseEventArgs& e);
    // Drops the candidates; a new connector goes back to Incomplete, any other to Idle.
    virtual void OnResetConnectionState();
    // Incomplete while a required end is missing, Idle once both are there (only from those).
    virtual void OnDestinationNodeChanged();

    class ConnectingMark final : public Connecting::IConnectableEntry {
    public:
        Utils::PointD Center() const override { return center_; }
        void SetCenter(const Utils::PointD& c) { center_ = c; }

    private:
        Utils::PointD center_{};
    };

    class SubGeometricComponent : public BasicNode::SubGeometricComponent, public Connecting::IConnectingComponent {
    public:
        explicit SubGeometricComponent(ConnectingNode& node) : BasicNode::SubGeometricComponent(node) {}
        // Connectors lie above frame nodes.
        std::int32_t DefaultZ() const override { return 3; }
        Connecting::IConnecting& Connecting() override { return ConnectingOwner(); }
        bool Intersects(const Geometric::Rect& rect) const override;
        bool Intersects(const Geometric::Point& point) const override;

    protected:
        // The curve recomputed, then the box spanned by its ends.
        void OnAllocate(Components::AllocateEventArgs& args) override;
        ConnectingNode& ConnectingOwner() const { return static_cast<ConnectingNode&>(Node()); }
    };

    class SubDiagramComponent : public BasicNode::SubDiagramComponent {
    public:
        explicit SubDiagramComponent(ConnectingNode& node) : BasicNode::SubDiagramComponent(node) {}
        bool IsConnecting() const override { return ConnectingOwner().IsConnecting(); }
        void OnMouseDown(Controls::DiagramMouseEventArgs& e) override { ConnectingOwner().MouseDown(e); }
        void OnMouseUp(Controls::DiagramMouseEventArgs& e) override { ConnectingOwner().MouseUp(e); }
        void OnMouseMove(Controls::DiagramMouseEventArgs& e) override { ConnectingOwner().MouseMove(e); }
        void OnMouseLeave(Controls::DiagramEventArgs&) override { ConnectingOwner().OnResetConnectionState(); }
        // A drag of the whole connector.
        virtual void OnMouseDrag(Controls::DiagramMouseEventArgs& e) { (void)e; }
        // A 6 × 6 handle at each end of the curve.
        Controls::Rendering::Renderable RenderSelection() const override;
        // The end handles, and the drawing again in the selection colour.
        void CollectSelectionMarks(Controls::SelectionMarks& marks) const override;

    protected:
        ConnectingNode& ConnectingOwner() const { return static_cast<ConnectingNode&>(Node()); }
    };

protected:
    // Sets the capture and raises ConnectionStateChanged.
    virtual void OnConnectionStateChanged(Events::EventArgs& args);
    virtual void OnSourceEntryChanged(Events::EventArgs& args) { (void)args; }
    virtual void OnTargetEntryChanged(Events::EventArgs& args) { (void)args; }
    virtual void OnConnectionRequested(Events::EventArgs& args) { requested_.Invoke(args); }
    virtual void OnConnectionVerified(Events::EventArgs& args) { verified_.Invoke(args); }
    virtual void OnConnectionClosed(Events::EventArgs& args) { closed_.Invoke(args); }

    void OnSourceNodeChanged(Events::EventArgs& args) override;
    void OnTargetNodeChanged(Events::EventArgs& args) override;
    std::unique_ptr<Components::GeometricComponent> CreateGeometricComponent() override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;

    // A real change of the state, followed by OnConnectionStateChanged.
    void SetConnectionState(ConnectionState state);

private:
    // Moves the mark to the pointer (snapped unless Alt is held); true when it moved.
    bool ChangeMark(const Controls::DiagramMouseEventArgs& e);
    void HoverTest(const Controls::DiagramMouseEventArgs& e);
    void RaiseSourceEntryChanged();
    void RaiseTargetEntryChanged();
    void RaiseRequested();
    void RaiseVerified();
    void RaiseClosed();
    static const Connecting::IConnectableEntry* EntryOf(Graphs::Node* node);

    ConnectionState state_ = ConnectionState::Incomplete;
    Graphs::Node* candidateSource_ = nullptr;
    Graphs::Node* candidateTarget_ = nullptr;
    ConnectingMark mark_;
    Events::Multicast<Events::EventArgs> connectionStateChanged_, requested_, verified_, closed_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Diagrams::Nodes
