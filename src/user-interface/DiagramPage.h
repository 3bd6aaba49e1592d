#pragma once
#include <QButtonGroup>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>
#include <string>

#include "Tarnwell.Diagrams.Controls/editor/DiagramToolbox.h"
#include "model/actions/IActionLogger.h"
#include "user-interface/DiagramPageState.h"
#include "user-interface/DocumentTable.h"
#include "user-interface/EquationPage.h"

class QToolButton;

namespace Tarnwell::Names {
class INamed;
}

namespace Tarnwell::Diagrams::Controls {
class DiagramEditor;
}
namespace Tarnwell::Diagrams::Graphs {
class Node;
class NodeFactory;
}

namespace Tarnwell::UI::Documents {

class DesignPage;

// The design tools: the pointer and the node kinds the next click on the diagram creates. A
// tool whose node kind is not registered is disabled.
class DesignToolBar final : public QWidget {
public:
    enum Tool { Pointer, Auxiliary, Stock, Flow, Link, Reference, Chart, Text, Arrow, ToolCount };
    // The registered kind name of each tool's nodes.
    static const char* KindName(Tool tool);

    explicit DesignToolBar(QWidget* parent = nullptr);
    ~DesignToolBar() override;

    Diagrams::Controls::DiagramEditor* DiagramPanel() const { return panelWidget_ ? panel_ : nullptr; }
    void SetDiagramPanel(Diagrams::Controls::DiagramEditor* panel);
    // The factory of the next node; null is the pointer. Gives the panel the focus.
    void SetPattern(Diagrams::Graphs::NodeFactory* factory);
    Diagrams::Controls::DiagramToolbox* Toolbox() const { return toolbox_.get(); }
    QToolButton* Button(Tool tool) const { return buttons_[tool]; }
    Diagrams::Graphs::NodeFactory* FactoryOf(Tool tool) const;

    Events::Multicast<EventArgs>& DiagramPanelChanging() { return panelChanging_; }
    Events::Multicast<EventArgs>& DiagramPanelChanged() { return panelChanged_; }

private:
    void OnDiagramPanelChanging();
    void OnDiagramPanelChanged();
    void AdjustToPattern();

    // The panel and a guard that clears when Qt destroys it.
    Diagrams::Controls::DiagramEditor* panel_ = nullptr;
    QPointer<QWidget> panelWidget_;
    std::unique_ptr<Diagrams::Controls::DiagramToolbox> toolbox_;
    Events::Subscription broadcast_;
    Events::Handler<EventArgs> patternChanged_, patternApplied_;
    std::array<QToolButton*, ToolCount> buttons_{};
    QButtonGroup* group_;
    Events::Multicast<EventArgs> panelChanging_, panelChanged_;
};

// The "Diagram" tab: the design toolbar above the diagram editor of the page's graph.
class DesignPage : public DocumentPageBase {
public:
    explicit DesignPage(DiagramPage& owner);
    ~DesignPage() override;

    DiagramPage& Owner() const { return owner_; }
    // The editor lives in the page's tab; null once Qt has destroyed it.
    Diagrams::Controls::DiagramEditor* Editor() const { return editorWidget_ ? editor_ : nullptr; }
    DesignToolBar* ToolBar() const { return toolbar_.data(); }

    bool CanScale() const override { return true; }
    bool CanScaleUp() const override;
    bool CanScaleDown() const override;
    bool CanCut() const override;
    bool CanCopy() const override;
    bool CanPaste() const override;
    bool CanDelete() const override;
    bool CanSelectAll() const override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Delete() override;
    void SelectAll() override;
    void ScaleUp() override;
    void ScaleDown() override;
    double Scale() const override;
    QString ExportName() const override { return QStringLiteral("Diagram"); }
    QString PrintName() const override { return QStringLiteral("Diagram"); }
    QWidget* DisplayControl() const override;
    DocumentElement SelectedElement() const override;
    DocumentElement HoverElement() const override { return {}; }
    void Verify() override;
    void Regulate() override;
    DocumentPageStatePtr Save() override;

protected:
    virtual void OnGraphChanging(Diagrams::Graphs::Graph*) {}
    virtual void OnGraphChanged(Diagrams::Graphs::Graph*) {}

    // What the user is told when a variable's label did not take the name typed on it.
    static QString RefusedNameText(const Names::INamed& item, const std::string& text);

private:
    void ReportRefusedName(Diagrams::Graphs::Node& node, const std::string& text);

    DiagramPage& owner_;
    Diagrams::Controls::DiagramEditor* editor_ = nullptr;
    QPointer<QWidget> editorWidget_;
    QPointer<DesignToolBar> toolbar_;
    std::vector<Events::Subscription> subscriptions_;
};

// The content of one diagram tab: a nested table with "Diagram" and "Equations" at the bottom,
// bound to one graph, recording its view into the graph's undo log around every record.
class DiagramPage : public DocumentTablePage {
public:
    explicit DiagramPage(const EquationContentFactory& equations = MakePlainEquationContent);
    ~DiagramPage() override;

    Documents::DesignPage& DesignPage() const { return *design_; }
    Documents::EquationPage& EquationPage() const { return *equations_; }
    const std::shared_ptr<Diagrams::Graphs::Graph>& Graph() const { return graph_; }
    void SetGraph(std::shared_ptr<Diagrams::Graphs::Graph> graph);
    QString ExportName() const override { return NestedTable().ExportName(); }
    DocumentPageStatePtr Save() override;

    void Register(Actions::IActionRecorder* recorder);
    void Unregister(Actions::IActionRecorder* recorder);

    Events::Multicast<EventArgs>& GraphChanging() { return graphChanging_; }
    Events::Multicast<EventArgs>& GraphChanged() { return graphChanged_; }

    class SubDesignPage;

protected:
    virtual void OnGraphChanging(EventArgs& e) { graphChanging_.Invoke(e); }
    virtual void OnGraphChanged(EventArgs& e) { graphChanged_.Invoke(e); }

private:
    friend class SubDesignPage;
    void Record(const Actions::ActionPtr& record, bool start);
    void AttachGraph(Diagrams::Graphs::Graph* graph);
    void DetachGraph(Diagrams::Graphs::Graph* graph);

    std::unique_ptr<Documents::DesignPage> design_;
    std::unique_ptr<Documents::EquationPage> equations_;
    std::shared_ptr<Diagrams::Graphs::Graph> graph_;
    Actions::ActionEventHandler recordStarted_, recordCompleted_;
    Events::Multicast<EventArgs> graphChanging_, graphChanged_;
};

// The design tab's view: whether it shows and the diagram point at its centre.
class DesignPageState final : public DiagramPageState {
public:
    explicit DesignPageState(DiagramPage& page);
    using DiagramPageState::Restore;
    void Restore(DiagramPage& page) override;
    bool CanInclude(const DocumentPageState& other) const override;
    std::string ToString() const override;
    bool Displayed() const { return displayed_; }
    double CenterX() const { return x_; }
    double CenterY() const { return y_; }

private:
    bool displayed_;
    double x_ = 0, y_ = 0;
};

}  // namespace Tarnwell::UI::Documents
