#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "diagram-nodes/model/SfmLayers.h"

namespace Tarnwell::Diagrams::SFM::Layers {

enum class StockLayerMember : std::int32_t { StockType = 0 };

class StockLayer;
using StockLayerEventArgs = LayerMemberEventArgs<StockLayer, StockLayerMember>;
using StockLayerListener = Events::Handler<StockLayerEventArgs>;

// The texts of the stock types 0 Reservoir, 1 Conveyer, 2 Queue, 3 Oven, as the layer stores them.
namespace StockTypeConverter {
std::string ToString(std::int32_t value);
// Exact comparison; anything else is an InvalidOperationException.
std::int32_t FromString(std::string_view text);
}  // namespace StockTypeConverter

// Brackets each change in its own group "Changing the stock type".
class StockLayerLogging : public LayerLogging {
public:
    explicit StockLayerLogging(StockLayer& layer);
    void LogChanging(StockLayerMember member);
    void LogChange(StockLayerMember member);
};

// The stock's type; a change of it is one undo step of its own.
class StockLayer : public Layer {
public:
    std::int32_t GetStockType() const { return stockType_; }
    void SetStockType(const std::int32_t& value);

    Events::Multicast<StockLayerEventArgs>& StockLayerChanging() { return changing_; }
    Events::Multicast<StockLayerEventArgs>& StockLayerChanged() { return changed_; }

    void UnsafeInitContents() override { stockType_ = DefaultStockType(); }
    void UnsafeCopyContents(const ILayer& source) override {
        stockType_ = dynamic_cast<const StockLayer&>(source).stockType_;
    }
    bool ReadInnerContents(PullReader& reader) override;
    void WriteContents(XmlWriter& writer) override;

    virtual std::int32_t DefaultStockType() const { return 0; }

protected:
    LayerLogging& OwnLogging() override { return logging_; }
    virtual void OnStockLayerChanging(StockLayerMember member);
    virtual void OnStockLayerChanged(StockLayerMember member);

private:
    std::int32_t stockType_ = 0;
    Events::Multicast<StockLayerEventArgs> changing_, changed_;
    StockLayerLogging logging_{*this};
};

inline StockLayerLogging::StockLayerLogging(StockLayer& layer) : LayerLogging(layer) {}

// A blue-bordered white rectangle.
class StockShapeLayer final : public ShapeLayer {
public:
    bool IsDefaultBordered() const override { return true; }
    std::int32_t DefaultBorderWeight() const override { return 2; }
    ColorRef DefaultBorderColor() const override;
    bool IsDefaultFilled() const override { return true; }
    ColorRef DefaultFillColor() const override;
};

class StockImageLayer final : public ImageLayer {};

using StockShapeLayerBuilder = LayerBuilderOf<StockShapeLayer>;
using StockImageLayerBuilder = LayerBuilderOf<StockImageLayer>;
using StockLayerBuilder = LayerBuilderOf<StockLayer>;

}  // namespace Tarnwell::Diagrams::SFM::Layers
