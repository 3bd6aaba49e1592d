#pragma once
#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "Tarnwell.Diagrams.Controls/measuring/ITextMeasure.h"

namespace Tarnwell::Diagrams::Controls::Platform {

// The platform font of a family and a size in pixels. Painting and measuring both make their
// fonts here, so a measured box holds the painted text.
QFont ToPlatformFont(const std::string& family, double pixelSize);

// A block of text laid out as the panel paints it: one entry per line (lines break only at
// line feeds), each with its advance width, and the block's size.
struct TextLayout {
    std::vector<QString> Lines;
    std::vector<double> Widths;
    double LineSpacing = 0;
    double Width = 0;
    double Height = 0;
};
TextLayout LayOut(const QString& text, const QFont& font);
TextLayout LayOut(const QString& text, const QFontMetricsF& metrics);

// The measure that the panel hands to its nodes. It remembers what it measured: a diagram's
// labels are measured again at every redraw, and thousands of them at once after a move.
class PlatformTextMeasure final : public Measuring::ITextMeasure {
public:
    Geometric::Size Measure(const std::string& text, const std::string& fontFamily, double fontSize) const override;

    // The most measures it remembers; beyond that it starts afresh.
    static constexpr std::size_t Remembered = 16384;

private:
    mutable std::unordered_map<std::string, Geometric::Size> measured_;
    mutable double dpi_ = 0;
    // The metrics of the last family and size measured: a diagram's labels mostly share one font,
    // and resolving it anew for each text costs as much as laying the text out.
    mutable std::string metricsFamily_;
    mutable double metricsSize_ = 0;
    mutable std::optional<QFontMetricsF> metrics_;
};

}  // namespace Tarnwell::Diagrams::Controls::Platform
