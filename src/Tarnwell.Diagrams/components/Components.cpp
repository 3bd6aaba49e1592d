/*
 * Runs a node's contents operations over its components and supplies the bounds and Z order of the
 * geometric one. Reading offers a child element down the array until one component takes it; the
 * other operations visit the components in order. Activating a node reaches GeometricComponent
 * through Activate, which reallocates its bounds and tells the listeners if they moved. Logging
 * calls on a component end up at its node.
 */
#include <string>

#include "Tarnwell.Diagrams/components/ComponentNode.h"
#include "Tarnwell.Diagrams/components/GeometricComponent.h"
#include "platform/NumberText.h"

namespace Tarnwell::Diagrams::Components {

using Xml::Nothing;
using Xml::PullReader;
using Xml::XmlReaderOf;
using Xml::XmlResult;

// Component

XmlReaderOf<Nothing> Component::InnerContentsReader() {
    // The reader captures the bare component pointer, so it has to run while the component is
    // alive.
    return [this](PullReader& reader) {
        return ReadInnerContents(reader) ? XmlResult<Nothing>::NewSuccessWithEffect({}) : XmlResult<Nothing>::Skip();
    };
}

bool Component::IsLogging(Operations::OperationLevel level) const { return node_.IsLogging(level); }
bool Component::IsInteractive() const { return node_.IsInteractive(); }
void Component::SuspendLogging(Operations::OperationLevel level) { node_.SuspendLogging(level); }
void Component::ResumeLogging(Operations::OperationLevel level) { node_.ResumeLogging(level); }
void Component::Log(Operations::SourceOperationPtr operation) { node_.Log(std::move(operation)); }
Actions::IActionLogger* Component::RootLogger() { return node_.RootLogger(); }
bool Component::IsLogging() const { return static_cast<const Graphs::Node&>(node_).IsLogging(); }
bool Component::IsRecording() const { return node_.IsRecording(); }
void Component::Log(Actions::ActionPtr action) { node_.Log(std::move(action)); }
void Component::SuspendLogging() { node_.SuspendLogging(); }
void Component::ResumeLogging() { node_.ResumeLogging(); }

// ComponentNode

void ComponentNode::WriteContents(::Tarnwell::Xml::XmlWriter& writer) {
    Node::WriteContents(writer);
    for (Component* c : Components()) c->WriteContents(writer);
}

// The readers of the components and of the node hold only their owner, so making them for each
// child costs no allocation. The node's own reader is its ReadInnerContents, called straight.
XmlReaderOf<Nothing> ComponentNode::InnerContentsReader() {
    return [this](PullReader& reader) {
        for (Component* c : Components()) {
            auto result = c->InnerContentsReader()(reader);
            // Whatever is not a skip ends the offer, so if two components know the same element
            // name, the earlier one in the array gets it.
            if (!result.IsSkip()) return result;
        }
        return ReadInnerContents(reader) ? XmlResult<Nothing>::NewSuccessWithEffect({}) : XmlResult<Nothing>::Skip();
    };
}

void ComponentNode::UnsafeInitContents() {
    Node::UnsafeInitContents();
    for (Component* c : Components()) c->UnsafeInitContents();
}

void ComponentNode::UnsafeCopyContents(const Graphs::Node& source) {
    Node::UnsafeCopyContents(source);
    // The cast is unchecked and relies on the caller passing a node of the same kind.
    // EquivalentContents accepts other nodes too, so it tests the type instead.
    const auto& other = static_cast<const ComponentNode&>(source);
    auto mine = Components();
    auto theirs = other.Components();
    // Stops at the shorter array: with three components here and two there, the third keeps its
    // own contents.
    for (std::size_t i = 0; i < mine.size() && i < theirs.size(); ++i) mine[i]->UnsafeCopyContents(*theirs[i]);
}

bool ComponentNode::EquivalentContents(const Graphs::Node& other) const {
    if (!Node::EquivalentContents(other)) return false;
    const auto* that = dynamic_cast<const ComponentNode*>(&other);
    if (!that) return false;
    auto mine = Components();
    auto theirs = that->Components();
    // Tested before the loop, which uses this node's count to index the other node's array.
    if (mine.size() != theirs.size()) return false;
    for (std::size_t i = 0; i < mine.size(); ++i)
        if (!mine[i]->EquivalentContents(*theirs[i])) return false;
    return true;
}

void ComponentNode::Activate() {
    Node::Activate();
    for (Component* c : Components()) c->Activate();
}

void ComponentNode::Deactivate() {
    Node::Deactivate();
    for (Component* c : Components()) c->Deactivate();
}

// GeometricComponent

Geometric::TagDictionary& GeometricComponent::Tags() { return Node().Tags(); }

bool GeometricComponent::Intersects(const Geometric::Rect& rect) const {
    const Geometric::Rect& b = bounds_;
    // On X, bounds from 0 to 10 meet a rectangle that starts at 10, since 10 <= 10; one that
    // starts at 11 fails the second test.
    return b.X <= rect.X + rect.Width && rect.X <= b.X + b.Width && b.Y <= rect.Y + rect.Height &&
           rect.Y <= b.Y + b.Height;
}

bool GeometricComponent::Intersects(const Geometric::Point& point) const {
    const Geometric::Rect& b = bounds_;
    return b.X <= point.X && point.X <= b.X + b.Width && b.Y <= point.Y && point.Y <= b.Y + b.Height;
}

// One args object passes through all the stages, so a later handler sees what an earlier one
// computed. Its Bounds start as a fresh Rect, not as the current bounds, so the allocate stage has
// to supply the whole rectangle.
void GeometricComponent::Reallocate(Geometric::MovingBulk* settling) {
    AllocateEventArgs args;
    args.Settling = settling;
    args.Source = this;
    OnAllocate(args);
    OnAllocated(args);
    const Geometric::Rect& n = args.Bounds;
    if (!(n.X == bounds_.X && n.Y == bounds_.Y && n.Width == bounds_.Width && n.Height == bounds_.Height)) {
        // Stored before the event is raised, so a listener that calls Bounds() gets the new
        // rectangle.
        bounds_ = n;
        boundsChanged_.Invoke(args);
    }
    OnReallocated(args);
}

void GeometricComponent::WriteContents(::Tarnwell::Xml::XmlWriter& writer) {
    writer.WriteElementString("z", NumberText::ToString(z_));
}

// <z> with its integer, read as ReadInt reads it; anything else goes to the component's own
// ReadInnerContents. Both are called straight: every child of every node passes here.
XmlReaderOf<Nothing> GeometricComponent::InnerContentsReader() {
    return [this](PullReader& reader) {
        if (reader.IsAtElement("z")) {
            // Sets the field directly and raises no zChanged_ event, as does UnsafeCopyContents.
            z_ = NumberText::ToInt32(reader.ReadElementText());
            return XmlResult<Nothing>::NewSuccessWithEffect({});
        }
        return ReadInnerContents(reader) ? XmlResult<Nothing>::NewSuccessWithEffect({}) : XmlResult<Nothing>::Skip();
    };
}

void GeometricComponent::UnsafeCopyContents(const Component& source) {
    // Bounds and listeners stay behind: bounds are computed again on activation, and listeners
    // belong to the component they were added to.
    z_ = static_cast<const GeometricComponent&>(source).z_;
}

}  // namespace Tarnwell::Diagrams::Components
