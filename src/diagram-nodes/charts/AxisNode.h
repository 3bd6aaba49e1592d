#pragma once
#include <memory>

#include "diagram-nodes/charts/AxisModelBase.h"
#include "diagram-nodes/charts/AxisModelListBase.h"
#include "diagram-nodes/charts/PlottedParameterNode.h"

namespace Tarnwell::Diagrams::Charts {

// The axes of a chart node: one x axis and a y axis per plotted variable, each logging through
// the node. Stored as `axes` only when some axis differs from the default.
class AxisNode : public PlottedParameterNode {
public:
    AxisNode(std::string id, const Graphs::NodeFactory& factory);
    ~AxisNode() override;

    class SubAxisXModel;
    class SubAxisYModel;
    class SubAxisYModelList;
    class SubAxisYModelBuilder;

    Plots::AxisModelBase& AxisXModel() const;
    Plots::AxisModelListBase& AxisYModels() const;

    // Auto scale as by default, and then either auto scale on or both limits the default (a NaN
    // limit never counts as the default).
    static bool IsDefault(const Plots::AxisModel& axis);

    void UnsafeCopyContents(const Graphs::Node& source) override;
    void WriteContents(::Tarnwell::Xml::XmlWriter& writer) override;
    bool ReadInnerContents(Xml::PullReader& reader) override;

protected:
    // Left to a future chart: nothing happens in them here.
    virtual void OnAxisXModelAutoScaleChanged(Events::EventArgs& e) { (void)e; }
    virtual void OnAxisXModelMinValueChanged(Events::EventArgs& e) { (void)e; }
    virtual void OnAxisXModelMaxValueChanged(Events::EventArgs& e) { (void)e; }
    virtual void OnAxisYModelAutoScaleChanged(Plots::AxisModelEventArgs& e) { (void)e; }
    virtual void OnAxisYModelMinValueChanged(Plots::AxisModelEventArgs& e) { (void)e; }
    virtual void OnAxisYModelMaxValueChanged(Plots::AxisModelEventArgs& e) { (void)e; }
    virtual void OnAxisYModelAdded(Plots::IndexedAxisModelEventArgs& e) { (void)e; }
    virtual void OnAxisYModelRemoved(Plots::IndexedAxisModelEventArgs& e) { (void)e; }
    virtual void OnAxisYModelMoved(Plots::IndexedAxisModelMoveArgs& e) { (void)e; }

private:
    friend class SubAxisXModel;
    friend class SubAxisYModel;
    friend class SubAxisYModelList;

    std::shared_ptr<SubAxisXModel> axisX_;
    std::shared_ptr<SubAxisYModelList> axisY_;
};

// The models and the list may outlive the node in the undo log; the node lets go of them when
// it goes, and from then on they tell it nothing.
class AxisNode::SubAxisXModel final : public Plots::AxisModelBase {
public:
    explicit SubAxisXModel(AxisNode& node) : AxisModelBase(&node), node_(&node) {}
    void Release() { node_ = nullptr; }

protected:
    void OnAutoScaleChanged() override;
    void OnMinValueChanged() override;
    void OnMaxValueChanged() override;

private:
    AxisNode* node_;
};

class AxisNode::SubAxisYModel final : public Plots::AxisModelBase {
public:
    explicit SubAxisYModel(AxisNode* node) : AxisModelBase(node), node_(node) {}
    void Release() { node_ = nullptr; }

protected:
    void OnAutoScaleChanged() override;
    void OnMinValueChanged() override;
    void OnMaxValueChanged() override;

private:
    template <class Hook>
    void Forward(Hook hook);
    AxisNode* node_;
};

class AxisNode::SubAxisYModelBuilder final : public Plots::AxisModelBuilder {
public:
    explicit SubAxisYModelBuilder(AxisNode& node) : node_(&node) {}
    Plots::AxisModelPtr CreateAxisModel() override;
    void Release() { node_ = nullptr; }

private:
    AxisNode* node_;
};

class AxisNode::SubAxisYModelList final : public Plots::AxisModelListBase {
public:
    SubAxisYModelList(AxisNode& node, std::shared_ptr<SubAxisYModelBuilder> builder)
        : AxisModelListBase(&node, builder), node_(&node), builder_(std::move(builder)) {}
    void Release();

protected:
    void OnItemAdded(Plots::IndexedAxisModelEventArgs& e) override;
    void OnItemRemoved(Plots::IndexedAxisModelEventArgs& e) override;
    void OnItemMoved(Plots::IndexedAxisModelMoveArgs& e) override;

private:
    AxisNode* node_;
    std::shared_ptr<SubAxisYModelBuilder> builder_;
};

}  // namespace Tarnwell::Diagrams::Charts
