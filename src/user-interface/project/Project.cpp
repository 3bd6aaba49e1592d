/*
 * Builds the model being edited, keeps its parts consistent, takes it down again and turns it into
 * XML and back. Graphs and sub-domains enter and leave through two nested collections, whose hooks
 * set the back pointers and fire the before and after notifications. Each such change sits inside
 * an occupied count that pauses the variable system and the task list until the outermost change
 * ends. Parameter changes are copied into the solution's built-ins when there is a solution. The
 * logging variant forwards actions to a root logger and records a rename as two halves, which the
 * rename action merges and later replays with logging suspended.
 */
#include "user-interface/project/Project.h"

#include <typeinfo>

#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "Tarnwell.Diagrams/operations/OperationActionRegister.h"
#include "Tarnwell.Diagrams/operations/OperationContext.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "model/actions/ActionScopes.h"
#include "model/environments/FontTable.h"
#include "model/environments/ImageTable.h"
#include "model/environments/TemplateTable.h"
#include "model/names/AdapterServer.h"
#include "model/tasks/TaskServer.h"
#include "model/variables/models/VariableBuiltIns.h"
#include "model/variables/solutions/Solution.h"
#include "platform/InvalidOperationException.h"
#include "platform/NumberText.h"
#include "platform/XmlException.h"
#include "platform/XmlReader.h"
#include "platform/XmlWriter.h"
#include "user-interface/project/ProjectXml.h"
#include "user-interface/project/Subdomain.h"

namespace Tarnwell::Projects {

namespace DG = Diagrams::Graphs;
using Events::EventArgs;
using Names::INamed;

namespace {

// SetOccupied for the length of a scope.
class Occupation {
public:
    // Brackets nest: an Occupation made inside another takes the count from 1 to 2 and back to 1,
    // which triggers neither OnOccupied nor OnUnoccupied. The destructor also runs when an
    // exception leaves the scope, so the count stays balanced.
    explicit Occupation(Project& project) : project_(project) { project_.SetOccupied(); }
    ~Occupation() { project_.UnsetOccupied(); }
    // A copy would lower the count a second time for a single raise.
    Occupation(const Occupation&) = delete;
    Occupation& operator=(const Occupation&) = delete;

private:
    Project& project_;
};

// Used by ReadXml when the file's "text" attribute is missing or empty.
const char* const DefaultName = "Model 1";

}  // namespace

// The diagrams: they join the project's solution and the project itself, and no diagram takes the
// project's name.
class Project::SubGraphCollection final : public DG::LoggingGraphCollection {
public:
    SubGraphCollection(Project& project, std::shared_ptr<DG::GraphBuilder> builder)
        : LoggingGraphCollection(std::move(builder), &project), project_(project) {}

    // Asks the graph's back pointer instead of searching the list. During an insertion the answer
    // is therefore already true when the base handling runs.
    bool Contains(const DG::Graph& graph) const { return graph.ProjectCSharp() == &project_; }

protected:
    void OnNameProbing(Names::IndexedNameProbeArgs& e) override {
        LoggingGraphCollection::OnNameProbing(e);
        // Can only turn an accepted name into a refused one, never the reverse. It is the
        // counterpart of the check in Project::SetName: together they guard the shared name space
        // from both sides.
        if (e.Accepted && e.NewName == project_.GetName()) e.Accepted = false;
    }

    void OnNameAdded(Names::IndexedNameEventArgs& e) override {
        auto* graph = dynamic_cast<DG::Graph*>(e.Item);
        // Thrown before the bracket opens and before any pointer of the graph is touched, so the
        // graph keeps the solution and project it had.
        if (graph && graph->PresentationCSharp().has_value())
            throw InvalidOperationException("The graph cannot belong to the presentation and project simultaneously");
        Occupation occupied(project_);
        if (!graph) {
            LoggingGraphCollection::OnNameAdded(e);
            return;
        }
        // A graph that has no solution yet (one just read or made) has nothing bound in any of
        // its nodes to let go of: they are not walked for nothing.
        if (graph->GetSolution()) graph->TriggerSolutionChanging(EventArgs::Empty());
        // May be null, for a project whose factory gave no solution.
        graph->SetSolutionCSharp(project_.Solution());
        graph->TriggerProjectChanging(EventArgs::Empty());
        // Both back pointers are in place before the base handling, so whatever it notifies
        // already finds the graph attached. The "changed" triggers wait until the base is done.
        graph->SetProjectCSharp(&project_);
        LoggingGraphCollection::OnNameAdded(e);
        graph->TriggerProjectChanged(EventArgs::Empty());
        graph->TriggerSolutionChanged(EventArgs::Empty());
        graph->TriggerSolutionEnter(EventArgs::Empty());
    }

    void OnNameRemoved(Names::IndexedNameEventArgs& e) override {
        auto* graph = dynamic_cast<DG::Graph*>(e.Item);
        Occupation occupied(project_);
        if (!graph) {
            LoggingGraphCollection::OnNameRemoved(e);
            return;
        }
        // The list lets go of the graph in the base handling; it must live to the end.
        DG::GraphPtr keep = graph->shared_from_this();
        // Leave fires first, while the graph still points at its solution; insertion mirrors this
        // by firing Enter last.
        graph->TriggerSolutionLeave(EventArgs::Empty());
        graph->TriggerSolutionChanging(EventArgs::Empty());
        graph->SetSolutionCSharp(nullptr);
        graph->TriggerProjectChanging(EventArgs::Empty());
        graph->SetProjectCSharp(nullptr);
        LoggingGraphCollection::OnNameRemoved(e);
        graph->TriggerProjectChanged(EventArgs::Empty());
        graph->TriggerSolutionChanged(EventArgs::Empty());
    }

private:
    Project& project_;
};

// The sub-domains: they join and leave the project.
class Project::SubSubdomainCollection final : public Domains::LoggingSubdomainCollection {
public:
    SubSubdomainCollection(Project& project, Domains::SubdomainBuilder& builder)
        : LoggingSubdomainCollection(builder, &project), project_(project) {}

protected:
    void OnNameAdded(Names::IndexedNameEventArgs& e) override {
        Occupation occupied(project_);
        auto* subdomain = dynamic_cast<Domains::Subdomain*>(e.Item);
        if (subdomain) {
            // Same pattern as for graphs: announce, switch the back pointer, let the base do its
            // work, then announce the result.
            subdomain->OnProjectChanging();
            subdomain->SetProject(&project_);
        }
        LoggingSubdomainCollection::OnNameAdded(e);
        if (subdomain) subdomain->OnProjectChanged();
    }

    void OnNameRemoved(Names::IndexedNameEventArgs& e) override {
        Occupation occupied(project_);
        auto* subdomain = dynamic_cast<Domains::Subdomain*>(e.Item);
        // OnProjectChanged is called after the base handling, which may drop the list's reference,
        // so this one keeps the object alive. Being declared after the bracket, it is released
        // before the bracket closes.
        Domains::SubdomainPtr keep = subdomain ? subdomain->shared_from_this() : nullptr;
        if (subdomain) {
            subdomain->OnProjectChanging();
            subdomain->SetProject(nullptr);
        }
        LoggingSubdomainCollection::OnNameRemoved(e);
        if (subdomain) subdomain->OnProjectChanged();
    }

private:
    Project& project_;
};

// The parameters push start time, stop time, time step and run count into the model's built-in
// constants after every change.
class Project::SubParameters final : public LoggingProjectParameters {
public:
    explicit SubParameters(Project& project) : LoggingProjectParameters(&project), project_(project) {}

    // Pushes all four values whether or not they changed, for the moments when the model must be
    // brought in line as a whole: after construction and after reading a file.
    void Propagate() {
        Set("starttime", StartTime());
        Set("stoptime", StopTime());
        Set("dt", DTime());
        Set("runCount", RunCount());
    }

protected:
    // In this and the next three hooks the base runs first, and then just the one value that
    // changed is pushed.
    void OnStartTimeChanged(EventArgs& e) override {
        LoggingProjectParameters::OnStartTimeChanged(e);
        Set("starttime", StartTime());
    }
    void OnStopTimeChanged(EventArgs& e) override {
        LoggingProjectParameters::OnStopTimeChanged(e);
        Set("stoptime", StopTime());
    }
    void OnDTimeChanged(EventArgs& e) override {
        LoggingProjectParameters::OnDTimeChanged(e);
        Set("dt", DTime());
    }
    void OnRunCountChanged(EventArgs& e) override {
        LoggingProjectParameters::OnRunCountChanged(e);
        Set("runCount", RunCount());
    }

private:
    template <class T>
    void Set(const std::string& name, T value) {
        // Without a solution there is nothing to push to, and the call does nothing.
        if (Solutions::Solution* solution = project_.Solution())
            Names::Variables::VariableBuiltIns::SetBuiltIn(solution->GetVariableSystem(), name, value);
    }
    Project& project_;
};

class Project::SubRunSpecs final : public LoggingRunSpecs {
public:
    // Unlike the parameters, the run settings push nothing into the solution from here.
    explicit SubRunSpecs(Project& project) : LoggingRunSpecs(&project) {}
};

// Project

Project::Project(SolutionFactory solutionFactory, std::shared_ptr<DG::GraphBuilder> graphBuilder) {
    // This public constructor gives plain sub-domains; LoggingProject passes true through the
    // protected one.
    Construct(std::move(solutionFactory), std::move(graphBuilder), false);
}

Project::Project(SolutionFactory solutionFactory, std::shared_ptr<DG::GraphBuilder> graphBuilder,
                 bool loggingSubdomains) {
    Construct(std::move(solutionFactory), std::move(graphBuilder), loggingSubdomains);
}

void Project::Construct(SolutionFactory solutionFactory, std::shared_ptr<DG::GraphBuilder> graphBuilder,
                        bool loggingSubdomains) {
    // The order matters. The factory receives a project whose graphs, sub-domains and adapters
    // exist, but Solution() still returns null, and Parameters() and RunSpecs() must not be called
    // yet because their objects are made afterwards.
    graphs_ = std::make_unique<SubGraphCollection>(*this, std::move(graphBuilder));
    if (loggingSubdomains)
        subdomainBuilder_ = std::make_unique<Domains::LoggingSubdomainBuilder>(this, this);
    else
        subdomainBuilder_ = std::make_unique<Domains::SubdomainBuilder>(this);
    // The collection is handed a reference to the builder, so the builder is made first and, in
    // the destructor, released later.
    subdomains_ = std::make_unique<SubSubdomainCollection>(*this, *subdomainBuilder_);
    nameAdapters_ = std::make_unique<Names::AdapterServer>(static_cast<Names::INameSpace*>(this));
    subdomainAdapters_ = std::make_unique<Names::AdapterServer>(static_cast<INamed*>(this), subdomains_.get());
    if (solutionFactory) solution_ = solutionFactory(*this);
    parameters_ = std::make_unique<SubParameters>(*this);
    // Comes after both the solution and the parameters exist, so the initial values reach the
    // model without waiting for a first change.
    parameters_->Propagate();
    runSpecs_ = std::make_unique<SubRunSpecs>(*this);
}

Project::~Project() {
    // The diagrams and sub-domains leave the project while its solution still stands. Nothing is
    // logged: a destructor runs this class's Log, which drops every action.
    try {
        // Clearing runs the removal hooks, which use the solution and the occupied count.
        // Exceptions are caught because one escaping a destructor would end the program.
        if (subdomains_) subdomains_->Clear();
        if (graphs_) graphs_->Clear();
    } catch (...) {
        // Going anyway: nothing more can be done here.
    }
    // This is the reverse of the declaration order, which the compiler would follow anyway, but
    // done here it happens while the event channels and lifetime_, declared later, still exist.
    // Left to the compiler, those would be destroyed before the parts.
    runSpecs_.reset();
    parameters_.reset();
    // reset() empties the pointer before deleting the object, so code that runs during the
    // solution's destruction sees Solution() as null.
    solution_.reset();
    subdomainAdapters_.reset();
    nameAdapters_.reset();
    subdomains_.reset();
    subdomainBuilder_.reset();
    graphs_.reset();
}

Names::INameCollection& Project::Subnames() { return *graphs_; }
Names::INameCollection& Project::Subdomains() { return *subdomains_; }
DG::LoggingGraphCollection& Project::Graphs() const { return *graphs_; }
Domains::LoggingSubdomainCollection& Project::SubdomainList() const { return *subdomains_; }
LoggingProjectParameters& Project::Parameters() const { return *parameters_; }
LoggingRunSpecs& Project::RunSpecs() const { return *runSpecs_; }

void Project::SetName(const Names::Name& name) {
    if (name == name_) return;
    // The project and its diagrams share one name space.
    if (graphs_->IndexOf(name) >= 0) return;
    Names::NameProbeArgs e(static_cast<INamed*>(this), name_, name);
    OnNameProbing(e);
    if (!e.Accepted) return;
    // Handlers of this event still read the old name from GetName(); those of OnNameChanged read
    // the new one.
    OnNameChanging(e);
    name_ = name;
    OnNameChanged(e);
}

void Project::Log(Actions::ActionPtr action) {
    // No log will keep the action, so it is disposed at once.
    if (action) action->Dispose();
}

void Project::SetOccupied() {
    // Only the step from 0 to 1 counts as becoming occupied.
    if (++occupied_ == 1) OnOccupied();
}

void Project::UnsetOccupied() {
    // Must pair with an earlier SetOccupied; the count itself is not checked here.
    if (--occupied_ == 0) OnUnoccupied();
}

void Project::OnOccupied() {
    if (!solution_) return;
    solution_->GetVariableSystem().UnsetComplete();
    solution_->TaskServer().List().Channel().Suspend();
}

void Project::OnUnoccupied() {
    if (!solution_) return;
    // Done before Resume, so anything this does to the task list still meets a suspended channel.
    solution_->GetVariableSystem().SetComplete();
    solution_->TaskServer().List().Channel().Resume();
}

void Project::Propagate() { parameters_->Propagate(); }

void Project::Dispose() {
    if (disposed_) return;
    Dispose(true);
    // Set only after the work succeeded: if disposing a graph throws, a later call tries again.
    disposed_ = true;
}

void Project::Dispose(bool disposing) {
    // A call with false does nothing.
    if (!disposing) return;
    for (const DG::GraphPtr& graph : graphs_->Graphs()) graph->Dispose();
}

// The project file

std::string Project::SaveXml() {
    Xml::XmlWriter writer;
    writer.WriteStartDocument();
    WriteXml(writer);
    writer.WriteEndDocument();
    return writer.ToString();
}

void Project::WriteXml(Xml::XmlWriter& writer) {
    writer.WriteStartElement("project");
    writer.WriteAttributeString("version", "5.0");
    // What CheckMinVersion compares on reading: 1.0 is not above 5.0, so files written here pass.
    writer.WriteAttributeString("min-version", "1.0");
    writer.WriteAttributeString("text-id", name_.Code());
    // ReadXml rebuilds the name from this text alone; it does not look at "text-id".
    writer.WriteAttributeString("text", name_.Text());
    // Leaving out an empty description loses nothing, since ReadXml clears the old one before it
    // starts.
    if (!description_.empty()) writer.WriteElementString("description", description_);
    parameters_->WriteXml(writer);
    runSpecs_->WriteXml(writer);
    if (graphs_->Count() > 0) {
        graphs_->WriteModel(writer);
        graphs_->WriteXml(writer);
    }
    // Written after the graphs, and ReadXml follows document order, so the diagrams that the
    // partitions name are read before them.
    subdomains_->WriteXml(writer);
    writer.WriteEndElement();
}

void Project::LoadXml(std::string_view xml) { LoadXml(Xml::XmlReader::Precheck(xml)); }

void Project::LoadXml(const Xml::CheckedXml& xml) {
    Xml::XmlReader reader(xml, Xml::XmlReader::InPlace{});
    while (reader.Read()) {
        if (reader.NodeType() == Xml::XmlNodeType::Element && reader.IsAtElement("project")) {
            ReadXml(reader);
            // Stops after the first match; a second "project" element is never reached.
            return;
        }
    }
    throw Xml::XmlException("Could not find the project");
}

Xml::CheckedXml Project::CheckXml(std::string_view xml) {
    // Up to the project's end, what the reading would refuse; the version before the rest. The
    // nodes the scan parsed stay with the checked text, and LoadXml reads them: the file is
    // parsed once.
    Xml::CheckedXml checked = Xml::XmlReader::Precheck(xml);
    if (!Xml::XmlReader::ScanAndKeep(checked, "project", "min-version", &CheckMinVersion))
        throw Xml::XmlException("Could not find the project");
    return checked;
}

void Project::CheckMinVersion(const std::optional<std::string>& minVersion) {
    // A file that states no minimum is accepted.
    if (!minVersion || minVersion->empty()) return;
    // Compared as numbers and strictly: "5.0" passes and "5.1" is refused. So is "10.0", which a
    // comparison of texts would sort before "5.0".
    if (NumberText::ToXmlDouble(*minVersion) > 5.0)
        throw Xml::XmlException("Unfortunately, this file cannot be loaded, for it requires the application of version " +
                                *minVersion);
}

void Project::ReadXml(Xml::XmlReader& reader) {
    if (!reader.IsStartElement("project")) return;
    // Checked before anything is cleared, so a file refused for its version leaves the current
    // model as it was.
    CheckMinVersion(reader.GetAttribute("min-version"));

    description_.clear();
    // Sub-domains first: their partitions hold names of the diagrams.
    subdomains_->Clear();
    // Also needed for the name set further down: SetName refuses a name that a diagram holds, so a
    // leftover diagram called "Model 1" would block the default name.
    graphs_->Clear();
    parameters_->Reset();
    runSpecs_->Reset();
    // Older files carry these tables; they are checked and then dropped.
    auto fonts = std::make_shared<Environments::FontTable>();
    auto images = std::make_shared<Environments::ImageTable>();
    auto templates = std::make_shared<Environments::TemplateTable>();

    std::optional<std::string> text = reader.GetAttribute("text");
    // Set before the new graphs are read, so their names are probed against the new project name.
    // A probing handler can still refuse it, and then the old name stays.
    SetName(Names::Name::FromText(text && !text->empty() ? *text : DefaultName));

    // Count is not an element but the size of the array below, so new entries go before it. Within
    // this function these names hide the accessors Parameters(), RunSpecs() and Graphs(), which is
    // why the code uses the fields.
    enum Seen { Description, Parameters, RunSpecs, Fonts, Images, Templates, Graphs, Subdomains, Count };
    bool seen[Count] = {};
    // True just once per kind, so the first element of a kind wins and a repeated one is not read
    // into the project on top of it.
    auto first = [&](Seen what) {
        if (seen[what]) return false;
        seen[what] = true;
        return true;
    };
    Xml::VisitChildren(reader, [&](Xml::XmlReader& r) {
        if (r.NodeType() != Xml::XmlNodeType::Element) return;
        if (r.IsAtElement("description")) {
            if (first(Description)) description_ = ProjectXml::ReadText(r);
        } else if (r.IsAtElement("parameters")) {
            if (first(Parameters)) {
                parameters_->ReadXml(r);
                // Pushes the values as a whole, so the model matches them whether or not reading
                // raised the change hooks.
                parameters_->Propagate();
            }
        } else if (r.IsAtElement("run-specs")) {
            if (first(RunSpecs)) runSpecs_->ReadXml(r);
        } else if (r.IsAtElement("fonts")) {
            if (first(Fonts)) fonts->ReadXml(r);
        } else if (r.IsAtElement("images")) {
            if (first(Images)) images->ReadXml(r);
        } else if (r.IsAtElement("templates")) {
            if (first(Templates)) templates->ReadXml(r);
        } else if (r.IsAtElement("graphs")) {
            if (first(Graphs)) graphs_->ReadXml(r);
        } else if (r.IsAtElement("diagrams")) {
            // Shares its flag with "graphs": if a file has both elements, only the one that comes
            // first is read.
            if (first(Graphs)) graphs_->ReadLegacyXml(r);
        } else if (r.IsAtElement("subdomains")) {
            if (first(Subdomains)) subdomains_->ReadXml(r);
        }
    });
}

// LoggingProject

LoggingProject::LoggingProject(SolutionFactory solutionFactory,
                               Diagrams::Operations::OperationActionRegister& operationRegister,
                               Diagrams::Operations::OperationContext& operationContext)
    : Project(std::move(solutionFactory),
              std::make_shared<DG::LoggingGraphBuilder>(operationRegister, operationContext), true),
      register_(&operationRegister),
      context_(&operationContext),
      root_(&operationRegister.Logger().ActionLogger()) {}

void LoggingProject::Log(Actions::ActionPtr action) {
    if (!action) return;
    // Suspension is a count, so nested suspensions must all end before actions reach the root
    // logger again. Until then they are disposed.
    if (suspended_ != 0)
        action->Dispose();
    else
        root_->Log(std::move(action));
}

void LoggingProject::StartAction(const std::string& text) {
    // Log would drop the action anyway; the test spares making it.
    if (suspended_ == 0) Log(std::make_shared<Actions::OpenAction>(text));
}

void LoggingProject::CompleteAction() {
    if (suspended_ == 0) Log(std::make_shared<Actions::CloseAction>());
}

void LoggingProject::OnNameChanging(Names::NameChangeArgs& e) {
    Project::OnNameChanging(e);
    // The old half is logged after the handlers here, and the new half before the handlers in
    // OnNameChanged. Actions that handlers log thus fall outside the pair, and the halves stay
    // next to each other for merging.
    if (suspended_ == 0 && root_->IsRecording()) Log(std::make_shared<ProjectRenaming>(this, e.OldName, std::nullopt));
}

void LoggingProject::OnNameChanged(Names::NameChangeArgs& e) {
    if (suspended_ == 0 && root_->IsRecording()) Log(std::make_shared<ProjectRenaming>(this, std::nullopt, e.NewName));
    Project::OnNameChanged(e);
}

// ProjectRenaming

void ProjectRenaming::Restore(const std::optional<Names::Name>& name) {
    // A half that was never merged lacks one of the names; undoing or redoing towards the missing
    // one changes nothing.
    if (!name) return;
    // SetName would otherwise log a fresh rename while an old one is being undone or redone. It
    // still applies its own checks, so the name can be refused.
    Actions::LoggingSuspension suspend(*project_);
    project_->SetName(*name);
}

void ProjectRenaming::Undo() {
    Action::Undo();
    Restore(oldName_);
}

void ProjectRenaming::Redo() {
    Action::Redo();
    Restore(newName_);
}

bool ProjectRenaming::CanInclude(const Actions::IAction& next) const {
    // The exact type match is what makes the static_cast below valid.
    if (typeid(next) != typeid(ProjectRenaming)) return false;
    // Only a half without a new name accepts another. After A to B is complete, the first half of
    // B to C is turned away, so each rename remains its own undo step.
    return !newName_ && static_cast<const ProjectRenaming&>(next).project_ == project_;
}

// Relies on CanInclude having said yes. The halves (A, none) and (none, B) become (A, B): Undo
// then restores A and Redo restores B.
void ProjectRenaming::Include(Actions::IAction& next) { newName_ = static_cast<const ProjectRenaming&>(next).newName_; }

}  // namespace Tarnwell::Projects
