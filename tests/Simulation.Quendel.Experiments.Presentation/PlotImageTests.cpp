/*
 * Renders small chart models through PlotImage and checks the pixels that come out. The earlier
 * tests call RenderPng, decode the PNG again and count pixels of an exact colour; the last one
 * paints onto a canvas with Draw and compares two levels of detail pixel by pixel. The models
 * start from PresentationModule::ChartModel and many take their colours from
 * ColorModule::Predefined, so the expected colours depend on that list beginning with red, blue
 * and green. Text and fonts need a running QApplication, which the test program's main creates.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

#include "Simulation.Quendel.Experiments.Presentation/PlotImage.h"
#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"

using namespace ::Simulation::Quendel::Experiments::Presentation;

namespace {

// Series j is sin(x + j) over x from 0 to 10 in 101 points, so the curves differ only in phase.
// Colours repeat after six series and title letters after 26.
PlotModel Sample(std::size_t series) {
    PlotModel model = PresentationModule::ChartModel("t");
    for (std::size_t j = 0; j < series; ++j) {
        LineSeries s;
        s.Color = ColorModule::Predefined()[j % 6];
        s.Title = std::string("series ").append(1, static_cast<char>('a' + j % 26));
        for (int k = 0; k <= 100; ++k) s.Points.push_back({k * 0.1, std::sin(k * 0.1 + static_cast<double>(j))});
        model.Series.push_back(std::move(s));
    }
    return model;
}

QImage Decode(const PngImage& png) { return QImage::fromData(png.Bytes.data(), static_cast<int>(png.Bytes.size()), "PNG"); }

// Compares red, green and blue exactly and masks out the alpha byte. A blended pixel such as (255,
// 128, 128) at the edge of a red line is not counted, so the tests ask for minimum counts rather
// than exact ones.
int CountPixels(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) == (colour & 0xFFFFFFu)) ++n;
    return n;
}

}  // namespace

TEST(PlotImage, DrawsAPngOfTheAskedSizeWithTheSeriesColours) {
    auto png = PlotImage::RenderPng(Sample(2), 640, 400);
    ASSERT_TRUE(png);
    QImage image = Decode(*png);
    EXPECT_EQ(image.width(), 640);
    EXPECT_EQ(image.height(), 400);
    EXPECT_EQ(png->PixelWidth, 640);
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);  // white background
    EXPECT_GT(CountPixels(image, qRgb(255, 0, 0)), 100);
    EXPECT_GT(CountPixels(image, qRgb(0, 0, 255)), 100);
    // Sample(2) uses the first two predefined colours, red and blue. Green is the third, so a
    // single green pixel would mean something was drawn that the model does not hold.
    EXPECT_EQ(CountPixels(image, qRgb(0, 128, 0)), 0);
}

TEST(PlotImage, SizesThatCannotBeDrawnGiveNoImage) {
    // The first pair gives the list its element type, which the plain braces after it then take.
    // Zero and negative sides and one pixel above MaxSide must give an empty result, while 1 x 1
    // below is the smallest size that still draws.
    for (auto [w, h] : {std::pair{0, 400}, {640, 0}, {-5, 10}, {PlotImage::MaxSide + 1, 10}}) EXPECT_FALSE(PlotImage::RenderPng(Sample(1), w, h)) << w << "x" << h;
    EXPECT_TRUE(PlotImage::RenderPng(Sample(1), 1, 1));
}

TEST(PlotImage, OddDataDoesNotUpsetTheAxes) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = std::numeric_limits<double>::max();
    // Each case strains the axis range in its own way: no points, a range of zero width, no finite
    // value, a span from -max to max that overflows to infinity, infinite values beside a finite
    // one, and spans that are tiny or nearly lost to rounding. Near 1e20 neighbouring doubles are
    // 16384 apart, so 1e20 and 1e20 + 1e5 are only six steps from each other.
    const std::vector<std::vector<DataPoint>> cases = {
        {},
        {{1, 5}},
        {{0, nan}, {1, nan}},
        {{0, -big}, {1, big}},
        {{-big, 0}, {big, 1}},
        {{0, inf}, {1, -inf}, {2, 3}},
        {{0, 1e-300}, {1, 2e-300}},
        {{0, 1e20}, {1, 1e20 + 1e5}},
    };
    for (const auto& points : cases) {
        PlotModel model = PresentationModule::ChartModel("t");
        model.Series.push_back(LineSeries{ColorModule::Predefined()[0], "x", points});
        auto png = PlotImage::RenderPng(model, 320, 200);
        ASSERT_TRUE(png);
        EXPECT_EQ(Decode(*png).size(), QSize(320, 200));
    }
}

TEST(PlotImage, TheFontIsInterAndWorkerThreadsDrawTheSameImage) {
    EXPECT_EQ(QFontInfo(QFont(PlotImage::FontFamily())).family(), QString("Inter"));
    PlotModel model = Sample(3);
    auto here = PlotImage::RenderPng(model, 640, 400);
    std::optional<PngImage> there;
    // The join comes before any use of the result: the thread writes to a local by reference, and
    // only after it has ended may this thread read it.
    std::thread([&] { there = PlotImage::RenderPng(model, 640, 400); }).join();
    ASSERT_TRUE(here && there);
    EXPECT_EQ(here->Bytes, there->Bytes);
}

TEST(PlotImage, BandsAndBarsAreFilledAndHaveLegendEntries) {
    // A translucent band under its line, and a bar series; their legend swatches are filled too.
    PlotModel model = PresentationModule::ChartModel("t");
    AreaSeries band{Color{0x640000FFu}, Color{0x640000FFu}, "band", {}, {}};
    LineSeries mean{Color{0xFF0000FFu}, "mean", {}};
    for (int k = 0; k <= 10; ++k) {
        band.Lower.push_back({double(k), -1});
        band.Upper.push_back({double(k), 1});
        mean.Points.push_back({double(k), 0});
    }
    // The second bar has NaN as its top and cannot be drawn; it must not keep the first one from
    // appearing.
    RectangleBarSeries bars{Color{0xFF008000u}, "bars", {{11, 12, 0, 2}, {12.5, 13, 0, std::nan("")}}};
    model.Series.push_back(std::move(band));
    model.Series.push_back(std::move(mean));
    model.Series.push_back(std::move(bars));
    auto png = PlotImage::RenderPng(model, 640, 400);
    ASSERT_TRUE(png);
    QImage image = Decode(*png);
    // The band's fill: blue at alpha 100 over white.
    const QRgb tint = qRgb(155, 155, 255);
    int tinted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QRgb c = image.pixel(x, y);
            // Alpha 100 of 255 leaves 155/255 of the white in red and green, hence 155, with two
            // steps allowed for rounding. Blue is 255 in both the fill and the background, so it
            // has to match exactly.
            if (std::abs(qRed(c) - qRed(tint)) <= 2 && std::abs(qGreen(c) - qGreen(tint)) <= 2 && qBlue(c) == 255) ++tinted;
        }
    EXPECT_GT(tinted, 5000);
    EXPECT_GT(CountPixels(image, qRgb(0, 0, 255)), 500);   // the line over the band
    EXPECT_GT(CountPixels(image, qRgb(0, 128, 0)), 1000);  // the bar that can be drawn

    // Without titles nothing goes into the legend: the plot area grows downwards.
    PlotModel untitled = model;
    // The series are a variant of several types, so the generic lambda clears the title of
    // whichever type is held.
    for (auto& s : untitled.Series) std::visit([](auto& x) { x.Title.reset(); }, s);
    QImage bare = Decode(*PlotImage::RenderPng(untitled, 640, 400));
    // The bar has to grow by more than the green legend swatch, which is counted in the first
    // image and gone from this one.
    EXPECT_GT(CountPixels(bare, qRgb(0, 128, 0)), CountPixels(image, qRgb(0, 128, 0)));
}

TEST(PlotImage, AConstantAtTheEdgeOfTheValuesAndASeriesThatStaysAtOnePointCanBeSeen) {
    // A constant below a growing stock lies at the least value of the chart; a series whose
    // points all coincide makes no line at all.
    struct Case {
        std::vector<DataPoint> constant;
        // The least number of pure red pixels: 300 for a line across most of the 450 pixel width,
        // 10 for a series that shows only as a mark.
        int atLeast;
    };
    // The stock runs from 10 to 170, so 7 is the least value in each case. The second case puts
    // all its points at x = 14, beyond the stock's last x of 10; the third has a NaN between two
    // points, which leaves each of them without a neighbour to be joined to.
    const Case cases[] = {
        {{{0, 7}, {5, 7}, {10, 7}}, 300},
        {{{14, 7}, {14, 7}, {14, 7}}, 10},
        {{{3, 7}, {std::nan(""), 7}, {6, 50}}, 10},
    };
    for (const Case& c : cases) {
        PlotModel model = PresentationModule::ChartModel("t");
        LineSeries grow{ColorModule::Predefined()[1], "stock", {}};
        for (int k = 0; k <= 10; ++k) grow.Points.push_back({double(k), 10 + 16.0 * k});
        model.Series.push_back(LineSeries{ColorModule::Predefined()[0], "rate", c.constant});
        model.Series.push_back(std::move(grow));
        QImage image = Decode(*PlotImage::RenderPng(model, 450, 281));
        EXPECT_GE(CountPixels(image, qRgb(255, 0, 0)), c.atLeast) << c.constant.front().X;
    }
}

namespace {

// A deterministic noise in [-1, 1).
struct Noise {
    // The fixed seed gives the same sequence in each run. A copy of the struct repeats the
    // sequence from its current state.
    std::uint32_t state = 12345;
    double operator()() {
        // Unsigned arithmetic wraps modulo 2^32, which this step relies on.
        state = state * 1664525u + 1013904223u;
        // The upper 24 bits are scaled by 2^23 and moved down by one: 0 gives -1 and 2^24 - 1
        // gives just under 1. The first call shifts to 342300 and returns about -0.959.
        return static_cast<double>(state >> 8) / static_cast<double>(1u << 23) - 1.0;
    }
};

PlotModel OneSeries(PlotSeries series) {
    PlotModel model = PresentationModule::ChartModel("t");
    model.Series.push_back(std::move(series));
    return model;
}

// The largest channel difference, out of 255, at which two pixels still count as the same colour.
constexpr int Shade = 8;

// The greatest difference in any one channel, alpha left out: (255, 0, 0) against (250, 12, 0)
// gives 12.
int Difference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// Whether the image has the colour, give or take a quarter, at or next to the pixel.
bool NearBy(const QImage& image, int x, int y, QRgb colour) {
    // The neighbourhood is clipped to the image, so a corner pixel is compared with four pixels
    // instead of nine.
    for (int v = std::max(0, y - 1); v <= std::min(image.height() - 1, y + 1); ++v)
        for (int u = std::max(0, x - 1); u <= std::min(image.width() - 1, x + 1); ++u)
            if (Difference(image.pixel(u, v), colour) <= 64) return true;
    return false;
}

QImage DrawnAt(const PlotModel& model, PlotImage::Detail detail, double scale, QPointF shift) {
    QImage image(500, 330, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the comparison covers the whole canvas, including
    // what lies outside the chart.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Translating before scaling keeps the shift in canvas pixels. At scale 1.25 and shift (3.3,
    // 7.6) the 400 x 250 chart reaches to x = 503.3 and y = 320.1, so its right edge is cut off by
    // the 500 pixel canvas.
    painter.translate(shift);
    painter.scale(scale, scale);
    PlotImage::Draw(painter, model, 400, 250, detail);
    return image;
}

}  // namespace

TEST(PlotImage, TheEnvelopeOfEachPixelColumnDrawsWhatEveryPointDraws) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Color colour = ColorModule::Predefined()[0];
    // With 40000 points on a chart 400 units wide, at least 100 points fall on each unit of width,
    // so there is much for the envelope to leave out.
    auto line = [&](auto y, std::size_t n = 40000) {
        LineSeries s{colour, "s", {}};
        for (std::size_t k = 0; k < n; ++k) s.Points.push_back({double(k) * 0.01, y(k)});
        return s;
    };
    // The cases share this one generator through reference captures, so adding or moving a noisy
    // case changes the data of those built after it.
    Noise noise;
    struct Case {
        const char* name;
        PlotSeries series;
        bool exact = false;  // whether the envelope keeps every pixel as it is
    };
    std::vector<Case> cases;
    cases.push_back({"steps", line([](std::size_t k) { return double((k / 3000) % 4); }), true});
    // Spikes are one point wide, so simply skipping points would lose them.
    cases.push_back({"spikes", line([](std::size_t k) { return k % 997 == 0 ? 10.0 : k % 1499 == 0 ? -7.0 : 0.0; }), true});
    cases.push_back({"noise", line([&](std::size_t) { return noise(); })});
    cases.push_back({"noise over a trend", line([&](std::size_t k) { return double(k) * 1e-4 + 0.3 * noise(); })});
    // Points 5000 to 9999, 20000 to 24999 and 35000 to 39999 are missing as blocks, and every
    // 700th point is missing on its own.
    cases.push_back({"gaps", line([&](std::size_t k) {
                         return (k / 5000) % 3 == 1 || k % 700 == 0 ? nan : std::sin(double(k) * 1e-3) + 0.1 * noise();
                     })});
    cases.push_back({"constant", line([](std::size_t) { return 3.0; }), true});
    // Leaves ten points, k = 0, 4000 and so on to 36000, each with NaN around it and therefore no
    // line to either side.
    cases.push_back({"lone points between gaps", line([&](std::size_t k) { return k % 4000 == 0 ? 1.0 * double(k / 4000) : nan; }), true});
    cases.push_back({"one point", LineSeries{colour, "s", {{2, 5}}}, true});
    {
        // A closed curve: x goes back and forth.
        LineSeries xy{colour, "xy", {}};
        for (int k = 0; k < 50000; ++k) xy.Points.push_back({std::sin(k * 3e-3), std::cos(k * 7e-3) + 0.05 * noise()});
        cases.push_back({"xy", std::move(xy)});
    }
    {
        AreaSeries band{Color{0x640000FFu}, Color{0x640000FFu}, "band", {}, {}};
        for (int k = 0; k < 40000; ++k) {
            const double m = std::sin(k * 4e-4);
            // The lower edge stays at least 0.5 below the middle and the upper at least 0.5 above,
            // so the ragged edges never cross.
            band.Lower.push_back({k * 0.01, m - 0.5 - 0.2 * std::abs(noise())});
            band.Upper.push_back({k * 0.01, m + 0.5 + 0.2 * std::abs(noise())});
        }
        cases.push_back({"band", std::move(band)});
    }

    // The chart as it is, and zoomed onto a canvas at an odd offset.
    const std::pair<double, QPointF> views[] = {{1.0, {0, 0}}, {1.25, {3.3, 7.6}}};
    for (const Case& c : cases) {
        for (const auto& [scale, shift] : views) {
            const PlotModel model = OneSeries(c.series);
            // The reference picture, drawn with the same scale and shift as the two it is compared
            // with.
            const QImage all = DrawnAt(model, PlotImage::Detail::EveryPoint, scale, shift);
            // Drawn by envelope, and from the plot a panel keeps for its redrawing.
            const QImage drawn[] = {DrawnAt(model, PlotImage::Detail::Envelope, scale, shift),
                                    DrawnAt(PlotImage::Reduced(model, PlotImage::KeptColumns), PlotImage::Detail::Envelope, scale, shift)};
            for (const QImage& reduced : drawn) {
                // Steps, spikes and lone points come out pixel for pixel. The edges of dense
                // zigzags may shift by a shade or a pixel here and there: every pixel but a few
                // has its colour within one pixel in the other picture.
                int strict = 0, lost = 0, painted = 0;
                for (int y = 0; y < all.height(); ++y)
                    for (int x = 0; x < all.width(); ++x) {
                        if (Difference(all.pixel(x, y), qRgb(255, 255, 255)) > Shade) ++painted;
                        if (Difference(all.pixel(x, y), reduced.pixel(x, y)) <= Shade) continue;
                        ++strict;
                        // Looks both ways: the first test finds a colour that the reduced picture
                        // has dropped, the second one that it has added.
                        if (!NearBy(reduced, x, y, all.pixel(x, y)) || !NearBy(all, x, y, reduced.pixel(x, y))) ++lost;
                    }
                // The address tells which picture this is: only the first array element equals the
                // array's start. It works because the loop takes its elements by reference.
                const std::string where = std::string(c.name) + " at " + std::to_string(scale) + (&reduced == drawn ? "" : ", kept");
                if (c.exact)
                    EXPECT_EQ(strict, 0) << where;
                else
                    EXPECT_LE(lost, painted / 50) << where << " of " << painted;
            }
        }
    }
}
