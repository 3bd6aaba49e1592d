/*
 * Presents a collection of geometric components as one of diagram nodes. Nodes are turned into
 * their geometric components on the way in and for lookups, and found components back into nodes
 * on the way out, where those whose node is no IDiagramNode drop out. The public Add, Remove and
 * Clear refuse; content changes through the two Internal range methods. A topmost-first point
 * query asks the panel's view before the geometry.
 */
#include "Tarnwell.Diagrams.Controls/DiagramNodeCollection.h"

#include "Tarnwell.Diagrams.Controls/CrossCast.h"
#include "Tarnwell.Diagrams.Controls/Diagram.h"
#include "Tarnwell.Diagrams.Controls/DiagramView.h"
#include "Tarnwell.Diagrams.Controls/IDiagramPanel.h"
#include "Tarnwell.Diagrams/components/ComponentNode.h"
#include "Tarnwell.Diagrams/components/GeometricComponent.h"
#include "model/events/NotSupportedException.h"
#include "platform/Checked.h"
#include "platform/Prefetch.h"

namespace Tarnwell::Diagrams::Controls {

namespace {

// Every pointer is dereferenced, so the span must hold no null.
std::vector<DiagramNodeCollection::Element> ElementsOf(std::span<IDiagramNode* const> nodes) {
    std::vector<DiagramNodeCollection::Element> out;
    out.reserve(nodes.size());
    WalkAhead<8>(nodes.size(), 64, [&](std::size_t i) { return nodes[i]; },
                 [&](std::size_t i) { out.push_back(&nodes[i]->GeometricComponent()); });
    return out;
}

}  // namespace

IDiagramNode* DiagramNodeCollection::NodeOf(Element element) {
    // Every mouse event walks the selection through here.
    return CrossCast<IDiagramNode>(&element->Node());
}

bool DiagramNodeCollection::Contains(IDiagramNode& node) const { return geometric_.Contains(&node.GeometricComponent()); }

void DiagramNodeCollection::CopyTo(std::span<IDiagramNode*> array, std::int32_t index) const {
    // Wider than index, so counting past the largest 32-bit value can't overflow. With index 2 and
    // an array of 5, three nodes fill slots 2 to 4 and a fourth asks Checked::Index for 5, after
    // the others were written.
    std::int64_t i = index;
    for (IDiagramNode* n : Elements()) array[Checked::Index(i++, array.size())] = n;
}

Utils::LazySequence<IDiagramNode*> DiagramNodeCollection::Elements() const {
    Utils::LazySequence<Element> inner = geometric_.Elements();
    // Each walk gets an iterator of its own, held by shared pointer so that copies of one cursor
    // share its position. inner is captured by value because the walk may start after this method
    // has returned.
    return Utils::LazySequence<IDiagramNode*>([inner]() -> Utils::LazySequence<IDiagramNode*>::Cursor {
        auto it = std::make_shared<Utils::LazySequence<Element>::iterator>(inner.begin());
        return [it]() -> std::optional<IDiagramNode*> {
            while (!(*it == std::default_sentinel)) {
                Element e = **it;
                // Steps on before returning, or the next call would yield the same element again.
                ++*it;
                if (IDiagramNode* n = NodeOf(e)) return n;
            }
            return std::nullopt;
        };
    });
}

void DiagramNodeCollection::Add(IDiagramNode&) { throw NotSupportedException(); }
bool DiagramNodeCollection::Remove(IDiagramNode&) { throw NotSupportedException(); }
void DiagramNodeCollection::Clear() { throw NotSupportedException(); }

std::vector<IDiagramNode*> DiagramNodeCollection::NodesOf(const Utils::LazySequence<Element>& found) {
    std::vector<IDiagramNode*> out;
    for (Element e : found)
        if (IDiagramNode* n = NodeOf(e)) out.push_back(n);
    return out;
}

std::vector<IDiagramNode*> DiagramNodeCollection::Intersect(Geometric::SelectOrder order,
                                                            const Geometric::Rect& rect) const {
    return NodesOf(geometric_.Intersect(order, rect));
}

std::vector<IDiagramNode*> DiagramNodeCollection::IntersectBounds(Geometric::SelectOrder order,
                                                                  const Geometric::Rect& rect) const {
    return NodesOf(geometric_.IntersectBounds(order, rect));
}

std::vector<IDiagramNode*> DiagramNodeCollection::Intersect(Geometric::SelectOrder order, double x, double y) const {
    // With a pick from the view the result is that one node, even where others lie beneath it;
    // other orders, or no pick, give all that the geometry finds at the point.
    if (order == Geometric::SelectOrder::DescendingByZ) {
        if (IDiagramPanel* panel = owner_.DiagramPanel()) {
            Geometric::Point view = panel->Transform().Apply(x, y);
            if (const IDiagramNodeProvider* provider = panel->DiagramView().Pick(view)) {
                IDiagramNode& pick = provider->DiagramNode();
                // The view may pick a node that this collection doesn't hold; the geometric search
                // then answers instead.
                if (Contains(pick)) return {&pick};
            }
        }
    }
    std::vector<IDiagramNode*> out;
    for (Element e : geometric_.Intersect(order, Geometric::Point{x, y}))
        if (IDiagramNode* n = NodeOf(e)) out.push_back(n);
    return out;
}

void DiagramNodeCollection::InternalAddRange(std::span<IDiagramNode* const> nodes) {
    auto elements = ElementsOf(nodes);
    geometric_.AddRange(elements);
}

// Nodes are asked for their component again here, so each must still be alive and have the one it
// was added with.
void DiagramNodeCollection::InternalRemoveRange(std::span<IDiagramNode* const> nodes) {
    auto elements = ElementsOf(nodes);
    geometric_.RemoveRange(elements);
}

}  // namespace Tarnwell::Diagrams::Controls
