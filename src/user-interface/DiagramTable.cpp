/*
 * Keeps a strip of diagram tabs in step with a graph collection and puts a context menu on that
 * strip. Commands such as create, delete and move change the collection, not the tabs; the
 * collection's events then come back through the handlers made in the constructor, which add,
 * remove, move or retitle the page. This relies on a tab and its graph having the same index, and
 * the code throws when the two disagree. The table also remembers which inner tab was last shown,
 * so that switching diagrams keeps the same kind of view. The menu class holds a plain pointer to
 * one table at a time and forwards its items to that table's commands.
 */
#include "user-interface/DiagramTable.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <stdexcept>

#include "Tarnwell.Diagrams.Controls/panel/DiagramEditor.h"
#include "Tarnwell.Diagrams/ids/Id.h"
#include "Tarnwell.Diagrams/project/GraphCollection.h"
#include "model/actions/ActionScopes.h"
#include "platform/InvalidOperationException.h"
#include "model/names/Name.h"
#include "user-interface/DiagramPage.h"
#include "user-interface/Overlays.h"
#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Documents {

using Diagrams::Graphs::Graph;
using Diagrams::Graphs::GraphCollection;

namespace {

QString Text(const char* context, const char* text) { return QCoreApplication::translate(context, text); }

// Raised when the page at an index is missing or bound to another graph. Going on would retitle or
// destroy the wrong diagram's page.
[[noreturn]] void Inconsistent() { throw InvalidOperationException("The diagram tab does not show the graph"); }

}  // namespace

DiagramTable::DiagramTable(EquationContentFactory equations) : equations_(std::move(equations)) {
    QFont f = TabControl()->tabBar()->font();
    f.setPixelSize(13);
    TabControl()->tabBar()->setFont(f);
    // The handlers are kept as members because the same objects are needed again to unsubscribe
    // when the collection is replaced.
    added_ = Diagrams::Graphs::GraphEventHandler([this](Diagrams::Graphs::GraphEventArgs& e) {
        if (e.Graph) AddDiagramPage(*e.Graph, e.Index);
    });
    removed_ = Diagrams::Graphs::GraphEventHandler([this](Diagrams::Graphs::GraphEventArgs& e) {
        if (e.Graph) RemoveDiagramPage(*e.Graph, e.Index);
    });
    moved_ = Diagrams::Graphs::GraphMoveHandler([this](Diagrams::Graphs::GraphMoveArgs& e) {
        if (e.Graph) MoveDiagramPage(*e.Graph, e.OldIndex, e.NewIndex);
    });
    renamed_ = Diagrams::Graphs::GraphRenameHandler([this](Diagrams::Graphs::GraphRenameArgs& e) {
        if (e.Graph) RenameDiagramPage(*e.Graph, e.Index);
    });
}

DiagramTable::~DiagramTable() {
    // Passing null unsubscribes from the collection and takes down the pages while the members
    // they use still exist. Removing a page can throw, and an exception must not leave a
    // destructor, hence the guard.
    Utils::Guarded("diagram table teardown", [this] { SetGraphs(nullptr); });
}

// The changing step runs while graphs_ is still the old collection and the changed step once it is
// the new one, so each works on the right set. Setting the same collection again does nothing, and
// null leaves the table empty.
void DiagramTable::SetGraphs(GraphCollection* graphs) {
    if (graphs == graphs_) return;
    OnGraphsChanging(EventArgs::Empty());
    graphs_ = graphs;
    OnGraphsChanged(EventArgs::Empty());
}

void DiagramTable::OnGraphsChanging(EventArgs& e) {
    if (graphs_) {
        graphs_->GraphAdded() -= added_;
        graphs_->GraphRemoved() -= removed_;
        graphs_->GraphMoved() -= moved_;
        graphs_->GraphRenamed() -= renamed_;
        // Runs from the last graph to the first because the collection itself is not shrinking
        // here. With three graphs, tabs 2, 1 and 0 go in turn and the remaining indexes stay
        // matched; going upwards, graph 1 would meet the tab that had been at 2.
        for (int i = graphs_->Count() - 1; i >= 0; --i)
            if (Graph* g = graphs_->GraphAt(i)) RemoveDiagramPage(*g, i);
    }
    graphsChanging_.Invoke(e);
}

void DiagramTable::OnGraphsChanged(EventArgs& e) {
    if (graphs_) {
        graphs_->GraphAdded() += added_;
        graphs_->GraphRemoved() += removed_;
        graphs_->GraphMoved() += moved_;
        graphs_->GraphRenamed() += renamed_;
        // Graphs already in the collection raise no added event, so their pages are made here. In
        // ascending order each index equals the current tab count and the tab is appended.
        for (int i = 0; i < graphs_->Count(); ++i)
            if (Graph* g = graphs_->GraphAt(i)) AddDiagramPage(*g, i);
    }
    graphsChanged_.Invoke(e);
}

// Builds the tab text from the name's code form, with underscores shown as spaces. A graph with
// the code Water_use that is not presentable reads "Water use [Hidden]".
QString DiagramTable::GetDiagramTitle(const Graph& graph) {
    QString title = QString::fromStdString(graph.GetName().Code()).replace(QLatin1Char('_'), QLatin1Char(' '));
    if (!graph.IsPresentable()) title += QStringLiteral(" [") + Text("DiagramTable", "Hidden") + QStringLiteral("]");
    return title;
}

DiagramPage* DiagramTable::DiagramPageAt(int i) const { return dynamic_cast<DiagramPage*>(PageAt(i)); }

// Compares graphs by address, not by name, and returns null when no tab shows the graph.
DiagramPage* DiagramTable::GetDiagramTab(const Graph& graph) const {
    for (int i = 0; i < Count(); ++i)
        if (DiagramPage* p = DiagramPageAt(i); p && p->Graph().get() == &graph) return p;
    return nullptr;
}

void DiagramTable::AddDiagramPage(Graph& graph, int i) {
    Graph* g = &graph;
    // The index is looked up when the event fires, since the graph may have moved after its page
    // was made. The captured graph pointer is raw; RemoveDiagramPage takes the handler off the
    // graph again.
    Events::Handler<EventArgs> presentable([this, g](EventArgs&) {
        if (graphs_) RenameDiagramPage(*g, graphs_->IndexOf(*g));
    });
    graph.PresentableChanged() += presentable;
    presentableHandlers_[g] = presentable;
    auto page = std::make_unique<DiagramPage>(equations_);
    page->TabItem()->SetHeader(GetDiagramTitle(graph));
    page->SetGraph(graph.shared_from_this());
    DiagramPage* raw = page.get();
    // The table owns the page from here on; the tab control is given only its tab item. The graph
    // is already set, because inserting the first tab can change the selection at once, and code
    // reacting to that looks pages up by graph.
    pages_.push_back(std::move(page));
    if (i >= Count()) TabControl()->addTab(raw->TabItem(), raw->TabItem()->Header());
    else TabControl()->insertTab(i, raw->TabItem(), raw->TabItem()->Header());
    Register(raw);
}

// Expects the tab to be still at the index the graph had. Throws if that tab shows another graph.
void DiagramTable::RemoveDiagramPage(Graph& graph, int i) {
    if (auto it = presentableHandlers_.find(&graph); it != presentableHandlers_.end()) {
        graph.PresentableChanged() -= it->second;
        presentableHandlers_.erase(it);
    }
    DiagramPage* page = DiagramPageAt(i);
    if (!page || page->Graph().get() != &graph) Inconsistent();
    Unregister(page);
    // QTabWidget only takes the tab out and does not delete its widget, so the page can still be
    // wound down in order: the editor leaves, the graph is released, the page is disposed, and
    // erasing it from pages_ destroys it. The pointer is dead after that.
    TabControl()->removeTab(i);
    // The page goes right after its graph: its editor need not tidy its canvas first.
    if (Diagrams::Controls::DiagramEditor* editor = page->DesignPage().Editor()) editor->Leave();
    page->SetGraph(nullptr);
    page->Dispose();
    std::erase_if(pages_, [page](const std::unique_ptr<DiagramPage>& p) { return p.get() == page; });
}

// Accepts two situations: the tab is still at the old index and has to be moved, or it already
// stands at the new one and nothing is left to do. Anything else is an inconsistency.
void DiagramTable::MoveDiagramPage(Graph& graph, int from, int to) {
    DiagramPage* page = DiagramPageAt(from);
    if (page && page->Graph().get() == &graph) {
        // The moved tab stays the selected one.
        bool selected = SelectedIndex() == from;
        Unregister(page);
        TabControl()->removeTab(from);
        // The target index counts positions after the removal. Moving A from 0 to 2 in A, B, C
        // leaves B, C and then gives B, C, A.
        TabControl()->insertTab(to, page->TabItem(), GetDiagramTitle(graph));
        Register(page);
        // Removing the current tab makes Qt select another one, so the selection has to be put
        // back.
        if (selected) TabControl()->setCurrentIndex(to);
        return;
    }
    DiagramPage* there = DiagramPageAt(to);
    if (there && there->Graph().get() == &graph) return;
    Inconsistent();
}

void DiagramTable::RenameDiagramPage(Graph& graph, int i) {
    DiagramPage* page = DiagramPageAt(i);
    if (!page || page->Graph().get() != &graph) Inconsistent();
    page->TabItem()->SetHeader(GetDiagramTitle(graph));
    TabControl()->setTabText(i, page->TabItem()->Header());
}

void DiagramTable::Register(DocumentPage* page) {
    DocumentTable::Register(page);
    if (auto* dp = dynamic_cast<DiagramPage*>(page)) {
        DocumentTable* nested = &dp->NestedTable();
        // Lets a change of inner tab on this page become the choice for the whole table. The
        // handler is stored by page so that Unregister can remove exactly this one.
        Events::Handler<EventArgs> h([this, nested](EventArgs&) { NestedIndexFrom(*nested); });
        nested->SelectedIndexChanged() += h;
        nestedHandlers_[page] = h;
    }
}

void DiagramTable::Unregister(DocumentPage* page) {
    if (auto it = nestedHandlers_.find(page); it != nestedHandlers_.end()) {
        // The cast holds because Register stores handlers for diagram pages only.
        static_cast<DiagramPage*>(page)->NestedTable().SelectedIndexChanged() -= it->second;
        nestedHandlers_.erase(it);
    }
    DocumentTable::Unregister(page);
}

void DiagramTable::NestedIndexFrom(DocumentTable& nested) {
    int index = nested.SelectedIndex();
    // Stops repeats: when the table itself sets a page's inner tab to the remembered index, the
    // resulting event ends here and listeners are not notified.
    if (index == nestedIndex_) return;
    nestedIndex_ = index;
    OnNestedSelectedIndexChanged(EventArgs::Empty());
}

void DiagramTable::OnSelectedIndexChanged(EventArgs& e) {
    EditableTable::OnSelectedIndexChanged(e);
    DiagramPage* page = DiagramPageAt(SelectedIndex());
    if (!page) return;
    // Carries the inner tab over to the newly selected page. If the remembered index is 1 and this
    // page shows 0, it is switched to 1. At -1 there is nothing to carry over, and the next line
    // adopts the page's own index instead.
    if (nestedIndex_ != -1) page->NestedTable().TabControl()->setCurrentIndex(nestedIndex_);
    NestedIndexFrom(page->NestedTable());
}

void DiagramTable::CreateDiagram() {
    if (!graphs_) return;
    // Numbering starts at the count plus one and goes up until the name is free. With two diagrams
    // the first try is "Diagram 3"; if that is taken, the next is made with 4.
    std::int64_t n = graphs_->Count() + 1;
    Names::Name candidate = Names::Name::FromText("Diagram " + std::to_string(n));
    while (graphs_->IndexOf(candidate) != -1) candidate = Names::Name::FromSample(candidate, ++n);
    Diagrams::Graphs::GraphPtr graph = graphs_->Builder().CreateGraph(Diagrams::Ids::Id::Gen());
    {
        // Logging is suspended for this scope only, so naming the new graph leaves no record of
        // its own. Adding it to the collection happens after the scope ends.
        Actions::LoggingSuspension quiet(static_cast<Actions::IActionLogger&>(*graph));
        graph->SetName(candidate);
    }
    int index = graphs_->Add(graph);
    // Relies on Add having raised the added event, which inserts the tab that is selected here.
    TabControl()->setCurrentIndex(index);
}

void DiagramTable::RenameSelectedTab() {
    DiagramPage* page = DiagramPageAt(SelectedIndex());
    if (!page || !page->Graph()) return;
    // The prompt is answered later, when the diagram, the table or the tab control may be gone.
    // The callbacks therefore hold weak references and test them at the time of the click.
    std::weak_ptr<Graph> weak = page->Graph();
    std::weak_ptr<const char> alive = lifetime_.Watch();
    QPointer<QWidget> anchor = TabControl();
    Utils::DocumentCallEventArgs args([this, weak, alive, anchor](Utils::OverlayPopup& popup) {
        auto graph = weak.lock();
        if (!graph) return;
        auto* prompt = new Utils::TextPromptControl(Text("DiagramTable", "Name"));
        prompt->AnswerBox()->setText(QString::fromStdString(graph->GetName().Text()));
        prompt->InitBackground(anchor ? anchor.data() : &popup);
        QPointer<Utils::OverlayPopup> p = &popup;
        prompt->CancelClick() += Events::Handler<EventArgs>([p](EventArgs&) {
            if (p) p->Close();
        });
        QPointer<Utils::TextPromptControl> q = prompt;
        prompt->OKClick() += Events::Handler<EventArgs>([this, p, q, weak, alive](EventArgs&) {
            // The text is read before the popup closes, because closing may take the prompt with
            // it.
            QString answer = q ? q->AnswerBox()->text() : QString();
            if (p) p->Close();
            auto g = weak.lock();
            // The lifetime check must come first: if the table is gone, reading graphs_ through
            // this would be invalid. The graph must also still be in the collection, not merely
            // alive.
            if (alive.expired() || !g || !graphs_ || !graphs_->Contains(*g)) return;
            Names::Name name = Names::Name::FromText(answer.toStdString());
            // An answer with nothing of a name in it keeps the old name: an empty name would
            // be stored as no name at all.
            if (name.Code().empty()) return;
            g->SetName(name);
        });
        popup.SetChild(prompt);
    });
    OnPopupCalled(args);
}

void DiagramTable::DeleteSelectedTab() {
    if (!graphs_) return;
    DiagramPage* page = DiagramPageAt(SelectedIndex());
    if (!page || !page->Graph()) return;
    std::weak_ptr<Graph> weak = page->Graph();
    // A fallback view, used if the graph has no tab when the user confirms.
    DocumentPageStatePtr state = page->Save();
    std::weak_ptr<const char> alive = lifetime_.Watch();
    QPointer<QWidget> anchor = TabControl();
    Utils::DocumentCallEventArgs args([this, weak, alive, anchor, state](Utils::OverlayPopup& popup) {
        auto* question = new Utils::YesNoControl(Text("DiagramTable", "Are you sure you want to delete the current diagram?"));
        question->InitBackground(anchor ? anchor.data() : &popup);
        QPointer<Utils::OverlayPopup> p = &popup;
        question->NoClick() += Events::Handler<EventArgs>([p](EventArgs&) {
            if (p) p->Close();
        });
        question->YesClick() += Events::Handler<EventArgs>([this, p, weak, alive, state](EventArgs&) {
            if (p) p->Close();
            auto g = weak.lock();
            if (alive.expired() || !g || !graphs_ || !graphs_->Contains(*g)) return;
            // The view as it is when the user confirms.
            DiagramPage* shown = GetDiagramTab(*g);
            DocumentPageStatePtr view = shown ? shown->Save() : state;
            Actions::IActionLogger& logger = *g;
            // Puts the view record and the removal into one group on the root log. The view is
            // saved and logged before Remove, since removal destroys the page it describes.
            Actions::ActionBracket group(logger.RootLogger(), "Removing the diagram");
            if (logger.IsRecording()) logger.Log(std::make_shared<DocumentPageSelection>(view));
            graphs_->Remove(g.get());
            group.Complete();
        });
        popup.SetChild(question);
    });
    OnPopupCalled(args);
}

// The editor pointer is null once Qt has destroyed the widget, so such pages are skipped.
void DiagramTable::CancelGestures() {
    for (const auto& page : pages_)
        if (Diagrams::Controls::DiagramEditor* editor = page->DesignPage().Editor()) editor->CancelPointer();
}

void DiagramTable::MoveSelectedTabToLeft() {
    int i = SelectedIndex();
    // Only the collection is changed; the tab follows through the moved event. The first tab has
    // no place to its left and is left alone.
    if (graphs_ && i > 0) graphs_->Move(i, i - 1);
}

void DiagramTable::MoveSelectedTabToRight() {
    int i = SelectedIndex();
    if (graphs_ && i >= 0 && i < Count() - 1) graphs_->Move(i, i + 1);
}

// DiagramTableMenu

DiagramTableMenu::DiagramTableMenu() : menu_(std::make_unique<QMenu>()) {
    // The order matters: the bindings below and SyncMenu address the items by position, with 3 and
    // 4 being the two moves. Separators go before items 1 and 3.
    const char* texts[] = {"Add New Diagram", "Rename Diagram...", "Delete Diagram...", "Move to Left", "Move to Right"};
    for (int i = 0; i < 5; ++i) {
        items_[i] = new QAction(Text("DiagramTableMenu", texts[i]), menu_.get());
        if (i == 1 || i == 3) menu_->addSeparator();
        menu_->addAction(items_[i]);
    }
    auto bind = [this](QAction* item, void (DiagramTable::*command)()) {
        QObject::connect(item, &QAction::triggered, menu_.get(), [this, command] {
            Utils::Guarded("diagram menu", [&] {
                // The table is read at the time of the click, so the connections stay valid when
                // another table is set, and do nothing when there is none.
                if (table_) (table_->*command)();
            });
        });
    };
    bind(items_[0], &DiagramTable::CreateDiagram);
    bind(items_[1], &DiagramTable::RenameSelectedTab);
    bind(items_[2], &DiagramTable::DeleteSelectedTab);
    bind(items_[3], &DiagramTable::MoveSelectedTabToLeft);
    bind(items_[4], &DiagramTable::MoveSelectedTabToRight);
    selectedIndexChanged_ = Events::Handler<EventArgs>([this](EventArgs&) { SyncMenu(); });
    SyncMenu();
}

DiagramTableMenu::~DiagramTableMenu() { SetDiagramTable(nullptr); }

void DiagramTableMenu::SetDiagramTable(Documents::DiagramTable* table) {
    if (table == table_) return;
    OnDiagramTableChanging(EventArgs::Empty());
    table_ = table;
    OnDiagramTableChanged(EventArgs::Empty());
}

void DiagramTableMenu::OnDiagramTableChanging(EventArgs& e) {
    if (table_) {
        // Undoes what was set up for the old table, while table_ still points to it, so a right
        // click there no longer opens this menu.
        QObject::disconnect(request_);
        if (QTabWidget* tabs = table_->TabControl()) tabs->setContextMenuPolicy(Qt::DefaultContextMenu);
        table_->SelectedIndexChanged() -= selectedIndexChanged_;
    }
    changing_.Invoke(e);
}

void DiagramTableMenu::OnDiagramTableChanged(EventArgs& e) {
    if (table_) {
        QTabWidget* tabs = table_->TabControl();
        tabs->setContextMenuPolicy(Qt::CustomContextMenu);
        request_ = QObject::connect(tabs, &QWidget::customContextMenuRequested, menu_.get(), [this, tabs](const QPoint& at) {
            Utils::Guarded("diagram menu request", [&] {
                // The menu belongs to the tab strip, not to the pages below it.
                if (tabs->count() > 0 && !tabs->tabBar()->geometry().contains(at)) return;
                // The commands act on the selected tab: the tab under the pointer becomes it.
                const int under = tabs->tabBar()->tabAt(tabs->tabBar()->mapFrom(tabs, at));
                // tabAt gives -1 beside the tabs, and the selection then stays. With no tabs at
                // all the menu still opens, so a first diagram can be added.
                if (under >= 0 && under != tabs->currentIndex()) tabs->setCurrentIndex(under);
                // Needed even if the selection did not change: a tab added to the right of the
                // selected one makes "Move to Right" possible without a selection event.
                SyncMenu();
                menu_->popup(tabs->mapToGlobal(at));
            });
        });
        table_->SelectedIndexChanged() += selectedIndexChanged_;
    }
    SyncMenu();
    changed_.Invoke(e);
}

void DiagramTableMenu::SyncMenu() {
    // Without a table or a selection the index is -1 and both moves are disabled. With three tabs
    // and index 2, only the move to the left is enabled.
    int i = table_ ? table_->SelectedIndex() : -1;
    int count = table_ ? table_->Count() : 0;
    items_[3]->setEnabled(i > 0);
    items_[4]->setEnabled(i >= 0 && i < count - 1);
}

}  // namespace Tarnwell::UI::Documents
