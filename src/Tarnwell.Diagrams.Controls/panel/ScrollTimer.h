#pragma once
#include <QTimer>
#include <memory>

#include "Tarnwell.Diagrams.Controls/editor/DiagramExpander.h"

namespace Tarnwell::Diagrams::Controls::Platform {

// The auto-scroll's clock: a timer on the user interface thread that goes with its owner. An
// error of a tick is written to standard error.
class ScrollTimer final : public IScrollTicker {
public:
    static std::unique_ptr<IScrollTicker> Make() { return std::make_unique<ScrollTimer>(); }

    void Start(std::chrono::milliseconds period, std::function<void()> tick) override;
    void Stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

}  // namespace Tarnwell::Diagrams::Controls::Platform
