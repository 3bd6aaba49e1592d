#pragma once
#include <memory>

#include "diagram-nodes/charts/PlotNode.h"
#include "model/variables/parameters/LoggingReferenceParameterList.h"

namespace Tarnwell::Diagrams::Charts {

namespace Parameters = ::Tarnwell::Names::Parameters;

// The ordered list of plotted variables: references by name path that follow renames, stored as
// `ref-nodes`. Adding, removing or reordering them drops the chart's template; renaming or
// re-targeting keeps it.
class PlottedParameterNode : public PlotNode {
public:
    PlottedParameterNode(std::string id, const Graphs::NodeFactory& factory);
    ~PlottedParameterNode() override;

    class SubParameterList;

    std::shared_ptr<Parameters::IReferenceParameterList> PlottedParameters() override;
    SubParameterList& GetPlottedParameters() const { return *parameters_; }
    bool AreParametersActivated() const { return activated_; }
    // Resolves the references once the node has a solution.
    void ActivateParameters();

    void Activate() override;
    void UnsafeCopyContents(const Graphs::Node& source) override;
    void WriteContents(::Tarnwell::Xml::XmlWriter& writer) override;
    bool ReadInnerContents(Xml::PullReader& reader) override;

protected:
    void OnSolutionEnter(Events::EventArgs& args) override;
    void OnSolutionLeave(Events::EventArgs& args) override;
    void DeactivateParameters();

    // Left to a future chart: nothing happens in them here.
    virtual void OnPlottedParameterAdded(Parameters::IndexedParameterEventArgs& e) { (void)e; }
    virtual void OnPlottedParameterRemoved(Parameters::IndexedParameterEventArgs& e) { (void)e; }
    virtual void OnPlottedParameterRenamed(Parameters::IndexedParameterRenameArgs& e) { (void)e; }
    virtual void OnPlottedParameterMoved(Parameters::IndexedParameterMoveArgs& e) { (void)e; }
    virtual void OnPlottedParameterReTargeted(Parameters::ParameterReTargetArgs& e) { (void)e; }

private:
    friend class SubParameterList;
    template <class Args>
    void PostProcess(const char* text, bool counted, void (PlottedParameterNode::*hook)(Args&), Args& e);

    std::shared_ptr<SubParameterList> parameters_;
    bool reduced_ = false;
    bool activated_ = false;
};

// The node's plotted list; it logs through the node and tells the node of every change. The
// list may outlive the node in the undo log: the node lets go of it when it goes.
class PlottedParameterNode::SubParameterList final : public Parameters::LoggingReferenceParameterList {
public:
    SubParameterList(std::shared_ptr<Parameters::LoggingReferenceParameterBuilder> builder, PlottedParameterNode& node)
        : LoggingReferenceParameterList(std::move(builder)), node_(&node) {}
    void Release() { node_ = nullptr; }

protected:
    void OnParameterAdded(const Parameters::IParameterPtr& parameter, int index) override;
    void OnParameterRemoved(const Parameters::IParameterPtr& parameter, int index) override;
    void OnParameterRenamed(const Parameters::IParameterPtr& parameter, const Names::NamePathPtr& oldName,
                            const Names::NamePathPtr& newName, int oldIndex, int newIndex) override;
    void OnParameterMoved(const Parameters::IParameterPtr& parameter, int oldIndex, int newIndex) override;
    void OnParameterReTargeted(Parameters::ReferenceParameter* parameter, Names::INamed* oldTarget,
                               Names::INamed* newTarget) override;

private:
    PlottedParameterNode* node_;
};

}  // namespace Tarnwell::Diagrams::Charts
