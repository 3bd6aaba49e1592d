#pragma once
// One diagram of a project whose variables are typed as equation texts, resolved through the
// whole model, translated and run.
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "equation-language/computations/translation/TranslatedTesting.h"
#include "Simulation.Quendel.Results/ResultSet.h"
#include "Simulation.Quendel/EventQueue.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/IntegralSweep.h"
#include "Simulation.Quendel/RunModule.h"
#include "Simulation.Quendel/SD.h"
#include "Simulation.Quendel/SpecsModule.h"
#include "Tarnwell.Lang.Translations/TranslationCompModule.h"
#include "Tarnwell.Lang.Translations/TranslationOptionModule.h"
#include "equation-language/computations/graph/CompDomain.h"
#include "equation-language/computations/graph/CompSystem.h"
#include "equation-language/computations/units/CompUnit.h"
#include "model/TestTree.h"
#include "model/names/INameTranslator.h"
#include "model/names/NameList.h"
#include "model/names/NameSet.h"
#include "model/variables/collections/KeyedCollection.h"
#include "model/variables/collections/VariableInteg.h"
#include "model/variables/equations/VariableEquation.h"
#include "model/variables/graph/Construction.h"
#include "model/variables/graph/Variable.h"
#include "model/variables/graph/VariableSpace.h"
#include "model/variables/models/VariableBuiltIns.h"
#include "model/variables/solutions/Solution.h"

namespace Tarnwell::Solutions::Testing {

namespace V = Names::Variables;
namespace Q = ::Simulation::Quendel;
namespace T = Lang::Translations;
namespace O = Lang::Translations::TranslationOptionModule;
using Lang::Computations::CompUnit;
using Names::Testing::TestItem;
using Names::Testing::TestSpace;

class Project : public TestItem, public Names::INameSystem {
public:
    Project() : TestItem("Model") {}
    Names::INameCollection& Subnames() override { return subnames_; }
    Names::INameCollection& Subdomains() override { return subdomains_; }
    Names::NameSet& Names() { return subnames_; }

private:
    Names::NameSet subnames_;
    Names::NameList subdomains_;
};

// One diagram of a project whose variables take their equations from lines "name = text".
class TextModel {
public:
    explicit TextModel(const Q::Specs& specs) : specs_(specs) {
        solution_->GetVariableSystem().Activate();
        diagram_ = tree_.Space("d");
        diagram_->SetParent(&project_);
        project_.Names().Add(diagram_);
        V::VariableSystem& variables = solution_->GetVariableSystem();
        V::VariableBuiltIns::SetBuiltIn(variables, "starttime", specs.StartTime);
        V::VariableBuiltIns::SetBuiltIn(variables, "stoptime", specs.StopTime);
        V::VariableBuiltIns::SetBuiltIn(variables, "dt", specs.DT);
    }
    ~TextModel() {
        equations_.clear();
        solution_.reset();
        for (Names::INamed* n : diagram_->Subnames().ToVector()) diagram_->Set()->Remove(n);
        project_.Names().Remove(diagram_);
    }

    V::VariableEquation& Set(const std::string& name, const std::string& text) {
        auto it = equations_.find(name);
        if (it == equations_.end()) {
            TestItem* item = tree_.Item(name, diagram_);
            V::Variable* v = solution_->GetVariableSystem().Spaces().Item(diagram_)->Variables().Item(item);
            auto e = V::New<V::VariableEquation>(*v);
            e->Activate();
            items_[name] = item;
            it = equations_.emplace(name, std::move(e)).first;
        }
        it->second->SetText(text);
        return *it->second;
    }
    V::VariableEquation& Equation(const std::string& name) { return *equations_.at(name); }
    // Whether the variable of name is resolved, every unit of its expansion included.
    bool IsResolved(const std::string& name) {
        return solution_->GetVariableSystem().Spaces().Item(diagram_)->Variables().Item(items_.at(name))->IsResolved();
    }
    void Load(const std::string& lines) {
        std::size_t at = 0;
        while (at < lines.size()) {
            std::size_t end = lines.find('\n', at);
            if (end == std::string::npos) end = lines.size();
            const std::string line = lines.substr(at, end - at);
            at = end + 1;
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            auto trim = [](std::string s) {
                s.erase(0, s.find_first_not_of(" \t"));
                s.erase(s.find_last_not_of(" \t") + 1);
                return s;
            };
            Set(trim(line.substr(0, eq)), trim(line.substr(eq + 1)));
        }
    }
    CompUnit& Unit(const std::string& name) { return *solution_->Translator().ToCompUnit(*items_.at(name)); }
    Lang::Computations::CompDomain& Domain() { return solution_->Translator().CompSystem().RootDomain(); }

    // Whether a run of the whole model's translation keeps every stage value of its integrals, as
    // the translation decides it for the model.
    bool RunKeepsStages() {
        auto model = Lang::Computations::CompTranslator::Translate(Lang::Computations::CompSnapshot::Freeze(Domain()));
        return Q::SimulationModule::RunBySeriesIndex(1, 0, specs_, Q::Simulation<bool>([&](const Q::Run& r) {
            model.Invoke(r);
            return r.Integrals().KeepsStages();
        }));
    }

    // Whether a run of the whole model's translation keeps its values wherever they are read, as
    // the translation decides it for the model.
    bool RunKeepsPointValues() {
        auto model = Lang::Computations::CompTranslator::Translate(Lang::Computations::CompSnapshot::Freeze(Domain()));
        return Q::SimulationModule::RunBySeriesIndex(1, 0, specs_, Q::Simulation<bool>([&](const Q::Run& r) {
            model.Invoke(r);
            return r.KeepsPointValues();
        }));
    }

    // The values of the units at every phase-0 grid point and at the event point a third of a step
    // after each, read through a run of the whole model's result set as a run's readers take them:
    // unit by unit when byUnit, else point by point. Items are found by the unit's encoded name.
    // roomUsed, when given, receives how many values the run kept in tables of the grid.
    std::vector<std::vector<double>> ThroughResults(const std::vector<std::string>& names, bool byUnit,
                                                    std::int64_t* roomUsed = nullptr) {
        std::vector<std::string> encoded;
        for (const auto& n : names) encoded.push_back(Lang::Computations::CompSnapshot::Freeze(Domain())->Find(Unit(n))->EncodedName());
        auto model = Lang::Computations::CompTranslator::Translate(Lang::Computations::CompSnapshot::Freeze(Domain()));
        return Q::SimulationModule::RunBySeriesIndex(1, 0, specs_, Q::Simulation<std::vector<std::vector<double>>>([&](const Q::Run& r) {
            std::vector<Q::Eventive<double>> data(names.size());
            for (const auto& item : Q::Results::ResultItemSequence(model.Invoke(r)).ToVector())
                for (std::size_t u = 0; u < names.size(); ++u)
                    if (item->Name() == encoded[u]) data[u] = item->GetDoubleValue().Data();
            std::vector<Q::Point> points;
            for (const Q::Point& p : Q::RunModule::integPoints(r)) {
                points.push_back(p);
                points.push_back(Q::MakeEventPoint(r, p.Time + r.Specs.DT / 3, 0));
            }
            std::vector<std::vector<double>> values(names.size(), std::vector<double>(points.size()));
            const std::int64_t room = r.KeptRoom();
            for (std::size_t a = 0; a < (byUnit ? names.size() : points.size()); ++a)
                for (std::size_t b = 0; b < (byUnit ? points.size() : names.size()); ++b) {
                    const std::size_t u = byUnit ? a : b, k = byUnit ? b : a;
                    values[u][k] = data[u].Invoke(points[k]);
                }
            if (roomUsed) *roomUsed = room - r.KeptRoom();
            return values;
        }));
    }

    // The values of the units at every grid point of every phase, read point by point.
    // With keepStages false the run's integrals keep the inner phases of their latest steps only.
    std::vector<std::vector<double>> AtEveryPoint(const std::vector<std::string>& names, bool keepStages = true) {
        std::vector<CompUnit*> units;
        for (const auto& n : names) units.push_back(&Unit(n));
        return Lang::Computations::Testing::RunDomain(Domain(), specs_, [&](const Q::Run& r, const auto& at) {
            Q::SD::KeepStageValues(r, keepStages);
            std::vector<std::vector<double>> values(units.size());
            const std::int32_t iterations = Q::SpecsModule::iterationCount(r.Specs);
            const std::int32_t phases = Q::SpecsModule::phaseCount(r.Specs);
            for (std::int32_t n = 0; n < iterations; ++n)
                for (std::int32_t k = 0; k < phases; ++k) {
                    const Q::Point p{&r, &r.Specs, Q::SpecsModule::integTime(r.Specs, n, k), 0, n, k};
                    for (std::size_t u = 0; u < units.size(); ++u) values[u].push_back(ItemAt(at(*units[u]), p));
                }
            return values;
        });
    }

    // The values of the units at the stop time.
    std::vector<double> AtStop(const std::vector<std::string>& names, bool keepStages = true) {
        std::vector<CompUnit*> units;
        for (const auto& n : names) units.push_back(&Unit(n));
        return Lang::Computations::Testing::RunDomain(Domain(), specs_, [&](const Q::Run& r, const auto& at) {
            Q::SD::KeepStageValues(r, keepStages);
            const std::int32_t last = specs_.IterationCount() - 1;
            const Q::Point p{&r, &r.Specs, Q::SpecsModule::integTime(r.Specs, last, 0), 0, last, 0};
            std::vector<double> values;
            for (CompUnit* u : units) {
                values.push_back(ItemAt(at(*u), p));
            }
            return values;
        });
    }

private:
    static double ItemAt(const Lang::Translations::TranslationOption& option, const Q::Point& p) {
        const T::Translation& x = O::Get(option);
        if (const auto* d = std::get_if<T::DoubleTranslation>(&x)) return T::Detail::DynamicsItemAt(d->Value, p);
        return T::Detail::DynamicsItemAt(std::get<T::IntTranslation>(x).Value, p);
    }

    Q::Specs specs_;
    Project project_;
    Names::Testing::Tree tree_;
    TestSpace* diagram_ = nullptr;
    std::unique_ptr<BasicSolution> solution_ = BasicSolution::Make(project_);
    std::unordered_map<std::string, TestItem*> items_;
    std::map<std::string, std::unique_ptr<V::VariableEquation>> equations_;
};

inline Q::Specs MakeSpecs(double stop, double dt, Q::Method method) {
    Q::Specs specs;
    specs.StartTime = 0;
    specs.StopTime = stop;
    specs.DT = dt;
    specs.Method = method;
    return specs;
}

}  // namespace Tarnwell::Solutions::Testing
