#pragma once
#include <cstdint>
#include <string>

#include "diagram-nodes/layers/Layer.h"
#include "diagram-nodes/layers/SharedValues.h"
#include "model/utils/PointD.h"

namespace Tarnwell::Layers {

// GCC 12 reports a scoped enumerator that shares a name with a type as shadowing it, though
// the enumerator is reached only through its enumeration.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class CurveLayerMember : std::int32_t { Alpha = 0, Weight = 1, Color = 2, Style = 3, Head = 4, IsDelayed = 5 };
#pragma GCC diagnostic pop

class CurveLayer;
using CurveLayerEventArgs = LayerMemberEventArgs<CurveLayer, CurveLayerMember>;
using CurveLayerListener = Events::Handler<CurveLayerEventArgs>;

// The bend record takes in every later bend, so a drag of the curve is one step.
class CurveLayerLogging : public LayerLogging {
public:
    explicit CurveLayerLogging(CurveLayer& layer);
    void LogChanging(CurveLayerMember member) { Record(member, false); }
    void LogChange(CurveLayerMember member) { Record(member, true); }

private:
    void Record(CurveLayerMember member, bool completing);
};

// The pen and form of a connector curve: its bend (the pair the curve nodes read as the middle
// point's place relative to the chord), line weight, colour, dash style, head and delay mark.
class CurveLayer : public Layer {
public:
    CurveLayer() = default;

    const Utils::PointD& GetAlpha() const { return alpha_; }
    void SetAlpha(const Utils::PointD& value);
    std::int32_t GetWeight() const { return weight_; }
    void SetWeight(const std::int32_t& value);
    const ColorRef& GetColor() const { return color_; }
    void SetColor(const ColorRef& value);
    const DashStyleRef& GetStyle() const { return style_; }
    void SetStyle(const DashStyleRef& value);
    bool GetHead() const { return head_; }
    void SetHead(const bool& value);
    bool IsDelayed() const { return delayed_; }
    void SetDelayed(const bool& value);

    Events::Multicast<CurveLayerEventArgs>& CurveLayerChanging() { return changing_; }
    Events::Multicast<CurveLayerEventArgs>& CurveLayerChanged() { return changed_; }

    virtual Utils::PointD DefaultAlpha() const { return {0.5, 0}; }
    virtual std::int32_t DefaultWeight() const { return 1; }
    virtual ColorRef DefaultColor() const;
    virtual DashStyleRef DefaultStyle() const;
    virtual bool DefaultHead() const { return true; }
    virtual bool IsDefaultDelayed() const { return false; }

    void UnsafeInitContents() override;
    void UnsafeCopyContents(const ILayer& source) override;
    bool IsFinite() const override;
    bool ReadInnerContents(PullReader& reader) override;
    void WriteContents(XmlWriter& writer) override;

protected:
    virtual void OnCurveLayerChanging(CurveLayerMember member);
    virtual void OnCurveLayerChanged(CurveLayerMember member);
    LayerLogging& OwnLogging() override { return logging_; }

private:
    template <class T, class Same>
    void Change(T& field, const T& value, CurveLayerMember member, Same same);

    Utils::PointD alpha_{0.5, 0};
    std::int32_t weight_ = 1;
    ColorRef color_;
    DashStyleRef style_;
    bool head_ = true;
    bool delayed_ = false;
    Events::Multicast<CurveLayerEventArgs> changing_, changed_;
    CurveLayerLogging logging_{*this};
};

inline CurveLayerLogging::CurveLayerLogging(CurveLayer& layer) : LayerLogging(layer) {}

class CurveLayerBuilder : public LayerBuilder {
public:
    LayerPtr CreateLayer() const override { return Layer::Make<CurveLayer>(); }
};

class DescriptiveLayerLogging : public LayerLogging {
public:
    using LayerLogging::LayerLogging;
};

// A free description carried through loading, saving and copying; never recorded.
class DescriptiveLayer : public Layer {
public:
    const std::string& Description() const { return description_; }
    virtual std::string DefaultDescription() const { return {}; }

    void UnsafeInitContents() override { description_ = DefaultDescription(); }
    void UnsafeCopyContents(const ILayer& source) override {
        description_ = static_cast<const DescriptiveLayer&>(source).description_;
    }
    bool ReadInnerContents(PullReader& reader) override;
    void WriteContents(XmlWriter& writer) override;

protected:
    LayerLogging& OwnLogging() override { return logging_; }

private:
    std::string description_;
    DescriptiveLayerLogging logging_{*this};
};

class DescriptiveLayerBuilder : public LayerBuilder {
public:
    LayerPtr CreateLayer() const override { return Layer::Make<DescriptiveLayer>(); }
};

}  // namespace Tarnwell::Layers
