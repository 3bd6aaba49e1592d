// Tokenizing and parsing equations of system-dynamics models: names, numbers, operators and
// calls. Items per second are equations per second. Set 0 is typical equations (about 35
// characters, 12 tokens); set 1 is long ones with deeper nesting (about 140 characters).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "equation-language/syntax/SyntacticParser.h"
#include "equation-language/syntax/SyntacticTokenEnumeration.h"

using namespace Tarnwell::Lang::Syntaxis;

namespace {

// A small deterministic generator, so every machine parses the same set.
class Lcg {
public:
    std::uint32_t Next(std::uint32_t n) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>(state_ >> 33) % n;
    }

private:
    std::uint64_t state_ = 20240601;
};

struct Profile {
    int maxDepth;             // nesting of parentheses and calls
    std::uint32_t operands;   // 1 to this many operands per expression
    std::uint32_t nested;     // percent of operands that nest
};

const Profile Profiles[] = {{2, 3, 22}, {4, 4, 45}};

const char* const Names[] = {"population", "birth_rate", "deaths", "inventory", "orders", "lead_time",
                             "\"desired stock\"", "adjustment_time", "price", "demand", "capacity",
                             "workforce", "hiring", "backlog", "shipments", "Производство"};
const char* const Calls[] = {"max", "min", "smooth", "delay3", "abs", "exp", "step", "sqrt"};

class Generator {
public:
    explicit Generator(const Profile& p) : p_(p) {}

    std::string Equation() {
        std::string e;
        switch (g_.Next(8)) {
            case 0:
                e = "integ(";
                Expression(1, e);
                e += ", ";
                Number(e);
                e += ')';
                break;
            case 1:
                e = "if ";
                Name(e);
                e += " > ";
                Number(e);
                e += " then ";
                Expression(1, e);
                e += "\r\n  else ";
                Expression(1, e);
                break;
            case 2: Number(e); break;
            default: Expression(0, e); break;
        }
        return e;
    }

private:
    void Name(std::string& out) { out += Names[g_.Next(std::size(Names))]; }

    void Number(std::string& out) {
        out += std::to_string(g_.Next(1000));
        std::uint32_t kind = g_.Next(10);
        if (kind < 4) out += '.', out += std::to_string(g_.Next(100));
        else if (kind == 4) out += 'e', out += std::to_string(g_.Next(4));
    }

    // Operands joined by arithmetic operators, sometimes with a leading minus.
    void Expression(int depth, std::string& out) {
        static const char* const ops[] = {" + ", " - ", " * ", " / "};
        if (g_.Next(8) == 0) out += '-';
        Operand(depth, out);
        for (std::uint32_t k = g_.Next(p_.operands); k > 0; --k) {
            out += ops[g_.Next(4)];
            Operand(depth, out);
        }
    }

    // Mostly names and numbers; now and then a parenthesised expression, a call or a power.
    void Operand(int depth, std::string& out) {
        std::uint32_t pick = g_.Next(100);
        if (depth < p_.maxDepth && pick < p_.nested) {
            if (pick % 2 == 0) {
                out += '(';
                Expression(depth + 1, out);
                out += ')';
            } else {
                out += Calls[g_.Next(std::size(Calls))];
                out += '(';
                Expression(depth + 1, out);
                out += ", ";
                if (g_.Next(2)) Number(out);
                else Name(out);
                out += ')';
            }
        } else if (pick % 32 == 31) {
            Name(out);
            out += " ^ 2";
        } else if (pick % 3 == 0) {
            Number(out);
        } else {
            Name(out);
        }
    }

    const Profile& p_;
    Lcg g_;
};

const std::vector<std::string>& Equations(std::int64_t set) {
    static const std::vector<std::string> sets[2] = {
        [] {
            Generator g(Profiles[0]);
            std::vector<std::string> out;
            for (int i = 0; i < 10000; ++i) out.push_back(g.Equation());
            return out;
        }(),
        [] {
            Generator g(Profiles[1]);
            std::vector<std::string> out;
            for (int i = 0; i < 10000; ++i) out.push_back(g.Equation());
            return out;
        }(),
    };
    return sets[set];
}

// The program runs as the application does: with a second thread, so shared counts are atomic.
void StartSecondThread() {
    static std::jthread idle([](std::stop_token stop) {
        while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
}

void Report(benchmark::State& state, const std::vector<std::string>& equations) {
    std::int64_t bytes = 0;
    for (const auto& e : equations) bytes += static_cast<std::int64_t>(e.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(equations.size()));
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Scans each text into a token list and parses the list, as the variable layer does.
void TokenizeAndParse(benchmark::State& state) {
    StartSecondThread();
    const auto& equations = Equations(state.range(0));
    for (const auto& e : equations)
        if (!SyntacticParser::ParseExpression(SyntacticTokenEnumeration(e))) state.SkipWithError("empty equation");
    for (auto _ : state) {
        for (const auto& text : equations) {
            SyntacticTokenEnumeration enumeration(text);
            auto tokens = enumeration.ToList();
            benchmark::DoNotOptimize(SyntacticParser::ParseExpression(enumeration.SharedText(), tokens));
        }
    }
    Report(state, equations);
}
BENCHMARK(TokenizeAndParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Parses while scanning, without keeping the tokens.
void ParseWhileScanning(benchmark::State& state) {
    StartSecondThread();
    const auto& equations = Equations(state.range(0));
    for (auto _ : state) {
        for (const auto& text : equations)
            benchmark::DoNotOptimize(SyntacticParser::ParseExpression(SyntacticTokenEnumeration(text)));
    }
    Report(state, equations);
}
BENCHMARK(ParseWhileScanning)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void TokenizeOnly(benchmark::State& state) {
    StartSecondThread();
    const auto& equations = Equations(state.range(0));
    for (auto _ : state) {
        for (const auto& text : equations) benchmark::DoNotOptimize(SyntacticTokenEnumeration(text).ToList());
    }
    Report(state, equations);
}
BENCHMARK(TokenizeOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
