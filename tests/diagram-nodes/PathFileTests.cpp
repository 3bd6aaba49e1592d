// Pipe paths through the file: what is written reads back to the same doubles and the same route,
// so a file saved, opened and saved again is the same file.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "model/utils/DataConvert.h"
#include "support/ConnectorKinds.h"
#include "support/NodeKinds.h"

namespace Tarnwell::Testing {
namespace {

using Utils::PointD;

// Reads the file as a project opens it: into a graph of a log of its own, recording suspended.
std::string ReadAndWrite(const std::string& file) {
    LogChain chain;
    auto g = chain.Graph("g");
    chain.log.SuspendLogging();
    ReadGraph(*g, file);
    chain.log.ResumeLogging();
    return WriteGraph(*g);
}

std::string Element(const std::string& file, const std::string& name) {
    const std::size_t from = file.find("<" + name + ">"), to = file.find("</" + name + ">");
    if (from == std::string::npos || to == std::string::npos) return {};
    return file.substr(from, to - from);
}

// Two shapes joined by a pipe, written; the pipe's path and handle then replaced in the text.
struct Piped {
    std::string file;

    Piped(const Diagrams::Geometric::Rect& a, const Diagrams::Geometric::Rect& b) {
        LogChain chain;
        auto g = chain.Graph("g");
        auto from = ShapeKind().Make("a"), to = ShapeKind().Make("b");
        from->SetRectangle(a);
        to->SetRectangle(b);
        auto pipe = PipeKind().Make("pipe");
        g->Nodes().AddRange({from, to, pipe});
        pipe->SetSourceNode(from.get());
        pipe->SetTargetNode(to.get());
        file = WriteGraph(*g);
    }
    void Replace(const std::string& name, const std::string& text) {
        const std::size_t from = file.find("<" + name + ">");
        const std::size_t to = file.find("</" + name + ">") + name.size() + 3;
        ASSERT_NE(from, std::string::npos) << file;
        file.replace(from, to - from, text);
    }
    // The path in the file's own form: the first point, then steps from the running point.
    void SetPath(const std::vector<PointD>& points, const PointD& handle) {
        std::string path = "<path><p>" + Utils::DataConvert::ToString(points[0]) + "</p>";
        for (std::size_t i = 1; i < points.size(); ++i)
            path += "<p>" + Utils::DataConvert::ToString(points[i]) + "</p>";
        Replace("path", path + "</path>");
        Replace("manipulator", "<manipulator><p>" + Utils::DataConvert::ToString(handle) + "</p></manipulator>");
    }
};

// A route out of the right side of a, wandering on the axes (doubling back now and then, by
// awkward fractions too), into the left side of b.
std::vector<PointD> RandomRoute(std::mt19937& random, const Diagrams::Geometric::Rect& a,
                                const Diagrams::Geometric::Rect& b) {
    auto step = [&] {
        double d = std::uniform_int_distribution<int>(-8, 8)(random) * 5.0;
        if (random() % 3 == 0) d += std::uniform_int_distribution<int>(-999, 999)(random) / 1000.0;
        return d;
    };
    std::vector<PointD> points{{a.X + a.Width / 2, a.Y + a.Height / 2}, {a.X + a.Width, a.Y + a.Height / 2}};
    const int bends = std::uniform_int_distribution<int>(1, 8)(random);
    for (int i = 0; i < bends; ++i) {
        PointD p = points.back();
        if (i % 2 == 0) p.X += step();
        else p.Y += step();
        points.push_back(p);
    }
    const PointD in{b.X, b.Y + b.Height / 2};
    points.push_back({points.back().X, in.Y});
    points.push_back(in);
    points.push_back({b.X + b.Width / 2, b.Y + b.Height / 2});
    return points;
}

TEST(PathFile, AWrittenPathReadsBackToTheSameDoublesAndTheSameRoute) {
    std::mt19937 random(89);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // Shapes off the grid as well, as the file of a moved stock has them.
        const double shift = random() % 2 ? -5 : 0.375;
        const Diagrams::Geometric::Rect a{shift, shift, 40, 30}, b{300 + shift, 120.25, 40, 30};
        Piped p(a, b);
        // First a route that doubles back on one line, 35 out and 5 back, then random ones.
        const std::vector<PointD> route =
            round == 0 ? std::vector<PointD>{{a.X + 20, a.Y + 15}, {a.X + 40, a.Y + 15}, {a.X + 75, a.Y + 15},
                                             {a.X + 70, a.Y + 15}, {a.X + 70, b.Y + 15}, {b.X, b.Y + 15},
                                             {b.X + 20, b.Y + 15}}
                       : RandomRoute(random, a, b);
        // The handle near a random stretch of the route, off it by a little.
        const std::size_t at = 1 + random() % (route.size() - 3);
        const PointD handle{(route[at].X + route[at + 1].X) / 2 + 0.1, (route[at].Y + route[at + 1].Y) / 2 - 0.3};
        p.SetPath(route, handle);
        const std::string once = ReadAndWrite(p.file), twice = ReadAndWrite(once);
        ASSERT_EQ(twice, once) << p.file;
        // A path whose ends meet its shapes is kept as it stands, point by point.
        const std::string kept = Element(once, "path");
        std::vector<PointD> read;
        PointD running;
        for (std::size_t k = kept.find("<"); k != std::string::npos; k = kept.find("<", k + 1)) {
            const bool step = kept.compare(k, 4, "<dp>") == 0;
            if (!step && kept.compare(k, 3, "<p>") != 0) continue;
            const std::size_t from = kept.find('>', k) + 1;
            const PointD v = Utils::DataConvert::ToPointD(kept.substr(from, kept.find('<', from) - from));
            running = step ? PointD{running.X + v.X, running.Y + v.Y} : v;
            read.push_back(running);
        }
        ASSERT_EQ(read.size(), route.size());
        for (std::size_t i = 0; i < route.size(); ++i) {
            EXPECT_EQ(read[i].X, route[i].X) << i;
            EXPECT_EQ(read[i].Y, route[i].Y) << i;
        }
    }
}

// A path whose end no longer meets its shape (a shape moved in the text) is routed anew as it is
// read; that route is what is written, and it reads back as written.
TEST(PathFile, ARouteMadeWhileReadingIsWrittenAsItReadsBack) {
    std::mt19937 random(8);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        const Diagrams::Geometric::Rect a{0, 0, 40, 30}, b{300, 120, 40, 30};
        Piped p(a, b);
        p.SetPath(RandomRoute(random, a, {b.X + 15.5, b.Y - 40, b.Width, b.Height}), {150, 60});
        const std::string once = ReadAndWrite(p.file);
        EXPECT_EQ(ReadAndWrite(once), once);
    }
}

}  // namespace
}  // namespace Tarnwell::Testing
