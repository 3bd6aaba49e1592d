#include "Tarnwell.Diagrams.Controls/panel/PlatformText.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace Tarnwell::Diagrams::Controls::Platform {

namespace {

// The logical resolution fonts are resolved at (that of the screen the panel paints on).
double LogicalDpi() {
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        double dpi = s->logicalDotsPerInchY();
        if (dpi > 0 && std::isfinite(dpi)) return dpi;
    }
    return 96;
}

}  // namespace

QFont ToPlatformFont(const std::string& family, double pixelSize) {
    QFont font(QString::fromStdString(family));
    // Sizes come from files: a size that is not a sensible positive number falls back to the
    // control's own size.
    double px = std::isfinite(pixelSize) && pixelSize > 0 ? std::min(pixelSize, 4096.0) : Measuring::Measure::DefaultFontSize;
    font.setPointSizeF(px * 72.0 / LogicalDpi());
    // Unhinted outlines keep advances the same at every zoom, so text measured at scale 1 fits
    // its box at any scale.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

TextLayout LayOut(const QString& text, const QFont& font) {
    QFontMetricsF metrics(font);
    TextLayout layout;
    const QStringList lines = text.split(QLatin1Char('\n'));
    layout.Lines.assign(lines.begin(), lines.end());
    layout.LineSpacing = metrics.lineSpacing();
    for (QString& line : layout.Lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        double w = metrics.horizontalAdvance(line);
        layout.Widths.push_back(w);
        layout.Width = std::max(layout.Width, w);
    }
    layout.Height = metrics.height() + (static_cast<double>(layout.Lines.size()) - 1) * layout.LineSpacing;
    return layout;
}

Geometric::Size PlatformTextMeasure::Measure(const std::string& text, const std::string& fontFamily,
                                             double fontSize) const {
    TextLayout layout = LayOut(QString::fromStdString(text), ToPlatformFont(fontFamily, fontSize));
    return {layout.Width, layout.Height};
}

}  // namespace Tarnwell::Diagrams::Controls::Platform
