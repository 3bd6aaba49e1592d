#pragma once
#include <cstdint>
#include <memory>

#include "Tarnwell.Diagrams.Controls/editor/DiagramCommand.h"
#include "Tarnwell.Diagrams/graphs/Graph.h"

namespace Tarnwell::Actions {
class ActionLogger;
}

namespace Tarnwell::Diagrams::Controls {

class Diagram;

// The five edit commands of one editor's diagram (Cut, Copy, Paste, Delete, Select All) with
// their enablement, and the edit block with which an in-place text editor switches them and
// the undo history off while it is open. Cut, Copy and Paste go through the DiagramBuffer.
// User interface thread only.
class DiagramCommander {
public:
    explicit DiagramCommander(Controls::Diagram& diagram);
    ~DiagramCommander();
    DiagramCommander(const DiagramCommander&) = delete;
    DiagramCommander& operator=(const DiagramCommander&) = delete;

    // Each fails with std::invalid_argument, before anything changes, while the diagram shows
    // no graph.
    DiagramCommand& Cut() { return cut_; }
    DiagramCommand& Copy() { return copy_; }
    DiagramCommand& Paste() { return paste_; }
    DiagramCommand& Delete() { return delete_; }
    DiagramCommand& SelectAll() { return selectAll_; }

    // Re-checks every command's enablement.
    void Update();
    // The edit block; nested calls are counted. While it lasts every command is disabled and
    // the graph's undo log neither undoes nor redoes.
    void SuspendEdit();
    void ResumeEdit();
    bool BlocksEdit() const { return editBlocks_ != 0; }
    Events::Multicast<Events::EventArgs>& BlocksEditChanged() { return blocksEditChanged_; }

    // The enablement no longer follows the diagram.
    void Dispose();

private:
    void SelectionCheck(Graphs::SelectedNodeCollection& selected);
    void AllNodesCheck(Graphs::NodeCollection& nodes, Graphs::SelectedNodeCollection& selected);
    void BufferCheck();
    void Set(bool& flag, bool value, Events::Multicast<Events::EventArgs>& changed);
    Graphs::Graph& RequireGraph() const;

    void DoCopy();
    void DoCut();
    void DoPaste();
    void DoDelete();
    void DoSelectAll();

    Controls::Diagram& diagram_;
    Events::Lifetime lifetime_;
    Events::Multicast<Events::EventArgs> blocksEditChanged_;
    Events::Multicast<Events::EventArgs> cutChanged_, copyChanged_, pasteChanged_, deleteChanged_, selectAllChanged_;
    DiagramCommand cut_, copy_, paste_, delete_, selectAll_;
    Events::Subscription selectionStream_, allNodesStream_, graphChanged_;
    std::int32_t editBlocks_ = 0;
    // The log suspended by the outermost SuspendEdit, resumed by its ResumeEdit.
    Actions::ActionLogger* suspendedLog_ = nullptr;
    std::weak_ptr<const char> suspendedLogAlive_;
    bool canCut_ = false, canCopy_ = false, canPaste_ = false, canDelete_ = false, canSelectAll_ = false;
};

}  // namespace Tarnwell::Diagrams::Controls
