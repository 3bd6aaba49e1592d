/*
 * Keeps a stock's type as a number that indexes a list of names, stores it as text in the layer's
 * XML and records its changes for undo. SetStockType raises the changing event, assigns the value
 * and raises the changed event; the logging opens an undo group on the first and closes it on the
 * second. Loading assigns the field directly, so it goes past both events and the log.
 */
#include "diagram-nodes/model/stocks/StockLayer.h"

#include <array>

#include "diagram-nodes/layers/LayerXml.h"
#include "diagram-nodes/layers/PropertyRecord.h"
#include "model/actions/Action.h"
#include "platform/InvalidOperationException.h"

namespace Tarnwell::Diagrams::SFM::Layers {

namespace Prim = Diagrams::Primitives;

namespace {
// The position of a name is the type's number, "Queue" being 2, so reordering the list would
// change what existing numbers mean.
constexpr std::array<std::string_view, 4> kStockTypes{"Reservoir", "Conveyer", "Queue", "Oven"};

const PropertyRecord<StockLayer, std::int32_t>::Kind& StockTypeKind() {
    static const PropertyRecord<StockLayer, std::int32_t>::Kind kind{0, "StockTypeChanging", &StockLayer::SetStockType};
    return kind;
}
}  // namespace

std::string StockTypeConverter::ToString(std::int32_t value) {
    if (value < 0 || value >= static_cast<std::int32_t>(kStockTypes.size())) throw InvalidOperationException("");
    return std::string(kStockTypes[static_cast<std::size_t>(value)]);
}

std::int32_t StockTypeConverter::FromString(std::string_view text) {
    for (std::size_t i = 0; i < kStockTypes.size(); ++i)
        if (kStockTypes[i] == text) return static_cast<std::int32_t>(i);
    throw InvalidOperationException("Invalid stock type: " + std::string(text));
}

void StockLayer::SetStockType(const std::int32_t& value) {
    // Setting the present type again raises no event and so leaves no empty undo group.
    if (value == stockType_) return;
    OnStockLayerChanging(StockLayerMember::StockType);
    stockType_ = value;
    OnStockLayerChanged(StockLayerMember::StockType);
}

void StockLayer::OnStockLayerChanging(StockLayerMember member) {
    NotifyChanging<StockLayerLogging>(*this, changing_, member);
}
void StockLayer::OnStockLayerChanged(StockLayerMember member) {
    NotifyChanged<StockLayerLogging>(*this, changed_, member);
}

void StockLayer::WriteContents(XmlWriter& writer) {
    // Type 0 is written as nothing at all; a layer that meets no stock element on reading keeps
    // the type it had before.
    if (stockType_ == 0) return;
    const std::string text = StockTypeConverter::ToString(stockType_);
    writer.WriteStartElement("stock");
    if (!text.empty()) writer.WriteElementString("type", text);
    writer.WriteEndElement();
}

bool StockLayer::ReadInnerContents(PullReader& reader) {
    if (!reader.IsAtElement("stock")) return false;
    LayerXml::ChildSlots slots;
    LayerXml::ScanChildren(reader, [&](PullReader& r) {
        if (slots.Take(r, "type", 0)) stockType_ = StockTypeConverter::FromString(LayerXml::ReadText(r));
    });
    return true;
}

void StockLayerLogging::LogChanging(StockLayerMember member) {
    if (member != StockLayerMember::StockType) FailMember("Invalid stock layer member: ", static_cast<int>(member));
    if (!ShouldRecord()) return;
    auto& layer = static_cast<StockLayer&>(GetLayer());
    Announce(std::make_shared<Actions::OpenAction>("Changing the stock type"));
    // The layer still holds the old type here, because SetStockType notifies before it assigns.
    // LogChange makes the matching record once the new type is in.
    Announce(MakeRecord(layer, *this, StockTypeKind(), layer.GetStockType(), false));
}

void StockLayerLogging::LogChange(StockLayerMember member) {
    if (member != StockLayerMember::StockType) FailMember("Invalid stock layer member: ", static_cast<int>(member));
    if (!ShouldRecord()) return;
    auto& layer = static_cast<StockLayer&>(GetLayer());
    Announce(MakeRecord(layer, *this, StockTypeKind(), layer.GetStockType(), true));
    Announce(std::make_shared<Actions::CloseAction>());
}

ColorRef StockShapeLayer::DefaultBorderColor() const { return Shared(Prim::ColorModule::Blue); }
ColorRef StockShapeLayer::DefaultFillColor() const { return Shared(Prim::ColorModule::White); }

}  // namespace Tarnwell::Diagrams::SFM::Layers
