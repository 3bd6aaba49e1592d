// Saving and opening a project as the file commands do: the XML built in memory and gzipped, and
// on open the file gunzipped and read into the project with logging suspended after the model, the
// log and the operation context were cleared. Each phase is reported apart, with the peak heap of
// an open. "SaveModel"/"OpenModel" take a model of n auxiliaries with equations, their name labels
// and links (AuxiliaryDiagram.h: a<i> = a<i-1> + 1) on one diagram, read through the program's own
// node kinds into the project's solution, where each equation is bound, compiled and resolved; the
// read includes that; "OpenIndependent" the same number of constant auxiliaries without links.
// "Save"/"Open" take n bench boxes over five diagrams (a rectangle each,
// chained by relations): the file layer alone.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AuxiliaryDiagram.h"
#include "HeapCounter.h"
#include "SecondThread.h"
#include "Tarnwell.Diagrams/components/ComponentNode.h"
#include "Tarnwell.Diagrams/components/GeometricComponent.h"
#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/primitives/XmlReaderPrimitive.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "model/actions/ActionLogger.h"
#include "model/actions/ActionScopes.h"
#include "model/tasks/TaskList.h"
#include "model/variables/solutions/Solution.h"
#include "platform/NumberText.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"
#include "user-interface/project/Project.h"
#include "user-interface/project/ProjectArchive.h"
#include "user-interface/project/Subdomain.h"

using namespace Tarnwell;
using namespace Tarnwell::Diagrams;
using namespace Tarnwell::Diagrams::Graphs;
namespace HeapCounter = Tarnwell::Testing::HeapCounter;
namespace M = Tarnwell::Diagrams::Xml::XmlReaderModule;
namespace DX = Tarnwell::Diagrams::Xml;
namespace Archive = Tarnwell::UI::Projects::ProjectArchive;

namespace {

class BoxNode final : public Components::ComponentNode {
public:
    explicit BoxNode(std::string id) : ComponentNode(std::move(id)), geometric_(*this) { parts_[0] = &geometric_; }
    NodeFactory& Factory() const override;
    std::span<Components::Component* const> Components() const override { return parts_; }
    void WriteContents(Tarnwell::Xml::XmlWriter& w) override {
        ComponentNode::WriteContents(w);
        w.WriteStartElement("rectangle");
        w.WriteElementString("x", NumberText::ToXml(box_.X));
        w.WriteElementString("y", NumberText::ToXml(box_.Y));
        w.WriteElementString("width", NumberText::ToXml(box_.Width));
        w.WriteElementString("height", NumberText::ToXml(box_.Height));
        w.WriteEndElement();
    }
    DX::XmlReaderOf<DX::Nothing> InnerContentsReader() override {
        auto rect = M::Map(
            [this](Tarnwell::Diagrams::Geometric::Rect r) {
                box_ = r;
                return DX::Nothing{};
            },
            Primitives::XmlReaderPrimitive::ReadRect());
        return M::OrElse(ComponentNode::InnerContentsReader(), std::move(rect));
    }
    void Place(double i) { box_ = {i * 12.5, i * 0.25, 80, 45.5}; }

private:
    Components::GeometricComponent geometric_;
    Components::Component* parts_[1];
    Tarnwell::Diagrams::Geometric::Rect box_{};
};

class BoxFactory final : public NodeFactory {
public:
    const std::string& QualifiedName() const override {
        static const std::string name = "Tarnwell.Bench.BoxNode";
        return name;
    }
    NodePtr UnsafeCreate(const std::string& id) override { return std::make_shared<BoxNode>(id); }
};

NodeFactory& BoxNode::Factory() const {
    static BoxFactory f;
    return f;
}

const RelationDescriptor& Link() {
    static const RelationDescriptor d = RelationDescriptor::OneToMany(RelationType::Composition, "Tarnwell.Bench.Link");
    return d;
}

// The project of a main form, with the whole model behind it.
struct Form {
    Operations::OperationContext context{"bench"};
    Actions::ActionLogger log;
    Operations::OperationActionLogger logger{log, context};
    Operations::OperationActionRegister reg{logger};
    std::unique_ptr<Projects::LoggingProject> project;

    Form() {
        reg.SetActionLogger(&log);
        project = std::make_unique<Projects::LoggingProject>(
            [](Projects::Project& p) -> std::unique_ptr<Solutions::Solution> { return Solutions::BasicSolution::Make(p); },
            reg, context);
        project->Solution()->GetVariableSystem().Activate();
        Actions::LoggingSuspension quiet(*project);
        project->SetName(Names::Name::FromText("Model 1"));
    }
    ~Form() {
        project.reset();
        log.Clear();
    }
    // What Open does before it reads: everything cleared, nothing logged.
    void Clear() {
        Actions::LoggingSuspension quiet(*project), quietLog(log);
        project->SubdomainList().Clear();
        project->Graphs().Clear();
        log.Clear();
        context.Clear();
    }
    void Open(const std::string& bytes) {
        Clear();
        Actions::LoggingSuspension quiet(*project), quietLog(log);
        project->LoadXml(Archive::Decompress(bytes));
    }
};

void Fill(Form& form, std::size_t n) {
    Actions::LoggingSuspension quiet(*form.project), quietLog(form.log);
    const std::size_t diagrams = 5;
    for (std::size_t d = 0; d < diagrams; ++d) {
        GraphPtr g = form.project->Graphs().Builder().CreateGraph("g" + NumberText::ToString(static_cast<std::int32_t>(d)));
        g->SetName(Names::Name::FromText("Diagram " + NumberText::ToString(static_cast<std::int32_t>(d + 1))));
        form.project->Graphs().Add(g);
        NodeRange nodes;
        std::vector<Relation> relations;
        for (std::size_t i = 0; i < n / diagrams; ++i) {
            NodePtr node = BoxNode("").Factory().Create();
            static_cast<BoxNode&>(*node).Place(static_cast<double>(i));
            nodes.push_back(std::move(node));
        }
        for (std::size_t i = 0; i + 1 < nodes.size(); ++i) relations.emplace_back(Link(), *nodes[i], *nodes[i + 1]);
        g->Nodes().AddGraph(nodes, relations);
    }
    form.log.Clear();
}

// One diagram of n chained auxiliaries, made while the log records nothing.
void FillModel(Form& form, int n) {
    Actions::LoggingSuspension quiet(*form.project), quietLog(form.log);
    GraphPtr g = form.project->Graphs().Builder().CreateGraph("3c1e49e9-2e59-4f2f-b6d2-0d871f292ecd");
    g->SetName(Names::Name::FromText("Diagram 1"));
    form.project->Graphs().Add(g);
    Bench::FillAuxiliaries(*g, n, true);
    form.log.Clear();
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

template <void (*FillOf)(Form&, int)>
void Save(benchmark::State& state) {
    Form form;
    FillOf(form, static_cast<int>(state.range(0)));
    double xmlMs = 0, gzipMs = 0;
    std::size_t xmlBytes = 0, fileBytes = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const std::string xml = form.project->SaveXml();
        auto t1 = std::chrono::steady_clock::now();
        const std::string bytes = Archive::Compress(xml);
        auto t2 = std::chrono::steady_clock::now();
        xmlMs += Ms(t0, t1);
        gzipMs += Ms(t1, t2);
        xmlBytes = xml.size();
        fileBytes = bytes.size();
    }
    const auto it = static_cast<double>(state.iterations());
    state.counters["xml_ms"] = xmlMs / it;
    state.counters["gzip_ms"] = gzipMs / it;
    state.counters["xml_MB"] = static_cast<double>(xmlBytes) / 1e6;
    state.counters["file_KB"] = static_cast<double>(fileBytes) / 1e3;
}

template <void (*FillOf)(Form&, int)>
void Open(benchmark::State& state) {
    std::string bytes, xml;
    {
        Form source;
        FillOf(source, static_cast<int>(state.range(0)));
        if (source.project->Solution()->TaskList().Count() != 0) state.SkipWithError("the model has problems");
        xml = source.project->SaveXml();
        bytes = Archive::Compress(xml);
    }
    Form form;
    // The heap an open holds at its peak, the file's bytes not counted, measured once apart.
    const std::int64_t peak = HeapCounter::PeakOf([&] {
        form.Open(bytes);
        form.Clear();
    });
    double clearMs = 0, gunzipMs = 0, checkMs = 0, readMs = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        form.Clear();
        auto t1 = std::chrono::steady_clock::now();
        std::string text = Archive::Decompress(bytes);
        auto t2 = std::chrono::steady_clock::now();
        // Opening checks the document before it gives up the open model, then reads what it checked.
        const Tarnwell::Xml::CheckedXml checked = Projects::Project::CheckXml(text);
        auto t3 = std::chrono::steady_clock::now();
        {
            Actions::LoggingSuspension quiet(*form.project), quietLog(form.log);
            form.project->LoadXml(checked);
        }
        auto t4 = std::chrono::steady_clock::now();
        clearMs += Ms(t0, t1);
        gunzipMs += Ms(t1, t2);
        checkMs += Ms(t2, t3);
        readMs += Ms(t3, t4);
        state.PauseTiming();
        const bool same = form.project->SaveXml() == xml;
        state.ResumeTiming();
        if (!same) {
            state.SkipWithError("the project did not read back as written");
            break;
        }
        if (form.project->Solution()->TaskList().Count() != 0) {
            state.SkipWithError("the read model has problems");
            break;
        }
    }
    const auto it = static_cast<double>(state.iterations());
    state.counters["clear_ms"] = clearMs / it;
    state.counters["gunzip_ms"] = gunzipMs / it;
    state.counters["check_ms"] = checkMs / it;
    state.counters["read_ms"] = readMs / it;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["xml_MB"] = static_cast<double>(xml.size()) / 1e6;
}

void BoxFill(Form& form, int n) { Fill(form, static_cast<std::size_t>(n)); }

// As FillModel, with every auxiliary a constant and no links: what a chain's open is held against.
void FillIndependent(Form& form, int n) {
    Actions::LoggingSuspension quiet(*form.project), quietLog(form.log);
    GraphPtr g = form.project->Graphs().Builder().CreateGraph("3c1e49e9-2e59-4f2f-b6d2-0d871f292ecd");
    g->SetName(Names::Name::FromText("Diagram 1"));
    form.project->Graphs().Add(g);
    Bench::FillAuxiliaries(*g, n, false);
    form.log.Clear();
}

BENCHMARK(Save<BoxFill>)->Name("Save")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(Open<BoxFill>)->Name("Open")->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(Save<FillModel>)->Name("SaveModel")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(Open<FillModel>)->Name("OpenModel")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
// A chain of 5 x 10^4 against as many independent auxiliaries: the chain's open should cost about
// the same.
BENCHMARK(Open<FillModel>)->Name("OpenModel")->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Open<FillIndependent>)->Name("OpenIndependent")->Arg(50000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

// The program always has a second thread, so shared counts are atomic as they are in the
// application.
int main(int argc, char** argv) {
    Diagrams::Models::RegisterModelKinds();
    NodeRegistry::Add(std::shared_ptr<NodeFactory>(std::shared_ptr<void>(), &BoxNode("").Factory()));
    return RunWithSecondThread(argc, argv);
}
