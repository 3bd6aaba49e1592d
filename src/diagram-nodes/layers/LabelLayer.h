#pragma once
#include <cstdint>
#include <string>

#include "diagram-nodes/layers/Layer.h"
#include "diagram-nodes/layers/SharedValues.h"
#include "model/geometry/Size.h"

namespace Tarnwell::Layers {

enum class LabelAlignment : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8
};

// The enumeration names; anything else is the argument error "Invalid label alignment: ".
namespace LabelAlignmentConverter {
std::string ToString(LabelAlignment alignment);
LabelAlignment FromString(const std::string& text);
}  // namespace LabelAlignmentConverter

// GCC 12 reports a scoped enumerator that shares a name with a type as shadowing it, though
// the enumerator is reached only through its enumeration.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
enum class LabelLayerMember : std::int32_t { Text = 0, Size = 1, Font = 2, Color = 3, Alignment = 4 };
#pragma GCC diagnostic pop

// A change of a text from the old one to the new one.
struct TextChangeArgs : Events::EventArgs {
    TextChangeArgs(std::string oldText, std::string newText)
        : OldText(std::move(oldText)), NewText(std::move(newText)) {}
    std::string OldText;
    std::string NewText;
};
// Asked before a text changes: a handler clears Accepted to refuse the new text.
struct TextProbeArgs : TextChangeArgs {
    using TextChangeArgs::TextChangeArgs;
    bool Accepted = true;
};

class LabelLayer;
using LabelLayerEventArgs = LayerMemberEventArgs<LabelLayer, LabelLayerMember>;
using LabelLayerListener = Events::Handler<LabelLayerEventArgs>;
using TextChangeHandler = Events::Handler<TextChangeArgs>;
using TextProbeHandler = Events::Handler<TextProbeArgs>;

using Size = Diagrams::Geometric::Size;

// The text record takes in every later change of the text, so typing is one step.
class LabelLayerLogging : public LayerLogging {
public:
    explicit LabelLayerLogging(LabelLayer& layer);
    void LogChanging(LabelLayerMember member) { Record(member, false); }
    void LogChange(LabelLayerMember member) { Record(member, true); }

private:
    void Record(LabelLayerMember member, bool completing);
};

// The text of a label node and how it is drawn. A text change is first offered to the probing
// handlers, which may refuse it.
class LabelLayer : public Layer {
public:
    LabelLayer() = default;

    const std::string& GetText() const { return text_; }
    void SetText(const std::string& value);
    const Size& GetSize() const { return size_; }
    void SetSize(const Size& value);
    const FontRef& GetFont() const { return font_; }
    void SetFont(const FontRef& value);
    const ColorRef& GetColor() const { return color_; }
    void SetColor(const ColorRef& value);
    LabelAlignment GetAlignment() const { return alignment_; }
    void SetAlignment(const LabelAlignment& value);

    Events::Multicast<LabelLayerEventArgs>& LabelLayerChanging() { return changing_; }
    Events::Multicast<LabelLayerEventArgs>& LabelLayerChanged() { return changed_; }
    Events::Multicast<TextProbeArgs>& TextProbing() { return textProbing_; }
    Events::Multicast<TextChangeArgs>& TextChanging() { return textChanging_; }
    Events::Multicast<TextChangeArgs>& TextChanged() { return textChanged_; }

    virtual std::string DefaultText() const { return "Label"; }
    virtual Size DefaultSize() const { return {}; }
    // One shared font for the whole program.
    virtual FontRef DefaultFont() const;
    virtual ColorRef DefaultColor() const;
    virtual LabelAlignment DefaultAlignment() const { return LabelAlignment::MiddleCenter; }

    void UnsafeInitContents() override;
    void UnsafeCopyContents(const ILayer& source) override;
    bool ReadInnerContents(PullReader& reader) override;
    bool IsFinite() const override;
    void WriteContents(XmlWriter& writer) override;

protected:
    virtual void OnLabelLayerChanging(LabelLayerMember member);
    virtual void OnLabelLayerChanged(LabelLayerMember member);
    virtual void OnTextProbing(TextProbeArgs& args) { textProbing_.Invoke(args); }
    virtual void OnTextChanging(TextChangeArgs& args) { textChanging_.Invoke(args); }
    virtual void OnTextChanged(TextChangeArgs& args) { textChanged_.Invoke(args); }
    LayerLogging& OwnLogging() override { return logging_; }

private:
    template <class T, class Same>
    void Change(T& field, const T& value, LabelLayerMember member, Same same);

    std::string text_;
    Size size_;
    FontRef font_;
    ColorRef color_;
    LabelAlignment alignment_ = LabelAlignment::MiddleCenter;
    Events::Multicast<LabelLayerEventArgs> changing_, changed_;
    Events::Multicast<TextProbeArgs> textProbing_;
    Events::Multicast<TextChangeArgs> textChanging_, textChanged_;
    LabelLayerLogging logging_{*this};
};

inline LabelLayerLogging::LabelLayerLogging(LabelLayer& layer) : LayerLogging(layer) {}

class LabelLayerBuilder : public LayerBuilder {
public:
    LayerPtr CreateLayer() const override { return Layer::Make<LabelLayer>(); }
};

}  // namespace Tarnwell::Layers
