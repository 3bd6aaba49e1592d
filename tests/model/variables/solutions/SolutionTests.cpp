// The solution: its parts, the two projectors kept on one sub-model, built-in settings and the
// model text exporter.
#include <gtest/gtest.h>

#include "../results/ResultTesting.h"
#include "equation-language/computations/CompUnitNames.h"
#include "equation-language/computations/exprs/TermExpr.h"
#include "equation-language/computations/spaces/CompSpace.h"
#include "equation-language/computations/units/CompUnit.h"
#include "model/variables/TestModel.h"
#include "equation-language/computations/terms/tables/LookupTables.h"
#include "model/data/Table.h"
#include "model/tasks/TaskServer.h"
#include "model/variables/models/VariableBuiltIns.h"
#include "model/variables/models/VariableModelExporter.h"
#include "model/variables/parameters/ParameterList.h"
#include "model/variables/solutions/Solution.h"
#include "model/variables/units/VariableTranslator.h"
#include "platform/XmlReader.h"

namespace Tarnwell::Solutions {
namespace {

namespace V = Names::Variables;
using V::Testing::TestProject;
using V::Testing::TestSystem;

// Checks a solution built on test doubles, then the built-in settings and the text exporter by
// themselves. The solution tests go through Fixture, which joins a project, an equation model and
// a TestSolution whose two creation overrides supply the variable system and the name translator.
// A sub-model is registered there too, so both projectors have a domain to show. The settings test
// needs just an equation model, and the exporter tests feed static functions plain texts or a
// hand-filled Model.
class TestSolution final : public BasicSolution {
public:
    // The system is kept as a plain pointer, so the equation model that owns it has to outlive the
    // solution.
    TestSolution(TestProject& project, Lang::Computations::CompSystem& system) : BasicSolution(project), comp_(&system) {}
    using BasicSolution::Dispose;
    int disposals = 0;

protected:
    // The reference cast would throw std::bad_cast for another kind of name system; it holds
    // because the constructor accepts nothing but a TestProject.
    std::unique_ptr<V::VariableSystem> CreateVariableSystem() override { return V::New<TestSystem>(dynamic_cast<TestProject&>(NameSystem())); }
    std::unique_ptr<Names::INameTranslator> CreateTranslator(V::VariableSystem& system) override {
        return std::make_unique<Results::Testing::Translator>(system.NameSystem(), *comp_);
    }
    // Counts calls made with disposing true, so a call with false leaves the counter as it was.
    void Dispose(bool disposing) override { disposals += disposing ? 1 : 0; }

private:
    Lang::Computations::CompSystem* comp_;
};

struct Fixture {
    TestProject project{"Model"};
    Lang::Syntaxis::EquationModel model{::Simulation::Quendel::Specs{}};
    std::unique_ptr<TestSolution> solution;
    std::unique_ptr<V::Testing::TestSubdomain> sub;

    Fixture() {
        solution = std::make_unique<TestSolution>(project, model.System());
        // Construction is a separate step after the constructor: virtual calls made from a base
        // constructor would not reach TestSolution's overrides, and comp_ would not be set yet.
        // Both systems are activated after it.
        solution->Construct();
        dynamic_cast<TestSystem&>(solution->GetVariableSystem()).Activate();
        solution->ResultSystem().Activate();
        sub = std::make_unique<V::Testing::TestSubdomain>("a", project);
        V::VariableSystem& vs = solution->GetVariableSystem();
        // Just the variable domain is added by hand. The projector test still expects the result
        // system to hold a domain for the same sub-model.
        vs.AddDomain(vs.CreateDomain(*sub));
        dynamic_cast<Names::NameList&>(project.Subdomains()).Add(sub.get());
    }
    ~Fixture() {
        // The solution goes first, while the sub-model and the project its domains refer to still
        // exist. The sub-model is then taken off the project's list, because members are destroyed
        // in reverse order and the project would otherwise outlive an entry it still lists.
        solution.reset();
        dynamic_cast<Names::NameList&>(project.Subdomains()).Remove(sub.get());
    }
};

TEST(Solution, KeepsBothProjectorsOnOneSubModel) {
    Fixture f;
    Solution& s = *f.solution;
    V::VariableDomain* variableDomain = s.GetVariableSystem().Domains().Item(f.sub.get());
    Results::ResultDomain* resultDomain = s.ResultSystem().Domains().Item(f.sub.get());
    ASSERT_NE(variableDomain, nullptr);
    ASSERT_NE(resultDomain, nullptr);
    EXPECT_EQ(s.ResultProjector().ProjectedDomain(), nullptr);

    // Each projector is set in turn and the other one is read. Clearing is checked in both
    // directions as well, so the second half starts from an empty projection.
    s.VariableProjector().SetProjectedDomain(variableDomain);
    EXPECT_EQ(s.ResultProjector().ProjectedDomain(), resultDomain);
    s.VariableProjector().SetProjectedDomain(nullptr);
    EXPECT_EQ(s.ResultProjector().ProjectedDomain(), nullptr);

    s.ResultProjector().SetProjectedDomain(resultDomain);
    EXPECT_EQ(s.VariableProjector().ProjectedDomain(), variableDomain);
    s.ResultProjector().SetProjectedDomain(nullptr);
    EXPECT_EQ(s.VariableProjector().ProjectedDomain(), nullptr);

    EXPECT_EQ(s.TaskList().Rank(), 2);
    // Compares addresses: the task list has to be the server's own object, not an equal copy.
    EXPECT_EQ(&s.TaskList(), &s.TaskServer().List());
}

TEST(Solution, DisposesOnce) {
    Fixture f;
    f.solution->Dispose();
    // The repeated call must not reach the override again, so the counter stays at 1.
    f.solution->Dispose();
    EXPECT_EQ(f.solution->disposals, 1);
    EXPECT_TRUE(f.solution->IsDisposed());
}

TEST(VariableBuiltIns, SetTheBuiltInUnits) {
    Lang::Syntaxis::EquationModel model{::Simulation::Quendel::Specs{}};
    namespace N = Lang::Computations::CompUnitNames;
    V::VariableBuiltIns::SetBuiltIn(model.System(), N::StartTime(), 1.5);
    V::VariableBuiltIns::SetBuiltIn(model.System(), N::StopTime(), 7.0);
    V::VariableBuiltIns::SetBuiltIn(model.System(), N::DT(), 0.25);
    V::VariableBuiltIns::SetBuiltIn(model.System(), "runCount", std::int32_t{8});
    // Reads back the raw expression stored on a root unit. A unit without one gives "none", so a
    // setting that was not stored shows up as a text mismatch instead of a null dereference.
    auto text = [&](const std::string& name) {
        auto* expr = model.Domain().RootSpace().Units().Item(name)->RawExpr().get();
        return expr ? expr->ToString() : std::string("none");
    };
    EXPECT_EQ(text("starttime"), "1.5");
    // The double 7.0 is printed without a fraction.
    EXPECT_EQ(text("stoptime"), "7");
    EXPECT_EQ(text("dt"), "0.25");
    EXPECT_EQ(text("runCount"), "8");
    EXPECT_TRUE(model.Domain().IsResolved());
}

// A stand-alone variable model where the tests vary just the expression and the table; the other
// answers are fixed, and there is no variable behind it.
class Model final : public V::VariableModel {
public:
    std::optional<std::string> expression;
    std::shared_ptr<const Data::Table> table;
    V::Variable* GetVariable() const override { return nullptr; }
    V::VariableType GetVariableType() const override { return V::VariableType::Auxiliary; }
    std::exception_ptr ExpressionException() const override { return nullptr; }
    Names::Parameters::IParameterCollection& InputParameters() override { return inputs; }
    Names::Parameters::ParameterList inputs;
    std::optional<std::string> Description() const override { return std::nullopt; }
    void SetDescription(std::optional<std::string>) override {}
    std::optional<std::string> Expression() const override { return expression; }
    void SetExpression(std::optional<std::string> text) override { expression = std::move(text); }
    std::optional<std::string> ExpressionAlias() const override { return std::nullopt; }
    bool ExpressionInitial() const override { return false; }
    std::shared_ptr<const Data::Table> ExpressionTable() const override { return table; }
    std::int32_t ConsistencyState() const override { return 0; }
    std::optional<std::string> ConsistencyIssue() const override { return std::nullopt; }
    // The requested event kind is ignored: one multicast serves them all.
    Events::Multicast<Events::EventArgs>& Event(V::VariableModelEvent) override { return events; }
    void WriteModel(Xml::XmlWriter&) override {}
    Events::Multicast<Events::EventArgs> events;
};

std::shared_ptr<const Data::Table> ReadTable(const std::string& xml) {
    Xml::XmlReader reader(xml);
    return Data::Table::ReadXml(reader, "t");
}

TEST(VariableModelExporter, ExportsDescriptionsAsSafeComments) {
    // The two lengths sit on either side of the one-line limit: 64 characters stay on one line, 65
    // move to lines of their own between the comment marks.
    const std::string s64(64, 'a'), s65(65, 'a');
    // These 64 letters take 128 bytes in UTF-8, yet the one-line form is expected, so the limit
    // must not be counted in bytes.
    const std::string cyrillic64 = [] {
        std::string s;
        for (int i = 0; i < 64; ++i) s += "\xD0\xB6";  // one code unit, two bytes each
        return s;
    }();
    struct Case {
        std::optional<std::string> text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {"", std::nullopt},
        {s64, "/* " + s64 + " */"},
        {s65, "/*\r\n" + s65 + "\r\n*/"},
        {cyrillic64, "/* " + cyrillic64 + " */"},
        {"a */ b", "/* a * / b */"},
        {"a /* b", "/* a / * b */"},
        {"/*/", "/* / * / */"},
    };
    for (const Case& c : cases) EXPECT_EQ(V::VariableModelExporter::ExportDescription(c.text), c.expected) << c.text.value_or("(none)");
}

TEST(VariableModelExporter, ExportsShortExpressionsAndAttributes) {
    Model m;
    EXPECT_EQ(V::VariableModelExporter::ExportShortExpression(m), "?");
    m.expression = "";
    // An empty expression exports like a missing one.
    EXPECT_EQ(V::VariableModelExporter::ExportShortExpression(m), "?");
    EXPECT_EQ(V::VariableModelExporter::ExportAttribute(m), std::nullopt);
    m.expression = "x";
    m.table = ReadTable(R"(<t><data><p id="1">0; 1</p><p id="2">1; 2</p></data></t>)");
    ASSERT_TRUE(m.table);
    // The points become pairs in order, and the expression follows in parentheses as the table's
    // argument.
    EXPECT_EQ(V::VariableModelExporter::ExportShortExpression(m), "table ((0, 1), (1, 2)) (x)");
    EXPECT_EQ(V::VariableModelExporter::ExportAttribute(m), m.table->ToAttributeString());
}

}  // namespace
}  // namespace Tarnwell::Solutions
