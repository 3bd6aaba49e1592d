#pragma once
#include <QFont>
#include <QString>
#include <string>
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

// The measure that the panel hands to its nodes.
class PlatformTextMeasure final : public Measuring::ITextMeasure {
public:
    Geometric::Size Measure(const std::string& text, const std::string& fontFamily, double fontSize) const override;
};

}  // namespace Tarnwell::Diagrams::Controls::Platform
