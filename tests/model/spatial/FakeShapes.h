/*
 * Gives the collection tests diagram elements whose state they set and whose events they fire by
 * hand. FakeShape holds the state and handler lists that the other three types build on, and each
 * setter stores its value before raising the event. LazyMoverShape swaps the ready mover for one
 * made on demand. The connectable and connector types append their calls to one string log that
 * the test owns, so the log shows the order across both and must outlive the calls.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/connecting/IConnectable.h"
#include "model/connecting/IConnectableComponent.h"
#include "model/connecting/IConnecting.h"
#include "model/connecting/IConnectingComponent.h"
#include "model/geometry/IBounded.h"
#include "model/geometry/IGeometric.h"
#include "model/geometry/IMovable.h"
#include "model/geometry/MovingTarget.h"

namespace Tarnwell::Diagrams::Geometric::Testing {

using Handler = Events::Handler<Events::EventArgs>;

// A diagram element whose Z and bounds the test sets; it hits what its bounds meet (touching
// counts) unless told to refuse points.
class FakeShape : public IGeometric, public IBounded, public IMovable {
public:
    explicit FakeShape(Rect bounds, std::int32_t z = 0) : bounds_(bounds), z_(z) {}

    TagDictionary& Tags() override { return tags_; }
    std::int32_t Z() const override { return z_; }
    void AddZChanged(const Handler& h) override { zChanged_ += h; }
    void RemoveZChanged(const Handler& h) override { zChanged_ -= h; }
    bool Intersects(const Rect& r) const override { return bounds_.IntersectsWith(r); }
    bool Intersects(const Point& p) const override {
        // Both ends of each axis count: bounds {5, 5, 10, 10} hit from 5 to 15, so (15, 15) is
        // inside.
        return !refusePoints && bounds_.X <= p.X && p.X <= bounds_.X + bounds_.Width && bounds_.Y <= p.Y &&
               p.Y <= bounds_.Y + bounds_.Height;
    }
    Rect Bounds() const override { return bounds_; }
    void AddBoundsChanged(const Handler& h) override { boundsChanged_ += h; }
    void RemoveBoundsChanged(const Handler& h) override { boundsChanged_ -= h; }
    const Events::Lifetime& Lifetime() const override { return lifetime_; }
    IMovingTarget& Mover() override { return mover_; }

    // Handlers get a plain EventArgs and learn the depth from Z(), so z_ must change before Invoke
    // or they would read the old value.
    void SetZ(std::int32_t z) {
        z_ = z;
        Events::EventArgs e;
        zChanged_.Invoke(e);
    }
    // Raises the event even when b equals the current bounds, as nothing compares them.
    void SetBounds(Rect b) {
        bounds_ = b;
        Events::EventArgs e;
        boundsChanged_.Invoke(e);
    }
    // One index hooks one handler of each kind, so a shape in two indices counts 4, and 0 shows
    // that leaving unhooked both.
    std::size_t HandlerCount() const { return zChanged_.Count() + boundsChanged_.Count(); }

    // Turns off the point test alone; the rectangle test still answers from the bounds.
    bool refusePoints = false;

private:
    TagDictionary tags_;
    Rect bounds_;
    std::int32_t z_;
    Events::Multicast<Events::EventArgs> zChanged_;
    Events::Multicast<Events::EventArgs> boundsChanged_;
    MovingTarget mover_;
    // Declared last, so it is destroyed first, while the handler lists and the mover still exist.
    Events::Lifetime lifetime_;
};

// A shape whose mover is made only when first asked for, as a diagram node's is.
class LazyMoverShape : public FakeShape {
public:
    using FakeShape::FakeShape;

    IMovingTarget& Mover() override {
        if (!mover_) {
            // Stored before the event goes out, so a handler that calls Mover() gets this object
            // and starts no second making.
            mover_ = std::make_unique<MovingTarget>();
            MoverMadeEventArgs made(*this, *mover_);
            // Runs before Mover() returns, so in Mover().SetPhase(Init) a listener can hook the
            // mover before its first phase is set.
            made_.Invoke(made);
        }
        return *mover_;
    }
    // Null until the first Mover() call; asking here makes nothing.
    IMovingTarget* ExistingMover() override { return mover_.get(); }
    void AddMoverMade(const MoverMadeHandler& h) override { made_ += h; }
    void RemoveMoverMade(const MoverMadeHandler& h) override { made_ -= h; }
    std::size_t MoverMadeHandlerCount() const { return made_.Count(); }

private:
    std::unique_ptr<MovingTarget> mover_;
    Events::Multicast<MoverMadeEventArgs> made_;
};

// A shape connectors can attach to; it logs every call into a shared log.
class FakeConnectable : public FakeShape,
                        public Tarnwell::Geometric::Connecting::IConnectableComponent,
                        public Tarnwell::Geometric::Connecting::IConnectable,
                        public Tarnwell::Geometric::Connecting::IConnectableEntry {
public:
    FakeConnectable(std::string name, std::vector<std::string>& log, Rect bounds, std::int32_t z = 0)
        : FakeShape(bounds, z), name_(std::move(name)), log_(&log) {}

    // One object is component, connectable and entry, so tests can compare a pending connectable
    // with the shape's address.
    IConnectable& Connectable() override { return *this; }
    bool Connect(Tarnwell::Geometric::Connecting::IConnecting&) override {
        // Logged before the answer, so a refusal leaves a line too.
        log_->push_back(name_ + ".Connect");
        return accepts;
    }
    void Disconnect(Tarnwell::Geometric::Connecting::IConnecting&) override { log_->push_back(name_ + ".Disconnect"); }
    const IConnectableEntry& Entry() const override { return *this; }
    Utils::PointD Center() const override { return Bounds().Center().ToPoint(); }

    bool accepts = true;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

// A connector with a free end; the test raises its three events.
class FakeConnector : public FakeShape,
                      public Tarnwell::Geometric::Connecting::IConnectingComponent,
                      public Tarnwell::Geometric::Connecting::IConnecting {
public:
    using IConnectable = Tarnwell::Geometric::Connecting::IConnectable;

    // The shape's own bounds stay empty at the origin; the free end is kept apart, so moving it
    // raises no bounds event.
    FakeConnector(std::string name, std::vector<std::string>& log)
        : FakeShape({0, 0, 0, 0}, 3), name_(std::move(name)), log_(&log) {}

    IConnecting& Connecting() override { return *this; }
    void AddConnectionRequested(const Handler& h) override { requested_ += h; }
    void RemoveConnectionRequested(const Handler& h) override { requested_ -= h; }
    void AddConnectionVerified(const Handler& h) override { verified_ += h; }
    void RemoveConnectionVerified(const Handler& h) override { verified_ -= h; }
    void AddConnectionClosed(const Handler& h) override { closed_ += h; }
    void RemoveConnectionClosed(const Handler& h) override { closed_ -= h; }
    Utils::RectangleD Connector() const override { return end.ToRectangle(); }
    bool Connect(IConnectable&) override {
        log_->push_back(name_ + ".Connect");
        return accepts;
    }
    void Disconnect(IConnectable&) override { log_->push_back(name_ + ".Disconnect"); }
    const Events::Lifetime& Lifetime() const override { return FakeShape::Lifetime(); }

    // Moves the free end and asks for a connection there.
    void Request(Rect at) {
        // Set before the event, because handlers read the position through Connector().
        end = at;
        Events::EventArgs e;
        requested_.Invoke(e);
    }
    // With a pair on bounds {20, 20, 50, 50}, which reach 70, an end at {60, 60, 2, 2} keeps the
    // pair and one at {200, 200, 2, 2} drops it.
    void Verify(Rect at) {
        end = at;
        Events::EventArgs e;
        verified_.Invoke(e);
    }
    void Close() {
        Events::EventArgs e;
        closed_.Invoke(e);
    }
    // Kept apart from HandlerCount(), which covers only depth and bounds handlers.
    std::size_t ConnectionHandlerCount() const { return requested_.Count() + verified_.Count() + closed_.Count(); }

    Rect end;
    bool accepts = true;

private:
    std::string name_;
    std::vector<std::string>* log_;
    Events::Multicast<Events::EventArgs> requested_;
    Events::Multicast<Events::EventArgs> verified_;
    Events::Multicast<Events::EventArgs> closed_;
};

}  // namespace Tarnwell::Diagrams::Geometric::Testing
