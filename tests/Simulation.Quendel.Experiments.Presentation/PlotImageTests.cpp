#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QImage>

#include <cmath>
#include <limits>
#include <thread>

#include "Simulation.Quendel.Experiments.Presentation/PlotImage.h"
#include "Simulation.Quendel.Experiments.Presentation/PresentationModule.h"

using namespace ::Simulation::Quendel::Experiments::Presentation;

namespace {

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
    EXPECT_EQ(CountPixels(image, qRgb(0, 128, 0)), 0);
}

TEST(PlotImage, SizesThatCannotBeDrawnGiveNoImage) {
    for (auto [w, h] : {std::pair{0, 400}, {640, 0}, {-5, 10}, {PlotImage::MaxSide + 1, 10}}) EXPECT_FALSE(PlotImage::RenderPng(Sample(1), w, h)) << w << "x" << h;
    EXPECT_TRUE(PlotImage::RenderPng(Sample(1), 1, 1));
}

TEST(PlotImage, OddDataDoesNotUpsetTheAxes) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double big = std::numeric_limits<double>::max();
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
    std::thread([&] { there = PlotImage::RenderPng(model, 640, 400); }).join();
    ASSERT_TRUE(here && there);
    EXPECT_EQ(here->Bytes, there->Bytes);
}
