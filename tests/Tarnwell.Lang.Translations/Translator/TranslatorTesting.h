#pragma once
#include <atomic>
#include <compare>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "Simulation.Quendel/SimulationModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "Tarnwell.Lang.Translations/Translator/TranslationMap.h"
#include "Tarnwell.Lang.Translations/Translator/TranslatorModule.h"
#include "TranslationTesting.h"

// Units that translate themselves by a function given by the test, and a model of them with its
// influence and initial-unit relations.
namespace Tarnwell::Lang::Translations::Testing {

using OptionSim = ::Simulation::Quendel::Simulation<TranslationOption>;

struct TestUnit;
using TestMap = TranslationMap<TestUnit>;

// A unit: a number that orders it and a text. Its translation is the test's function of the map.
struct TestUnit final : ITranslator<TestUnit> {
    TestUnit(std::int32_t number, std::string text) : Number(number), Text(std::move(text)) {}

    std::int32_t Number;
    std::string Text;
    std::function<OptionSim(const TestMap&)> Translate;
    mutable std::atomic<int> Translations{0};

    std::string ToString() const { return Text; }
    friend std::strong_ordering operator<=>(const TestUnit& a, const TestUnit& b) { return a.Number <=> b.Number; }
    friend bool operator==(const TestUnit& a, const TestUnit& b) { return a.Number == b.Number; }

    OptionSim GetTranslation(const TestMap& map) const override {
        ++Translations;
        return Translate(map);
    }
};

inline TranslationOption IntOption(std::int32_t x) { return TranslationOptionModule::FromInt(x); }
inline std::int32_t IntOf(const TranslationOption& x) {
    return std::get<IntTranslation>(TranslationOptionModule::Get(x)).Value.ConstValue().Item();
}

// The option's integers in row-major order and the first index of each level, for arrays of
// constant integers of rank 1 or 2.
struct IntArray {
    std::int32_t First = 0;
    std::vector<std::vector<std::int32_t>> Rows;  // one row for rank 1
    std::vector<std::int32_t> RowFirsts;
    friend bool operator==(const IntArray&, const IntArray&) = default;
};
inline IntArray IntArrayOf(const TranslationOption& x) {
    const auto& value = std::get<IntTranslation>(TranslationOptionModule::Get(x)).Value.ConstValue();
    IntArray out;
    if (value.Rank() == 1) {
        const auto& a = value.Array<1>();
        out.First = a.StartIndex;
        out.Rows.push_back(a.Array);
    } else {
        const auto& a = value.Array<2>();
        out.First = a.StartIndex;
        for (const auto& row : a.Array) {
            out.RowFirsts.push_back(row.StartIndex);
            out.Rows.push_back(row.Array);
        }
    }
    return out;
}

// Units with stable places, their influences (the units that read them) and initial units.
class TestModel {
public:
    TestUnit& Unit(std::int32_t number, std::string text) { return units_.emplace_back(number, std::move(text)); }

    // reader reads each of the inputs: it is among their influences.
    void Reads(const TestUnit& reader, std::initializer_list<const TestUnit*> inputs) {
        for (const TestUnit* input : inputs) influence_[input->Number].push_back(&reader);
    }
    void InitialOf(const TestUnit& unit, const TestUnit& initial) { init_[unit.Number] = &initial; }

    // The functions over this model, to be shared by every run (the model must outlive them).
    TranslatorFunctions<TestUnit> Functions() const {
        return {[](const TestUnit& u) -> const ITranslator<TestUnit>& { return u; },
                [this](const TestUnit& u) {
                    auto it = influence_.find(u.Number);
                    return it == influence_.end() ? std::vector<const TestUnit*>{} : it->second;
                },
                [this](const TestUnit& u) -> const TestUnit* {
                    auto it = init_.find(u.Number);
                    return it == init_.end() ? nullptr : it->second;
                },
                [](const TestUnit&) -> const TestUnit* { return nullptr; }};
    }

    ::Simulation::Quendel::Simulation<TranslationTable<TestUnit>> Translate(std::vector<const TestUnit*> units) const {
        auto f = Functions();
        return TranslatorModule::Translate(std::move(units), f.Translator, f.Influence, f.Init, f.Parent);
    }

private:
    std::deque<TestUnit> units_;
    std::map<std::int32_t, std::vector<const TestUnit*>> influence_;
    std::map<std::int32_t, const TestUnit*> init_;
};

// Translations of test units.
namespace Units {

inline std::function<OptionSim(const TestMap&)> Constant(std::int32_t x) {
    return [x](const TestMap&) { return ::Simulation::Quendel::SimulationBuilder::Return(IntOption(x)); };
}

// f of the options of the inputs, read in order when the translation runs.
inline std::function<OptionSim(const TestMap&)> Of(std::vector<const TestUnit*> inputs,
                                                   std::function<TranslationOption(const std::vector<TranslationOption>&)> f) {
    return [inputs = std::move(inputs), f = std::move(f)](const TestMap& map) {
        std::vector<OptionSim> entries;
        for (const TestUnit* input : inputs) entries.push_back(map.Item(*input));
        return OptionSim([entries = std::move(entries), f](const ::Simulation::Quendel::Run& r) {
            std::vector<TranslationOption> options;
            for (const OptionSim& e : entries) options.push_back(e.Invoke(r));
            return f(options);
        });
    };
}

inline std::function<OptionSim(const TestMap&)> Plus(const TestUnit& input, std::int32_t k) {
    return Of({&input}, [k](const std::vector<TranslationOption>& x) {
        return TranslationOptionModule::Add(x[0], IntOption(k));
    });
}

inline std::function<OptionSim(const TestMap&)> Times(const TestUnit& input, std::int32_t k) {
    return Of({&input}, [k](const std::vector<TranslationOption>& x) {
        return TranslationOptionModule::Mult(x[0], IntOption(k));
    });
}

inline std::function<OptionSim(const TestMap&)> Sum(const TestUnit& a, const TestUnit& b) {
    return Of({&a, &b}, [](const std::vector<TranslationOption>& x) { return TranslationOptionModule::Add(x[0], x[1]); });
}

}  // namespace Units

// The table of one run of the model: run index of count runs.
inline TranslationTable<TestUnit> RunOnce(const ::Simulation::Quendel::Simulation<TranslationTable<TestUnit>>& model,
                                          std::int32_t index = 0, std::int32_t count = 1) {
    return ::Simulation::Quendel::SimulationModule::RunBySeriesIndex(
        count, index, ::Simulation::Quendel::Testing::MakeSpecs(0, 10, 1), model);
}

// The integers of a run's table, by unit text.
inline std::map<std::string, std::int32_t> IntsOf(const TranslationTable<TestUnit>& table) {
    std::map<std::string, std::int32_t> out;
    for (const auto& [unit, option] : table) out[unit->Text] = IntOf(option);
    return out;
}

}  // namespace Tarnwell::Lang::Translations::Testing
