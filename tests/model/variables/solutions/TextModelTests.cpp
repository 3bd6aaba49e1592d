// Models typed as equation texts of the variables of one diagram, resolved through the whole
// model, translated and run: the closed forms and the queueing result of the text models.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "../../../equation-language/computations/translation/TranslatedTesting.h"
#include "Simulation.Quendel/EventiveModule.h"
#include "Simulation.Quendel/RunModule.h"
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

namespace Tarnwell::Solutions {
namespace {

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

    // The values of the units at the stop time.
    std::vector<double> AtStop(const std::vector<std::string>& names) {
        std::vector<CompUnit*> units;
        for (const auto& n : names) units.push_back(&Unit(n));
        return Lang::Computations::Testing::RunDomain(Domain(), specs_, [&](const Q::Run& r, const auto& at) {
            const std::int32_t last = specs_.IterationCount() - 1;
            const Q::Point p{&r, &r.Specs, Q::SpecsModule::integTime(r.Specs, last, 0), 0, last, 0};
            std::vector<double> values;
            for (CompUnit* u : units) {
                const T::Translation& x = O::Get(at(*u));
                if (const auto* d = std::get_if<T::DoubleTranslation>(&x)) values.push_back(T::Detail::DynamicsItemAt(d->Value, p));
                else values.push_back(T::Detail::DynamicsItemAt(std::get<T::IntTranslation>(x).Value, p));
            }
            return values;
        });
    }

private:
    Q::Specs specs_;
    Project project_;
    Names::Testing::Tree tree_;
    TestSpace* diagram_ = nullptr;
    std::unique_ptr<BasicSolution> solution_ = BasicSolution::Make(project_);
    std::map<std::string, TestItem*> items_;
    std::map<std::string, std::unique_ptr<V::VariableEquation>> equations_;
};

Q::Specs MakeSpecs(double stop, double dt, Q::Method method) {
    Q::Specs specs;
    specs.StartTime = 0;
    specs.StopTime = stop;
    specs.DT = dt;
    specs.Method = method;
    return specs;
}

TEST(TextModel, DecayRunsByEulerAndRungeKutta) {
    struct Case {
        Q::Method method;
        double expected;
        double tolerance;
    };
    for (const Case& c : {Case{Q::Method::Euler, 50 * std::pow(0.9, 10), 1e-9}, Case{Q::Method::RungeKutta4, 18.39398872, 1e-8}}) {
        const Q::Specs specs = MakeSpecs(5, 0.5, c.method);
        TextModel model(specs);
        model.Load("k = 0.2\n x = integ(-k * x, 50)\n");
        ASSERT_TRUE(model.Unit("x").IsResolved());
        EXPECT_NEAR(model.AtStop({"x"})[0], c.expected, c.tolerance);
    }
}

TEST(TextModel, AThreeStageDelayChainMatchesItsClosedForm) {
    TextModel model(MakeSpecs(2, 0.01, Q::Method::RungeKutta4));
    model.Load(R"(
        s1 = integ(-s1, 1)
        s2 = integ(s1 - s2, 0)
        s3 = integ(s2 - s3, 0)
        d = delay3(s1, 3)
    )");
    const std::vector<double> v = model.AtStop({"s3", "d"});
    EXPECT_NEAR(v[0], 2 * std::exp(-2.0), 1e-8);
    EXPECT_NEAR(v[1], std::exp(-2.0) * (1 + 2 + 2 + 4.0 / 3), 1e-8);
}

// "outflow" is a reserved word of the language, so the flow has another name.
TEST(TextModel, AnArrayedStockDrainsEachElementAtItsOwnRate) {
    TextModel model(MakeSpecs(5, 1, Q::Method::Euler));
    model.Load(R"(
        k = [0.1 * i | i <- 1 .. 3]
        drain = [k[i] * x[i] | i <- 1 .. 3]
        x = [integ(-drain[i], 100) | i <- 1 .. 3]
        total = sum(x)
        x1 = x[1]
        x2 = x[2]
        x3 = x[3]
    )");
    const std::vector<double> v = model.AtStop({"x1", "x2", "x3", "total"});
    EXPECT_NEAR(v[0], 59.049, 1e-9);
    EXPECT_NEAR(v[1], 32.768, 1e-9);
    EXPECT_NEAR(v[2], 16.807, 1e-9);
    EXPECT_NEAR(v[3], 108.624, 1e-9);
}

// The single-server queue: arrivals every 2 on average, service 1; the server is busy half the
// time. The estimate of eight seeded runs lies within a few standard errors.
TEST(TextModel, ABlockQueueAgreesWithQueueingTheory) {
    std::vector<double> utilisation;
    for (std::int32_t seed = 1; seed <= 8; ++seed) {
        Q::Specs specs = MakeSpecs(10000, 1, Q::Method::Euler);
        specs.GeneratorType = Q::SimpleGeneratorWithSeed{seed};
        TextModel model(specs);
        model.Load(R"(
            q = Queue.create()
            f = Facility.create()
            arrivals = Stream.exponential(2)
            chain = Block.queue(q) >>> Block.seize(f) >>> Block.depart(q) >>> Block.advance(exponential(1)) >>> Block.release(f) >>> Block.terminate
            model = do! Block.runByStream(arrivals, chain)
            busy = Facility.utilisationCountStats(f)
        )");
        CompUnit& busy = model.Unit("busy");
        ASSERT_TRUE(busy.IsResolved());
        utilisation.push_back(Lang::Computations::Testing::RunDomain(model.Domain(), specs, [&](const Q::Run& r, const auto& at) {
            Q::EventiveModule::RunInStopTime(Q::EventiveBuilder::Zero()).Invoke(r);
            const Q::Point stop = Q::RunModule::integStopPoint(r);
            return T::Detail::DynamicsItemAt(std::get<T::IntTimingStatsTranslation>(O::Get(at(busy))).Value, stop).Mean();
        }));
    }
    double mean = 0, square = 0;
    for (double u : utilisation) mean += u / utilisation.size();
    for (double u : utilisation) square += (u - mean) * (u - mean);
    const double standardError = std::sqrt(square / (utilisation.size() - 1) / utilisation.size());
    EXPECT_NEAR(mean, 0.5, 4 * standardError);
}

TEST(TextModel, ABadEquationBecomesItsLocatedTextException) {
    TextModel model(MakeSpecs(1, 1, Q::Method::Euler));
    model.Set("x", "1");
    for (const char* text : {"1 +", "sin(1, 2)", "min()", "(1, 2)"}) {
        SCOPED_TRACE(text);
        V::VariableEquation& e = model.Set("x", text);
        EXPECT_NE(e.TextException(), nullptr);
        EXPECT_NE(e.TextExceptionMessage().find("(position: "), std::string::npos) << e.TextExceptionMessage();
        EXPECT_EQ(e.Text(), text);
        EXPECT_FALSE(model.Domain().IsResolved());
    }
    model.Set("x", "1");
    EXPECT_TRUE(model.Domain().IsResolved());
}

}  // namespace
}  // namespace Tarnwell::Solutions
