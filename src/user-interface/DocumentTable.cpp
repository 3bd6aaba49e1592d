/*
 * Runs a tab control and mirrors the state of its selected page. Register hooks a page's events;
 * the state handlers read the selected page, not the sender, and raise the table's own event when
 * the value differs from the cached one. A change of tab or visibility goes through Verify and
 * AdjustToDocument, which refresh the whole cache. A counter of editing locks holds back the
 * command state events while the table is not editable. A table page wraps a nested table and
 * passes its events outward, so a table can sit inside a tab of another.
 */
#include "user-interface/DocumentTable.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <cmath>
#include <stdexcept>

#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Documents {

// DocumentTabWidget

DocumentTabWidget::DocumentTabWidget(DocumentTable* table) : table_(table) {
    connect(this, &QTabWidget::currentChanged, this, [this](int) {
        Utils::Guarded("tab selection changed", [this] {
            if (table_) table_->TabControlSelectionChanged();
        });
    });
}

DocumentTabWidget::~DocumentTabWidget() {
    // Nothing of the base's teardown reaches the table.
    blockSignals(true);
    table_ = nullptr;
}

void DocumentTabWidget::showEvent(QShowEvent* event) {
    QTabWidget::showEvent(event);
    Utils::Guarded("tab control shown", [this] {
        if (table_) table_->TabControlVisibilityChanged();
    });
}

void DocumentTabWidget::hideEvent(QHideEvent* event) {
    QTabWidget::hideEvent(event);
    Utils::Guarded("tab control hidden", [this] {
        if (table_) table_->TabControlVisibilityChanged();
    });
}

// TableCommand

TableCommand::TableCommand(std::function<void()> execute, std::function<bool()> canExecute,
                           Events::Multicast<EventArgs>& tableChanged)
    : execute_(std::move(execute)), canExecute_(std::move(canExecute)) {
    // The handler captures this command and is not removed, so the command must keep its address
    // for as long as the event can fire. The table holds its commands by unique_ptr for that
    // reason; growing the vector does not move them.
    tableChanged += Events::Handler<EventArgs>([this](EventArgs&) { changed_.Invoke(EventArgs::Empty()); });
}

// DocumentTable

namespace {

// Follows the focus moving into and out of the tab control.
class FocusWatcher final : public QObject {
public:
    // The watcher is a child of the tab control and dies with it, which also ends the connection.
    // Detach covers the other order, where the table goes first and the control lives on under its
    // parent.
    FocusWatcher(QWidget* tabs, DocumentTable& table) : QObject(tabs), tabs_(tabs), table_(&table) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            Utils::Guarded("focus changed", [&] {
                if (!table_) return;
                // Inside means the tab control itself or a descendant in the same window.
                // isAncestorOf is false across windows, so focus moving to a dialog counts as
                // leaving even if the dialog has a parent in here.
                bool wasInside = old && (old == tabs_ || tabs_->isAncestorOf(old));
                bool isInside = now && (now == tabs_ || tabs_->isAncestorOf(now));
                if (wasInside && !isInside) table_->TabControlFocusOut();
                if (isInside && !wasInside) table_->TabControlFocusIn();
                if (isInside && wasInside) {
                    // Focus moving inside bubbles as a loss and a gain.
                    table_->TabControlFocusOut();
                    table_->TabControlFocusIn();
                }
            });
        });
    }
    void Detach() { table_ = nullptr; }

private:
    QWidget* tabs_;
    DocumentTable* table_;
};

}  // namespace

// The handlers one Register call put on a page, undone together when the entry is erased.
struct DocumentTable::PageSubscriptions {
    DocumentPage* page;
    std::weak_ptr<const char> alive;
    std::vector<std::function<void()>> removers;
    ~PageSubscriptions() {
        // The removers point at events inside the page, so they must not run once the page is
        // gone. The weak pointer to the page's lifetime tells the two cases apart.
        if (alive.expired()) return;
        for (auto& r : removers) r();
    }
};

DocumentTable::DocumentTable() : tabs_(new DocumentTabWidget(this)) {
    focusWatcher_ = new FocusWatcher(tabs_, *this);
    // Builds a command from a page method and the table's matching state. The selected page is
    // looked up when the command runs, not when it is built, so one command serves whichever tab
    // is in front; with no page selected it does nothing.
    auto add = [this](void (DocumentPage::*exec)(), bool (DocumentTable::*can)() const,
                      Events::Multicast<EventArgs>& changed) {
        commands_.push_back(std::make_unique<TableCommand>(
            [this, exec] {
                if (DocumentPage* page = SelectedDocument()) (page->*exec)();
            },
            [this, can] { return (this->*can)(); }, changed));
    };
    add(&DocumentPage::ScaleUp, &DocumentTable::CanScaleUp, CanScaleUpChanged_);
    add(&DocumentPage::ScaleDown, &DocumentTable::CanScaleDown, CanScaleDownChanged_);
    add(&DocumentPage::Export, &DocumentTable::CanExport, CanExportChanged_);
    add(&DocumentPage::Print, &DocumentTable::CanPrint, CanPrintChanged_);
    add(&DocumentPage::PrintPreview, &DocumentTable::CanPrintPreview, CanPrintPreviewChanged_);
    add(&DocumentPage::SetupPage, &DocumentTable::CanSetupPage, CanSetupPageChanged_);
    add(&DocumentPage::Cut, &DocumentTable::CanCut, CanCutChanged_);
    add(&DocumentPage::Copy, &DocumentTable::CanCopy, CanCopyChanged_);
    add(&DocumentPage::Paste, &DocumentTable::CanPaste, CanPasteChanged_);
    add(&DocumentPage::Delete, &DocumentTable::CanDelete, CanDeleteChanged_);
    add(&DocumentPage::SelectAll, &DocumentTable::CanSelectAll, CanSelectAllChanged_);
}

DocumentTable::~DocumentTable() {
    // The handlers capture this table, so they come off the living pages before anything else is
    // torn down.
    registered_.clear();
    if (tabs_) {
        // Valid only while the tab control exists, because the control owns the watcher; hence the
        // test of the pointer around it.
        static_cast<FocusWatcher*>(focusWatcher_)->Detach();
        // Removing the tabs below changes the current tab each time the front one goes; detached,
        // the control no longer reports that to a half-destroyed table.
        tabs_->Detach();
        // Pages' widgets belong to their pages, not to this control.
        while (tabs_->count() > 0) tabs_->removeTab(0);
        // A control with a parent is left to that parent. In a table page the nested table is
        // destroyed first, and the page's tab widget takes the control with it afterwards.
        if (!tabs_->parentWidget()) delete tabs_.data();
    }
}

DocumentPage* DocumentTable::PageAt(int i) const {
    if (!tabs_) return nullptr;
    // An index out of range gives a null widget, so it yields null here, as does a tab whose
    // widget is not a PageWidget. SelectedDocument relies on this when the current index is -1.
    auto* w = dynamic_cast<PageWidget*>(tabs_->widget(i));
    return w ? w->Page() : nullptr;
}

int DocumentTable::Count() const { return tabs_ ? tabs_->count() : 0; }

int DocumentTable::SelectedIndex() const { return tabs_ ? tabs_->currentIndex() : -1; }

DocumentPage* DocumentTable::SelectedDocument() const { return tabs_ ? PageAt(tabs_->currentIndex()) : nullptr; }

// The page must also be in the tab control to be selected; this only subscribes. Registering a
// page twice adds a second set of handlers, and each Unregister removes one set.
void DocumentTable::Register(DocumentPage* page) {
    if (!page) return;
    auto subs = std::make_unique<PageSubscriptions>();
    subs->page = page;
    subs->alive = page->Lifetime().Watch();
    // Subscribes and records the way back. The remover keeps a copy of the handler, since the same
    // handler has to be named to take it off again.
    auto hook = [&](Events::Multicast<EventArgs>& event, std::function<void(EventArgs&)> fn) {
        Events::Handler<EventArgs> h(std::move(fn));
        event += h;
        Events::Multicast<EventArgs>* e = &event;
        subs->removers.push_back([e, h] { *e -= h; });
    };
    hook(page->ExportNameChanged(), [this](EventArgs& e) {
        if (Differs(exportName_, SelectedDocument() ? SelectedDocument()->ExportName() : QString())) OnExportNameChanged(e);
    });
    hook(page->PrintNameChanged(), [this](EventArgs& e) {
        if (Differs(printName_, SelectedDocument() ? SelectedDocument()->PrintName() : QString())) OnPrintNameChanged(e);
    });
    hook(page->SelectedElementChanged(), [this](EventArgs& e) {
        if (Differs(selectedElement_, SelectedDocument() ? SelectedDocument()->SelectedElement() : DocumentElement()))
            OnSelectedElementChanged(e);
    });
    hook(page->HoverElementChanged(), [this](EventArgs& e) {
        if (Differs(hoverElement_, SelectedDocument() ? SelectedDocument()->HoverElement() : DocumentElement()))
            OnHoverElementChanged(e);
    });
    // Makes a handler for one boolean state. With tab 0 selected, a CanCopy change on tab 1 reads
    // tab 0's unchanged value, finds it equal to the cache and raises nothing; tab 1's value is
    // picked up by AdjustToDocument once it is selected. The cache is captured by reference and
    // must therefore be a field of the table, not a local.
    auto state = [this](bool& cache, bool (DocumentPage::*get)() const, void (DocumentTable::*raise)(EventArgs&),
                        bool scale) {
        return [this, &cache, get, raise, scale](EventArgs&) {
            DocumentPage* p = SelectedDocument();
            SetState(cache, p ? (p->*get)() : false, raise);
            // The scale is not read while the page can't scale, so the cached one may be stale
            // when scaling becomes available.
            if (scale) ScaleCheck();
        };
    };
    hook(page->CanScaleChanged(), state(canScale_, &DocumentPage::CanScale, &DocumentTable::OnCanScaleChanged, true));
    hook(page->CanScaleUpChanged(),
         state(canScaleUp_, &DocumentPage::CanScaleUp, &DocumentTable::OnCanScaleUpChanged, false));
    hook(page->CanScaleDownChanged(),
         state(canScaleDown_, &DocumentPage::CanScaleDown, &DocumentTable::OnCanScaleDownChanged, false));
    hook(page->ScaleChanged(), [this](EventArgs&) { ScaleCheck(); });
    hook(page->DisplayControlChanged(), [this](EventArgs& e) {
        QWidget* now = SelectedDocument() ? SelectedDocument()->DisplayControl() : nullptr;
        if (displayControl_.data() != now) {
            displayControl_ = now;
            OnDisplayControlChanged(e);
        }
    });
    hook(page->CanExportChanged(), state(canExport_, &DocumentPage::CanExport, &DocumentTable::OnCanExportChanged, false));
    hook(page->CanPrintChanged(), state(canPrint_, &DocumentPage::CanPrint, &DocumentTable::OnCanPrintChanged, false));
    hook(page->CanPrintPreviewChanged(),
         state(canPrintPreview_, &DocumentPage::CanPrintPreview, &DocumentTable::OnCanPrintPreviewChanged, false));
    hook(page->CanSetupPageChanged(),
         state(canSetupPage_, &DocumentPage::CanSetupPage, &DocumentTable::OnCanSetupPageChanged, false));
    hook(page->CanCutChanged(), state(canCut_, &DocumentPage::CanCut, &DocumentTable::OnCanCutChanged, false));
    hook(page->CanCopyChanged(), state(canCopy_, &DocumentPage::CanCopy, &DocumentTable::OnCanCopyChanged, false));
    hook(page->CanPasteChanged(), state(canPaste_, &DocumentPage::CanPaste, &DocumentTable::OnCanPasteChanged, false));
    hook(page->CanDeleteChanged(), state(canDelete_, &DocumentPage::CanDelete, &DocumentTable::OnCanDeleteChanged, false));
    hook(page->CanSelectAllChanged(),
         state(canSelectAll_, &DocumentPage::CanSelectAll, &DocumentTable::OnCanSelectAllChanged, false));
    hook(page->BlocksRedoChanged(), state(blocksRedo_, &DocumentPage::BlocksRedo, &DocumentTable::OnBlocksRedoChanged, false));
    hook(page->BlocksUndoChanged(), state(blocksUndo_, &DocumentPage::BlocksUndo, &DocumentTable::OnBlocksUndoChanged, false));
    {
        // Popup calls carry their own argument type, so they can't go through hook.
        Utils::PopupCallEventHandler h([this](Utils::DocumentCallEventArgs& e) { OnPopupCalled(e); });
        page->PopupCalled() += h;
        subs->removers.push_back([page, h] { page->PopupCalled() -= h; });
    }
    // Requests such as this one are passed on from whichever registered page raises them, without
    // comparing against a cache.
    hook(page->PopupMenuCalled(), [this](EventArgs& e) { OnPopupMenuCalled(e); });
    hook(page->EditorCalled(), [this](EventArgs& e) { OnEditorCalled(e); });
    registered_.push_back(std::move(subs));
}

// Erasing the entry runs its destructor, which takes the handlers off. An unknown page is ignored.
void DocumentTable::Unregister(DocumentPage* page) {
    if (!page) return;
    for (auto it = registered_.begin(); it != registered_.end(); ++it)
        if ((*it)->page == page) {
            registered_.erase(it);
            return;
        }
}

void DocumentTable::Verify() {
    for (int i = 0; i < Count(); ++i)
        if (DocumentPage* p = PageAt(i)) p->Verify();
}

void DocumentTable::Regulate() {
    for (int i = 0; i < Count(); ++i)
        if (DocumentPage* p = PageAt(i)) p->Regulate();
}

// The cache follows the page even while the table is not editable; only the event is held back. If
// canCopy_ turns true during a lock, nothing is raised now, and FireEditableChanged announces it
// when the last lock is lifted.
void DocumentTable::SetState(bool& cache, bool value, void (DocumentTable::*raise)(EventArgs&)) {
    if (cache == value) return;
    cache = value;
    if (IsEditable()) (this->*raise)(EventArgs::Empty());
}

void DocumentTable::ScaleCheck() {
    DocumentPage* p = SelectedDocument();
    // CanScale must be asked first, because the default Scale of a page throws.
    if (!p || !p->CanScale()) return;
    double s = p->Scale();
    // NaN counts as different on either side, so a page reporting NaN raises the event at each
    // check.
    if (std::isnan(s) || std::isnan(scale_) || s != scale_) {
        scale_ = s;
        OnScaleChanged(EventArgs::Empty());
    }
}

// Compares every cached value with the selected page and raises an event for each difference.
// Without a page the commands and blocks fall to false and the names, elements and display control
// become empty. A new page state needs a line here as well as a hook in Register, or switching
// tabs leaves the old page's value in place.
void DocumentTable::AdjustToDocument() {
    DocumentPage* p = SelectedDocument();
    EventArgs& e = EventArgs::Empty();
    if (Differs(exportName_, p ? p->ExportName() : QString())) OnExportNameChanged(e);
    if (Differs(printName_, p ? p->PrintName() : QString())) OnPrintNameChanged(e);
    bool scaleWas = canScale_;
    SetState(canScale_, p ? p->CanScale() : false, &DocumentTable::OnCanScaleChanged);
    // When scaling has just become available, the scale is brought up to date before the up and
    // down events. Switching between two scalable pages, say from 1.0 to 1.5, leaves canScale_ as
    // it was, so the later ScaleCheck reports that case.
    if (scaleWas != canScale_) ScaleCheck();
    SetState(canScaleUp_, p ? p->CanScaleUp() : false, &DocumentTable::OnCanScaleUpChanged);
    SetState(canScaleDown_, p ? p->CanScaleDown() : false, &DocumentTable::OnCanScaleDownChanged);
    ScaleCheck();
    if (Differs(selectedElement_, p ? p->SelectedElement() : DocumentElement())) OnSelectedElementChanged(e);
    if (Differs(hoverElement_, p ? p->HoverElement() : DocumentElement())) OnHoverElementChanged(e);
    QWidget* control = p ? p->DisplayControl() : nullptr;
    if (displayControl_.data() != control) {
        displayControl_ = control;
        OnDisplayControlChanged(e);
    }
    SetState(canExport_, p ? p->CanExport() : false, &DocumentTable::OnCanExportChanged);
    SetState(canPrint_, p ? p->CanPrint() : false, &DocumentTable::OnCanPrintChanged);
    SetState(canPrintPreview_, p ? p->CanPrintPreview() : false, &DocumentTable::OnCanPrintPreviewChanged);
    SetState(canSetupPage_, p ? p->CanSetupPage() : false, &DocumentTable::OnCanSetupPageChanged);
    SetState(canCut_, p ? p->CanCut() : false, &DocumentTable::OnCanCutChanged);
    SetState(canCopy_, p ? p->CanCopy() : false, &DocumentTable::OnCanCopyChanged);
    SetState(canPaste_, p ? p->CanPaste() : false, &DocumentTable::OnCanPasteChanged);
    SetState(canDelete_, p ? p->CanDelete() : false, &DocumentTable::OnCanDeleteChanged);
    SetState(canSelectAll_, p ? p->CanSelectAll() : false, &DocumentTable::OnCanSelectAllChanged);
    SetState(blocksRedo_, p ? p->BlocksRedo() : false, &DocumentTable::OnBlocksRedoChanged);
    SetState(blocksUndo_, p ? p->BlocksUndo() : false, &DocumentTable::OnBlocksUndoChanged);
}

// The order matters: the page verifies itself, the cache is filled from it, and only then is the
// new index announced, so handlers of that event find the table already showing the new page's
// state.
void DocumentTable::TabControlSelectionChanged() {
    if (DocumentPage* p = SelectedDocument()) p->Verify();
    AdjustToDocument();
    OnSelectedIndexChanged(EventArgs::Empty());
}

void DocumentTable::TabControlVisibilityChanged() {
    if (DocumentPage* p = SelectedDocument()) p->Verify();
    AdjustToDocument();
}

// The flag keeps activation and deactivation strictly alternating. A focus move within the control
// arrives as out and then in, so it raises both events.
void DocumentTable::TabControlFocusIn() {
    if (focused_) return;
    focused_ = true;
    OnActivated(EventArgs::Empty());
}

void DocumentTable::TabControlFocusOut() {
    if (!focused_) return;
    focused_ = false;
    OnDeactivate(EventArgs::Empty());
}

void DocumentTable::SetDisplayed(bool value) {
    if (value == displayed_) return;
    displayed_ = value;
    OnDisplayedChanged(EventArgs::Empty());
    // Only hiding is handed down. Showing travels the other way: a page that appears calls this
    // method with true from its own SetDisplayed.
    if (!value)
        if (DocumentPage* p = SelectedDocument()) p->SetDisplayed(false);
}

// Locks nest, and each call needs its own SetEditable. After two calls the count is 2; the first
// SetEditable brings it to 1 in silence, the second to 0 and raises the events.
void DocumentTable::UnsetEditable() {
    if (notEditable_++ == 0) FireEditableChanged();
}

void DocumentTable::SetEditable() {
    if (--notEditable_ == 0) FireEditableChanged();
}

// Called on both edges, when the first lock is taken and when the last is lifted. A command whose
// flag is false is skipped, as it stays unavailable either way.
void DocumentTable::FireEditableChanged() {
    EventArgs& e = EventArgs::Empty();
    OnEditableChanged(e);
    if (canCut_) OnCanCutChanged(e);
    if (canCopy_) OnCanCopyChanged(e);
    if (canPaste_) OnCanPasteChanged(e);
    if (canDelete_) OnCanDeleteChanged(e);
    if (canSelectAll_) OnCanSelectAllChanged(e);
    if (canScale_) OnCanScaleChanged(e);
    if (canScaleUp_) OnCanScaleUpChanged(e);
    if (canScaleDown_) OnCanScaleDownChanged(e);
    if (canExport_) OnCanExportChanged(e);
    if (canPrint_) OnCanPrintChanged(e);
    if (canPrintPreview_) OnCanPrintPreviewChanged(e);
    if (canSetupPage_) OnCanSetupPageChanged(e);
    // The test is inverted for the blocks: one that is already set stays set with or without a
    // lock, so only the unset ones are announced.
    if (!blocksRedo_) OnBlocksRedoChanged(e);
    if (!blocksUndo_) OnBlocksUndoChanged(e);
}

// EditableTable

void EditableTable::WindowActivated() {
    // The window may hold at most one lock. Ignoring a repeated activation or deactivation keeps
    // its calls paired, so locks taken elsewhere are not released by mistake.
    if (windowActive_) return;
    windowActive_ = true;
    SetEditable();
}

void EditableTable::WindowDeactivated() {
    if (!windowActive_) return;
    windowActive_ = false;
    UnsetEditable();
}

// DocumentTablePage

DocumentTablePage::DocumentTablePage(std::unique_ptr<DocumentTableBuilder> builder)
    : builder_(std::move(builder)), table_(builder_->CreateDocumentTable()) {
    // The page owns the nested table: its handlers need no removal.
    auto forward = [this](Events::Multicast<EventArgs>& event, void (DocumentPage::*raise)(EventArgs&)) {
        // The On methods are virtual, so the call through the member pointer reaches an override
        // in a derived page.
        event += Events::Handler<EventArgs>([this, raise](EventArgs& e) { (this->*raise)(e); });
    };
    DocumentTable& t = *table_;
    forward(t.DisplayControlChanged(), &DocumentPage::OnDisplayControlChanged);
    // Not simply forwarded, because the page keeps a Displayed flag of its own. When a nested page
    // appears, its table turns displayed, this handler calls SetDisplayed on the outer page, and
    // that page in turn selects its tab in the table around it.
    t.DisplayedChanged() += Events::Handler<EventArgs>([this](EventArgs&) { SetDisplayed(table_->Displayed()); });
    forward(t.SelectedElementChanged(), &DocumentPage::OnSelectedElementChanged);
    forward(t.HoverElementChanged(), &DocumentPage::OnHoverElementChanged);
    forward(t.ExportNameChanged(), &DocumentPage::OnExportNameChanged);
    forward(t.PrintNameChanged(), &DocumentPage::OnPrintNameChanged);
    forward(t.CanScaleChanged(), &DocumentPage::OnCanScaleChanged);
    forward(t.CanScaleUpChanged(), &DocumentPage::OnCanScaleUpChanged);
    forward(t.CanScaleDownChanged(), &DocumentPage::OnCanScaleDownChanged);
    forward(t.ScaleChanged(), &DocumentPage::OnScaleChanged);
    forward(t.CanExportChanged(), &DocumentPage::OnCanExportChanged);
    forward(t.CanPrintChanged(), &DocumentPage::OnCanPrintChanged);
    forward(t.CanPrintPreviewChanged(), &DocumentPage::OnCanPrintPreviewChanged);
    forward(t.CanSetupPageChanged(), &DocumentPage::OnCanSetupPageChanged);
    forward(t.CanCutChanged(), &DocumentPage::OnCanCutChanged);
    forward(t.CanCopyChanged(), &DocumentPage::OnCanCopyChanged);
    forward(t.CanPasteChanged(), &DocumentPage::OnCanPasteChanged);
    forward(t.CanDeleteChanged(), &DocumentPage::OnCanDeleteChanged);
    forward(t.CanSelectAllChanged(), &DocumentPage::OnCanSelectAllChanged);
    forward(t.BlocksRedoChanged(), &DocumentPage::OnBlocksRedoChanged);
    forward(t.BlocksUndoChanged(), &DocumentPage::OnBlocksUndoChanged);
    t.PopupCalled() += Utils::PopupCallEventHandler([this](Utils::DocumentCallEventArgs& e) { OnPopupCalled(e); });
    forward(t.PopupMenuCalled(), &DocumentPage::OnPopupMenuCalled);
    forward(t.EditorCalled(), &DocumentPage::OnEditorCalled);
    auto* layout = new QVBoxLayout(TabItem());
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the control to the layout makes the page's tab widget its parent, which then owns it.
    layout->addWidget(t.TabControl());
}

DocumentTablePage::~DocumentTablePage() = default;

// An empty table reports 1.0. Otherwise the selected page answers, and may throw if it can't
// scale, so CanScale comes first.
double DocumentTablePage::Scale() const { return table_->SelectedDocument() ? table_->SelectedDocument()->Scale() : 1.0; }

// For callers that can't go on without a page: an empty selection becomes an exception rather than
// a null pointer.
DocumentPage& DocumentTablePage::Selected() const {
    DocumentPage* p = table_->SelectedDocument();
    if (!p) throw std::logic_error("No page is selected");
    return *p;
}

// The opposite direction of the DisplayedChanged handler in the constructor: hiding the outer tab
// hides the nested table and its selected page. The two would call each other endlessly, but each
// SetDisplayed returns at once when the value is already set.
void DocumentTablePage::OnDisplayedChanged(EventArgs& e) {
    DocumentPageBase::OnDisplayedChanged(e);
    table_->SetDisplayed(Displayed());
}

}  // namespace Tarnwell::UI::Documents
