#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/events/Event.h"

// The model text tree: the definitions of a diagram as indented, read-only program text. The
// nodes keep plain line state (text, colour, underscore, indentation through their parents) and
// a painted control draws the visible lines; nothing here needs a widget.
namespace Tarnwell::UI::Models {

class ModelNode;
class TextModelNode;

// Colours as 32-bit ARGB.
using Argb = std::uint32_t;
namespace ModelColors {
inline constexpr Argb Green = 0xFF008000, Blue = 0xFF0000FF, Black = 0xFF000000, Orange = 0xFFFFA500,
                      Red = 0xFFFF0000, Gray = 0xFF808080;
}
namespace ModelNodeBrushes {
// The highlight background of a selected block.
inline constexpr Argb Highlight = 0xFFE3F0FB;
}

struct ModelNodeSelectionEventArgs : Events::EventArgs {
    explicit ModelNodeSelectionEventArgs(ModelNode* node) : Node(node) {}
    ModelNode* Node;
};

// What a node asks of the control that shows it.
class IModelControl {
public:
    virtual ~IModelControl() = default;
    virtual ModelNode* SelectedNode() const = 0;
    virtual void SetSelectedNode(ModelNode* node) = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual void CheckUpdate() = 0;
    // A line changed; layout when it became empty or non-empty (its room changes).
    virtual void LineChanged(TextModelNode& line, bool layout) = 0;
    // A block's highlight changed.
    virtual void HighlightChanged(ModelNode& node) = 0;
};

// The ordered children of a node. Positions out of range are argument errors.
class ModelNodeCollection {
public:
    virtual ~ModelNodeCollection() = default;
    std::int32_t Count() const { return static_cast<std::int32_t>(list_.size()); }
    std::int32_t Capacity() const { return static_cast<std::int32_t>(list_.capacity()); }
    void SetCapacity(std::int32_t capacity);
    auto begin() const { return list_.begin(); }
    auto end() const { return list_.end(); }

    virtual std::int32_t IndexOf(const ModelNode* node) const;
    virtual ModelNode* At(std::int32_t index) const;
    virtual std::int32_t Add(ModelNode* node) = 0;
    virtual void Insert(std::int32_t index, ModelNode* node) = 0;
    virtual void ReIndex(std::int32_t oldIndex, std::int32_t newIndex) = 0;
    virtual void RemoveAt(std::int32_t index) = 0;
    virtual void Clear() = 0;

protected:
    std::vector<ModelNode*> list_;
};

class ModelNode {
public:
    ModelNode() = default;
    ModelNode(const ModelNode&) = delete;
    ModelNode& operator=(const ModelNode&) = delete;
    virtual ~ModelNode() = default;

    IModelControl* ModelControl() const { return control_; }
    void SetModelControl(IModelControl* control);
    class MultipleModelNode* Parent() const { return parent_; }
    std::int32_t Index() const { return index_; }
    bool IsSelected() const { return selected_; }
    bool IsDisposed() const { return disposed_; }
    // Once; later calls do nothing.
    void Dispose();

    virtual ModelNodeCollection& Nodes() = 0;
    virtual ModelNodeCollection& ContentNodes() { return Nodes(); }
    virtual bool HasHighlighting() const { return false; }
    // Whether the block is shown highlighted.
    bool IsHighlighted() const { return highlighted_; }
    virtual void Invalidate() {}
    virtual void SetForeground(Argb color) = 0;

    Events::Multicast<Events::EventArgs>& ModelControlChanging() { return controlChanging_; }
    Events::Multicast<Events::EventArgs>& ModelControlChanged() { return controlChanged_; }
    Events::Multicast<Events::EventArgs>& ParentChanged() { return parentChanged_; }
    Events::Multicast<Events::EventArgs>& SelectedChanged() { return selectedChanged_; }
    Events::Multicast<Events::EventArgs>& Updated() { return updated_; }
    Events::Multicast<ModelNodeSelectionEventArgs>& HierarchicalNodeSelectedChanged() { return hierarchical_; }
    const Events::Lifetime& Lifetime() const { return lifetime_; }

    // Called by the control and the parents.
    virtual void OnSelectedChanged(Events::EventArgs& e) { selectedChanged_.Invoke(e); }
    virtual void OnHierarchicalNodeSelectedChanged(ModelNodeSelectionEventArgs& e);
    virtual void OnUpdated(Events::EventArgs& e) { updated_.Invoke(e); }
    void SetSelectedFlag(bool value) { selected_ = value; }

protected:
    virtual void Dispose(bool disposing) { (void)disposing; }
    virtual void OnModelControlChanging(Events::EventArgs& e) { controlChanging_.Invoke(e); }
    virtual void OnModelControlChanged(Events::EventArgs& e) { controlChanged_.Invoke(e); }
    virtual void OnParentChanged(Events::EventArgs& e) { parentChanged_.Invoke(e); }

private:
    friend class MultipleModelNode;
    IModelControl* control_ = nullptr;
    class MultipleModelNode* parent_ = nullptr;
    std::int32_t index_ = -1;
    bool selected_ = false;
    bool highlighted_ = false;
    bool disposed_ = false;
    Events::Multicast<Events::EventArgs> controlChanging_, controlChanged_, parentChanged_, selectedChanged_, updated_;
    Events::Multicast<ModelNodeSelectionEventArgs> hierarchical_;
    Events::Lifetime lifetime_;
};

// A node without children.
class SingleModelNode : public ModelNode {
public:
    ModelNodeCollection& Nodes() override;
};

// One line of text.
class TextModelNode : public SingleModelNode {
public:
    TextModelNode() = default;
    const std::string& Text() const { return text_; }
    void SetText(const std::string& text);
    // A text built for the line moves into it.
    void SetText(std::string&& text);
    bool IsUnderscored() const { return underscored_; }
    void SetUnderscored(bool value);
    Argb Foreground() const { return foreground_; }
    void SetForeground(Argb color) override;
    // The line's indentation in pixels: the tabs of its ancestors.
    std::int32_t Indent() const;
    // Room before the text: tab pixels and then the width of the lead text, so that the text
    // starts under a place of another line (the carets under an error's column). Empty for most.
    const std::string& Lead() const { return lead_; }
    std::int32_t LeadTab() const { return leadTab_; }
    void SetLead(std::string lead, std::int32_t tab);

    Events::Multicast<Events::EventArgs>& TextChanged() { return textChanged_; }
    Events::Multicast<Events::EventArgs>& UnderscoredChanged() { return underscoredChanged_; }

protected:
    virtual void UpdateText() {}
    void OnModelControlChanged(Events::EventArgs& e) override;

private:
    std::string text_;
    std::string lead_;
    std::int32_t leadTab_ = 0;
    bool underscored_ = false;
    Argb foreground_ = ModelColors::Black;
    Events::Multicast<Events::EventArgs> textChanged_, underscoredChanged_;
};

// A node with an ordered list of children laid out one under the other, indented by its tab.
class MultipleModelNode : public ModelNode {
public:
    class SubCollection;
    explicit MultipleModelNode(std::int32_t capacity = 0);
    ~MultipleModelNode() override;

    ModelNodeCollection& Nodes() override;
    virtual std::int32_t Tab() const { return 24; }
    void SetForeground(Argb color) override;
    void BeginUpdate();
    void EndUpdate();
    void OnUpdated(Events::EventArgs& e) override;
    // Takes a child that the node owns (made by the node itself).
    ModelNode* Own(std::unique_ptr<ModelNode> node);

protected:
    virtual void OnNodeAdded(ModelNode* node, std::int32_t index);
    virtual void OnNodeRemoved(ModelNode* node, std::int32_t index);
    virtual void OnNodeReIndexed(ModelNode* node, std::int32_t oldIndex, std::int32_t newIndex);
    void OnModelControlChanged(Events::EventArgs& e) override;
    void UpdateIndex(std::int32_t index);

private:
    std::unique_ptr<SubCollection> nodes_;
    std::vector<std::unique_ptr<ModelNode>> owned_;
    std::int32_t pending_ = -1;
};

// A head line, a content block and a tail line.
class CompositeModelNode : public MultipleModelNode {
public:
    // The head and tail are owned by the node.
    CompositeModelNode(std::unique_ptr<ModelNode> head, std::unique_ptr<ModelNode> tail);
    std::int32_t Tab() const override { return 0; }
    ModelNodeCollection& ContentNodes() override { return content_->ContentNodes(); }
    ModelNode* Head() const { return head_; }
    MultipleModelNode* Content() const { return content_; }
    ModelNode* Tail() const { return tail_; }

private:
    ModelNode* head_;
    MultipleModelNode* content_;
    ModelNode* tail_;
};

// An item that has a node of the model text (the name label).
class IModelNodeProvider {
public:
    virtual ~IModelNodeProvider() = default;
    virtual std::unique_ptr<ModelNode> GetModelNode() = 0;
};

}  // namespace Tarnwell::UI::Models
