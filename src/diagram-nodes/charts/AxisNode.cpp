/*
 * Gives a chart node one x axis and a list of y axes, and carries them through copying, writing
 * and reading. Each axis model and the y list let their base class handle a change first, then
 * pass it to a hook of the node through a plain back pointer. The node's destructor clears that
 * pointer in the axes it holds, so those can still change afterwards without calling into it.
 * Reading ends by fitting the number of y axes to the plotted parameters known at that moment.
 */
#include "diagram-nodes/charts/AxisNode.h"

#include "diagram-nodes/layers/LayerXml.h"
#include "platform/NumberText.h"

namespace Tarnwell::Diagrams::Charts {

namespace LayerXml = ::Tarnwell::Layers::LayerXml;

AxisNode::AxisNode(std::string id, const Graphs::NodeFactory& factory) : PlottedParameterNode(std::move(id), factory) {
    axisX_ = std::make_shared<SubAxisXModel>(*this);
    // The builder carries the node into each y axis it makes, which is how the changes of that
    // axis find the node's hooks.
    axisY_ = std::make_shared<SubAxisYModelList>(*this, std::make_shared<SubAxisYModelBuilder>(*this));
}

AxisNode::~AxisNode() {
    axisX_->Release();
    axisY_->Release();
}

Plots::AxisModelBase& AxisNode::AxisXModel() const { return *axisX_; }
Plots::AxisModelListBase& AxisNode::AxisYModels() const { return *axisY_; }

// The forwarding models

void AxisNode::SubAxisXModel::OnAutoScaleChanged() {
    AxisModelBase::OnAutoScaleChanged();
    Events::EventArgs e;
    if (node_) node_->OnAxisXModelAutoScaleChanged(e);
}

void AxisNode::SubAxisXModel::OnMinValueChanged() {
    AxisModelBase::OnMinValueChanged();
    Events::EventArgs e;
    if (node_) node_->OnAxisXModelMinValueChanged(e);
}

void AxisNode::SubAxisXModel::OnMaxValueChanged() {
    AxisModelBase::OnMaxValueChanged();
    Events::EventArgs e;
    if (node_) node_->OnAxisXModelMaxValueChanged(e);
}

template <class Hook>
void AxisNode::SubAxisYModel::Forward(Hook hook) {
    // Returning here also spares a released model the cast below. shared_from_this needs the model
    // to be owned by a shared_ptr, as those from SubAxisYModelBuilder are.
    if (!node_) return;
    Plots::AxisModelEventArgs e(std::static_pointer_cast<Plots::AxisModel>(shared_from_this()));
    (node_->*hook)(e);
}

void AxisNode::SubAxisYModel::OnAutoScaleChanged() {
    AxisModelBase::OnAutoScaleChanged();
    Forward(&AxisNode::OnAxisYModelAutoScaleChanged);
}

void AxisNode::SubAxisYModel::OnMinValueChanged() {
    AxisModelBase::OnMinValueChanged();
    Forward(&AxisNode::OnAxisYModelMinValueChanged);
}

void AxisNode::SubAxisYModel::OnMaxValueChanged() {
    AxisModelBase::OnMaxValueChanged();
    Forward(&AxisNode::OnAxisYModelMaxValueChanged);
}

Plots::AxisModelPtr AxisNode::SubAxisYModelBuilder::CreateAxisModel() {
    return std::make_shared<SubAxisYModel>(node_);
}

void AxisNode::SubAxisYModelList::Release() {
    node_ = nullptr;
    // The builder is shared and can be asked for an axis after this. Once released it passes a
    // null node, so such an axis starts out detached.
    builder_->Release();
    for (const Plots::AxisModelPtr& item : Items())
        if (auto* y = dynamic_cast<SubAxisYModel*>(item.get())) y->Release();
}

void AxisNode::SubAxisYModelList::OnItemAdded(Plots::IndexedAxisModelEventArgs& e) {
    AxisModelListBase::OnItemAdded(e);
    if (node_) node_->OnAxisYModelAdded(e);
}

void AxisNode::SubAxisYModelList::OnItemRemoved(Plots::IndexedAxisModelEventArgs& e) {
    AxisModelListBase::OnItemRemoved(e);
    if (node_) node_->OnAxisYModelRemoved(e);
}

void AxisNode::SubAxisYModelList::OnItemMoved(Plots::IndexedAxisModelMoveArgs& e) {
    AxisModelListBase::OnItemMoved(e);
    if (node_) node_->OnAxisYModelMoved(e);
}

// Contents

bool AxisNode::IsDefault(const Plots::AxisModel& axis) {
    if (axis.AutoScale() != Plots::AxisModelBase::DefaultAutoScale) return false;
    // Limits do not count under auto scale, in step with WriteAxis, which leaves them out there.
    // With auto scale off, one changed limit is enough to make the axis differ.
    return axis.AutoScale() ||
           (axis.MinValue() == Plots::AxisModelBase::DefaultMinValue && axis.MaxValue() == Plots::AxisModelBase::DefaultMaxValue);
}

void AxisNode::UnsafeCopyContents(const Graphs::Node& source) {
    PlottedParameterNode::UnsafeCopyContents(source);
    if (const auto* other = dynamic_cast<const AxisNode*>(&source)) {
        axisX_->Import(*other->axisX_);
        axisY_->Import(*other->axisY_);
    }
}

namespace {

void WriteAxis(::Tarnwell::Xml::XmlWriter& writer, const char* element, const Plots::AxisModel& axis) {
    writer.WriteStartElement(element);
    writer.WriteElementString("auto-scale", LayerXml::FromBoolean(axis.AutoScale()));
    // The limits of an auto-scaled axis are not stored, so they do not survive writing and reading
    // back.
    if (!axis.AutoScale()) {
        writer.WriteElementString("min-value", NumberText::ToXml(axis.MinValue()));
        writer.WriteElementString("max-value", NumberText::ToXml(axis.MaxValue()));
    }
    writer.WriteEndElement();
}

void ReadAxis(Xml::PullReader& reader, Plots::AxisModel& axis) {
    // The elements may come in any order. One that is absent leaves the axis with the value it
    // already had.
    LayerXml::ScanChildren(reader, [&](Xml::PullReader& r) {
        if (r.IsAtElement("auto-scale")) axis.SetAutoScale(LayerXml::ToBoolean(LayerXml::ReadText(r)));
        else if (r.IsAtElement("min-value")) axis.SetMinValue(NumberText::ToXmlDouble(LayerXml::ReadText(r)));
        else if (r.IsAtElement("max-value")) axis.SetMaxValue(NumberText::ToXmlDouble(LayerXml::ReadText(r)));
    });
}

}  // namespace

void AxisNode::WriteContents(::Tarnwell::Xml::XmlWriter& writer) {
    PlottedParameterNode::WriteContents(writer);
    bool allDefault = IsDefault(*axisX_);
    for (const Plots::AxisModelPtr& y : axisY_->Items()) allDefault = allDefault && IsDefault(*y);
    if (allDefault) return;
    writer.WriteStartElement("axes");
    // Once one axis differs, all are written, because a y axis is matched on reading by its place
    // alone. With three y axes of which only the second was changed, three axis-y elements are
    // written.
    WriteAxis(writer, "axis-x", *axisX_);
    writer.WriteStartElement("axes-y");
    for (const Plots::AxisModelPtr& y : axisY_->Items()) WriteAxis(writer, "axis-y", *y);
    writer.WriteEndElement();
    writer.WriteEndElement();
}

bool AxisNode::ReadInnerContents(Xml::PullReader& reader) {
    if (!reader.IsAtElement("axes")) return PlottedParameterNode::ReadInnerContents(reader);
    // The axes read replace those already in the list; without this they would be appended after
    // them.
    axisY_->Clear();
    LayerXml::ScanChildren(reader, [&](Xml::PullReader& r) {
        if (r.IsAtElement("axis-x")) {
            ReadAxis(r, *axisX_);
        } else if (r.IsAtElement("axes-y")) {
            LayerXml::ScanChildren(r, [&](Xml::PullReader& y) {
                if (!y.IsAtElement("axis-y")) return;
                Plots::AxisModelPtr model = axisY_->Builder().CreateAxisModel();
                // Filled before it is added, so OnAxisYModelAdded sees the stored values.
                ReadAxis(y, *model);
                axisY_->Add(std::move(model));
            });
        }
    });
    // The list is cut or filled at its end to one y axis per plotted parameter. With three
    // parameters, five stored axes lose the ones at 4 and 3, and a single stored axis gets two new
    // ones behind it.
    const std::int32_t plotted = GetPlottedParameters().Count();
    while (axisY_->Count() > plotted) axisY_->RemoveAt(axisY_->Count() - 1);
    while (axisY_->Count() < plotted) axisY_->Add(axisY_->Builder().CreateAxisModel());
    return true;
}

}  // namespace Tarnwell::Diagrams::Charts
