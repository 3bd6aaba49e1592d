#pragma once
#include "model/events/Event.h"
#include "model/geometry/IMovingTarget.h"

namespace Tarnwell::Diagrams::Geometric {

class IMovable;

// A target made on first request, with the element it drives.
struct MoverMadeEventArgs : Events::EventArgs {
    MoverMadeEventArgs(IMovable& element, IMovingTarget& mover) : Element(element), Mover(mover) {}
    IMovable& Element;
    IMovingTarget& Mover;
};
using MoverMadeHandler = Events::Handler<MoverMadeEventArgs>;

// An element that can be dragged: the drag reaches it through its target.
class IMovable {
public:
    virtual ~IMovable() = default;
    virtual IMovingTarget& Mover() = 0;
    // The target if there is one already. A kind that makes it only when first asked for (most
    // elements of a large diagram are never dragged) says none before, and raises MoverMade
    // once it is made, before Mover hands it to anyone: a watcher of its phases misses none.
    virtual IMovingTarget* ExistingMover() { return &Mover(); }
    virtual void AddMoverMade(const MoverMadeHandler& h) { (void)h; }
    virtual void RemoveMoverMade(const MoverMadeHandler& h) { (void)h; }
};

}  // namespace Tarnwell::Diagrams::Geometric
