#pragma once
#include "Tarnwell.Diagrams.Controls/Diagram.h"

namespace Tarnwell::Diagrams::Controls {

// The program's one in-memory clipboard of diagram nodes: a diagram without a panel over a
// graph with the id "buffer", shared by every editor. Cut and Copy replace its nodes, Paste
// copies them and leaves them there. Nothing goes to the system clipboard. User interface
// thread only.
class DiagramBuffer {
public:
    DiagramBuffer(const DiagramBuffer&) = delete;
    DiagramBuffer& operator=(const DiagramBuffer&) = delete;

    // Made on first use; it lives until the program ends.
    static DiagramBuffer& Instance();
    static DiagramBuffer Create();

    Controls::Diagram& Diagram() const { return *diagram_; }

private:
    DiagramBuffer();
    DiagramBuffer(DiagramBuffer&&) = default;

    std::unique_ptr<Controls::Diagram> diagram_;
};

}  // namespace Tarnwell::Diagrams::Controls
