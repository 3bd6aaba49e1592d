#pragma once
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "model/actions/Action.h"
#include "model/events/Event.h"
#include "user-interface/DocumentElement.h"

namespace Tarnwell::UI::Utils {
class OverlayPopup;

// A request to show an overlay: Call fills the popup with the overlay.
struct DocumentCallEventArgs : Events::EventArgs {
    explicit DocumentCallEventArgs(std::function<void(OverlayPopup&)> call) : Call(std::move(call)) {}
    std::function<void(OverlayPopup&)> Call;
};
using PopupCallEventHandler = Events::Handler<DocumentCallEventArgs>;
}  // namespace Tarnwell::UI::Utils

namespace Tarnwell::UI::Documents {

class DocumentPage;
class DocumentTable;

// The widget of a page's tab. It knows its page, and its show and hide events drive the page's
// Displayed flag.
class PageWidget final : public QWidget {
public:
    explicit PageWidget(DocumentPage* page);
    ~PageWidget() override;
    DocumentPage* Page() const { return page_; }
    void Detach() { page_ = nullptr; }
    // The tab title the owner shows for it.
    const QString& Header() const { return header_; }
    void SetHeader(const QString& header) { header_ = header; }
    // The document table whose tab control holds this widget, or null.
    DocumentTable* HoldingTable() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    DocumentPage* page_;
    QString header_;
};

// Arguments carried by the plain events of pages and tables.
using Events::EventArgs;

// The events of a page, of its table and of a table page, in declaration order.
#define TARNWELL_DOCUMENT_STATE_EVENTS(X)                                                             \
    X(ExportNameChanged) X(PrintNameChanged) X(ScaleChanged) X(SelectedElementChanged)                \
    X(HoverElementChanged) X(CanScaleChanged) X(CanScaleUpChanged) X(CanScaleDownChanged)              \
    X(DisplayControlChanged) X(DisplayedChanged) X(CanExportChanged) X(CanPrintChanged)                \
    X(CanPrintPreviewChanged) X(CanSetupPageChanged) X(CanCutChanged) X(CanCopyChanged)                \
    X(CanPasteChanged) X(CanDeleteChanged) X(CanSelectAllChanged) X(BlocksRedoChanged)                 \
    X(BlocksUndoChanged) X(PopupMenuCalled) X(EditorCalled)

// A snapshot of a page's view that can be brought back.
class DocumentPageState {
public:
    virtual ~DocumentPageState() = default;
    virtual void Restore() = 0;
    // Whether the later snapshot may merge into this one.
    virtual bool CanInclude(const DocumentPageState& other) const = 0;
    virtual std::string ToString() const = 0;
};
using DocumentPageStatePtr = std::shared_ptr<DocumentPageState>;

// One tab of a document table: command states with change events, a scale, a selected element
// and the commands the menu, the toolbar and the keys drive through the table. A page owns its
// tab widget until Qt's parent tree takes it; the widget goes with the page.
class DocumentPage {
public:
    DocumentPage();
    virtual ~DocumentPage();
    DocumentPage(const DocumentPage&) = delete;
    DocumentPage& operator=(const DocumentPage&) = delete;

    // The page's tab widget; null once Qt has destroyed it.
    PageWidget* TabItem() const { return tabItem_.data(); }

    virtual bool CanScale() const = 0;
    virtual bool CanScaleUp() const = 0;
    virtual bool CanScaleDown() const = 0;
    virtual bool CanExport() const = 0;
    virtual bool CanPrint() const = 0;
    virtual bool CanPrintPreview() const = 0;
    virtual bool CanSetupPage() const = 0;
    virtual bool CanCut() const = 0;
    virtual bool CanCopy() const = 0;
    virtual bool CanPaste() const = 0;
    virtual bool CanDelete() const = 0;
    virtual bool CanSelectAll() const = 0;
    virtual bool BlocksRedo() const = 0;
    virtual bool BlocksUndo() const = 0;
    virtual QString ExportName() const = 0;
    virtual QString PrintName() const = 0;
    virtual double Scale() const = 0;
    virtual DocumentElement SelectedElement() const = 0;
    virtual DocumentElement HoverElement() const = 0;
    virtual QWidget* DisplayControl() const = 0;
    virtual bool Displayed() const = 0;
    virtual void SetDisplayed(bool value) = 0;
    virtual void Verify() = 0;
    virtual void Regulate() = 0;
    virtual void Export() = 0;
    virtual void Print() = 0;
    virtual void PrintPreview() = 0;
    virtual void SetupPage() = 0;
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Paste() = 0;
    virtual void Delete() = 0;
    virtual void SelectAll() = 0;
    virtual void ScaleUp() = 0;
    virtual void ScaleDown() = 0;
    virtual DocumentPageStatePtr Save() = 0;

#define TARNWELL_DECLARE_EVENT(name)                                     \
    Events::Multicast<EventArgs>& name() { return name##_; }              \
    virtual void On##name(EventArgs& e) { name##_.Invoke(e); }
    TARNWELL_DOCUMENT_STATE_EVENTS(TARNWELL_DECLARE_EVENT)
#undef TARNWELL_DECLARE_EVENT
    Events::Multicast<Utils::DocumentCallEventArgs>& PopupCalled() { return popupCalled_; }
    virtual void OnPopupCalled(Utils::DocumentCallEventArgs& e) { popupCalled_.Invoke(e); }

    virtual void Dispose() {}
    const Events::Lifetime& Lifetime() const { return lifetime_; }

private:
    QPointer<PageWidget> tabItem_;
    Events::Lifetime lifetime_;
#define TARNWELL_DECLARE_FIELD(name) Events::Multicast<EventArgs> name##_;
    TARNWELL_DOCUMENT_STATE_EVENTS(TARNWELL_DECLARE_FIELD)
#undef TARNWELL_DECLARE_FIELD
    Events::Multicast<Utils::DocumentCallEventArgs> popupCalled_;
};

// The defaults: no command available, a Displayed flag that follows the tab widget.
class DocumentPageBase : public DocumentPage {
public:
    bool CanScale() const override { return false; }
    bool CanScaleUp() const override { return false; }
    bool CanScaleDown() const override { return false; }
    bool CanExport() const override { return false; }
    bool CanPrint() const override { return false; }
    bool CanPrintPreview() const override { return false; }
    bool CanSetupPage() const override { return false; }
    bool CanCut() const override { return false; }
    bool CanCopy() const override { return false; }
    bool CanPaste() const override { return false; }
    bool CanDelete() const override { return false; }
    bool CanSelectAll() const override { return false; }
    bool BlocksRedo() const override { return false; }
    bool BlocksUndo() const override { return false; }
    double Scale() const override;
    bool Displayed() const override { return displayed_; }
    // A page that becomes displayed brings its table into view, selects its tab there and takes
    // the focus; one that becomes hidden only records it.
    void SetDisplayed(bool value) override;
    void Verify() override {}
    void Regulate() override {}
    void Export() override;
    void Print() override;
    void PrintPreview() override;
    void SetupPage() override;
    void Cut() override;
    void Copy() override;
    void Paste() override;
    void Delete() override;
    void SelectAll() override;
    void ScaleUp() override;
    void ScaleDown() override;
    DocumentPageStatePtr Save() override;

private:
    bool displayed_ = false;
};

// A marker logged at the start and the end of an undo record on a page, so that undoing or
// redoing the record brings the page's view back.
class DocumentPageAction : public Actions::Action {
public:
    DocumentPageAction(DocumentPageStatePtr state, Actions::ActionPtr record)
        : state_(std::move(state)), record_(std::move(record)) {}
    bool IsEmpty() const override { return empty_; }
    void Include(Actions::IAction&) override { empty_ = true; }
    const DocumentPageStatePtr& PageState() const { return state_; }
    const Actions::ActionPtr& Record() const { return record_; }

    class Start;
    class Complete;

protected:
    std::string StateText() const { return state_ ? state_->ToString() : std::string(); }
    void RestoreState() const {
        if (state_) state_->Restore();
    }

private:
    DocumentPageStatePtr state_;
    Actions::ActionPtr record_;
    bool empty_ = false;
};

class DocumentPageAction::Start final : public DocumentPageAction {
public:
    using DocumentPageAction::DocumentPageAction;
    bool IsPrepend() const override { return true; }
    bool IsAppend() const override { return Record() && Record()->IsAppend(); }
    void Undo() override;
    bool CanInclude(const Actions::IAction& next) const override;
    std::string ToString() const override { return "Start record: " + StateText(); }
};

class DocumentPageAction::Complete final : public DocumentPageAction {
public:
    using DocumentPageAction::DocumentPageAction;
    bool IsAppend() const override { return true; }
    bool IsPrepend() const override { return Record() && Record()->IsPrepend(); }
    void Redo() override;
    bool CanInclude(const Actions::IAction& next) const override;
    std::string ToString() const override { return "Complete record: " + StateText(); }
};

// An action that brings a page's view back on both undo and redo.
class DocumentPageSelection final : public Actions::Action {
public:
    explicit DocumentPageSelection(DocumentPageStatePtr state) : state_(std::move(state)) {}
    bool IsPrepend() const override { return true; }
    void Undo() override;
    void Redo() override;
    std::string ToString() const override { return "Selection: " + (state_ ? state_->ToString() : std::string()); }

private:
    DocumentPageStatePtr state_;
};

}  // namespace Tarnwell::UI::Documents
