#pragma once
#include "Tarnwell.Diagrams.Controls/DiagramEventArgs.h"

namespace Tarnwell::Diagrams::Controls {

// The pointer and key callbacks of whatever the dispatch offers input to: node components
// and the outer element. An element consumes an event by setting its Handled flag.
class IDiagramInputElement {
public:
    virtual ~IDiagramInputElement() = default;
    virtual void OnMouseEnter(DiagramEventArgs& e) = 0;
    virtual void OnMouseLeave(DiagramEventArgs& e) = 0;
    virtual void OnMouseMove(DiagramMouseEventArgs& e) = 0;
    virtual void OnMouseUp(DiagramMouseEventArgs& e) = 0;
    virtual void OnMouseDown(DiagramMouseEventArgs& e) = 0;
    virtual void OnClick(DiagramMouseEventArgs& e) = 0;
    virtual void OnDoubleClick(DiagramMouseEventArgs& e) = 0;
    virtual void OnKeyDown(DiagramKeyEventArgs& e) = 0;
    virtual void OnKeyUp(DiagramKeyEventArgs& e) = 0;
};

}  // namespace Tarnwell::Diagrams::Controls
