#include "Tarnwell.Diagrams.Controls/panel/PlatformText.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>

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

// A line's advance, the carriage return of a CR LF left out of the line itself.
double LineWidth(QString& line, const QFontMetricsF& metrics) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    return metrics.horizontalAdvance(line);
}

double LinesHeight(std::size_t lines, double spacing, const QFontMetricsF& metrics) {
    return metrics.height() + (static_cast<double>(lines) - 1) * spacing;
}

// LayOut's size of the text, without its lines where it is one: a diagram shown measures
// thousands of one-line labels at once, and each need not be split and kept line by line.
Geometric::Size LaidOutSize(const std::string& text, const QFontMetricsF& metrics) {
    if (text.find('\n') != std::string::npos) {
        const TextLayout layout = LayOut(QString::fromStdString(text), metrics);
        return {layout.Width, layout.Height};
    }
    QString line = QString::fromStdString(text);
    return {std::max(0.0, LineWidth(line, metrics)), LinesHeight(1, metrics.lineSpacing(), metrics)};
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

TextLayout LayOut(const QString& text, const QFont& font) { return LayOut(text, QFontMetricsF(font)); }

TextLayout LayOut(const QString& text, const QFontMetricsF& metrics) {
    TextLayout layout;
    const QStringList lines = text.split(QLatin1Char('\n'));
    layout.Lines.assign(lines.begin(), lines.end());
    layout.LineSpacing = metrics.lineSpacing();
    for (QString& line : layout.Lines) {
        const double w = LineWidth(line, metrics);
        layout.Widths.push_back(w);
        layout.Width = std::max(layout.Width, w);
    }
    layout.Height = LinesHeight(layout.Lines.size(), layout.LineSpacing, metrics);
    return layout;
}

Geometric::Size PlatformTextMeasure::Measure(const std::string& text, const std::string& fontFamily,
                                             double fontSize) const {
    // Fonts resolve at the screen's resolution: another one measures anew.
    if (const double dpi = LogicalDpi(); dpi != dpi_) {
        measured_.clear();
        metrics_.reset();
        dpi_ = dpi;
    }
    // The family's length first, so that no two triples make the same key.
    const std::size_t familyLength = fontFamily.size();
    std::string key;
    key.reserve(sizeof familyLength + familyLength + sizeof fontSize + text.size());
    key.append(reinterpret_cast<const char*>(&familyLength), sizeof familyLength).append(fontFamily);
    key.append(reinterpret_cast<const char*>(&fontSize), sizeof fontSize).append(text);
    if (auto it = measured_.find(key); it != measured_.end()) return it->second;
    // The size is compared by its bits, as in the key: NaN and -0 make fonts of their own.
    if (!metrics_ || metricsFamily_ != fontFamily || std::memcmp(&metricsSize_, &fontSize, sizeof fontSize) != 0) {
        metrics_.emplace(ToPlatformFont(fontFamily, fontSize));
        metricsFamily_ = fontFamily;
        metricsSize_ = fontSize;
    }
    const Geometric::Size size = LaidOutSize(text, *metrics_);
    if (measured_.size() >= Remembered) measured_.clear();
    measured_.emplace(std::move(key), size);
    return size;
}

}  // namespace Tarnwell::Diagrams::Controls::Platform
