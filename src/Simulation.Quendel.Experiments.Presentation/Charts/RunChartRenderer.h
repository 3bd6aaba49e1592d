#pragma once
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Simulation.Quendel.Experiments.Presentation/PlotImage.h"
#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"
#include "Simulation.Quendel.Experiments.Presentation/PresentationProvider.h"

namespace Simulation::Quendel::Experiments::Presentation {

// A renderer that draws one chart per run, on that run's thread when the run ends, into the run's
// own slot, so no lock is taken; at the end it shows the header, then the image of the only run or
// each run's title and image.
template <typename S>
class RunChartRenderer : public PresentationRenderer<S> {
public:
    void EndRendering() override {
        const S& s = this->settings_;
        PresentationModule::PostContent(this->panel_, this->dispatcher_,
                                        PresentationModule::RunImagesContent(s.Title, s.Description, s.RunTitle, s.Width, slots_));
    }

    // The image of a run once the run has ended (none for a size that cannot be drawn).
    std::shared_ptr<const PngImage> Image(std::int32_t runIndex) const {
        return runIndex >= 0 && static_cast<std::size_t>(runIndex) < slots_.size() ? slots_[static_cast<std::size_t>(runIndex)].Image
                                                                                     : nullptr;
    }

protected:
    RunChartRenderer(S settings, std::shared_ptr<IResultPanel> panel, std::shared_ptr<IUiDispatcher> dispatcher, std::int32_t runCount)
        : PresentationRenderer<S>(std::move(settings), std::move(panel), std::move(dispatcher)),
          slots_(static_cast<std::size_t>(std::max<std::int32_t>(runCount, 0))) {}

    // Whether the run has a slot and the chart's size can be drawn: else drawing is skipped.
    bool CanDraw(std::int32_t runIndex) const {
        const std::int32_t width = this->settings_.Width;
        return runIndex >= 0 && static_cast<std::size_t>(runIndex) < slots_.size() &&
               PlotImage::CanDraw(width, PresentationModule::HeightOf(width));
    }
    void Store(std::int32_t runIndex, PlotModel model) {
        slots_[static_cast<std::size_t>(runIndex)] = PresentationModule::DrawChart(std::move(model), this->settings_.Width);
    }

private:
    std::vector<PresentationModule::DrawnChart> slots_;
};

}  // namespace Simulation::Quendel::Experiments::Presentation
