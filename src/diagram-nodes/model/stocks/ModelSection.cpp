/*
 * Writes rate and stock nodes of a diagram as XML elements of the model section. The kind of node
 * picks the element name: a stock by its type, a rate by its speciality if its flow is a
 * specialized outflow. Both write the text id first and then the optional parts, leaving out those
 * without content. A stock also lists its flows by name, with the same speciality names the rates
 * use.
 */
#include "Tarnwell.Diagrams/graphs/Graph.h"
#include "diagram-nodes/model/stocks/StockFlowNodes.h"
#include "equation-language/computations/terms/tables/LookupTables.h"
#include "model/data/Table.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::SFM::Nodes {

namespace {

// A text element with its text, empty when the text is.
void WriteText(::Tarnwell::Xml::XmlWriter& writer, const char* name, const std::string& text) {
    // The element is written even for empty text, unlike WriteTable, which writes nothing when
    // there is no table.
    writer.WriteStartElement(name);
    if (!text.empty()) writer.WriteString(text);
    writer.WriteEndElement();
}

void WriteTable(::Tarnwell::Xml::XmlWriter& writer, const char* name, const std::shared_ptr<const Data::Table>& table) {
    if (table) writer.WriteElementString(name, Lang::Computations::Terms::LookupTables::ToString(*table));
}

const char* SpecialityTag(std::int32_t speciality) {
    switch (speciality) {
        case 1: return "outflow";
        case 2: return "overflow";
        case 3: return "leakflow";
        // Covers 0, the value of an outflow without a speciality, so writing goes on with a
        // placeholder name instead of failing.
        default: return "unknown-flow";
    }
}

// Names the quantity a specialized rate's value stands for. The numbers must match SpecialityTag:
// 3 gives a leakflow whose value is a decay-rate.
const char* ParameterTag(std::int32_t speciality) {
    switch (speciality) {
        case 1: return "transit-time";
        case 2: return "capacity";
        case 3: return "decay-rate";
        default: return "unknown-parameter";
    }
}

}  // namespace

void RateNode::WriteModel(::Tarnwell::Xml::XmlWriter& writer) {
    // Includes the null check of flow_, so the later lines can use flow_ after testing this flag
    // alone.
    const bool specialized = flow_ && flow_->IsOutflowSpecialized();
    writer.WriteStartElement(specialized ? SpecialityTag(flow_->OutflowSpeciality()) : "rate");
    // Attributes have to be written before any child element, while the start tag is still open.
    writer.WriteAttributeString("text-id", Names::NamePath::ToText(ParameterName()));
    if (!GetDescription().empty()) writer.WriteElementString("description", GetDescription());
    if (flow_) WriteText(writer, "direction", flow_->IsFlowBidirectional() ? "biflow" : "uniflow");
    if (specialized && flow_->OutflowStockModel())
        WriteText(writer, "stock", Names::NamePath::ToText(flow_->OutflowStockModel()->StockName()));
    // A specialized rate wraps its value in one more element. With speciality 1, an outflow
    // element holds a transit-time element with the value and its graph inside. The closing call
    // below tests the same flag, which keeps start and end calls balanced; the reference graph
    // stays outside the wrapper.
    if (specialized) writer.WriteStartElement(ParameterTag(flow_->OutflowSpeciality()));
    if (!GetExpression().empty()) writer.WriteElementString("value", GetExpression());
    WriteTable(writer, "value-graph", GetExpressionTable());
    if (specialized) writer.WriteEndElement();
    WriteTable(writer, "reference-graph", ReferenceTable());
    writer.WriteEndElement();
}

void StockNode::WriteModel(::Tarnwell::Xml::XmlWriter& writer) {
    static const char* const tags[] = {"reservoir", "conveyor", "queue", "oven"};
    const std::int32_t type = StockType();
    // Checked before the first write, so an unknown type neither reads past the tag array nor
    // leaves a half-written element behind.
    if (type < 0 || type > 3) throw InvalidOperationException("");
    writer.WriteStartElement(tags[type]);
    writer.WriteAttributeString("text-id", Names::NamePath::ToText(ParameterName()));
    if (!GetDescription().empty()) writer.WriteElementString("description", GetDescription());
    if (!GetExpression().empty()) writer.WriteElementString("init-value", GetExpression());
    WriteTable(writer, "init-value-graph", GetExpressionTable());
    WriteTable(writer, "reference-graph", ReferenceTable());
    const SV::FlowParameterList& inflows = FlowParameters().Item(1);
    // The surrounding element appears only if there is something to list.
    if (inflows.Count() > 0) {
        writer.WriteStartElement("inflows");
        for (int i = 0; i < inflows.Count(); ++i)
            WriteText(writer, "inflow", Names::NamePath::ToString(inflows.At(i).ParameterName()));
        writer.WriteEndElement();
    }
    const SV::FlowParameterList& outflows = FlowParameters().Item(2);
    if (outflows.Count() > 0) {
        // Decided once for the whole list: if it is not specialized, each entry is called outflow
        // whatever number it carries.
        const bool specialized = outflows.IsSpecialized();
        writer.WriteStartElement("outflows");
        for (int i = 0; i < outflows.Count(); ++i)
            WriteText(writer, specialized ? SpecialityTag(outflows.At(i).ParameterSpeciality()) : "outflow",
                      Names::NamePath::ToString(outflows.At(i).ParameterName()));
        writer.WriteEndElement();
    }
    writer.WriteEndElement();
}

}  // namespace Tarnwell::Diagrams::SFM::Nodes
