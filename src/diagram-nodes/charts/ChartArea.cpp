/*
 * Hands out chart areas from an installed maker, or an empty area when there is no maker or it
 * returns null, so that Create does not return null. The maker is shared by all callers and
 * guarded by one lock.
 */
#include "diagram-nodes/charts/ChartArea.h"

#include <mutex>

namespace Tarnwell::Diagrams::Charts::ChartAreaModule {

namespace {

class EmptyArea final : public IChartArea {
public:
    std::shared_ptr<const Controls::Rendering::IDrawing> Drawing() const override { return nullptr; }
    std::shared_ptr<::Simulation::Quendel::Experiments::Presentation::IResultPanel> ResultPanel() const override {
        return nullptr;
    }
};

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}

Maker& Current() {
    static Maker maker;
    return maker;
}

}  // namespace

void SetMaker(Maker maker) {
    std::lock_guard guard(Lock());
    Current() = std::move(maker);
}

std::shared_ptr<IChartArea> Create() {
    Maker maker;
    {
        // Only the copying is done under the lock. The maker runs after it is released, so it may
        // itself call Create or SetMaker without a deadlock.
        std::lock_guard guard(Lock());
        maker = Current();
    }
    std::shared_ptr<IChartArea> area = maker ? maker() : nullptr;
    return area ? area : std::make_shared<EmptyArea>();
}

}  // namespace Tarnwell::Diagrams::Charts::ChartAreaModule
