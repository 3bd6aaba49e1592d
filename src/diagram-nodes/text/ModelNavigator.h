#pragma once
#include <memory>
#include <vector>

#include "diagram-nodes/text/ModelNode.h"
#include "model/names/AdapterServer.h"
#include "platform/ProbedSlots.h"

namespace Tarnwell::UI::Models {

class ModelControlBase;

// Builds and keeps the model text of a name tree: a node per adapter of its server, inserted
// under the node of the adapter's parent, moved, removed and released as the server reports.
// The node of an adapter is kept in the adapter's view data under the navigator.
class ModelNavigator : public Names::AdapterNavigator {
public:
    ModelNavigator() = default;
    ~ModelNavigator() override;

    // The node of the server's entry (the graph), or null.
    ModelNode* EntryNode() const { return entry_; }
    // The node of an item of the current server, or null.
    ModelNode* GetNodeByTarget(Names::INamed* target) const;

protected:
    void OnEntryChanging(Names::EventArgs& e) override;
    void OnEntryChanged(Names::EventArgs& e) override;
    void ReIndex(Names::Adapter* adapter, int oldIndex, int newIndex) override;
    void Rename(Names::Adapter*, const Names::Name&, const Names::Name&) override {}
    void Initiate(Names::Adapter* adapter) override;
    void InitiateRange(Names::Adapter* parent, const Names::AdapterRange& range) override;
    void Release(Names::Adapter* adapter) override;
    void ReleaseRange(Names::Adapter* parent, const Names::AdapterRange& range) override;
    void Activate(Names::Adapter* adapter) override;
    void ActivateRange(Names::Adapter* parent, const Names::AdapterRange& range) override;
    void Deactivate(Names::Adapter* adapter) override;
    void DeactivateRange(Names::Adapter* parent, const Names::AdapterRange& range) override;
    virtual std::shared_ptr<ModelNode> Create(Names::Adapter* adapter);

private:
    ModelNode* NodeOf(Names::Adapter* adapter) const;
    void Remove(ModelNode* node);

    ModelNode* entry_ = nullptr;
};

// What the model control is without its widget: the root of the text, the navigator, the
// selection, the update bracket and the layout of the visible lines. The widget draws it.
class ModelControlBase : public IModelControl {
public:
    ModelControlBase();
    ~ModelControlBase() override;

    MultipleModelNode& Root() const { return *root_; }
    ModelNavigator& Navigator() const { return *navigator_; }

    ModelNode* SelectedNode() const override { return selected_; }
    void SetSelectedNode(ModelNode* node) override;
    void BeginUpdate() override { ++updates_; }
    void EndUpdate() override;
    void CheckUpdate() override;
    void LineChanged(TextModelNode& line, bool layout) override;
    void HighlightChanged(ModelNode& node) override;
    std::int32_t UpdateCount() const { return updates_; }

    Events::Multicast<Events::EventArgs>& AdapterServerChanging() { return serverChanging_; }
    Events::Multicast<Events::EventArgs>& AdapterServerChanged() { return serverChanged_; }
    Events::Multicast<Events::EventArgs>& SelectedNodeChanging() { return selectionChanging_; }
    Events::Multicast<Events::EventArgs>& SelectedNodeChanged() { return selectionChanged_; }

    // The layout, in pixels: each non-empty line at its top and indentation, each highlighting
    // block (a variable) with its extent.
    struct Line {
        TextModelNode* Node;
        std::int32_t Y, X;
    };
    struct Block {
        ModelNode* Node;
        std::int32_t Top, Bottom, X;
    };
    void SetLineHeight(std::int32_t height);
    std::int32_t LineHeight() const { return lineHeight_; }
    const std::vector<Line>& Lines() const;
    const std::vector<Block>& Blocks() const;
    std::int32_t ContentHeight() const;
    // The index of the line at the top of the range, for drawing.
    std::size_t FirstLineAt(std::int32_t y) const;
    // A press at a point of the content: selects the block there.
    void PressAt(std::int32_t y);
    // The line of a node; -1 when it takes no room.
    std::int32_t LineIndexOf(const TextModelNode& node) const;
    // Settles the lines that became empty or non-empty since the last request: when every one
    // of them is back as the layout has it (a warning that came and went during one edit), they
    // are redrawn in place; otherwise the whole layout is redone.
    void Flush();

    static constexpr std::int32_t BlockPadding = 3;
    static constexpr std::int32_t LineMargin = 4;

protected:
    virtual void OnSelectedNodeChanging(Events::EventArgs& e) { selectionChanging_.Invoke(e); }
    virtual void OnSelectedNodeChanged(Events::EventArgs& e) { selectionChanged_.Invoke(e); }
    virtual void OnAdapterServerChanging(Events::EventArgs& e) { serverChanging_.Invoke(e); }
    virtual void OnAdapterServerChanged(Events::EventArgs& e) { serverChanged_.Invoke(e); }
    // The widget's hooks: one line to redraw, or the whole layout changed.
    virtual void RepaintLine(std::int32_t index) { (void)index; }
    virtual void RepaintAll() {}
    // Asks for Flush once the current edit is over; here at once.
    virtual void RequestFlush() { Flush(); }

private:
    void Layout() const;
    // Whether a pending line's room differs from the layout's; drops the pending lines then.
    bool Settle() const;
    void Climb(ModelNode* node, ModelNodeSelectionEventArgs& args);
    // The line of the layout that shows the node, or -1.
    std::int32_t IndexedLine(const TextModelNode* node) const;

    std::unique_ptr<MultipleModelNode> root_;
    std::unique_ptr<ModelNavigator> navigator_;
    ModelNode* selected_ = nullptr;
    std::int32_t updates_ = 0;
    std::int32_t lineHeight_ = 24;
    Events::Subscription selectedLeft_;
    std::vector<Events::Subscription> navigatorEvents_;
    Events::Multicast<Events::EventArgs> serverChanging_, serverChanged_, selectionChanging_, selectionChanged_;

    mutable bool dirty_ = true;
    mutable std::vector<Line> lines_;
    mutable std::vector<Block> blocks_;
    // Each shown line's index by its node: one array for the whole layout, however many lines.
    struct LineSlot {
        const TextModelNode* node = nullptr;
        std::int32_t line = 0;
        bool Taken() const { return node != nullptr; }
        std::size_t Hash() const { return AddressHash(node); }
    };
    mutable ProbedSlots<LineSlot> lineIndex_;
    mutable std::int32_t height_ = 0;
    // Lines whose room may have changed since the layout; alive while the layout is clean (their
    // blocks leave only through structural changes, which dirty the layout and drop them).
    mutable std::vector<TextModelNode*> pending_;
};

}  // namespace Tarnwell::UI::Models
