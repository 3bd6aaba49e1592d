#pragma once
#include <string>

#include "model/geometry/Size.h"

namespace Tarnwell::Diagrams::Controls::Measuring {

// The size a block of text takes when drawn in a font family and size (pixels at scale 1),
// with unlimited room: lines break only at line feeds. The panel's measure and its painting
// convert fonts alike, so a box sized by it holds the drawn text.
class ITextMeasure {
public:
    virtual ~ITextMeasure() = default;
    virtual Geometric::Size Measure(const std::string& text, const std::string& fontFamily, double fontSize) const = 0;
};

// The measure of the panel drawing the nodes that are entering its diagram. Those nodes are drawn
// before they know their diagram, so one that sizes its drawing by its text finds the measure
// here. Set for the span of that drawing, on the thread that draws.
class EnteringMeasure {
public:
    explicit EnteringMeasure(const ITextMeasure& measure) : previous_(current_) { current_ = &measure; }
    ~EnteringMeasure() { current_ = previous_; }
    EnteringMeasure(const EnteringMeasure&) = delete;
    EnteringMeasure& operator=(const EnteringMeasure&) = delete;
    static const ITextMeasure* Current() { return current_; }

private:
    const ITextMeasure* previous_;
    static inline thread_local const ITextMeasure* current_ = nullptr;
};

namespace Measure {
// The control's own texts (the page labels): the font of the control content.
inline constexpr const char* DefaultFontFamily = "Inter";
inline constexpr double DefaultFontSize = 12.5;
inline Geometric::Size Find(const ITextMeasure& measure, const std::string& text) {
    return measure.Measure(text, DefaultFontFamily, DefaultFontSize);
}
}  // namespace Measure

}  // namespace Tarnwell::Diagrams::Controls::Measuring
