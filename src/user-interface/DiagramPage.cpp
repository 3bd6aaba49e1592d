/*
 * Shows one graph on two nested tabs, a design surface with its toolbar and a page of equations,
 * and keeps both on the same graph. A new graph is handed to the editor's diagram, whose changing
 * and changed events come back through SubDesignPage to DetachGraph and AttachGraph; these move
 * the recorder handlers and the equation names. The toolbar works on the editor through a toolbox
 * made anew for each panel, and its buttons follow that toolbox's factory. When the graph records
 * an action, the page logs its own state at the start and at the completion, and a state finds its
 * page again through the table.
 */
#include "user-interface/DiagramPage.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QTabBar>
#include <QToolButton>
#include <array>

#include "Tarnwell.Diagrams.Controls/DiagramBroadcasting.h"
#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams/graphs/NodeRegistry.h"
#include "equation-language/syntax/SyntacticNameRegistry.h"
#include "model/names/INamed.h"
#include "model/names/Name.h"
#include "user-interface/DiagramTable.h"
#include "user-interface/Overlays.h"
#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Documents {

using Diagrams::Controls::DiagramEditor;
using Diagrams::Graphs::Graph;
using Diagrams::Graphs::NodeFactory;

namespace {

QString Tr(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

// Subscribes fn to an event of an object that may go first; the token does nothing then.
template <class A>
Events::Subscription Hook(Events::Multicast<A>& event, std::weak_ptr<const char> alive, std::function<void(A&)> fn) {
    // The same handler is added and later removed, so the token keeps a copy of it. It holds the
    // event only by address, which is good no longer than the object that alive watches.
    Events::Handler<A> h(std::move(fn));
    event += h;
    Events::Multicast<A>* e = &event;
    return Events::Subscription(std::move(alive), [e, h] { *e -= h; });
}

// The tool's icon, one for every toolbar of the process: Qt keeps the pixmaps an icon has drawn
// in its process-wide cache under that icon's own key, so an icon made per toolbar left another
// set there with every diagram made (File > New makes three). Made once and never destroyed,
// after the application is there.
const QIcon& ToolIcon(int tool, const char* name) {
    static auto* const icons = new std::array<QIcon, DesignToolBar::ToolCount>();
    QIcon& icon = (*icons)[static_cast<std::size_t>(tool)];
    // The name counts only while the slot is still null; after that the tool number alone picks
    // the icon.
    if (icon.isNull()) icon = QIcon(QStringLiteral(":/icons/design/%1.png").arg(QLatin1String(name)));
    return icon;
}

}  // namespace

// DesignToolBar

const char* DesignToolBar::KindName(Tool tool) {
    // Indexed by the tool's value, so a new tool needs its entry at the matching place here and in
    // the icon and tip tables of the constructor.
    static const char* const names[] = {"",
                                        "Tarnwell.SFM.Auxiliary",
                                        "Tarnwell.SFM.Stock",
                                        "Tarnwell.SFM.Flow",
                                        "Tarnwell.SFM.Link",
                                        "Tarnwell.SFM.Reflection",
                                        "Tarnwell.Graphs.Graph",
                                        "Tarnwell.CLD.Text",
                                        "Tarnwell.CLD.Arrow"};
    return names[tool];
}

// Builds one checkable button per tool, its group id being the tool's value, and ends with the
// whole bar unchecked and disabled, because there is no panel until SetDiagramPanel brings one.
DesignToolBar::DesignToolBar(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this)) {
    static const char* const icons[] = {"Pointer", "Auxiliary", "Stock", "Flow", "Link",
                                        "Reference", "Graph", "Text", "Arrow"};
    static const char* const tips[] = {"Mouse Pointer",          "Create an SFM Auxiliary", "Create an SFM Stock",
                                       "Create an SFM Flow",     "Create an SFM Link",      "Create an SFM Reference",
                                       "Create a Result Chart",  "Create a CLD Text Block", "Create a CLD Arrow"};
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto spacer = [row] {
        auto* l = new QLabel(QStringLiteral(" "));
        l->setEnabled(false);
        row->addWidget(l);
    };
    const QString sheet = QStringLiteral(
        "QToolButton { background: white; padding: 3px; border: 1px solid #b0b0b0; }"
        "QToolButton:checked { background: #cfe3ff; border: 1px solid #3a78d0; }"
        "QToolButton:disabled { background: #f0f0f0; }");
    // Clicking the current tool keeps it on.
    group_->setExclusive(true);
    for (int t = 0; t < ToolCount; ++t) {
        // Two blanks set off the start of a new group of tools; the plain pointer stands alone
        // before the first pair.
        if (t == Auxiliary || t == Chart || t == Text) {
            spacer();
            spacer();
        }
        auto* b = new QToolButton;
        b->setCheckable(true);
        b->setIcon(ToolIcon(t, icons[t]));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(Tr("DesignToolBar", tips[t]));
        b->setAutoRaise(false);
        group_->addButton(b, t);
        buttons_[static_cast<std::size_t>(t)] = b;
        row->addWidget(b);
        // The sheet goes on once the button has its parent: set before, the move into the bar
        // would make Qt parse and polish it all over again.
        b->setStyleSheet(sheet);
        // Qt emits clicked for a click but not for setChecked, so AdjustToPattern can set the
        // buttons without coming back here. The tool number is captured by value because the loop
        // variable is gone when the click arrives.
        connect(b, &QToolButton::clicked, this, [this, t] {
            Utils::Guarded("design tool clicked", [&] {
                if (t == Pointer) {
                    buttons_[Pointer]->setChecked(true);
                    SetPattern(nullptr);
                } else {
                    SetPattern(FactoryOf(static_cast<Tool>(t)));
                }
            });
        });
    }
    row->addStretch(1);
    // Kept as a member because the handler added to a toolbox must be the one taken off it again
    // when the panel changes.
    patternChanged_ = Events::Handler<EventArgs>([this](EventArgs&) { AdjustToPattern(); });
    patternApplied_ = Events::Handler<EventArgs>([](EventArgs&) {});
    AdjustToPattern();
}

// Goes through the normal change to no panel, so the dispatch and the toolbox handlers, which
// refer to this bar, are taken down in their proper order. Both panel events are raised on the way
// if there was a toolbox.
DesignToolBar::~DesignToolBar() { SetDiagramPanel(nullptr); }

// Null for the pointer, which stands for placing nothing, and for a kind that the registry does
// not hold; callers that must tell the two apart look at the tool as well.
NodeFactory* DesignToolBar::FactoryOf(Tool tool) const {
    if (tool == Pointer) return nullptr;
    return Diagrams::Graphs::NodeRegistry::Find(KindName(tool)).get();
}

void DesignToolBar::SetDiagramPanel(DiagramEditor* panel) {
    // A null panel is not enough to return early: when Qt has destroyed the panel, DiagramPanel()
    // is already null while the toolbox made for it is still here. SetDiagramPanel(nullptr) must
    // then go on and drop that toolbox.
    if (panel == DiagramPanel() && (panel || !toolbox_)) return;
    OnDiagramPanelChanging();
    panel_ = panel;
    panelWidget_ = panel;
    OnDiagramPanelChanged();
}

// Listeners of panelChanging_ run while panel_ still holds the old panel, but with its toolbox
// already gone.
void DesignToolBar::OnDiagramPanelChanging() {
    if (toolbox_) {
        // The dispatch goes before the panel does; one left over from a panel Qt has
        // destroyed is void already.
        broadcast_.Reset();
        toolbox_->FactoryChanged() -= patternChanged_;
        toolbox_->FactoryApplied() -= patternApplied_;
        toolbox_.reset();
    }
    panelChanging_.Invoke(EventArgs::Empty());
}

// The handlers are on the new toolbox before the dispatch ties it to the panel, so a change of
// factory from the diagram's side reaches the buttons from the start. The buttons are set before
// panelChanged_ tells others.
void DesignToolBar::OnDiagramPanelChanged() {
    if (DiagramPanel()) {
        toolbox_ = std::make_unique<Diagrams::Controls::DiagramToolbox>();
        toolbox_->FactoryChanged() += patternChanged_;
        toolbox_->FactoryApplied() += patternApplied_;
        broadcast_ = Diagrams::Controls::DiagramBroadcasting::broadcastWithToolbox(*toolbox_, *panel_);
    }
    AdjustToPattern();
    panelChanged_.Invoke(EventArgs::Empty());
}

// Does not touch the buttons itself: the toolbox reports the change of factory and AdjustToPattern
// follows. A null factory means the pointer. The focus moves to the diagram so that the next keys
// go there and not to the button just clicked.
void DesignToolBar::SetPattern(NodeFactory* factory) {
    if (!DiagramPanel() || !toolbox_) return;
    toolbox_->SetFactory(factory);
    panel_->setFocus(Qt::OtherFocusReason);
}

// Makes the buttons show the toolbox's factory, or nothing at all without a panel. Qt refuses to
// uncheck the checked button of an exclusive group, so clearing the whole bar works only while the
// group is not exclusive.
void DesignToolBar::AdjustToPattern() {
    // Exclusive again once the states are set, so that a click on the current tool keeps it on.
    group_->setExclusive(false);
    if (toolbox_ && DiagramPanel()) {
        NodeFactory* current = toolbox_->Factory();
        for (int t = 0; t < ToolCount; ++t) {
            NodeFactory* f = FactoryOf(static_cast<Tool>(t));
            // The null test matters: with the pointer active, current is null, and a kind not yet
            // registered has a null factory too. Comparing alone would find them equal and check
            // that button along with the pointer.
            bool on = t == Pointer ? current == nullptr : (f != nullptr && f == current);
            // Kinds not yet registered have no tool to offer.
            buttons_[t]->setEnabled(t == Pointer || f != nullptr);
            buttons_[t]->setChecked(on);
        }
    } else {
        for (QToolButton* b : buttons_) {
            b->setChecked(false);
            b->setEnabled(false);
        }
    }
    group_->setExclusive(true);
}

// DiagramPageState

DiagramPageState::DiagramPageState(DiagramPage& page)
    : table_(page.TabItem() ? dynamic_cast<DiagramTable*>(page.TabItem()->HoldingTable()) : nullptr),
      diagram_(page.DesignPage().Editor() ? &page.DesignPage().Editor()->Diagram() : nullptr),
      graph_(page.Graph()) {}

// Looks the page up by its graph at the time of the restore instead of remembering the page, which
// may have been closed since. Nothing happens when the graph is gone, there was no diagram table,
// or the graph has no tab now.
void DiagramPageState::Restore() {
    auto graph = graph_.lock();
    if (!table_ || !graph) return;
    if (DiagramPage* page = table_->GetDiagramTab(*graph)) Restore(*page);
}

// The graph is held weakly, so a state can outlive it and still has to give a readable text.
std::string DiagramPageState::GraphText() const {
    auto graph = graph_.lock();
    return graph ? graph->GetName().Code() : std::string("unknown diagram");
}

DesignPageState::DesignPageState(DiagramPage& page)
    : DiagramPageState(page), displayed_(page.DesignPage().Displayed()) {
    if (DiagramEditor* editor = page.DesignPage().Editor()) {
        auto c = editor->VisibleDiagramCenter();
        x_ = c.X;
        y_ = c.Y;
    }
}

// Without an editor only the displayed flag is put back.
void DesignPageState::Restore(DiagramPage& page) {
    page.DesignPage().SetDisplayed(displayed_);
    if (DiagramEditor* editor = page.DesignPage().Editor()) editor->SetVisibleDiagramCenter({x_, y_});
}

// Only the diagram and the table are compared. Two states of one design tab that differ in the
// visible centre or the displayed flag still include each other.
bool DesignPageState::CanInclude(const DocumentPageState& other) const {
    auto* o = dynamic_cast<const DesignPageState*>(&other);
    return o && o->Diagram() == Diagram() && o->Table() == Table();
}

std::string DesignPageState::ToString() const { return "State of the design tab for " + GraphText(); }

// DesignPage

DesignPage::DesignPage(DiagramPage& owner) : owner_(owner) {
    std::unique_ptr<DiagramEditor> made = DiagramEditor::Create();
    // The page's tab owns the editor from here on; the page keeps a guarded pointer.
    editor_ = made.release();
    editorWidget_ = editor_;
    toolbar_ = new DesignToolBar;
    // The layout belongs to the tab item, so adding the toolbar and the editor makes both of them
    // its children, and Qt destroys them with it.
    auto* grid = new QGridLayout(TabItem());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(toolbar_, 0, 0);
    grid->addWidget(editor_, 1, 0);
    // The editor's row takes the spare height; the toolbar keeps its own.
    grid->setRowStretch(1, 1);

    auto& diagram = editor_->Diagram();
    std::weak_ptr<const char> alive = diagram.Lifetime().Watch();
    // While this event runs the diagram still has its old graph, so the old one is passed on;
    // GraphChanged below passes the new one. Both go to virtual methods, which is how
    // SubDesignPage gets to hear of them.
    subscriptions_.push_back(Hook<EventArgs>(diagram.GraphChanging(), alive, [this](EventArgs&) {
        OnGraphChanging(Editor() ? editor_->Diagram().GraphCSharp() : nullptr);
    }));
    subscriptions_.push_back(Hook<EventArgs>(diagram.GraphChanged(), alive, [this](EventArgs&) {
        OnGraphChanged(Editor() ? editor_->Diagram().GraphCSharp() : nullptr);
    }));
    // A double click opens nothing while the commander blocks editing.
    subscriptions_.push_back(Hook<Diagrams::Controls::DiagramNodeEventArgs>(
        diagram.NodeDoubleClick(), alive, [this](Diagrams::Controls::DiagramNodeEventArgs& e) {
            if (Editor() && !editor_->DiagramCommander().BlocksEdit()) OnEditorCalled(e);
        }));
    subscriptions_.push_back(Hook<Diagrams::Controls::DiagramTextRefusedEventArgs>(
        diagram.NodeTextRefused(), alive,
        [this](Diagrams::Controls::DiagramTextRefusedEventArgs& e) { ReportRefusedName(e.Node(), e.Text()); }));
    // One handler serves both selection events, since listeners are told only that the selection
    // changed and ask SelectedElement for the rest.
    auto selection = [this](Diagrams::Controls::DiagramNodeRangeEventArgs&) {
        OnSelectedElementChanged(EventArgs::Empty());
    };
    subscriptions_.push_back(
        Hook<Diagrams::Controls::DiagramNodeRangeEventArgs>(diagram.SelectedNodeRangeAdded(), alive, selection));
    subscriptions_.push_back(
        Hook<Diagrams::Controls::DiagramNodeRangeEventArgs>(diagram.SelectedNodeRangeRemoved(), alive, selection));
    // The editor's own events die with the editor; the pointer guard keeps the tokens safe.
    QPointer<QWidget> guard = editorWidget_;
    {
        // Whether a further step up or down is possible depends on the scale, so one change of the
        // transform raises all three events.
        Events::Handler<EventArgs> h([this](EventArgs& e) {
            OnScaleChanged(e);
            OnCanScaleUpChanged(e);
            OnCanScaleDownChanged(e);
        });
        editor_->TransformChanged() += h;
        subscriptions_.emplace_back(diagram.Lifetime().Watch(), [guard, h] {
            if (guard) static_cast<DiagramEditor*>(guard.data())->TransformChanged() -= h;
        });
    }
    auto& commander = editor_->DiagramCommander();
    // Ties a command's change event to the page's matching method. The inner handler outlives this
    // constructor, so it captures the method pointer by value, and the token keeps the command's
    // address, not the local reference.
    auto command = [&](Diagrams::Controls::DiagramCommand& c, void (DocumentPage::*raise)(EventArgs&)) {
        Events::Handler<EventArgs> h([this, raise](EventArgs& e) { (this->*raise)(e); });
        c.AddCanExecuteChanged(h);
        Diagrams::Controls::DiagramCommand* cp = &c;
        subscriptions_.emplace_back(c.Lifetime().Watch(), [guard, cp, h] {
            if (guard) cp->RemoveCanExecuteChanged(h);
        });
    };
    command(commander.Cut(), &DocumentPage::OnCanCutChanged);
    command(commander.Copy(), &DocumentPage::OnCanCopyChanged);
    command(commander.Paste(), &DocumentPage::OnCanPasteChanged);
    command(commander.Delete(), &DocumentPage::OnCanDeleteChanged);
    command(commander.SelectAll(), &DocumentPage::OnCanSelectAllChanged);
    // Comes last, when the editor is in its layout and its events are hooked; from here on the
    // toolbar has a toolbox and its buttons can be used.
    toolbar_->SetDiagramPanel(editor_);
}

DesignPage::~DesignPage() {
    // The toolbox's dispatch goes before the editor.
    if (toolbar_) toolbar_->SetDiagramPanel(nullptr);
    // The handlers capture this page, while the editor belongs to the tab and can still raise
    // events after this body, so they are taken off here.
    subscriptions_.clear();
}

// The comparison is strict: at exactly MaxScale there is no step up left, and at exactly MinScale
// none down.
bool DesignPage::CanScaleUp() const { return Editor() && editor_->Transform().Scale < Diagrams::Controls::DiagramTransform::MaxScale; }
bool DesignPage::CanScaleDown() const {
    return Editor() && editor_->Transform().Scale > Diagrams::Controls::DiagramTransform::MinScale;
}
bool DesignPage::CanCut() const { return Editor() && editor_->DiagramCommander().Cut().CanExecute(); }
bool DesignPage::CanCopy() const { return Editor() && editor_->DiagramCommander().Copy().CanExecute(); }
bool DesignPage::CanPaste() const { return Editor() && editor_->DiagramCommander().Paste().CanExecute(); }
bool DesignPage::CanDelete() const { return Editor() && editor_->DiagramCommander().Delete().CanExecute(); }
bool DesignPage::CanSelectAll() const { return Editor() && editor_->DiagramCommander().SelectAll().CanExecute(); }
// The commands from here to ScaleDown use the editor without asking whether it is still there. A
// caller asks the matching Can method first, which is false once the editor is gone.
void DesignPage::Cut() { editor_->DiagramCommander().Cut().Execute(); }
void DesignPage::Copy() { editor_->DiagramCommander().Copy().Execute(); }
void DesignPage::Paste() { editor_->DiagramCommander().Paste().Execute(); }
void DesignPage::Delete() { editor_->DiagramCommander().Delete().Execute(); }
void DesignPage::SelectAll() { editor_->DiagramCommander().SelectAll().Execute(); }
void DesignPage::ScaleUp() { editor_->SetTransform(editor_->Transform().ScaleUp()); }
void DesignPage::ScaleDown() { editor_->SetTransform(editor_->Transform().ScaleDown()); }
double DesignPage::Scale() const { return Editor() ? editor_->Transform().Scale : 1.0; }
QWidget* DesignPage::DisplayControl() const { return Editor(); }

// Why a variable did not take the name typed on its label: the language reserves it, another
// name of the diagram has it, or there is nothing of a name in it.
QString DesignPage::RefusedNameText(const Names::INamed& item, const std::string& text) {
    namespace Terms = Lang::Syntaxis::Terms;
    const QString shown = QString::fromStdString(text);
    const Names::Name name = Names::Name::FromText(text);
    // The first test that holds gives the message, so a name that is both reserved and in use is
    // reported as reserved.
    if (name.BaseCode().empty()) return Tr("DesignPage", "\"%1\" is not a name.").arg(shown);
    if (Terms::SyntacticNameRegistry::ToCode(name.Code()) != Terms::SyntacticNameCode::Custom)
        return Tr("DesignPage", "The name \"%1\" is reserved by the equation language.").arg(shown);
    bool taken = false;
    // The item is itself among the names of its space and must not count as its own rival. ForEach
    // runs to the end, so a match once found is kept through the names that follow.
    if (Names::INameSpace* space = item.NameSpace())
        space->Subnames().ForEach([&](Names::INamed* other) { taken = taken || (other != &item && other->GetName() == name); });
    if (taken) return Tr("DesignPage", "The name \"%1\" is already used in this diagram.").arg(shown);
    // Reached when the name was refused for none of the reasons above, or when the item has no
    // name space to search.
    return Tr("DesignPage", "The name \"%1\" cannot be given here.").arg(shown);
}

// The text is made at once, while the node is certain to exist; the queued call carries only the
// finished message. A node without a name, or a page without its tab, reports nothing.
void DesignPage::ReportRefusedName(Diagrams::Graphs::Node& node, const std::string& text) {
    auto* named = dynamic_cast<Names::INamed*>(&node);
    if (!named || !TabItem()) return;
    const QString message = RefusedNameText(*named, text);
    // Shown once the key or the change of focus that closed the box is over; not at all when
    // the page has gone by then.
    QMetaObject::invokeMethod(
        TabItem(),
        [this, message] {
            Utils::Guarded("refused name", [&] {
                // The event carries a function that fills the popup; the popup itself is supplied
                // by whoever answers the call.
                Utils::DocumentCallEventArgs args(
                    [message](Utils::OverlayPopup& popup) { Utils::MessageControl::ShowIn(popup, message, &popup); });
                OnPopupCalled(args);
            });
        },
        Qt::QueuedConnection);
}

// Stands for the whole selection by its first node. The element is empty when there is no editor,
// no graph or nothing selected.
DocumentElement DesignPage::SelectedElement() const {
    Graph* graph = Editor() ? editor_->Diagram().GraphCSharp() : nullptr;
    if (!graph) return {};
    const auto& selected = graph->InternalSelectedNodes();
    if (selected.Count() == 0) return {};
    auto first = *selected.begin();
    return DocumentElement(first->shared_from_this());
}

void DesignPage::Verify() {
    if (Editor()) editor_->DiagramCommander().Update();
}

// Goes back to the plain pointer, dropping a tool that was picked but not used.
void DesignPage::Regulate() {
    if (toolbar_) toolbar_->SetPattern(nullptr);
}

DocumentPageStatePtr DesignPage::Save() { return std::make_shared<DesignPageState>(owner_); }

// DiagramPage

class DiagramPage::SubDesignPage final : public Documents::DesignPage {
public:
    explicit SubDesignPage(DiagramPage& owner) : Documents::DesignPage(owner) {}

protected:
    // These overrides are the way back from the diagram to the page: SetGraph only hands the graph
    // over, and the page's own bookkeeping happens here, also when the diagram's graph is changed
    // by another route.
    void OnGraphChanging(Diagrams::Graphs::Graph* old) override { Owner().DetachGraph(old); }
    void OnGraphChanged(Diagrams::Graphs::Graph* now) override { Owner().AttachGraph(now); }
};

namespace {
class PlainTableBuilder final : public DocumentTableBuilder {};
}  // namespace

DiagramPage::DiagramPage(const EquationContentFactory& equations)
    : DocumentTablePage(std::make_unique<PlainTableBuilder>()) {
    // Made before the nested pages and kept as members, so that Unregister takes off the very
    // handlers that Register added. The flag tells Record which of the two markers to log.
    recordStarted_ = Actions::ActionEventHandler([this](Actions::ActionEventArgs& e) { Record(e.Action, true); });
    recordCompleted_ = Actions::ActionEventHandler([this](Actions::ActionEventArgs& e) { Record(e.Action, false); });
    DocumentTabWidget* tabs = NestedTable().TabControl();
    tabs->setTabPosition(QTabWidget::South);
    QFont f = tabs->tabBar()->font();
    f.setPixelSize(13);
    tabs->tabBar()->setFont(f);
    design_ = std::make_unique<SubDesignPage>(*this);
    design_->TabItem()->SetHeader(Tr("DiagramPage", "Diagram"));
    tabs->addTab(design_->TabItem(), design_->TabItem()->Header());
    NestedTable().Register(design_.get());
    equations_ = std::make_unique<Documents::EquationPage>(*this, equations);
    equations_->TabItem()->SetHeader(Tr("DiagramPage", "Equations"));
    tabs->addTab(equations_->TabItem(), equations_->TabItem()->Header());
    NestedTable().Register(equations_.get());
}

// The graph goes first, while both nested pages still exist: detaching clears the names of the
// equations page and takes this page's handlers off the recorder, which can outlive the page.
DiagramPage::~DiagramPage() {
    SetGraph(nullptr);
    NestedTable().Unregister(equations_.get());
    NestedTable().Unregister(design_.get());
}

// With an editor, graph_ is not set here but in AttachGraph, when the diagram reports its change.
// Without one nobody would raise those events, so the same two steps are called directly, in the
// same order.
void DiagramPage::SetGraph(std::shared_ptr<Diagrams::Graphs::Graph> graph) {
    if (graph == graph_) return;
    if (DiagramEditor* editor = design_->Editor()) {
        editor->Diagram().SetGraph(graph);
    } else {
        DetachGraph(graph_.get());
        AttachGraph(graph.get());
    }
}

// Listeners hear of the change while graph_ is still the old graph. A null old graph is fine: the
// cast then gives null, which Unregister ignores.
void DiagramPage::DetachGraph(Diagrams::Graphs::Graph* old) {
    OnGraphChanging(EventArgs::Empty());
    Unregister(dynamic_cast<Actions::IActionRecorder*>(old));
    equations_->SetNames(nullptr);
}

// graph_ is set before OnGraphChanged so that listeners find the new graph on the page. The graph
// must be owned by a shared pointer, or shared_from_this fails. For a null graph the names stay
// cleared, as DetachGraph left them.
void DiagramPage::AttachGraph(Diagrams::Graphs::Graph* now) {
    graph_ = now ? now->shared_from_this() : nullptr;
    OnGraphChanged(EventArgs::Empty());
    Register(dynamic_cast<Actions::IActionRecorder*>(now));
    if (now) equations_->SetNames(static_cast<Names::INameSpace*>(now));
}

void DiagramPage::Register(Actions::IActionRecorder* recorder) {
    if (!recorder) return;
    recorder->AddRecordStarted(recordStarted_);
    recorder->AddRecordCompleted(recordCompleted_);
}

void DiagramPage::Unregister(Actions::IActionRecorder* recorder) {
    if (!recorder) return;
    recorder->RemoveRecordStarted(recordStarted_);
    recorder->RemoveRecordCompleted(recordCompleted_);
}

// Puts the page's state into the graph's own log around a recorded action: a Start marker when
// recording begins, a Complete marker when it ends. A page that is not displayed logs nothing,
// since its view is not the one being worked in.
void DiagramPage::Record(const Actions::ActionPtr& record, bool start) {
    if (!Displayed() || !graph_) return;
    DocumentPageStatePtr state = Save();
    Actions::ActionPtr marker;
    if (start) marker = std::make_shared<DocumentPageAction::Start>(state, record);
    else marker = std::make_shared<DocumentPageAction::Complete>(state, record);
    static_cast<Actions::IActionLogger&>(*graph_).Log(marker);
}

// The state belongs to the nested tab now selected; if that is not the equations page, the design
// page's state is taken.
DocumentPageStatePtr DiagramPage::Save() {
    if (NestedTable().SelectedDocument() == equations_.get()) return std::make_shared<EquationPageState>(*this);
    return design_->Save();
}

}  // namespace Tarnwell::UI::Documents
