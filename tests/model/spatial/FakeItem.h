#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "model/spatial/ILocatable.h"

namespace Tarnwell::Geometric::Locators::Testing {

// A locatable item whose depth and bounds the test sets; it logs how handlers come and go.
class FakeItem : public ILocatable {
public:
    using Handler = Events::Handler<Events::EventArgs>;

    FakeItem(Utils::RectangleD bounds, std::int32_t depth = 0) : bounds_(bounds), depth_(depth) {}

    Locators::Context& Context() override { return context_; }
    void AddDepthChanged(const Handler& h) override {
        log.push_back("+depth");
        depthChanged_ += h;
    }
    void RemoveDepthChanged(const Handler& h) override {
        log.push_back("-depth");
        depthChanged_ -= h;
    }
    void AddBoundsChanged(const Handler& h) override {
        log.push_back("+bounds");
        boundsChanged_ += h;
    }
    void RemoveBoundsChanged(const Handler& h) override {
        log.push_back("-bounds");
        boundsChanged_ -= h;
    }
    std::int32_t Depth() const override { return depth_; }
    Utils::RectangleD Bounds() const override {
        ++reads;
        return bounds_;
    }
    // Read where they are kept, as a change of them finds them: not counted among the reads.
    BoundsSource BoundsFrom() const override {
        return {[](const void* item) { return static_cast<const FakeItem*>(item)->bounds_; }, this};
    }

    void SetDepth(std::int32_t d) {
        depth_ = d;
        Events::EventArgs e;
        depthChanged_.Invoke(e);
    }
    void SetBounds(Utils::RectangleD b) {
        bounds_ = b;
        Events::EventArgs e;
        boundsChanged_.Invoke(e);
    }
    bool HasHandlers() const { return !depthChanged_.IsEmpty() || !boundsChanged_.IsEmpty(); }

    std::vector<std::string> log;
    // How often the bounds were read.
    mutable int reads = 0;

private:
    Locators::Context context_;
    Utils::RectangleD bounds_;
    std::int32_t depth_;
    Events::Multicast<Events::EventArgs> depthChanged_;
    Events::Multicast<Events::EventArgs> boundsChanged_;
};

// An item that is a disc inside its bounds, as far as points go.
class RoundItem : public FakeItem, public ILocatableIrregularly {
public:
    using FakeItem::FakeItem;
    bool Intersects(const Utils::RectangleD&) const override { return true; }
    bool Intersects(const Utils::PointD& p) const override {
        Utils::RectangleD b = Bounds();
        double dx = p.X - (b.X + b.Width / 2), dy = p.Y - (b.Y + b.Height / 2);
        return dx * dx + dy * dy <= b.Width * b.Width / 4;
    }
};

}  // namespace Tarnwell::Geometric::Locators::Testing
