/*
 * Ties a page to the tab widget that shows it and supplies the default behaviour of pages. Qt's
 * show and hide events on the widget set the page's Displayed flag; a page that becomes displayed
 * passes this up to its table, selects its own tab and takes the focus. The undo markers at the
 * end bring a saved view back when a record is undone or redone.
 */
#include "user-interface/DocumentPage.h"

#include <QStackedWidget>

#include "model/events/NotSupportedException.h"
#include "user-interface/DocumentTable.h"
#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Documents {

// PageWidget

PageWidget::PageWidget(DocumentPage* page) : page_(page) {}

PageWidget::~PageWidget() = default;

DocumentTable* PageWidget::HoldingTable() const {
    // A tab control keeps its pages in a stacked widget of its own.
    QWidget* stack = parentWidget();
    auto* tabs = stack ? dynamic_cast<DocumentTabWidget*>(stack->parentWidget()) : nullptr;
    return tabs ? tabs->Table() : nullptr;
}

void PageWidget::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Utils::Guarded("page shown", [&] {
        if (page_) page_->SetDisplayed(true);
    });
}

void PageWidget::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    Utils::Guarded("page hidden", [&] {
        if (page_) page_->SetDisplayed(false);
    });
}

// DocumentPage

DocumentPage::DocumentPage() : tabItem_(new PageWidget(this)) {}

// The derived parts of the page are already gone here, so the widget is detached first: a hide
// event during the delete must not call SetDisplayed. If Qt's parent tree destroyed the widget
// earlier, the pointer is null and nothing is left to do.
DocumentPage::~DocumentPage() {
    if (tabItem_) {
        tabItem_->Detach();
        delete tabItem_.data();
    }
}

// DocumentPageBase

double DocumentPageBase::Scale() const { throw NotSupportedException(); }
// A page that answers true from a Can method must override the matching command too, or the call
// ends in this exception.
void DocumentPageBase::Export() { throw NotSupportedException(); }
void DocumentPageBase::Print() { throw NotSupportedException(); }
void DocumentPageBase::PrintPreview() { throw NotSupportedException(); }
void DocumentPageBase::SetupPage() { throw NotSupportedException(); }
void DocumentPageBase::Cut() { throw NotSupportedException(); }
void DocumentPageBase::Copy() { throw NotSupportedException(); }
void DocumentPageBase::Paste() { throw NotSupportedException(); }
void DocumentPageBase::Delete() { throw NotSupportedException(); }
void DocumentPageBase::SelectAll() { throw NotSupportedException(); }
void DocumentPageBase::ScaleUp() { throw NotSupportedException(); }
void DocumentPageBase::ScaleDown() { throw NotSupportedException(); }
DocumentPageStatePtr DocumentPageBase::Save() { throw NotSupportedException(); }

void DocumentPageBase::SetDisplayed(bool value) {
    // The flag is stored before the event goes out, so a call that comes back from a handler with
    // the same value stops here.
    if (value == displayed_) return;
    displayed_ = value;
    OnDisplayedChanged(EventArgs::Empty());
    if (!value) return;
    PageWidget* item = TabItem();
    if (!item) return;
    QWidget* stack = item->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    if (!tabs || tabs->indexOf(item) < 0) return;
    if (auto* own = dynamic_cast<DocumentTabWidget*>(tabs); own && own->Table()) {
        own->Table()->SetDisplayed(true);
        tabs->setCurrentWidget(item);
    }
    item->setFocus(Qt::OtherFocusReason);
}

// Undo markers

void DocumentPageAction::Start::Undo() {
    // Undo runs backwards, so this marker comes last, when the record's changes are already
    // reverted and the saved view fits again.
    Action::Undo();
    RestoreState();
}

bool DocumentPageAction::Start::CanInclude(const Actions::IAction& next) const {
    auto* other = dynamic_cast<const DocumentPageAction*>(&next);
    return other && PageState() && other->PageState() && PageState()->CanInclude(*other->PageState());
}

void DocumentPageAction::Complete::Redo() {
    Action::Redo();
    RestoreState();
}

bool DocumentPageAction::Complete::CanInclude(const Actions::IAction& next) const {
    // What counts here is whether the two records can merge; the view states are not compared.
    auto* start = dynamic_cast<const DocumentPageAction::Start*>(&next);
    return start && Record() && start->Record() && Record()->CanInclude(*start->Record());
}

void DocumentPageSelection::Undo() {
    Action::Undo();
    if (state_) state_->Restore();
}

void DocumentPageSelection::Redo() {
    Action::Redo();
    if (state_) state_->Restore();
}

}  // namespace Tarnwell::UI::Documents
