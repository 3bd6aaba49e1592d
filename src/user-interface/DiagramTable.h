#pragma once
#include <QPointer>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Tarnwell.Diagrams/project/GraphEventArgs.h"
#include "user-interface/DocumentTable.h"
#include "user-interface/EquationPage.h"

class QAction;
class QMenu;

namespace Tarnwell::Diagrams::Graphs {
class Graph;
class GraphCollection;
}  // namespace Tarnwell::Diagrams::Graphs

namespace Tarnwell::UI::Documents {

class DiagramPage;

// The main document area: one tab per graph of the project's list, in list order, titled with
// the graph's name. It creates, renames, deletes and moves diagrams, and shows the same nested
// tab ("Diagram" or "Equations") when the user switches between diagrams.
class DiagramTable : public EditableTable {
public:
    explicit DiagramTable(EquationContentFactory equations = MakePlainEquationContent);
    ~DiagramTable() override;

    // Not owned; the list must outlive the binding (set null before it goes).
    Diagrams::Graphs::GraphCollection* Graphs() const { return graphs_; }
    void SetGraphs(Diagrams::Graphs::GraphCollection* graphs);
    int NestedSelectedIndex() const { return nestedIndex_; }

    void CreateDiagram();
    void RenameSelectedTab();
    void DeleteSelectedTab();
    void MoveSelectedTabToLeft();
    void MoveSelectedTabToRight();
    // Ends what the pointer holds open on every diagram (a drag, a connector being moved, a node
    // still being placed), each closing its operation.
    void CancelGestures();

    DiagramPage* GetDiagramTab(const Diagrams::Graphs::Graph& graph) const;
    DiagramPage* DiagramPageAt(int i) const;
    static QString GetDiagramTitle(const Diagrams::Graphs::Graph& graph);

    void Register(DocumentPage* page) override;
    void Unregister(DocumentPage* page) override;
    void OnSelectedIndexChanged(EventArgs& e) override;

    Events::Multicast<EventArgs>& GraphsChanging() { return graphsChanging_; }
    Events::Multicast<EventArgs>& GraphsChanged() { return graphsChanged_; }
    Events::Multicast<EventArgs>& NestedSelectedIndexChanged() { return nestedChanged_; }

protected:
    virtual void OnGraphsChanging(EventArgs& e);
    virtual void OnGraphsChanged(EventArgs& e);
    virtual void OnNestedSelectedIndexChanged(EventArgs& e) { nestedChanged_.Invoke(e); }

private:
    void AddDiagramPage(Diagrams::Graphs::Graph& graph, int i);
    void RemoveDiagramPage(Diagrams::Graphs::Graph& graph, int i);
    void MoveDiagramPage(Diagrams::Graphs::Graph& graph, int from, int to);
    void RenameDiagramPage(Diagrams::Graphs::Graph& graph, int i);
    void NestedIndexFrom(DocumentTable& nested);

    EquationContentFactory equations_;
    Diagrams::Graphs::GraphCollection* graphs_ = nullptr;
    std::int32_t nestedIndex_ = -1;
    std::vector<std::unique_ptr<DiagramPage>> pages_;
    std::unordered_map<const DocumentPage*, Events::Handler<EventArgs>> nestedHandlers_;
    std::unordered_map<const Diagrams::Graphs::Graph*, Events::Handler<EventArgs>> presentableHandlers_;
    Diagrams::Graphs::GraphEventHandler added_, removed_;
    Diagrams::Graphs::GraphMoveHandler moved_;
    Diagrams::Graphs::GraphRenameHandler renamed_;
    Events::Multicast<EventArgs> graphsChanging_, graphsChanged_, nestedChanged_;
    // Watched by the overlays' handlers, which may outlive the table.
    Events::Lifetime lifetime_;
};

// The context menu of the diagram tabs.
class DiagramTableMenu {
public:
    DiagramTableMenu();
    virtual ~DiagramTableMenu();
    DiagramTableMenu(const DiagramTableMenu&) = delete;
    DiagramTableMenu& operator=(const DiagramTableMenu&) = delete;

    Documents::DiagramTable* DiagramTable() const { return table_; }
    void SetDiagramTable(Documents::DiagramTable* table);
    // Enables the moves for the selected tab.
    void SyncMenu();
    QMenu* Menu() const { return menu_.get(); }
    QAction* NewDiagramItem() const { return items_[0]; }
    QAction* RenameItem() const { return items_[1]; }
    QAction* DeleteItem() const { return items_[2]; }
    QAction* MoveToLeftItem() const { return items_[3]; }
    QAction* MoveToRightItem() const { return items_[4]; }

    Events::Multicast<EventArgs>& DiagramTableChanging() { return changing_; }
    Events::Multicast<EventArgs>& DiagramTableChanged() { return changed_; }

protected:
    virtual void OnDiagramTableChanging(EventArgs& e);
    virtual void OnDiagramTableChanged(EventArgs& e);

private:
    std::unique_ptr<QMenu> menu_;
    QAction* items_[5];
    Documents::DiagramTable* table_ = nullptr;
    Events::Handler<EventArgs> selectedIndexChanged_;
    QMetaObject::Connection request_;
    Events::Multicast<EventArgs> changing_, changed_;
};

}  // namespace Tarnwell::UI::Documents
