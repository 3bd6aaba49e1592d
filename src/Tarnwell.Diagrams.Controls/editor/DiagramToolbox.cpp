/*
 * Keeps the chosen node factory and tells listeners about it: both setters end in SetFactory, so
 * FactoryChanged is raised only when the pointer really changes, while FactoryApplied is raised on
 * request alone.
 */
#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"

#include <memory>
#include <stdexcept>

namespace Tarnwell::Diagrams::Controls {

void DiagramToolbox::SetFactory(Graphs::NodeFactory* factory) {
    if (factory == factory_) return;
    // Stored before the event, so a handler that reads Factory() sees the new tool.
    factory_ = factory;
    Events::EventArgs e;
    factoryChanged_.Invoke(e);
}

void DiagramToolbox::SetFactoryCSharp(const std::any& value) {
    if (!value.has_value() || value.type() == typeid(std::nullptr_t)) return SetFactory(nullptr);
    if (const auto* p = std::any_cast<Graphs::NodeFactory*>(&value)) return SetFactory(*p);
    if (const auto* s = std::any_cast<std::shared_ptr<Graphs::NodeFactory>>(&value)) return SetFactory(s->get());
    throw std::invalid_argument("Expected the node factory");
}

void DiagramToolbox::TriggerFactoryApplied() {
    Events::EventArgs e;
    factoryApplied_.Invoke(e);
}

}  // namespace Tarnwell::Diagrams::Controls
