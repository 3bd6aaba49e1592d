/*
 * Declares a layer that holds a shape type, a border and a fill, together with the log that
 * records its changes for undo. The layer owns its log by value and the log refers back to the
 * layer, which fixes the order of the declarations. Setters announce a member before and after the
 * change, while the methods that initialise, copy and read write the fields silently. Derived
 * layers vary the look by overriding the virtual defaults, which also decide what is left out of
 * the XML.
 */
#pragma once
#include <cstdint>

#include "diagram-nodes/layers/Layer.h"
#include "diagram-nodes/layers/SharedValues.h"

namespace Tarnwell::Layers {

// The number itself reaches the XML when a value has no name, so the underlying type is fixed.
enum class ShapeType : std::int32_t { Rectangular = 0, Circular = 1 };

// The numbers match the Member numbers of the Kinds in ShapeLayerLogging::Record; keep the two in
// step.
enum class ShapeLayerMember : std::int32_t {
    ShapeType = 0,
    IsBordered = 1,
    BorderColor = 2,
    BorderWeight = 3,
    BorderStyle = 4,
    IsFilled = 5,
    FillColor = 6,
    FillStyle = 7
};

// Declared ahead because the aliases and the log name the layer, while the layer holds the log by
// value and needs that class complete.
class ShapeLayer;
using ShapeLayerEventArgs = LayerMemberEventArgs<ShapeLayer, ShapeLayerMember>;
using ShapeLayerListener = Events::Handler<ShapeLayerEventArgs>;

class ShapeLayerLogging : public LayerLogging {
public:
    explicit ShapeLayerLogging(ShapeLayer& layer);
    void LogChanging(ShapeLayerMember member) { Record(member, false); }
    void LogChange(ShapeLayerMember member) { Record(member, true); }

private:
    void Record(ShapeLayerMember member, bool completing);
};

// The outline of a framed node: its shape type, border pen and fill. Derived layers change the
// defaults only.
class ShapeLayer : public Layer {
public:
    ShapeLayer() = default;

    ShapeType GetShapeType() const { return shapeType_; }
    void SetShapeType(const ShapeType& value);
    bool IsBordered() const { return bordered_; }
    void SetBordered(const bool& value);
    std::int32_t GetBorderWeight() const { return borderWeight_; }
    // Asks ahead for what the node's bounds read of the layer.
    void PrefetchGeometry() const noexcept {
        // Both lines are mere hints and change no value. bordered_ is declared between these two
        // fields, so it comes along with them.
        __builtin_prefetch(&shapeType_);
        __builtin_prefetch(&borderWeight_);
    }
    void SetBorderWeight(const std::int32_t& value);
    const ColorRef& GetBorderColor() const { return borderColor_; }
    void SetBorderColor(const ColorRef& value);
    const DashStyleRef& GetBorderStyle() const { return borderStyle_; }
    void SetBorderStyle(const DashStyleRef& value);
    bool IsFilled() const { return filled_; }
    void SetFilled(const bool& value);
    const ColorRef& GetFillColor() const { return fillColor_; }
    void SetFillColor(const ColorRef& value);
    const HatchStyleRef& GetFillStyle() const { return fillStyle_; }
    void SetFillStyle(const HatchStyleRef& value);

    Events::Multicast<ShapeLayerEventArgs>& ShapeLayerChanging() { return changing_; }
    Events::Multicast<ShapeLayerEventArgs>& ShapeLayerChanged() { return changed_; }

    virtual ShapeType DefaultShapeType() const { return ShapeType::Rectangular; }
    virtual bool IsDefaultBordered() const { return false; }
    virtual std::int32_t DefaultBorderWeight() const { return 1; }
    // An override must return the same object on each call. A fresh one would never pass the
    // identity test in WriteContents, and the colour would be written every time.
    virtual ColorRef DefaultBorderColor() const;
    virtual DashStyleRef DefaultBorderStyle() const;
    virtual bool IsDefaultFilled() const { return false; }
    virtual ColorRef DefaultFillColor() const;
    virtual HatchStyleRef DefaultFillStyle() const;

    void UnsafeInitContents() override;
    void UnsafeCopyContents(const ILayer& source) override;
    bool ReadInnerContents(PullReader& reader) override;
    void WriteContents(XmlWriter& writer) override;

protected:
    // An override has to call the base version, which is what passes the member on to the
    // listeners' event and the log type.
    virtual void OnShapeLayerChanging(ShapeLayerMember member);
    virtual void OnShapeLayerChanged(ShapeLayerMember member);
    LayerLogging& OwnLogging() override { return logging_; }

private:
    template <class T, class Same>
    void Change(T& field, const T& value, ShapeLayerMember member, Same same);

    // These initialisers repeat the base defaults only; UnsafeInitContents replaces them with
    // those of the actual class.
    ShapeType shapeType_ = ShapeType::Rectangular;
    bool bordered_ = false;
    std::int32_t borderWeight_ = 1;
    // Null until the contents are initialised, copied, read or set; the other three references are
    // alike.
    ColorRef borderColor_;
    DashStyleRef borderStyle_;
    bool filled_ = false;
    ColorRef fillColor_;
    HatchStyleRef fillStyle_;
    Events::Multicast<ShapeLayerEventArgs> changing_, changed_;
    // Undo records keep this object's address and compare it when merging, so it must stay in
    // place as long as the layer lives.
    ShapeLayerLogging logging_{*this};
};

// Defined down here because passing the layer on as its base needs the complete ShapeLayer.
inline ShapeLayerLogging::ShapeLayerLogging(ShapeLayer& layer) : LayerLogging(layer) {}

class ShapeLayerBuilder : public LayerBuilder {
public:
    LayerPtr CreateLayer() const override { return Layer::Make<ShapeLayer>(); }
};

}  // namespace Tarnwell::Layers
