#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/actions/Action.h"
#include "model/actions/IActionLogger.h"
#include "model/names/INamed.h"
#include "model/names/NameChannels.h"
#include "user-interface/project/ProjectParameters.h"

namespace Tarnwell::Xml {
class CheckedXml;
class XmlReader;
class XmlWriter;
}  // namespace Tarnwell::Xml
namespace Tarnwell::Solutions {
class Solution;
}  // namespace Tarnwell::Solutions
namespace Tarnwell::Names {
class AdapterServer;
}  // namespace Tarnwell::Names
namespace Tarnwell::Diagrams::Graphs {
class GraphBuilder;
class LoggingGraphCollection;
}  // namespace Tarnwell::Diagrams::Graphs
namespace Tarnwell::Diagrams::Operations {
class OperationActionRegister;
class OperationContext;
}  // namespace Tarnwell::Diagrams::Operations
namespace Tarnwell::Domains {
class SubdomainBuilder;
class LoggingSubdomainCollection;
}  // namespace Tarnwell::Domains

namespace Tarnwell::Projects {

class Project;
// Makes the project's solution once the project's lists exist; may give null (a project without a
// model behind it, as in tests of the file alone).
using SolutionFactory = std::function<std::unique_ptr<Solutions::Solution>(Project&)>;

// The root of the model being edited: its name and description, its diagrams, its sub-domains,
// its solution, its simulation parameters and run settings. It is the root of the model's
// names and the logger through which every part of it records its changes; this class records
// nothing, LoggingProject records into the form's action log. It reads and writes the XML of the
// project file.
class Project : public virtual Names::INameSystem, public Actions::IActionLogger {
public:
    Project(SolutionFactory solutionFactory, std::shared_ptr<Diagrams::Graphs::GraphBuilder> graphBuilder);
    ~Project() override;
    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // INamed: the project is the root of the names and shares one name space with its diagrams.
    Names::NameContext& Context() override { return context_; }
    const Names::Name& GetName() const override { return name_; }
    // Nothing for an equal name or a diagram's name; a probing handler may refuse it.
    void SetName(const Names::Name& name) override;
    Names::INameSpace* NameSpace() const override { return nullptr; }
    void AddNameProbing(const Names::NameProbeHandler& h) override { nameProbing_ += h; }
    void RemoveNameProbing(const Names::NameProbeHandler& h) override { nameProbing_ -= h; }
    void AddNameChanging(const Names::NameChangeHandler& h) override { nameChanging_ += h; }
    void RemoveNameChanging(const Names::NameChangeHandler& h) override { nameChanging_ -= h; }
    void AddNameChanged(const Names::NameChangeHandler& h) override { nameChanged_ += h; }
    void RemoveNameChanged(const Names::NameChangeHandler& h) override { nameChanged_ -= h; }
    void AddNameSpaceChanged(const Names::EventHandler&) override {}
    void RemoveNameSpaceChanged(const Names::EventHandler&) override {}
    const Events::Lifetime& Lifetime() const override { return lifetime_; }
    Names::INameCollection& Subnames() override;
    Names::INameCollection& Subdomains() override;

    const std::string& Description() const { return description_; }
    void SetDescription(std::string description) { description_ = std::move(description); }
    Diagrams::Graphs::LoggingGraphCollection& Graphs() const;
    Domains::LoggingSubdomainCollection& SubdomainList() const;
    Domains::SubdomainBuilder& SubdomainBuilder() const { return *subdomainBuilder_; }
    Names::AdapterServer& NameAdapterServer() const { return *nameAdapters_; }
    Names::AdapterServer& SubdomainAdapterServer() const { return *subdomainAdapters_; }
    // Null when the factory gave none.
    Solutions::Solution* Solution() const { return solution_.get(); }
    LoggingProjectParameters& Parameters() const;
    LoggingRunSpecs& RunSpecs() const;

    // A bracket around a change of the diagram or sub-domain list: the variable system recomputes
    // and the task list notifies once, when the outermost bracket ends.
    void SetOccupied();
    void UnsetOccupied();

    // IActionLogger: this class records nothing.
    Actions::IActionLogger* RootLogger() override { return this; }
    bool IsLogging() const override { return false; }
    bool IsRecording() const override { return false; }
    bool IsInteractive() const override { return true; }
    void Log(Actions::ActionPtr action) override;
    void SuspendLogging() override {}
    void ResumeLogging() override {}
    // Opens and closes a named group of actions.
    virtual void StartAction(const std::string&) {}
    virtual void CompleteAction() {}

    // The XML document of the project file, in memory.
    std::string SaveXml();
    // Reads the first "project" element of the document, at any depth; what was read before an
    // error stays in the project.
    void LoadXml(std::string_view xml);
    void LoadXml(const Xml::CheckedXml& xml);
    void WriteXml(Xml::XmlWriter& writer);
    void ReadXml(Xml::XmlReader& reader);
    // Refuses a file that needs a newer application: "min-version" above 5.0.
    static void CheckMinVersion(const std::optional<std::string>& minVersion);
    // What LoadXml needs before the open model may be given up for a document: it is well-formed
    // up to the end of its first "project" element, it has one, and that one asks for no newer
    // application. The errors are LoadXml's. The document so checked is read without checking its
    // raw text again, from the nodes the check parsed.
    static Xml::CheckedXml CheckXml(std::string_view xml);
    // Pushes start time, stop time, time step and run count into the model's built-in constants.
    void Propagate();

    // Once: disposes every diagram (the list stays as it is).
    void Dispose();
    bool IsDisposed() const { return disposed_; }

    class SubGraphCollection;
    class SubSubdomainCollection;
    class SubParameters;
    class SubRunSpecs;

protected:
    // The kind of sub-domains follows from the class: LoggingProject asks for logging ones.
    Project(SolutionFactory solutionFactory, std::shared_ptr<Diagrams::Graphs::GraphBuilder> graphBuilder,
            bool loggingSubdomains);
    virtual void OnNameProbing(Names::NameProbeArgs& e) { nameProbing_.Invoke(e); }
    virtual void OnNameChanging(Names::NameChangeArgs& e) { nameChanging_.Invoke(e); }
    virtual void OnNameChanged(Names::NameChangeArgs& e) { nameChanged_.Invoke(e); }
    virtual void Dispose(bool disposing);
    virtual void OnOccupied();
    virtual void OnUnoccupied();

private:
    void Construct(SolutionFactory solutionFactory, std::shared_ptr<Diagrams::Graphs::GraphBuilder> graphBuilder,
                   bool loggingSubdomains);

    std::string description_;
    Names::Name name_;
    Names::NameContext context_;
    std::unique_ptr<SubGraphCollection> graphs_;
    std::unique_ptr<Domains::SubdomainBuilder> subdomainBuilder_;
    std::unique_ptr<SubSubdomainCollection> subdomains_;
    std::unique_ptr<Names::AdapterServer> nameAdapters_;
    std::unique_ptr<Names::AdapterServer> subdomainAdapters_;
    std::unique_ptr<Solutions::Solution> solution_;
    std::unique_ptr<SubParameters> parameters_;
    std::unique_ptr<SubRunSpecs> runSpecs_;
    Events::Multicast<Names::NameProbeArgs> nameProbing_;
    Names::NameChangeChannel nameChanging_, nameChanged_;
    Events::Lifetime lifetime_;
    int occupied_ = 0;
    bool disposed_ = false;
};

// The project of the main form: every change is an undoable action of the form's action log (the
// log behind the operation action register), except while its logging is suspended.
class LoggingProject : public Project {
public:
    LoggingProject(SolutionFactory solutionFactory, Diagrams::Operations::OperationActionRegister& operationRegister,
                   Diagrams::Operations::OperationContext& operationContext);

    Diagrams::Operations::OperationActionRegister& OperationRegister() const { return *register_; }
    Diagrams::Operations::OperationContext& OperationContext() const { return *context_; }

    Actions::IActionLogger* RootLogger() override { return root_->RootLogger(); }
    bool IsLogging() const override { return suspended_ == 0; }
    bool IsRecording() const override { return suspended_ == 0 && root_->IsRecording(); }
    bool IsInteractive() const override { return suspended_ == 0 && root_->IsInteractive(); }
    void Log(Actions::ActionPtr action) override;
    void SuspendLogging() override { ++suspended_; }
    void ResumeLogging() override { --suspended_; }
    void StartAction(const std::string& text) override;
    void CompleteAction() override;

protected:
    void OnNameChanging(Names::NameChangeArgs& e) override;
    void OnNameChanged(Names::NameChangeArgs& e) override;

private:
    Diagrams::Operations::OperationActionRegister* register_;
    Diagrams::Operations::OperationContext* context_;
    Actions::IActionLogger* root_;
    int suspended_ = 0;
};

// The undo action of a project rename; the log merges the half logged before the rename (the old
// name) with the half logged after it (the new name).
class ProjectRenaming final : public Actions::Action {
public:
    ProjectRenaming(Project* project, std::optional<Names::Name> oldName, std::optional<Names::Name> newName)
        : project_(project), oldName_(std::move(oldName)), newName_(std::move(newName)) {}
    void Undo() override;
    void Redo() override;
    bool CanInclude(const Actions::IAction& next) const override;
    void Include(Actions::IAction& next) override;
    bool IsEmpty() const override { return oldName_ && newName_ && *oldName_ == *newName_; }
    std::string ToString() const override { return "Renaming the project"; }

private:
    void Restore(const std::optional<Names::Name>& name);
    Project* project_;
    std::optional<Names::Name> oldName_;
    std::optional<Names::Name> newName_;
};

}  // namespace Tarnwell::Projects
