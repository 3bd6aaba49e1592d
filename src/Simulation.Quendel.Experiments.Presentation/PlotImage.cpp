#include "PlotImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QString>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <utility>
#include <vector>

#include "platform/NumberText.h"

namespace Simulation::Quendel::Experiments::Presentation::PlotImage {

namespace {

constexpr double FontPixels = 12.0;
constexpr double Margin = 8.0;
constexpr double TickLength = 4.0;
constexpr double LegendSwatch = 20.0;
constexpr double LineWidth = 2.0;
constexpr std::size_t MaxTicks = 1000;
// The part of the value span left free above and below the data.
constexpr double ValuePadding = 0.04;

QColor ToQColor(Color c) { return QColor(c.R(), c.G(), c.B(), c.A()); }

struct Range {
    double Min = 0, Max = 1;
};

// Calls f(x, y) for every finite point that a series spans: line and band points, bar corners.
template <typename F>
void ForEachExtentPoint(const PlotSeries& series, const F& f) {
    auto point = [&](const DataPoint& p) {
        if (std::isfinite(p.X) && std::isfinite(p.Y)) f(p.X, p.Y);
    };
    if (const auto* line = std::get_if<LineSeries>(&series)) {
        for (const DataPoint& p : line->Points) point(p);
    } else if (const auto* area = std::get_if<AreaSeries>(&series)) {
        for (const DataPoint& p : area->Lower) point(p);
        for (const DataPoint& p : area->Upper) point(p);
    } else {
        for (const RectangleBar& r : std::get<RectangleBarSeries>(series).Items)
            if (std::isfinite(r.Left) && std::isfinite(r.Right) && std::isfinite(r.Bottom) && std::isfinite(r.Top)) {
                f(r.Left, r.Bottom);
                f(r.Right, r.Top);
            }
    }
}

// The finite extent of the x or y values of all series, padded when it is a single value; 0 to 1
// when there is nothing finite to show.
Range DataRange(const std::vector<PlotSeries>& series, bool horizontal) {
    bool any = false;
    Range r;
    for (const PlotSeries& s : series)
        ForEachExtentPoint(s, [&](double x, double y) {
            double v = horizontal ? x : y;
            if (!any) r = {v, v};
            r.Min = std::min(r.Min, v);
            r.Max = std::max(r.Max, v);
            any = true;
        });
    if (!any) return {0, 1};
    if (r.Min == r.Max) {
        double v = r.Min;
        double d = v == 0 ? 1 : std::abs(v) * 0.1;
        double lo = v - d, hi = v + d;
        r = {std::isfinite(lo) ? lo : v, std::isfinite(hi) ? hi : v};
    }
    return r;
}

// The range widened on both sides by a small part of its span, so that a line at its least or
// greatest value (a constant among growing series) lies inside the plot area and not under its
// frame. Kept as it is where the widened bounds would not be finite.
Range Padded(const Range& r) {
    const double pad = (r.Max * 0.5 - r.Min * 0.5) * (2 * ValuePadding);
    const double lo = r.Min - pad, hi = r.Max + pad;
    if (!std::isfinite(lo) || !std::isfinite(hi) || !(lo < hi)) return r;
    return {lo, hi};
}

// Where v lies in the range, from 0 to 1; computed on halves so that no span overflows.
double Fraction(double v, const Range& r) { return (v * 0.5 - r.Min * 0.5) / (r.Max * 0.5 - r.Min * 0.5); }

struct Tick {
    double Value;
    QString Label;
};

double NiceStep(double rough) {
    double base = std::pow(10.0, std::floor(std::log10(rough)));
    double f = rough / base;
    return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * base;
}

// Round-valued ticks about every pixelsPerTick pixels, with labels in invariant number text.
std::vector<Tick> Ticks(const Range& r, double pixels, double pixelsPerTick) {
    std::vector<Tick> ticks;
    double wanted = std::max(2.0, std::floor(pixels / pixelsPerTick));
    double rough = (r.Max * 0.5 - r.Min * 0.5) / wanted * 2.0;
    if (!(rough > 0) || !std::isfinite(rough)) return ticks;
    double step = NiceStep(rough);
    if (!(step > 0) || !std::isfinite(step)) return ticks;
    double first = std::ceil(r.Min / step);
    double last = std::floor(r.Max / step);
    if (!std::isfinite(first) || !std::isfinite(last) || last < first || last - first > static_cast<double>(MaxTicks)) return ticks;
    double digits = -std::floor(std::log10(step) + 1e-9);
    int decimals = static_cast<int>(std::clamp(digits, 0.0, 16.0));
    auto count = static_cast<std::size_t>(last - first) + 1;
    for (std::size_t i = 0; i < count; ++i) {
        double v = (first + static_cast<double>(i)) * step;
        if (v == 0) v = 0;  // no "-0"
        std::string text = std::abs(v) >= 1e15 || decimals > 10 ? Tarnwell::NumberText::ToShortest(v)
                                                                : Tarnwell::NumberText::ToFixed(v, decimals);
        ticks.push_back({v, QString::fromStdString(text)});
    }
    return ticks;
}

struct LegendEntry {
    Presentation::Color Line;
    std::optional<Presentation::Color> Fill;  // a filled swatch for bands and bars
    QString Text;
    double X = 0, Row = 0;
};

// The title and swatch colours of a series that has a legend entry.
std::optional<LegendEntry> LegendOf(const PlotSeries& series) {
    return std::visit(
        [](const auto& s) -> std::optional<LegendEntry> {
            if (!s.Title) return std::nullopt;
            using S = std::decay_t<decltype(s)>;
            QString text = QString::fromStdString(*s.Title);
            if constexpr (std::is_same_v<S, LineSeries>)
                return LegendEntry{s.Color, std::nullopt, text};
            else if constexpr (std::is_same_v<S, AreaSeries>)
                return LegendEntry{s.LineColor, s.FillColor, text};
            else
                return LegendEntry{s.FillColor, s.FillColor, text};
        },
        series);
}

// Keeps, of each run of consecutive points that fall into one column (a quarter of a device
// pixel across), the first and the last, and the lowest and the highest with the points just
// before and after each, in the order they came: the steep edges of steps and spikes keep their places in the column. A stroke
// through them covers the pixels that one through every point does, and a series of a million
// points costs the stroker a few thousand.
class ColumnEnvelope {
public:
    // A dense zigzag fills its column from side to side, the envelope's strokes only about their
    // own places: narrower columns keep that difference to a shade of the edge pixels.
    static constexpr double ColumnsPerPixel = 4;

    // The column of a point is floor(x * scale + shift); reduce false keeps every point.
    ColumnEnvelope(double scale, double shift, bool reduce, std::vector<QPointF>& out)
        : scale_(scale), shift_(shift), reduce_(reduce && std::isfinite(scale) && std::isfinite(shift) && scale != 0), out_(out) {}
    // Columns of a part of a device pixel; a rotated or sheared painter has none along x.
    ColumnEnvelope(const QTransform& device, bool reduce, std::vector<QPointF>& out)
        : ColumnEnvelope(device.m11() * ColumnsPerPixel, device.dx() * ColumnsPerPixel, reduce && device.type() <= QTransform::TxScale, out) {}

    void Add(const QPointF& q) {
        if (!reduce_) {
            out_.push_back(q);
            return;
        }
        const double column = std::floor(std::clamp(q.x() * scale_ + shift_, -1e15, 1e15));
        if (open_ && column == column_) {
            ++n_;
            low_.Next(q, n_);
            high_.Next(q, n_);
            if (q.y() < low_.At.y()) low_.Set(q, n_, last_);
            if (q.y() > high_.At.y()) high_.Set(q, n_, last_);
            last_ = q;
            return;
        }
        Flush();
        open_ = true;
        column_ = column;
        first_ = last_ = q;
        n_ = 0;
        low_.Set(q, 0, q);
        high_.Set(q, 0, q);
    }

    // Ends the current column; the next point starts a new one.
    void Flush() {
        if (!open_) return;
        open_ = false;
        // At most eight points, by their place in the column; each once.
        std::pair<std::size_t, QPointF> kept[8];
        std::size_t count = 0;
        auto keep = [&](std::size_t at, const QPointF& q) {
            for (std::size_t i = 0; i < count; ++i)
                if (kept[i].first == at) return;
            kept[count++] = {at, q};
        };
        keep(0, first_);
        for (const Extreme* e : {&low_, &high_}) {
            if (e->AtIndex > 0) keep(e->AtIndex - 1, e->Before);
            keep(e->AtIndex, e->At);
            if (e->HasAfter) keep(e->AtIndex + 1, e->After);
        }
        keep(n_, last_);
        for (std::size_t i = 1; i < count; ++i)
            for (std::size_t j = i; j > 0 && kept[j].first < kept[j - 1].first; --j) std::swap(kept[j], kept[j - 1]);
        for (std::size_t i = 0; i < count; ++i) out_.push_back(kept[i].second);
    }

private:
    struct Extreme {
        QPointF At, Before, After;
        std::size_t AtIndex = 0;
        bool HasAfter = false;
        void Set(const QPointF& q, std::size_t at, const QPointF& before) {
            At = q;
            AtIndex = at;
            Before = before;
            HasAfter = false;
        }
        void Next(const QPointF& q, std::size_t at) {
            if (!HasAfter && at == AtIndex + 1) {
                After = q;
                HasAfter = true;
            }
        }
    };

    double scale_, shift_;
    bool reduce_;
    std::vector<QPointF>& out_;
    bool open_ = false;
    double column_ = 0;
    QPointF first_, last_;
    Extreme low_, high_;
    std::size_t n_ = 0;
};

// A polyline through the finite points in order, broken where a point is not finite; each
// unbroken run reduced to its column envelope where reduce is set.
template <typename Map>
QPainterPath Polyline(const std::vector<DataPoint>& points, const Map& at, const QTransform& device, bool reduce) {
    QPainterPath path;
    std::vector<QPointF> run;
    ColumnEnvelope envelope(device, reduce, run);
    auto end = [&] {
        envelope.Flush();
        if (run.empty()) return;
        path.moveTo(run.front());
        for (std::size_t i = 1; i < run.size(); ++i) path.lineTo(run[i]);
        run.clear();
    };
    for (const DataPoint& p : points) {
        if (!std::isfinite(p.X) || !std::isfinite(p.Y)) {
            end();
            continue;
        }
        envelope.Add(at(p));
    }
    end();
    return path;
}

// The points of a line that no segment joins to another place (a lone finite point between gaps,
// or a run of equal points): a line through them would draw nothing.
template <typename Map>
std::vector<QPointF> LonePoints(const std::vector<DataPoint>& points, const Map& at) {
    std::vector<QPointF> out;
    std::size_t i = 0;
    while (i < points.size()) {
        if (!std::isfinite(points[i].X) || !std::isfinite(points[i].Y)) {
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        bool moves = false;
        while (j < points.size() && std::isfinite(points[j].X) && std::isfinite(points[j].Y)) {
            moves = moves || points[j].X != points[i].X || points[j].Y != points[i].Y;
            ++j;
        }
        if (!moves) out.push_back(at(points[i]));
        i = j;
    }
    return out;
}

// The region between the two boundaries: the lower one forwards, the upper one backwards, each
// reduced to its column envelope where reduce is set.
template <typename Map>
QPainterPath Band(const AreaSeries& area, const Map& at, const QTransform& device, bool reduce) {
    std::vector<QPointF> points;
    {
        ColumnEnvelope lower(device, reduce, points);
        for (const DataPoint& p : area.Lower)
            if (std::isfinite(p.X) && std::isfinite(p.Y)) lower.Add(at(p));
        lower.Flush();
    }
    {
        ColumnEnvelope upper(device, reduce, points);
        for (auto it = area.Upper.rbegin(); it != area.Upper.rend(); ++it)
            if (std::isfinite(it->X) && std::isfinite(it->Y)) upper.Add(at(*it));
        upper.Flush();
    }
    QPainterPath path;
    if (points.size() >= 3) {
        path.addPolygon(QPolygonF(QList<QPointF>(points.begin(), points.end())));
        path.closeSubpath();
    }
    return path;
}

QFont ChartFont() {
    QFont font(QString::fromLatin1(FontFamily()));
    font.setPixelSize(static_cast<int>(FontPixels));
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

const char* FontFamily() { return "Inter"; }

void Draw(QPainter& painter, const PlotModel& model, double width, double height, Detail detail) {
    if (!(width > 0) || !(height > 0)) return;
    painter.save();
    painter.setClipRect(QRectF(0, 0, width, height), Qt::IntersectClip);
    painter.fillRect(QRectF(0, 0, width, height), ToQColor(model.Background));
    // Fonts need the application's font database; without it the chart keeps its lines only.
    const bool text = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        std::optional<QFontMetricsF> metrics;
        if (text) {
            QFont font = ChartFont();
            painter.setFont(font);
            metrics.emplace(font, painter.device());
        }
        auto textWidth = [&](const QString& s) { return metrics ? metrics->horizontalAdvance(s) : 0.0; };
        const double lineHeight = metrics ? metrics->height() : 0.0;
        const double w = width, h = height;

        // Legend rows, laid out across the whole width below the axis title.
        std::vector<LegendEntry> legend;
        double rows = 0;
        if (text) {
            double x = Margin;
            for (const PlotSeries& s : model.Series) {
                std::optional<LegendEntry> e = LegendOf(s);
                if (!e) continue;
                double entry = LegendSwatch + 4 + textWidth(e->Text) + 12;
                if (x > Margin && x + entry > w - Margin) {
                    x = Margin;
                    ++rows;
                }
                e->X = x;
                e->Row = rows;
                legend.push_back(*e);
                x += entry;
            }
            if (!legend.empty()) ++rows;
        }
        const double rowHeight = lineHeight + 4;
        const double legendHeight = rows > 0 ? rows * rowHeight + 6 : 0;
        const QString hTitle = QString::fromStdString(model.HorizontalAxis.Title);
        const QString vTitle = QString::fromStdString(model.VerticalAxis.Title);
        const double hTitleHeight = text && !hTitle.isEmpty() ? lineHeight + 4 : 0;
        const double vTitleWidth = text && !vTitle.isEmpty() ? lineHeight + 4 : 0;

        Range xr = DataRange(model.Series, true);
        Range yr = Padded(DataRange(model.Series, false));
        double top = Margin + lineHeight / 2;
        double bottom = h - Margin - legendHeight - hTitleHeight - (text ? lineHeight + 2 : 0) - TickLength;
        std::vector<Tick> yTicks = Ticks(yr, bottom - top, 40);
        double labelWidth = 0;
        for (const Tick& t : yTicks) labelWidth = std::max(labelWidth, textWidth(t.Label));
        double left = Margin + vTitleWidth + labelWidth + TickLength + (text ? 3 : 0);
        double right = w - Margin - (text ? 12 : 0);

        if (right - left >= 4 && bottom - top >= 4) {
            const double pw = right - left, ph = bottom - top;
            std::vector<Tick> xTicks = Ticks(xr, pw, 80);
            auto px = [&](double x) { return left + Fraction(x, xr) * pw; };
            auto py = [&](double y) { return bottom - Fraction(y, yr) * ph; };

            painter.save();
            painter.setClipRect(QRectF(left, top, pw, ph));
            auto at = [&](const DataPoint& p) { return QPointF(px(p.X), py(p.Y)); };
            const QTransform device = painter.deviceTransform();
            const bool reduce = detail == Detail::Envelope;
            for (const PlotSeries& series : model.Series) {
                if (const auto* line = std::get_if<LineSeries>(&series)) {
                    painter.setPen(QPen(ToQColor(line->Color), LineWidth, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawPath(Polyline(line->Points, at, device, reduce));
                    // A line that stays at one point is shown as a dot of the line's width.
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(ToQColor(line->Color));
                    for (const QPointF& q : LonePoints(line->Points, at)) painter.drawEllipse(q, LineWidth * 1.5, LineWidth * 1.5);
                } else if (const auto* area = std::get_if<AreaSeries>(&series)) {
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(ToQColor(area->FillColor));
                    painter.drawPath(Band(*area, at, device, reduce));
                    painter.setPen(QPen(ToQColor(area->LineColor), 1.0, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
                    painter.setBrush(Qt::NoBrush);
                    painter.drawPath(Polyline(area->Lower, at, device, reduce));
                    painter.drawPath(Polyline(area->Upper, at, device, reduce));
                } else {
                    const auto& bars = std::get<RectangleBarSeries>(series);
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(ToQColor(bars.FillColor));
                    for (const RectangleBar& r : bars.Items) {
                        if (!std::isfinite(r.Left) || !std::isfinite(r.Right) || !std::isfinite(r.Bottom) || !std::isfinite(r.Top)) continue;
                        painter.drawRect(QRectF(QPointF(px(r.Left), py(r.Top)), QPointF(px(r.Right), py(r.Bottom))).normalized());
                    }
                }
            }
            painter.restore();

            QPen axisPen(ToQColor(ColorModule::Black), 1.0);
            painter.setPen(axisPen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(left, top, pw, ph));
            for (const Tick& t : xTicks) {
                double x = px(t.Value);
                painter.drawLine(QPointF(x, bottom), QPointF(x, bottom + TickLength));
                if (text) {
                    double tw = textWidth(t.Label);
                    painter.drawText(QRectF(x - tw / 2 - 1, bottom + TickLength + 1, tw + 2, lineHeight), Qt::AlignCenter, t.Label);
                }
            }
            for (const Tick& t : yTicks) {
                double y = py(t.Value);
                painter.drawLine(QPointF(left - TickLength, y), QPointF(left, y));
                if (text)
                    painter.drawText(QRectF(left - TickLength - 2 - labelWidth, y - lineHeight / 2, labelWidth, lineHeight),
                                     Qt::AlignRight | Qt::AlignVCenter, t.Label);
            }
            if (hTitleHeight > 0)
                painter.drawText(QRectF(left, bottom + TickLength + lineHeight + 4, pw, lineHeight), Qt::AlignCenter, hTitle);
            if (vTitleWidth > 0) {
                painter.save();
                painter.translate(Margin, top + ph / 2);
                painter.rotate(-90);
                painter.drawText(QRectF(-ph / 2, 0, ph, lineHeight), Qt::AlignCenter, vTitle);
                painter.restore();
            }
        }

        double legendTop = h - Margin - legendHeight + 6;
        for (const LegendEntry& e : legend) {
            double y = legendTop + e.Row * rowHeight + lineHeight / 2;
            if (e.Fill) {
                painter.setPen(QPen(ToQColor(e.Line), 1.0));
                painter.setBrush(ToQColor(*e.Fill));
                painter.drawRect(QRectF(e.X, y - lineHeight / 4, LegendSwatch, lineHeight / 2));
                painter.setBrush(Qt::NoBrush);
            } else {
                painter.setPen(QPen(ToQColor(e.Line), LineWidth));
                painter.drawLine(QPointF(e.X, y), QPointF(e.X + LegendSwatch, y));
            }
            painter.setPen(QPen(ToQColor(ColorModule::Black), 1.0));
            painter.drawText(QRectF(e.X + LegendSwatch + 4, y - lineHeight / 2, w, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, e.Text);
        }
    }
    painter.restore();
}

namespace {

// The envelope of the line through (x(k), y(k)) in data coordinates, its breaks kept as one point
// that is not finite.
template <typename X, typename Y>
std::vector<DataPoint> Reduce(std::size_t n, const X& x, const Y& y, double scale, double shift) {
    std::vector<QPointF> run;
    std::vector<DataPoint> out;
    ColumnEnvelope envelope(scale, shift, true, run);
    auto end = [&] {
        envelope.Flush();
        for (const QPointF& q : run) out.push_back({q.x(), q.y()});
        run.clear();
    };
    bool gap = false;
    for (std::size_t k = 0; k < n; ++k) {
        const double px = x(k), py = y(k);
        if (!std::isfinite(px) || !std::isfinite(py)) {
            end();
            if (!gap) out.push_back({px, py});
            gap = true;
            continue;
        }
        gap = false;
        envelope.Add(QPointF(px, py));
    }
    end();
    return out;
}

std::vector<DataPoint> Reduce(const std::vector<DataPoint>& points, double scale, double shift) {
    return Reduce(points.size(), [&](std::size_t k) { return points[k].X; }, [&](std::size_t k) { return points[k].Y; }, scale, shift);
}

// Column k of the extent holds the x values from k / columns of the way across it; false where
// the extent has no columns.
bool ColumnScale(const Range& xr, std::size_t columns, double& scale, double& shift) {
    scale = static_cast<double>(columns) / (xr.Max * 0.5 - xr.Min * 0.5) * 0.5;
    shift = -xr.Min * scale;
    return columns > 0 && std::isfinite(scale) && std::isfinite(shift) && scale > 0;
}

}  // namespace

std::vector<DataPoint> ReducedLine(const double* xs, const double* ys, std::size_t n, double xMin, double xMax, std::size_t columns) {
    double scale = 0, shift = 0;
    if (!ColumnScale(Range{xMin, xMax}, columns, scale, shift)) {
        std::vector<DataPoint> all(n);
        for (std::size_t k = 0; k < n; ++k) all[k] = {xs[k], ys[k]};
        return all;
    }
    return Reduce(n, [xs](std::size_t k) { return xs[k]; }, [ys](std::size_t k) { return ys[k]; }, scale, shift);
}

PlotModel Reduced(const PlotModel& model, std::size_t columns) {
    PlotModel out = model;
    double scale = 0, shift = 0;
    if (!ColumnScale(DataRange(model.Series, true), columns, scale, shift)) return out;
    for (PlotSeries& s : out.Series) {
        if (auto* line = std::get_if<LineSeries>(&s)) {
            line->Points = Reduce(line->Points, scale, shift);
        } else if (auto* area = std::get_if<AreaSeries>(&s)) {
            area->Lower = Reduce(area->Lower, scale, shift);
            area->Upper = Reduce(area->Upper, scale, shift);
        }
    }
    return out;
}

std::optional<PngImage> RenderPng(const PlotModel& model, std::int32_t width, std::int32_t height) {
    if (!CanDraw(width, height)) return std::nullopt;
    // An opaque chart needs no alpha channel, which makes the PNG smaller and quicker to encode.
    const bool opaque = model.Background.A() == 0xFF;
    QImage image(width, height, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return std::nullopt;
    constexpr int dotsPerMeter96 = 3780;
    image.setDotsPerMeterX(dotsPerMeter96);
    image.setDotsPerMeterY(dotsPerMeter96);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        Draw(painter, model, width, height);
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Light compression: the images stay in memory only, and every run encodes its own.
    constexpr int pngQuality = 80;
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG", pngQuality)) return std::nullopt;
    PngImage png;
    png.Bytes.assign(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                     reinterpret_cast<const std::uint8_t*>(bytes.constData()) + bytes.size());
    png.PixelWidth = width;
    png.PixelHeight = height;
    return png;
}

}  // namespace Simulation::Quendel::Experiments::Presentation::PlotImage
