#pragma once
#include <memory>
#include <span>
#include <vector>

#include "Tarnwell.Diagrams/graphs/NodeInitializator.h"
#include "model/events/Event.h"
#include "model/names/NamePath.h"

namespace Tarnwell::Diagrams::Nodes {
class ReferenceNode;
}

namespace Tarnwell::UI::Projects {

class ProjectForm;

// Asks, right after the user has placed a reference label, which variable it stands for: the
// variable picker opens once the placing operation is over, and its answer joins the same
// undoable change.
class ProjectReferencing {
public:
    // The project's node initializator, restricted to reference labels.
    class ReferenceInitializator final : public Diagrams::Graphs::NodeInitializator {
    public:
        explicit ReferenceInitializator(ProjectReferencing& owner) : owner_(owner) {}
        void RegisterRange(std::span<const Diagrams::Graphs::NodePtr> nodes) override;
        void UnregisterRange(std::span<const Diagrams::Graphs::NodePtr> nodes) override;
        // Opens "Pre-initialization" on the node's graph and posts the picker.
        void Initialize(Diagrams::Graphs::Node& node) override;

    private:
        ProjectReferencing& owner_;
    };

    // One picker for one new label; alive until its overlay closes.
    class ReferenceChanger : public std::enable_shared_from_this<ReferenceChanger> {
    public:
        ReferenceChanger(std::shared_ptr<Diagrams::Nodes::ReferenceNode> node, ProjectForm& form);
        // Shows the picker; its closing completes the graph's open action.
        void Start();
        // Points the label at the path, or, for a mimic reflection of a diagram node, makes the
        // reflection and label again for that node. Errors go to standard error only.
        void SetPath(const Names::NamePathPtr& path);

    private:
        void Apply(const Names::NamePathPtr& path);
        std::shared_ptr<Diagrams::Nodes::ReferenceNode> node_;
        std::shared_ptr<Diagrams::Graphs::Graph> graph_;
        ProjectForm& form_;
    };

    explicit ProjectReferencing(ProjectForm& form);
    ~ProjectReferencing();
    ProjectReferencing(const ProjectReferencing&) = delete;
    ProjectReferencing& operator=(const ProjectReferencing&) = delete;

    ProjectForm& Form() const { return form_; }
    ReferenceInitializator& Initializator() { return initializator_; }

private:
    ProjectForm& form_;
    ReferenceInitializator initializator_;
    std::vector<Events::Subscription> subscriptions_;
};

}  // namespace Tarnwell::UI::Projects
