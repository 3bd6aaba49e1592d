// The models of the manual, read from its Markdown sources: every code block of each manual is a
// model of "name = equation" lines, and each is loaded, resolved and run. The worked queueing
// models give the results that the manual sets beside the queueing formulae.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/RunModule.h"
#include "TextModel.h"
#include "support/ProgramFolder.h"

namespace Tarnwell::Solutions {
namespace {

namespace Q = ::Simulation::Quendel;
namespace T = Lang::Translations;
namespace O = Lang::Translations::TranslationOptionModule;
using Testing::MakeSpecs;
using Testing::TextModel;

struct Equation {
    std::string name, text;
};
using Block = std::vector<Equation>;

std::string Trim(std::string s) {
    s.erase(0, s.find_first_not_of(" \t\r"));
    s.erase(s.find_last_not_of(" \t\r") + 1);
    return s;
}

// The fenced code blocks of a manual, each as its equations in order.
std::vector<Block> BlocksOf(const char* file) {
    std::ifstream in(::Tarnwell::Testing::FromProgramFolder((std::string(TARNWELL_MANUAL_DIR "/") + file).c_str()));
    EXPECT_TRUE(in) << file;
    std::vector<Block> blocks;
    bool inside = false;
    std::string line;
    while (std::getline(in, line)) {
        if (Trim(line).rfind("```", 0) == 0) {
            inside = !inside;
            if (inside) blocks.emplace_back();
            continue;
        }
        if (!inside || Trim(line).empty()) continue;
        const std::size_t eq = line.find(" = ");
        EXPECT_NE(eq, std::string::npos) << file << ": not an equation: " << line;
        if (eq == std::string::npos) continue;
        blocks.back().push_back({Trim(line.substr(0, eq)), Trim(line.substr(eq + 3))});
    }
    EXPECT_FALSE(inside) << file << ": a code block is not closed";
    return blocks;
}

void Load(TextModel& model, const Block& block) {
    for (const Equation& e : block) {
        auto& equation = model.Set(e.name, e.text);
        EXPECT_EQ(equation.TextException(), nullptr) << e.name << " = " << e.text << ": " << equation.TextExceptionMessage();
    }
}

const Block* Containing(const std::vector<Block>& blocks, const std::string& text) {
    for (const Block& b : blocks)
        for (const Equation& e : b)
            if (e.text.find(text) != std::string::npos) return &b;
    return nullptr;
}

// The Russian manual shows the same models as the English one.
TEST(ManualExamples, BothManualsShowTheSameModels) {
    const auto en = BlocksOf("Tarnwell.md"), ru = BlocksOf("Tarnwell_ru.md");
    ASSERT_EQ(en.size(), ru.size());
    for (std::size_t b = 0; b < en.size(); ++b) {
        ASSERT_EQ(en[b].size(), ru[b].size()) << "block " << b;
        for (std::size_t i = 0; i < en[b].size(); ++i) {
            EXPECT_EQ(en[b][i].name, ru[b][i].name);
            EXPECT_EQ(en[b][i].text, ru[b][i].text);
        }
    }
}

// Each model resolves and runs to its stop time; its scalar numbers are finite there.
TEST(ManualExamples, EveryModelResolvesAndRuns) {
    const auto blocks = BlocksOf("Tarnwell.md");
    EXPECT_GE(blocks.size(), 10u);
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        SCOPED_TRACE("block " + std::to_string(b) + " starting " + blocks[b].front().name);
        TextModel model(MakeSpecs(20, 0.25, Q::Method::RungeKutta4));
        Load(model, blocks[b]);
        std::string unresolved;
        for (const Equation& e : blocks[b])
            if (!model.Unit(e.name).IsResolved()) unresolved += " " + e.name;
        ASSERT_TRUE(model.Domain().IsResolved()) << "unresolved:" << unresolved;
        std::vector<Lang::Computations::CompUnit*> units;
        for (const Equation& e : blocks[b]) units.push_back(&model.Unit(e.name));
        const std::vector<std::string> bad =
            Lang::Computations::Testing::RunDomain(model.Domain(), MakeSpecs(20, 0.25, Q::Method::RungeKutta4), [&](const Q::Run& r, const auto& at) {
                Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
                const std::int32_t last = r.Specs.IterationCount() - 1;
                const Q::Point stop{&r, &r.Specs, Q::SpecsModule::integTime(r.Specs, last, 0), 0, last, 0};
                std::vector<std::string> notFinite;
                for (std::size_t u = 0; u < units.size(); ++u) {
                    const T::Translation& x = O::Get(at(*units[u]));
                    if (const auto* d = std::get_if<T::DoubleTranslation>(&x); d && d->Value.Rank() == 0)
                        if (!std::isfinite(T::Detail::DynamicsItemAt(d->Value, stop))) notFinite.push_back(blocks[b][u].name);
                }
                return notFinite;
            });
        EXPECT_TRUE(bad.empty()) << bad.front();
    }
}

// The mean of a statistics result at the stop time, over runs with seeds 1 to 8.
std::map<std::string, double> MeansOf(const Block& block, const std::vector<std::string>& names, double stop) {
    std::map<std::string, double> means;
    constexpr int runs = 8;
    for (std::int32_t seed = 1; seed <= runs; ++seed) {
        Q::Specs specs = MakeSpecs(stop, 1, Q::Method::Euler);
        specs.GeneratorType = Q::SimpleGeneratorWithSeed{seed};
        TextModel model(specs);
        Load(model, block);
        EXPECT_TRUE(model.Domain().IsResolved());
        std::vector<Lang::Computations::CompUnit*> units;
        for (const std::string& n : names) units.push_back(&model.Unit(n));
        const auto values = Lang::Computations::Testing::RunDomain(model.Domain(), specs, [&](const Q::Run& r, const auto& at) {
            Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
            const Q::Point p = Q::RunModule::integStopPoint(r);
            std::vector<double> v;
            for (auto* u : units) {
                const T::Translation& x = O::Get(at(*u));
                if (const auto* s = std::get_if<T::DoubleSamplingStatsTranslation>(&x))
                    v.push_back(T::Detail::DynamicsItemAt(s->Value, p).Mean());
                else
                    v.push_back(T::Detail::DynamicsItemAt(std::get<T::IntTimingStatsTranslation>(x).Value, p).Mean());
            }
            return v;
        });
        for (std::size_t i = 0; i < names.size(); ++i) means[names[i]] += values[i] / runs;
    }
    return means;
}

// The worked models against the queueing formulae, within a wide bound: the runs are long but
// random.
TEST(ManualExamples, TheQueueingModelsAgreeWithTheFormulae) {
    const auto blocks = BlocksOf("Tarnwell.md");
    struct Case {
        const char* marker;  // a text that only the model's block holds
        const char* name;
        double expected;
        double tolerance;
    };
    // M/M/1: arrivals every 2 on average, service 1.5: rho 0.75, Wq = rho / (mu - lambda) = 4.5,
    // Lq = rho^2 / (1 - rho) = 2.25, the server busy 0.75 of the time.
    // M/M/2: arrivals every 1, service 1.2 on each of two desks: a = 1.2, rho = 0.6, P0 = 0.25,
    // P(wait) = 0.45, Lq = 0.675, Wq = 0.675, desks in use on average 1.2.
    const Case cases[] = {
        {"Facility.create()", "waiting_time", 4.5, 1.2},
        {"Facility.create()", "queue_stats", 2.25, 0.6},
        {"Facility.create()", "server_stats", 0.75, 0.05},
        {"Storage.create(2)", "waiting_time", 0.675, 0.15},
        {"Storage.create(2)", "queue_stats", 0.675, 0.15},
        {"Storage.create(2)", "desks_stats", 1.2, 0.08},
    };
    std::map<std::string, std::map<std::string, double>> results;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.marker) + " " + c.name);
        const Block* block = Containing(blocks, c.marker);
        ASSERT_NE(block, nullptr);
        if (!results.count(c.marker)) {
            std::vector<std::string> names;
            for (const Case& d : cases)
                if (std::string(d.marker) == c.marker) names.push_back(d.name);
            results[c.marker] = MeansOf(*block, names, 10000);
        }
        EXPECT_NEAR(results[c.marker][c.name], c.expected, c.tolerance);
    }
}

// The priority queue: with the same service, urgent customers wait far less than ordinary ones.
// Two classes with the one server at rho 0.8 (non-preemptive, exponential service of mean 1):
// W0 = 0.8, urgent Wq = W0 / (1 - 0.4) = 1.33, ordinary Wq = W0 / ((1 - 0.4) * (1 - 0.8)) = 6.67.
TEST(ManualExamples, ThePriorityQueueServesUrgentCustomersFirst) {
    const auto blocks = BlocksOf("Tarnwell.md");
    const Block* block = Containing(blocks, "Block.priority(");
    ASSERT_NE(block, nullptr);
    auto means = MeansOf(*block, {"urgent_wait", "ordinary_wait"}, 20000);
    EXPECT_NEAR(means["urgent_wait"], 1.33, 0.35);
    EXPECT_NEAR(means["ordinary_wait"], 6.67, 1.8);
}

}  // namespace
}  // namespace Tarnwell::Solutions
