/*
 * Makes the diagram that serves as clipboard, its graph set in the constructor, and hands out one
 * shared instance through a function-local static.
 */
#include "Tarnwell.Diagrams.Controls/editor/DiagramBuffer.h"

namespace Tarnwell::Diagrams::Controls {

DiagramBuffer::DiagramBuffer() : diagram_(std::make_unique<Controls::Diagram>()) {
    diagram_->SetGraph(std::make_shared<Graphs::Graph>("buffer"));
}

DiagramBuffer DiagramBuffer::Create() { return DiagramBuffer(); }

DiagramBuffer& DiagramBuffer::Instance() {
    static DiagramBuffer instance = Create();
    return instance;
}

}  // namespace Tarnwell::Diagrams::Controls
