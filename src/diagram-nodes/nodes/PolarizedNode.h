#pragma once
#include <cstdint>
#include <memory>

#include "diagram-nodes/nodes/CurveNode.h"
#include "diagram-nodes/nodes/RectangleNode.h"

namespace Tarnwell::Diagrams::Nodes {

// An arrow with a polarity sign: a rectangle node related to it, made near its end, that keeps
// its place along the arrow (a fraction of the length and a signed distance off it) when the
// arrow or its ends move, and takes a new place when the user moves it.
class PolarizedNode : public ArrowNode {
public:
    using ArrowNode::ArrowNode;
    ~PolarizedNode() override;

    virtual Graphs::NodeFactory& PolarityNodeFactory() const = 0;
    virtual Graphs::RelationDescriptor PolarityDescriptor() const = 0;

    // The sign, or none. Not owned.
    RectangleNode* PolarityNode() const { return polarity_; }
    // Makes the sign when the arrow has none.
    void RequirePolarityNode();
    bool IsCalibrated() const { return calibrated_; }
    double PolarityFraction() const { return fraction_; }
    double PolarityDistance() const { return distance_; }

    void UpdateAttachment() override;
    void CalibrateAttachment() override;

    class SubDiagramComponent : public ArrowNode::SubDiagramComponent {
    public:
        explicit SubDiagramComponent(PolarizedNode& node) : ArrowNode::SubDiagramComponent(node) {}
        void OnMouseDown(Controls::DiagramMouseEventArgs& e) override;
        void OnMouseUp(Controls::DiagramMouseEventArgs& e) override;

    private:
        PolarizedNode& PolarizedOwner() const { return static_cast<PolarizedNode&>(Node()); }
    };

protected:
    void OnRelationAdded(Graphs::RelationEventArgs& args) override;
    void OnRelationRemoved(Graphs::RelationEventArgs& args) override;
    void OnSelectedChanged(Graphs::NodeRangeEventArgs& args) override;
    std::unique_ptr<Controls::DiagramComponent> CreateDiagramComponent(Components::GeometricComponent& geometric) override;

private:
    void CreatePolarityNode();
    // The sign's contour shows while the arrow is pressed or selected, unless the sign itself is
    // selected.
    void DriveContour(bool on);

    RectangleNode* polarity_ = nullptr;
    bool calibrated_ = false;
    double fraction_ = 0;
    double distance_ = 0;
    // What the calibration was worked out from: the curve's count and the sign's middle. A drag
    // that moves the arrow's ends and the sign calibrates as the arrow is placed and again as the
    // sign settles, from the same two.
    std::uint64_t calibratedSerial_ = 0;
    Point calibratedCenter_;
    Events::Subscription signChanged_;
};

}  // namespace Tarnwell::Diagrams::Nodes
