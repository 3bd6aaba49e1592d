/*
 * Shows many document pages through one object: the state of the selected page is copied into
 * cached fields, and the getters answer from that cache instead of asking the page. A counter
 * masks the cached flags, so a table can refuse commands without losing what it knows of its page.
 * The tab control reports back through the TabControl methods, and changes leave the table through
 * generated events with virtual raisers. A page can itself hold a table, so tables nest and the
 * inner table's answers become the page's.
 */
#pragma once
#include <QTabWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "user-interface/DocumentPage.h"

namespace Tarnwell::UI::Documents {

class DocumentTable;

// The tab control of a document table: it knows its table and tells it of its selection and
// visibility changes.
class DocumentTabWidget final : public QTabWidget {
public:
    explicit DocumentTabWidget(DocumentTable* table);
    ~DocumentTabWidget() override;
    DocumentTable* Table() const { return table_; }
    // Afterwards Table() returns null, so a tab control that lives longer than its table keeps no
    // dangling pointer.
    void Detach() { table_ = nullptr; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    DocumentTable* table_;
};

// One of the table's commands, with the protocol of the diagram editor's commands.
class TableCommand {
public:
    TableCommand(std::function<void()> execute, std::function<bool()> canExecute,
                 Events::Multicast<EventArgs>& tableChanged);
    TableCommand(const TableCommand&) = delete;
    TableCommand& operator=(const TableCommand&) = delete;

    // CanExecute is not consulted here, so a caller that needs the check makes it first. Both
    // functions must be non-empty, since calling an empty std::function throws
    // std::bad_function_call.
    void Execute() const { execute_(); }
    bool CanExecute() const { return canExecute_(); }
    void AddCanExecuteChanged(const Events::Handler<EventArgs>& h) { changed_ += h; }
    void RemoveCanExecuteChanged(const Events::Handler<EventArgs>& h) { changed_ -= h; }
    const Events::Lifetime& Lifetime() const { return lifetime_; }

private:
    std::function<void()> execute_;
    std::function<bool()> canExecute_;
    Events::Multicast<EventArgs> changed_;
    // Being the last member it is destroyed first, before the event and the two functions.
    Events::Lifetime lifetime_;
};

// A tabbed area of document pages that follows the selected page and presents its states,
// names, scale and selection as its own, so that the shell deals with one object whatever page
// is shown. The owner puts the pages' tab widgets into TabControl and registers the pages.
// A not-editable counter lets the shell switch every command off while its window is inactive.
class DocumentTable {
public:
    DocumentTable();
    virtual ~DocumentTable();
    DocumentTable(const DocumentTable&) = delete;
    DocumentTable& operator=(const DocumentTable&) = delete;

    // Null once Qt has destroyed it.
    DocumentTabWidget* TabControl() const { return tabs_.data(); }

    // The numbers in these accessors are the order in which commands_ must be filled, with at
    // least eleven entries. The access is unchecked and the types are all the same, so a command
    // inserted in the middle would silently shift the meaning of those after it.
    TableCommand& ScaleUpCommand() { return *commands_[0]; }
    TableCommand& ScaleDownCommand() { return *commands_[1]; }
    TableCommand& ExportCommand() { return *commands_[2]; }
    TableCommand& PrintCommand() { return *commands_[3]; }
    TableCommand& PrintPreviewCommand() { return *commands_[4]; }
    TableCommand& SetupPageCommand() { return *commands_[5]; }
    TableCommand& CutCommand() { return *commands_[6]; }
    TableCommand& CopyCommand() { return *commands_[7]; }
    TableCommand& PasteCommand() { return *commands_[8]; }
    TableCommand& DeleteCommand() { return *commands_[9]; }
    TableCommand& SelectAllCommand() { return *commands_[10]; }

    // Only a count of exactly zero is editable: with a count of 2, taking one away leaves 1 and
    // the table stays locked.
    bool IsEditable() const { return notEditable_ == 0; }
    // The cached flag survives while the table is locked. With canScale_ true and a count of 1 the
    // answer is false, and it is true again at 0 without asking the page. The other Can getters
    // work the same way.
    bool CanScale() const { return canScale_ && IsEditable(); }
    bool CanScaleUp() const { return canScaleUp_ && IsEditable(); }
    bool CanScaleDown() const { return canScaleDown_ && IsEditable(); }
    bool CanExport() const { return canExport_ && IsEditable(); }
    bool CanPrint() const { return canPrint_ && IsEditable(); }
    bool CanPrintPreview() const { return canPrintPreview_ && IsEditable(); }
    bool CanSetupPage() const { return canSetupPage_ && IsEditable(); }
    bool CanCut() const { return canCut_ && IsEditable(); }
    bool CanCopy() const { return canCopy_ && IsEditable(); }
    bool CanPaste() const { return canPaste_ && IsEditable(); }
    bool CanDelete() const { return canDelete_ && IsEditable(); }
    bool CanSelectAll() const { return canSelectAll_ && IsEditable(); }
    // Blocking is the reverse of permission, so the lock is joined with "or": a locked table
    // blocks undo and redo even when its page does not.
    bool BlocksRedo() const { return blocksRedo_ || !IsEditable(); }
    bool BlocksUndo() const { return blocksUndo_ || !IsEditable(); }
    const QString& ExportName() const { return exportName_; }
    const QString& PrintName() const { return printName_; }
    // Held by a QPointer, so this turns null when Qt destroys the page's widget.
    QWidget* DisplayControl() const { return displayControl_; }
    // The reference is to the cache and shows a later element once the cache changes; copy it to
    // keep the present one.
    const DocumentElement& SelectedElement() const { return selectedElement_; }
    const DocumentElement& HoverElement() const { return hoverElement_; }
    double Scale() const { return scale_; }

    // The page of the selected tab, or null.
    DocumentPage* SelectedDocument() const;
    int SelectedIndex() const;
    // The page of the tab at i, or null.
    DocumentPage* PageAt(int i) const;
    int Count() const;
    // Without a page the scale is the neutral 1.0, which is also the starting value of scale_.
    static double GetDocScale(const DocumentPage* page) { return page ? page->Scale() : 1.0; }

    bool Displayed() const { return displayed_; }
    void SetDisplayed(bool value);
    void SetEditable();
    void UnsetEditable();

    virtual void Register(DocumentPage* page);
    virtual void Unregister(DocumentPage* page);
    virtual void Verify();
    virtual void Regulate();

// Each name yields an accessor for subscribers and a virtual raiser: Activated gives Activated()
// and OnActivated(), both over the field Activated_. The handlers are invoked in the raiser
// itself, so an override must call the base version for them to hear the event. A name added here
// needs its field in the matching list below.
#define TARNWELL_DECLARE_EVENT(name)                                     \
    Events::Multicast<EventArgs>& name() { return name##_; }              \
    virtual void On##name(EventArgs& e) { name##_.Invoke(e); }
    TARNWELL_DOCUMENT_STATE_EVENTS(TARNWELL_DECLARE_EVENT)
    TARNWELL_DECLARE_EVENT(SelectedIndexChanged)
    TARNWELL_DECLARE_EVENT(Activated)
    TARNWELL_DECLARE_EVENT(Deactivate)
    TARNWELL_DECLARE_EVENT(EditableChanged)
#undef TARNWELL_DECLARE_EVENT
    Events::Multicast<Utils::DocumentCallEventArgs>& PopupCalled() { return popupCalled_; }
    virtual void OnPopupCalled(Utils::DocumentCallEventArgs& e) { popupCalled_.Invoke(e); }

    // Called by the tab control.
    void TabControlSelectionChanged();
    void TabControlVisibilityChanged();
    void TabControlFocusIn();
    void TabControlFocusOut();

private:
    struct PageSubscriptions;
    void AdjustToDocument();
    void ScaleCheck();
    void FireEditableChanged();
    // Besides comparing, this stores the new value, so it answers true once per change. With a
    // cache of 1.0 and a value of 1.5 it returns true and leaves 1.5; asked again with 1.5 it
    // returns false.
    template <class T>
    bool Differs(T& cache, const T& value) {
        if (cache == value) return false;
        cache = value;
        return true;
    }
    // The last parameter takes one of the generated raisers; calling a virtual one through the
    // pointer still reaches its override.
    void SetState(bool& cache, bool value, void (DocumentTable::*raise)(EventArgs&));

    // Qt may delete the widget through its parent before the table goes, and a plain pointer would
    // then dangle.
    QPointer<DocumentTabWidget> tabs_;
    std::vector<std::unique_ptr<TableCommand>> commands_;
    // PageSubscriptions is only declared in this header, so the table's destructor has to be
    // defined where the type is complete.
    std::vector<std::unique_ptr<PageSubscriptions>> registered_;
    QString exportName_, printName_;
    QPointer<QWidget> displayControl_;
    DocumentElement selectedElement_, hoverElement_;
    double scale_ = 1.0;
    // Before the first update no command is possible, while undo and redo are not blocked.
    bool canScale_ = false, canScaleUp_ = false, canScaleDown_ = false, canExport_ = false, canPrint_ = false,
         canPrintPreview_ = false, canSetupPage_ = false, canCut_ = false, canCopy_ = false, canPaste_ = false,
         canDelete_ = false, canSelectAll_ = false, blocksRedo_ = false, blocksUndo_ = false;
    std::int32_t notEditable_ = 0;
    bool displayed_ = false;
    bool focused_ = false;
    QObject* focusWatcher_ = nullptr;
#define TARNWELL_DECLARE_FIELD(name) Events::Multicast<EventArgs> name##_;
    TARNWELL_DOCUMENT_STATE_EVENTS(TARNWELL_DECLARE_FIELD)
    TARNWELL_DECLARE_FIELD(SelectedIndexChanged)
    TARNWELL_DECLARE_FIELD(Activated)
    TARNWELL_DECLARE_FIELD(Deactivate)
    TARNWELL_DECLARE_FIELD(EditableChanged)
#undef TARNWELL_DECLARE_FIELD
    Events::Multicast<Utils::DocumentCallEventArgs> popupCalled_;
};

// A table the shell switches with its window's activation.
class EditableTable : public DocumentTable {
public:
    bool IsWindowActive() const { return windowActive_; }
    void WindowActivated();
    void WindowDeactivated();

private:
    // Starting as active agrees with the lock count starting at zero.
    bool windowActive_ = true;
};

// Lets a nested page get a table of a derived class: an override returns it as a DocumentTable,
// and the caller owns the result.
class DocumentTableBuilder {
public:
    virtual ~DocumentTableBuilder() = default;
    virtual std::unique_ptr<DocumentTable> CreateDocumentTable() { return std::make_unique<DocumentTable>(); }
};

// A page whose content is a nested document table; its states and commands are the nested
// table's.
class DocumentTablePage : public DocumentPageBase {
public:
    explicit DocumentTablePage(std::unique_ptr<DocumentTableBuilder> builder);
    ~DocumentTablePage() override;

    DocumentTable& NestedTable() const { return *table_; }

    // These go through the table's public getters, so its own lock counts too: an inner table with
    // a count of 1 makes the page report false, however editable the outer table is.
    bool CanScale() const override { return table_->CanScale(); }
    bool CanScaleUp() const override { return table_->CanScaleUp(); }
    bool CanScaleDown() const override { return table_->CanScaleDown(); }
    bool CanExport() const override { return table_->CanExport(); }
    bool CanPrint() const override { return table_->CanPrint(); }
    bool CanPrintPreview() const override { return table_->CanPrintPreview(); }
    bool CanSetupPage() const override { return table_->CanSetupPage(); }
    bool CanCut() const override { return table_->CanCut(); }
    bool CanCopy() const override { return table_->CanCopy(); }
    bool CanPaste() const override { return table_->CanPaste(); }
    bool CanDelete() const override { return table_->CanDelete(); }
    bool CanSelectAll() const override { return table_->CanSelectAll(); }
    bool BlocksRedo() const override { return table_->BlocksRedo(); }
    bool BlocksUndo() const override { return table_->BlocksUndo(); }
    QString ExportName() const override { return table_->ExportName(); }
    QString PrintName() const override { return table_->PrintName(); }
    QWidget* DisplayControl() const override { return table_->DisplayControl(); }
    DocumentElement SelectedElement() const override { return table_->SelectedElement(); }
    DocumentElement HoverElement() const override { return table_->HoverElement(); }
    double Scale() const override;
    void Verify() override { table_->Verify(); }
    void Regulate() override { table_->Regulate(); }
    // This and the commands below act on the page that Selected() gives, without asking the Can
    // getters first.
    void Export() override { Selected().Export(); }
    void Print() override { Selected().Print(); }
    void PrintPreview() override { Selected().PrintPreview(); }
    void SetupPage() override { Selected().SetupPage(); }
    void Cut() override { Selected().Cut(); }
    void Copy() override { Selected().Copy(); }
    void Paste() override { Selected().Paste(); }
    void Delete() override { Selected().Delete(); }
    void SelectAll() override { Selected().SelectAll(); }
    void ScaleUp() override { Selected().ScaleUp(); }
    void ScaleDown() override { Selected().ScaleDown(); }
    void OnDisplayedChanged(EventArgs& e) override;

private:
    DocumentPage& Selected() const;

    std::unique_ptr<DocumentTableBuilder> builder_;
    // Declared after builder_, so the table is destroyed while its builder still exists.
    std::unique_ptr<DocumentTable> table_;
};

}  // namespace Tarnwell::UI::Documents
