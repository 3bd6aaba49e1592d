#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "Tarnwell.Diagrams.Controls/IDiagramNode.h"
#include "Tarnwell.Diagrams/components/GeometricComponent.h"
#include "model/geometry/SelectOrder.h"
#include "model/spatial/BoundedGeometricCollection.h"
#include "model/utils/LazySequence.h"

namespace Tarnwell::Diagrams::Controls {

class Diagram;

// One of a diagram's four node sets, read-only to everyone but its diagram: the nodes'
// geometric components in a geometric collection, each leading back to its node.
class DiagramNodeCollection {
public:
    using Element = Components::GeometricComponent*;
    using GeometricCollection = Geometric::IGeometricCollection<Element>;

    DiagramNodeCollection(Diagram& owner, GeometricCollection& geometric) : owner_(owner), geometric_(geometric) {}
    DiagramNodeCollection(const DiagramNodeCollection&) = delete;
    DiagramNodeCollection& operator=(const DiagramNodeCollection&) = delete;

    std::int32_t Count() const { return geometric_.Count(); }
    bool IsReadOnly() const { return geometric_.IsReadOnly(); }
    bool Contains(IDiagramNode& node) const;
    void CopyTo(std::span<IDiagramNode*> array, std::int32_t index) const;
    // The nodes in the geometric collection's order; every enumeration starts afresh.
    Utils::LazySequence<IDiagramNode*> Elements() const;
    auto begin() const { return Elements().begin(); }
    std::default_sentinel_t end() const { return {}; }

    // Only the diagram changes the collection: these raise a not-supported error.
    [[noreturn]] void Add(IDiagramNode& node);
    [[noreturn]] bool Remove(IDiagramNode& node);
    [[noreturn]] void Clear();

    // The nodes whose components meet the rectangle, in the given Z order.
    std::vector<IDiagramNode*> Intersect(Geometric::SelectOrder order, const Geometric::Rect& rect) const;
    // The nodes whose bounds meet the rectangle, whatever their shape says: where a drawing may
    // reach (a link meets a rectangle in Intersect only near its ends, and not while pressed).
    std::vector<IDiagramNode*> IntersectBounds(Geometric::SelectOrder order, const Geometric::Rect& rect) const;
    // The hit test at a diagram point: topmost first, the drawn shapes decide when the diagram
    // has a panel (a curve is hit on its stroke); otherwise, and as the fallback, the bounds.
    std::vector<IDiagramNode*> Intersect(Geometric::SelectOrder order, double x, double y) const;

    // Called by the owning diagram only: the nodes' components as one range.
    void InternalAddRange(std::span<IDiagramNode* const> nodes);
    void InternalRemoveRange(std::span<IDiagramNode* const> nodes);

    const GeometricCollection& Geometric() const { return geometric_; }
    // The node a geometric component belongs to, when it has the diagram role.
    static IDiagramNode* NodeOf(Element element);

private:
    static std::vector<IDiagramNode*> NodesOf(const Utils::LazySequence<Element>& found);

    Diagram& owner_;
    GeometricCollection& geometric_;
};

}  // namespace Tarnwell::Diagrams::Controls
