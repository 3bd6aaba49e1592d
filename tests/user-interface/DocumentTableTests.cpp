/*
 * Checks how a tabbed table of document pages mirrors the page whose tab is selected, and how undo
 * records restore a page's view. The table tests mostly build TwoPages, change a page or the
 * current tab, and compare the table's values with a log of the event names it raised. Reading
 * that log also empties it, so an expectation covers only the steps since the previous read. The
 * action tests use no window: they pass page states that note their own restores and check which
 * step of an undo or redo touches the view.
 */
#include <gtest/gtest.h>

#include <QVBoxLayout>

#include "model/events/NotSupportedException.h"
#include "support/FakePage.h"

namespace Tarnwell::UI::Testing {
namespace {

using Documents::DocumentPageAction;
using Documents::DocumentTable;

// A table in a shown window with two fake pages.
struct TwoPages {
    // Members are destroyed in reverse order: pages, table, log, window. The log therefore
    // outlives the table it watches, and the table goes before the window, which as Qt parent
    // would otherwise delete the tab control while the table still exists.
    QWidget window;
    TableLog log;
    DocumentTable table;
    FakePage a{QStringLiteral("A")}, b{QStringLiteral("B")};
    TwoPages() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(table.TabControl());
        for (FakePage* p : {&a, &b}) {
            table.TabControl()->addTab(p->TabItem(), p->ExportName());
            table.Register(p);
        }
        window.resize(400, 300);
        window.show();
        // Watching starts after the pages are registered and shown, so the first read in a test
        // holds nothing from this setup.
        log.Watch(table);
    }
    ~TwoPages() {
        // The pages are destroyed before the table, so they leave it here, while both sides are
        // still alive.
        table.Unregister(&a);
        table.Unregister(&b);
    }
};

TEST(DocumentPageTest, TheBasePageOffersNothingAndRefusesItsCommands) {
    FakePage p;
    Documents::DocumentPageBase& base = p;
    const bool states[] = {base.CanScaleUp(), base.CanScaleDown(), base.CanExport(), base.CanPrint(),
                           base.CanPrintPreview(), base.CanSetupPage(), base.CanCopy(), base.CanPaste(),
                           base.CanDelete(), base.CanSelectAll(), base.BlocksRedo(), base.BlocksUndo()};
    for (bool s : states) EXPECT_FALSE(s);
    // An unsupported command throws instead of quietly doing nothing: Copy and ScaleUp fail here
    // while CanCopy and CanScaleUp are false.
    EXPECT_THROW(base.Copy(), NotSupportedException);
    EXPECT_THROW(base.ScaleUp(), NotSupportedException);
    EXPECT_THROW(base.Save(), NotSupportedException);
}

TEST(DocumentPageTest, DisplayedFollowsTheTabAndSelectsItInItsTable) {
    // Outside a tab control: the flag and the event only.
    FakePage alone;
    int raised = 0;
    alone.DisplayedChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++raised; });
    alone.SetDisplayed(true);
    // Setting the same value again raises nothing, so the count stays at 1.
    alone.SetDisplayed(true);
    EXPECT_TRUE(alone.Displayed());
    EXPECT_EQ(raised, 1);

    TwoPages t;
    // QTabWidget makes the first tab added the current one, which is why a, not b, starts out
    // displayed.
    EXPECT_TRUE(t.a.Displayed());
    EXPECT_FALSE(t.b.Displayed());
    EXPECT_TRUE(t.table.Displayed());
    // A page made displayed selects its tab; the shown page's widget then hides.
    t.b.SetDisplayed(true);
    EXPECT_EQ(t.table.SelectedDocument(), &t.b);
    EXPECT_FALSE(t.a.Displayed());
    // Hiding the table hides its selected page; showing it touches no page.
    t.table.SetDisplayed(false);
    EXPECT_FALSE(t.b.Displayed());
    t.table.SetDisplayed(true);
    EXPECT_FALSE(t.b.Displayed());

    // A tab control that is not a table's: focus only, the selection stays.
    QTabWidget foreign;
    FakePage x, y;
    foreign.addTab(x.TabItem(), "x");
    foreign.addTab(y.TabItem(), "y");
    y.SetDisplayed(true);
    EXPECT_EQ(foreign.currentIndex(), 0);
    // Highest index first: taking out tab 0 first would move y to index 0 and leave index 1
    // pointing at nothing.
    foreign.removeTab(1);
    foreign.removeTab(0);
}

TEST(DocumentTableTest, FollowsTheSelectedPage) {
    DocumentTable empty;
    // With no page selected the table answers with neutral values: an empty name, false, a null
    // element and a scale of 1.0.
    EXPECT_EQ(empty.ExportName(), "");
    EXPECT_FALSE(empty.CanCut());
    EXPECT_FALSE(empty.BlocksUndo());
    EXPECT_FALSE(empty.SelectedElement());
    EXPECT_EQ(empty.Scale(), 1.0);

    TwoPages t;
    t.a.canScale = true;
    t.a.scale = 2.5;
    // Writing the fields raises nothing, so the event is raised by hand. This one event makes the
    // table read both CanScale and Scale again.
    t.a.OnCanScaleChanged(Events::EventArgs::Empty());
    EXPECT_EQ(t.log.Take(), "CanScale Scale");
    EXPECT_EQ(t.table.Scale(), 2.5);
    // A page that cannot scale keeps the last scale.
    t.table.TabControl()->setCurrentIndex(1);
    // Only what differs between the pages is announced. CanCut is false on both, so it is absent,
    // and Scale is absent because b cannot scale and 2.5 is kept from a.
    EXPECT_EQ(t.log.Take(), "ExportName CanScale");
    EXPECT_EQ(t.table.Scale(), 2.5);
    EXPECT_EQ(t.table.ExportName(), "B");
    // Events of a page that is not selected change nothing.
    t.a.SetCanCut(true);
    EXPECT_EQ(t.log.Take(), "");
    // The selected element of the selected page.
    int anchor = 0;
    // The address of anchor serves as the element's identity; Get<int> must hand back that same
    // pointer.
    t.b.selected = Documents::DocumentElement(&anchor);
    t.b.OnSelectedElementChanged(Events::EventArgs::Empty());
    EXPECT_EQ(t.table.SelectedElement().Get<int>(), &anchor);
    EXPECT_EQ(t.log.Take(), "SelectedElement");
}

TEST(DocumentTableTest, TheNotEditableCounterSilencesAndThenAnnounces) {
    TwoPages t;
    // Calls nest as a count: 0 to 1 announces, 1 to 2 and 2 to 1 are silent, 1 to 0 announces
    // again. The page's CanCut change falls in the silent stretch, reads as false there, and shows
    // up in the log with the last SetEditable.
    t.table.UnsetEditable();
    EXPECT_EQ(t.log.Take(), "Editable BlocksRedo BlocksUndo");
    EXPECT_TRUE(t.table.BlocksUndo());
    t.table.UnsetEditable();
    EXPECT_EQ(t.log.Take(), "");
    t.a.SetCanCut(true);
    EXPECT_EQ(t.log.Take(), "");
    EXPECT_FALSE(t.table.CanCut());
    t.table.SetEditable();
    EXPECT_EQ(t.log.Take(), "");
    EXPECT_FALSE(t.table.CanCut());
    t.table.SetEditable();
    EXPECT_EQ(t.log.Take(), "Editable CanCut BlocksRedo BlocksUndo");
    EXPECT_TRUE(t.table.CanCut());

    // The shell's window switch pairs the calls; the first activation changes nothing.
    TableLog log;
    Documents::EditableTable editable;
    log.Watch(editable);
    editable.WindowActivated();
    EXPECT_EQ(log.Take(), "");
    // Window switches are not counted like the calls above: two deactivations announce once, and a
    // single activation makes the table editable again.
    editable.WindowDeactivated();
    editable.WindowDeactivated();
    EXPECT_EQ(log.Take(), "Editable BlocksRedo BlocksUndo");
    editable.WindowActivated();
    EXPECT_TRUE(editable.IsEditable());
}

TEST(DocumentTableTest, CommandsFollowTheirStateAndRunOnTheSelectedPage) {
    TwoPages t;
    auto& cut = t.table.CutCommand();
    int changed = 0;
    cut.AddCanExecuteChanged(Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changed; }));
    EXPECT_FALSE(cut.CanExecute());
    // The command follows the table's CanCut, so a change on the selected page raises the first
    // notice and losing editability the second.
    t.a.SetCanCut(true);
    EXPECT_EQ(changed, 1);
    EXPECT_TRUE(cut.CanExecute());
    cut.Execute();
    EXPECT_EQ(t.a.cuts, 1);
    t.table.UnsetEditable();
    EXPECT_EQ(changed, 2);
    EXPECT_FALSE(cut.CanExecute());
    t.table.SetEditable();
    EXPECT_FALSE(t.table.CopyCommand().CanExecute());
}

TEST(DocumentTableTest, PopupRequestsOfEveryRegisteredPageGoUp) {
    TwoPages t;
    int popups = 0;
    t.table.PopupCalled() += Utils::PopupCallEventHandler([&](Utils::DocumentCallEventArgs&) { ++popups; });
    Utils::DocumentCallEventArgs e([](Utils::OverlayPopup&) {});
    // b is not the selected page, yet its request goes up: popups depend on registration, unlike
    // the state values, which follow the selection.
    t.b.OnPopupCalled(e);
    EXPECT_EQ(popups, 1);
    t.table.Unregister(&t.b);
    t.b.OnPopupCalled(e);
    EXPECT_EQ(popups, 1);
    // The TwoPages destructor unregisters both pages, so b is put back first.
    t.table.Register(&t.b);
}

TEST(DocumentTableTest, FocusEntersAndLeavesOnce) {
    TwoPages t;
    t.table.TabControlFocusIn();
    t.table.TabControlFocusIn();
    t.table.TabControlFocusOut();
    t.table.TabControlFocusOut();
    EXPECT_EQ(t.log.Take(), "Activated Deactivate");
}

// A page state that records its restores.
struct NoteState final : Documents::DocumentPageState {
    // notes is kept by reference, so the vector must outlive the states that write to it.
    NoteState(std::string text, std::vector<std::string>& notes, bool included = true)
        : name(std::move(text)), out(notes), includes(included) {}
    void Restore() override { out.push_back(name); }
    bool CanInclude(const DocumentPageState&) const override { return includes; }
    std::string ToString() const override { return name; }
    std::string name;
    std::vector<std::string>& out;
    bool includes;
};

TEST(DocumentPageActionTest, MarkersBracketARecordAndRestoreTheView) {
    std::vector<std::string> restored;
    auto before = std::make_shared<NoteState>("before", restored);
    auto after = std::make_shared<NoteState>("after", restored);
    auto group = std::make_shared<Actions::OpenAction>("Editing", true);
    // start carries a record and complete has none. The record is what makes a Start append as
    // well as prepend, as the Start built with nullptr below shows.
    DocumentPageAction::Start start(before, group);
    DocumentPageAction::Complete complete(after, nullptr);
    EXPECT_TRUE(start.IsPrepend());
    EXPECT_TRUE(start.IsAppend());
    EXPECT_TRUE(complete.IsAppend());
    EXPECT_FALSE(complete.IsPrepend());
    EXPECT_FALSE(DocumentPageAction::Start(before, nullptr).IsAppend());
    // Without a record a Complete never includes a Start.
    EXPECT_FALSE(complete.CanInclude(start));
    EXPECT_TRUE(start.CanInclude(complete));
    EXPECT_EQ(start.ToString(), "Start record: before");
    EXPECT_EQ(complete.ToString(), "Complete record: after");
    // Undo runs backwards and only Start restores, giving "before"; redo runs forwards and only
    // Complete restores, giving "after". Either way the view is set once, by the last step of the
    // pair.
    complete.Undo();
    start.Undo();
    EXPECT_EQ(restored, std::vector<std::string>{"before"});
    start.Redo();
    complete.Redo();
    EXPECT_EQ(restored, (std::vector<std::string>{"before", "after"}));
    // An action that cannot be undone is refused before the view is touched.
    EXPECT_THROW(start.Redo(), std::logic_error);
    EXPECT_EQ(restored.size(), 2u);
    // Taking in its own Complete, with no edit between them, leaves the Start empty.
    start.Include(complete);
    EXPECT_TRUE(start.IsEmpty());

    Documents::DocumentPageSelection selection(before);
    EXPECT_EQ(selection.ToString(), "Selection: before");
    EXPECT_EQ(Documents::DocumentPageSelection(nullptr).ToString(), "Selection: ");
    selection.Undo();
    selection.Redo();
    // A selection restores its state on undo and on redo alike, which adds two notes to the two
    // already there.
    EXPECT_EQ(restored.size(), 4u);
}

}  // namespace
}  // namespace Tarnwell::UI::Testing
