#pragma once
#include <any>

#include "Tarnwell.Diagrams/graphs/NodeFactory.h"
#include "model/events/Event.h"

namespace Tarnwell::Diagrams::Controls {

// The node kind of the design tool chosen for creating nodes. The design toolbar sets it and
// listens to both events; the placement from the toolbox creates nodes with it and, once one
// is placed, clears it and raises FactoryApplied.
class DiagramToolbox {
public:
    DiagramToolbox() = default;
    DiagramToolbox(const DiagramToolbox&) = delete;
    DiagramToolbox& operator=(const DiagramToolbox&) = delete;

    // Not owned: factories live as long as the program. Null is no tool.
    Graphs::NodeFactory* Factory() const { return factory_; }
    // Raises FactoryChanged unless the factory is the current one.
    void SetFactory(Graphs::NodeFactory* factory);
    Graphs::NodeFactory* FactoryCSharp() const { return factory_; }
    // For callers holding any value: nothing or a null factory clears the tool, a factory
    // pointer sets it; anything else is refused with "Expected the node factory".
    void SetFactoryCSharp(const std::any& value);

    Events::Multicast<Events::EventArgs>& FactoryChanged() { return factoryChanged_; }
    Events::Multicast<Events::EventArgs>& FactoryApplied() { return factoryApplied_; }
    // Called by the placement once a created node is placed.
    void TriggerFactoryApplied();
    const Events::Lifetime& Lifetime() const { return lifetime_; }

private:
    Graphs::NodeFactory* factory_ = nullptr;
    Events::Multicast<Events::EventArgs> factoryChanged_, factoryApplied_;
    Events::Lifetime lifetime_;
};

}  // namespace Tarnwell::Diagrams::Controls
