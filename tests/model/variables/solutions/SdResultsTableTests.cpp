// The results of the repository's system-dynamics models, every variable at every grid point of
// every phase, against the values the engine gave before its integration and memo tables were
// reworked. A change in any bit of any value fails here. Each row keeps the last value read (the
// last phase of the last iteration) and a digest of the bits of every value in reading order.
// Runs whose integrals keep the inner phases of their latest steps only give the same rows.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "TextModel.h"

namespace Tarnwell::Solutions {
namespace {

namespace Q = ::Simulation::Quendel;
using Testing::MakeSpecs;
using Testing::TextModel;

struct Model {
    const char* name;
    const char* text;
    std::vector<std::string> read;
    double dt;
};

const Model Models[] = {
    {"decay", "k = 0.2\n x = integ(-k * x, 50)\n", {"x"}, 0.25},
    {"delay chain",
     "s1 = integ(-s1, 1)\n s2 = integ(s1 - s2, 0)\n s3 = integ(s2 - s3, 0)\n d = delay3(s1, 3)\n"
     " dn = delayN(s1, 2, 5)\n dd = delay(s1, 1)\n",
     {"s1", "s2", "s3", "d", "dn", "dd"},
     0.25},
    {"arrayed stock",
     "k = [0.1 * i | i <- 1 .. 3]\n drain = [k[i] * x[i] | i <- 1 .. 3]\n x = [integ(-drain[i], 100) | i <- 1 .. 3]\n"
     " total = sum(x)\n x1 = x[1]\n x2 = x[2]\n x3 = x[3]\n",
     {"x1", "x2", "x3", "total"},
     0.5},
    {"smoothing",
     "u = 1 + sin(time)\n a = smooth(u, 2)\n b = smooth3(u, 2)\n c = smoothN(u, 2, 5)\n f = forecast(u, 2, 3)\n"
     " g = trend(u, 2, 0)\n",
     {"a", "b", "c", "f", "g"},
     0.25},
    {"lookups and pulses",
     "t = table((0, 0), (1, 2), (3, 1), (4, 5))\n y = t(time)\n z = integ(y - z, 1)\n w = t(4 - z)\n"
     " p = step(1, 2) + pulse(1, 2) + pulse(1, 2, 3) + ramp(1, 2, 3)\n q = integ(p, 0)\n"
     " r = if time > 1.5 then z * 2 else y + 1\n e = discrete(z)\n",
     {"y", "z", "w", "p", "q", "r", "e"},
     0.25},
    {"running sums",
     "s1 = integ(-0.1 * s1, 100)\n s2 = integ(0.1 * (s1 - s2), 0)\n s3 = integ(0.1 * (s2 - s3), 0)\n"
     " c1 = s1\n c2 = c1 + s2\n c3 = c2 + s3\n",
     {"c1", "c2", "c3"},
     0.5},
};

const Q::Method Methods[] = {Q::Method::Euler, Q::Method::RungeKutta2, Q::Method::RungeKutta4};

std::uint64_t Digest(const std::vector<double>& values) {
    std::uint64_t h = 14695981039346656037ull;
    for (double v : values) {
        std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i) {
            h ^= (bits >> (8 * i)) & 0xff;
            h *= 1099511628211ull;
        }
    }
    return h;
}

struct Row {
    double last;
    std::uint64_t digest;
};

// Rows in the order model, method, variable.
const Row Expected[] = {
#include "SdResultsTable.inc"
};

TEST(SdResultsTable, EveryValueOfEveryModelIsUnchanged) {
    for (bool keepStages : {true, false}) {
        SCOPED_TRACE(keepStages ? "every stage kept" : "latest stages kept");
        std::size_t row = 0;
        std::string rows;
        for (const Model& m : Models)
            for (Q::Method method : Methods) {
                TextModel model(MakeSpecs(4, m.dt, method));
                model.Load(m.text);
                for (const std::string& name : m.read) ASSERT_TRUE(model.Unit(name).IsResolved()) << m.name << ": " << name;
                // Every model here reads the point only: its runs drop the older inner phases.
                if (keepStages) {
                    EXPECT_FALSE(model.RunKeepsStages()) << m.name;
                }
                const std::vector<std::vector<double>> values = model.AtEveryPoint(m.read, keepStages);
                // A fresh run read at its stop time first gives the same last values.
                const std::vector<double> atStop = model.AtStop(m.read, keepStages);
                for (std::size_t v = 0; v < m.read.size(); ++v, ++row) {
                    const double last = values[v].back();
                    const std::uint64_t digest = Digest(values[v]);
                    char line[96];
                    std::snprintf(line, sizeof line, "    {%a, 0x%016llxull},\n", last, static_cast<unsigned long long>(digest));
                    rows += line;
                    if (row >= std::size(Expected)) continue;
                    SCOPED_TRACE(std::string(m.name) + ", method " + std::to_string(static_cast<int>(method)) + ", " + m.read[v]);
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(last), std::bit_cast<std::uint64_t>(Expected[row].last)) << last;
                    EXPECT_EQ(digest, Expected[row].digest);
                    const std::size_t stop = values[v].size() - static_cast<std::size_t>(Q::SpecsModule::phaseCount(MakeSpecs(4, m.dt, method)));
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(atStop[v]), std::bit_cast<std::uint64_t>(values[v][stop]));
                }
            }
        EXPECT_EQ(row, std::size(Expected)) << "rows now:\n" << rows;
    }
}

// Runs drop the inner phases of older steps only when no unit can read more than its point. Where
// they drop them, every value is the same as with every stage kept; a queue, a stream, an action or
// statistics keep them all.
TEST(SdResultsTable, ARunDropsOlderStageValuesOnlyWhenEveryUnitReadsItsPoint) {
    struct Case {
        const char* name;
        const char* text;
        bool keeps;
    };
    const char* const queue =
        "q = Queue.create()\n f = Facility.create()\n arrivals = Stream.exponential(2)\n"
        " chain = Block.queue(q) >>> Block.seize(f) >>> Block.depart(q) >>> Block.advance(exponential(1)) >>>"
        " Block.release(f) >>> Block.terminate\n";
    const std::string withAction = std::string(queue) + " model = do! Block.runByStream(arrivals, chain)\n x = integ(1 - x, 0)\n";
    const std::string withCount = std::string(queue) + " x = integ(Facility.utilisationCount(f) - x, 0)\n";
    const std::string withStats = std::string(queue) + " busy = Facility.utilisationCountStats(f)\n x = integ(1 - x, 0)\n";
    const Case cases[] = {
        {"random per step", "n = random(0, 1)\n x = integ(n - x, 0)\n y = integ(x * time - y, 1)\n", false},
        {"random per run and a lookup",
         "a = randomParam(1, 2)\n t = table((0, 0), (5, 1))\n x = integ(a * t(time) - x, 0)\n", false},
        {"a stream", "arrivals = Stream.exponential(2)\n x = integ(1 - x, 0)\n", true},
        {"an action", withAction.c_str(), true},
        {"a facility count", withCount.c_str(), true},
        {"statistics", withStats.c_str(), true},
    };
    for (const Case& c : cases)
        for (Q::Method method : {Q::Method::RungeKutta2, Q::Method::RungeKutta4}) {
            SCOPED_TRACE(std::string(c.name) + ", method " + std::to_string(static_cast<int>(method)));
            Q::Specs specs = MakeSpecs(4, 0.125, method);
            specs.GeneratorType = Q::SimpleGeneratorWithSeed{7};
            TextModel model(specs);
            model.Load(c.text);
            ASSERT_TRUE(model.Unit("x").IsResolved());
            EXPECT_EQ(model.RunKeepsStages(), c.keeps);
            EXPECT_EQ(model.RunKeepsPointValues(), !c.keeps);
            if (c.keeps) continue;
            const std::vector<std::vector<double>> kept = model.AtEveryPoint({"x"}, true);
            const std::vector<std::vector<double>> dropped = model.AtEveryPoint({"x"}, false);
            ASSERT_EQ(kept[0].size(), dropped[0].size());
            for (std::size_t i = 0; i < kept[0].size(); ++i)
                EXPECT_EQ(std::bit_cast<std::uint64_t>(kept[0][i]), std::bit_cast<std::uint64_t>(dropped[0][i])) << i;
        }
}

// A run that keeps its values wherever they are read (every model here reads the point only)
// gives the same bits read unit by unit as point by point, at grid and at event points, and the
// same as the engine gives without keeping them. Read point by point, as an experiment's readers
// go, it keeps no table of the grid.
TEST(SdResultsTable, ValuesKeptWhereverTheyAreReadAreTheSameInEveryOrder) {
    for (const Model& m : Models)
        for (Q::Method method : Methods) {
            SCOPED_TRACE(std::string(m.name) + ", method " + std::to_string(static_cast<int>(method)));
            TextModel model(MakeSpecs(4, m.dt, method));
            model.Load(m.text);
            EXPECT_TRUE(model.RunKeepsPointValues());
            std::int64_t roomUsed = -1;
            const auto byPoint = model.ThroughResults(m.read, false, &roomUsed);
            EXPECT_EQ(roomUsed, 0);
            const auto byUnit = model.ThroughResults(m.read, true);
            // Without the kept values: the grid points of the same reads, phase 0 of every iteration.
            const auto plain = model.AtEveryPoint(m.read);
            const auto phases = static_cast<std::size_t>(Q::SpecsModule::phaseCount(MakeSpecs(4, m.dt, method)));
            for (std::size_t v = 0; v < m.read.size(); ++v) {
                SCOPED_TRACE(m.read[v]);
                ASSERT_EQ(byPoint[v].size(), 2 * plain[v].size() / phases);
                for (std::size_t k = 0; k < byPoint[v].size(); ++k) {
                    EXPECT_EQ(std::bit_cast<std::uint64_t>(byUnit[v][k]), std::bit_cast<std::uint64_t>(byPoint[v][k])) << k;
                    if (k % 2 == 0) {
                        EXPECT_EQ(std::bit_cast<std::uint64_t>(byPoint[v][k]), std::bit_cast<std::uint64_t>(plain[v][k / 2 * phases]))
                            << k;
                    }
                }
            }
        }
}

// Random draws per step read long after they were drawn: x is read through the whole run first,
// so that n is then read from the start, and y, first read after that, catches up from the start
// through x's earlier steps, which x computes again from the draws. Each draw is the one the run
// drew, in the order it drew them: the same bits as read point by point, and as a run that keeps
// every stage value gives.
TEST(SdResultsTable, DrawsReadLongAfterTheRunDrewThemAreTheOnesItDrew) {
    for (Q::Method method : Methods) {
        SCOPED_TRACE("method " + std::to_string(static_cast<int>(method)));
        Q::Specs specs = MakeSpecs(40, 0.125, method);
        specs.GeneratorType = Q::SimpleGeneratorWithSeed{7};
        TextModel model(specs);
        model.Load("n = random(0, 1)\n x = integ(n - x, 0)\n y = integ(x * n - y, 1)\n");
        ASSERT_FALSE(model.RunKeepsStages());
        const std::vector<std::string> names{"x", "n", "y"};
        const auto byUnit = model.ThroughResults(names, true);
        const auto byPoint = model.ThroughResults(names, false);
        const auto kept = model.AtEveryPoint(names, true);
        const auto phases = static_cast<std::size_t>(Q::SpecsModule::phaseCount(specs));
        for (std::size_t v = 0; v < names.size(); ++v) {
            SCOPED_TRACE(names[v]);
            ASSERT_EQ(byUnit[v].size(), 2 * kept[v].size() / phases);
            for (std::size_t k = 0; k < byUnit[v].size(); ++k) {
                ASSERT_EQ(std::bit_cast<std::uint64_t>(byUnit[v][k]), std::bit_cast<std::uint64_t>(byPoint[v][k])) << k;
                if (k % 2 == 0) {
                    ASSERT_EQ(std::bit_cast<std::uint64_t>(byUnit[v][k]),
                              std::bit_cast<std::uint64_t>(kept[v][k / 2 * phases]))
                        << k;
                }
            }
        }
    }
}

}  // namespace
}  // namespace Tarnwell::Solutions
