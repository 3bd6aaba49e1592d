/*
 * Joins a tree of the model's names and a list of chosen parameters into one editor. The buttons
 * and the double click change only the shared parameter list; the list box follows it through its
 * own subscriptions, and its index events come back here to enable or disable the buttons. The
 * tree is filled late: until Navigate runs, expansion_ follows the server in place of navigator_,
 * and from then on navigator_ follows it for good. After each edit the handlers set the selection
 * themselves, so that the next click acts on the expected row.
 */
#include "user-interface/pickers/ParameterEditBox.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>

#include "model/names/NamePath.h"
#include "user-interface/UiGuard.h"
#include "user-interface/pickers/NameNavigator.h"
#include "user-interface/pickers/PickerTree.h"

namespace Tarnwell::UI::Pickers {

namespace {

QString Caption(const char* text) { return QCoreApplication::translate("ParameterEditBox", text); }

QPushButton* MakeButton(const char* text) {
    auto* b = new QPushButton(Caption(text));
    // Without this, Enter in a dialog could press one of these buttons.
    b->setAutoDefault(false);
    // Nothing is selected at first; the selection handlers enable the button once it has something
    // to act on.
    b->setEnabled(false);
    return b;
}

QLabel* MakeLabel(const char* text) {
    auto* l = new QLabel(Caption(text));
    l->setTextFormat(Qt::PlainText);
    return l;
}

// "Available" or "Selected" above its view, and the view's buttons beside it, centred.
QGridLayout* Column(QLabel* label, QWidget* view, std::initializer_list<QPushButton*> buttons) {
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    grid->addWidget(label, 0, 0);
    grid->addWidget(view, 1, 0);
    auto* stack = new QVBoxLayout;
    stack->setContentsMargins(8, 8, 8, 8);
    stack->setSpacing(4);
    for (QPushButton* b : buttons) stack->addWidget(b);
    grid->addLayout(stack, 1, 1, Qt::AlignVCenter);
    // Spare height goes to the view, not to the label above it.
    grid->setRowStretch(1, 1);
    return grid;
}

template <class F>
void OnClick(QPushButton* button, QObject* context, F fn) {
    // The context ends the connection when it is destroyed, so fn, which captures the box, cannot
    // run after it.
    QObject::connect(button, &QPushButton::clicked, context, [fn] { Utils::Guarded("parameter edit box", fn); });
}

}  // namespace

ParameterEditBox::ParameterEditBox(QWidget* parent)
    : QWidget(parent),
      navigator_(std::make_unique<NameNavigator>()),
      expansion_(std::make_unique<NameExpansion>()),
      names_(new PickerTree),
      listBox_(new ParameterListBox) {
    names_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    names_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // 200 wide where the side column has room, narrower in a small window.
    names_->setMinimumWidth(110);
    names_->setMaximumWidth(200);
    names_->setMaximumHeight(300);
    in_ = MakeButton(">>");
    out_ = MakeButton("<<");
    remove_ = MakeButton("Remove");
    down_ = MakeButton("Down");
    up_ = MakeButton("Up");
    // The widgets were made without a parent; adding their layouts to this row, the box's own
    // layout, makes them children of the box, which then deletes them.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addLayout(Column(MakeLabel("Available"), names_, {in_, out_}));
    row->addLayout(Column(MakeLabel("Selected"), listBox_, {remove_, down_, up_}));
    row->addStretch(1);

    // Attached before a server can be set, so that the first entry already reaches the tree.
    navigator_->AddEntryChanging(Names::EventHandler([this](Events::EventArgs&) { NavigatorEntryChanging(); }));
    navigator_->AddEntryChanged(Names::EventHandler([this](Events::EventArgs&) { NavigatorEntryChanged(); }));
    connect(names_, &QTreeWidget::itemDoubleClicked, this,
            [this] { Utils::Guarded("names tree", [this] { NavigationDoubleTapped(); }); });
    connect(names_, &QTreeWidget::itemSelectionChanged, this,
            [this] { Utils::Guarded("names tree", [this] { NavigationSelectionChanged(); }); });
    listBox_->SelectedIndexChanged() += Names::EventHandler([this](Events::EventArgs&) { ListSelectedIndexChanged(); });
    listBox_->MaximumIndexChanged() += Names::EventHandler([this](Events::EventArgs&) { ListMaximumIndexChanged(); });
    listBox_->SelectedParameterResolvedChanged() +=
        Names::EventHandler([this](Events::EventArgs&) { ListSelectedParameterResolvedChanged(); });
    OnClick(in_, this, [this] { InButtonClick(); });
    OnClick(out_, this, [this] { OutButtonClick(); });
    OnClick(remove_, this, [this] { RemoveButtonClick(); });
    OnClick(up_, this, [this] { UpButtonClick(); });
    OnClick(down_, this, [this] { DownButtonClick(); });
}

ParameterEditBox::~ParameterEditBox() {
    // The navigator's items leave the tree and go while both are still here.
    Utils::Guarded("parameter edit box", [this] {
        navigator_->SetAdapterServer(nullptr);
        expansion_->SetAdapterServer(nullptr);
    });
}

QTreeWidget* ParameterEditBox::NamesTree() const {
    Navigate();
    return names_;
}

const NameNavigator& ParameterEditBox::Navigator() const {
    Navigate();
    return *navigator_;
}

void ParameterEditBox::Navigate() const {
    // Without a server nothing is marked as done, so a later show or request tries again.
    if (navigating_ || !server_) return;
    // Set before the server is handed over, so that a call back into NamesTree() or Navigator()
    // during the replay returns at once and does not start a second one.
    navigating_ = true;
    names_->setUpdatesEnabled(false);
    // The navigator builds its items and announces its entry, and NavigatorEntryChanged then puts
    // the root into names_ with everything expanded.
    navigator_->SetAdapterServer(server_);
    // The new tree holds everything expanded; a tree kept from the start has what the edits since
    // left expanded.
    for (QTreeWidgetItemIterator it(names_); *it; ++it)
        if ((*it)->childCount() > 0) (*it)->setExpanded(expansion_->IsExpanded(navigator_->AdapterOf(*it)));
    names_->setUpdatesEnabled(true);
    // Its record has been copied to the items; from here the tree keeps its own expansion.
    expansion_->SetAdapterServer(nullptr);
}

void ParameterEditBox::showEvent(QShowEvent* e) {
    // The tree is filled before the base handles the event, so the box appears with its names in
    // it.
    Utils::Guarded("parameter edit box", [this] { Navigate(); });
    QWidget::showEvent(e);
}

void ParameterEditBox::SetAdapterServer(Names::AdapterServer* server) {
    if (server == server_) return;
    OnAdapterServerChanging(Events::EventArgs::Empty());
    server_ = server;
    // Once the tree was built, each later server goes straight to the navigator. Before that only
    // expansion_ gets it, and a hidden box waits for showEvent.
    if (navigating_) {
        navigator_->SetAdapterServer(server);
    } else {
        expansion_->SetAdapterServer(server);
        if (isVisible()) Navigate();
    }
    OnAdapterServerChanged(Events::EventArgs::Empty());
}

void ParameterEditBox::SetParameters(ParameterListBox::ParameterListPtr parameters) {
    if (parameters == parameters_) return;
    OnParametersChanging(Events::EventArgs::Empty());
    // Set before the list box gets the list, so that a listener reached through the list box's
    // index events already finds the new list in Parameters().
    parameters_ = parameters;
    listBox_->SetParameters(std::move(parameters));
    OnParametersChanged(Events::EventArgs::Empty());
}

void ParameterEditBox::NavigatorEntryChanging() {
    // The items are the navigator's: take them out of the tree, never delete them here.
    if (names_->topLevelItemCount() == 0) return;
    while (names_->topLevelItemCount() > 0) names_->takeTopLevelItem(names_->topLevelItemCount() - 1);
}

void ParameterEditBox::NavigatorEntryChanged() {
    QTreeWidgetItem* root = navigator_->RootItem();
    // There is no root item when the server was taken away or has no active entry; the tree then
    // stays empty.
    if (!root) return;
    // Adding and expanding a large subtree is painted once, at the end.
    names_->setUpdatesEnabled(false);
    names_->addTopLevelItem(root);
    names_->ExpandSubtree(root);
    names_->setUpdatesEnabled(true);
}

Names::INamed* ParameterEditBox::SelectedVariable() const {
    QList<QTreeWidgetItem*> selected = names_->selectedItems();
    if (selected.isEmpty()) return nullptr;
    // If several items are selected, the first one returned counts.
    Names::INamed* named = navigator_->GetNamed(selected.first());
    // Diagrams and other name spaces hold variables; they are none.
    if (!named || dynamic_cast<Names::INameSpace*>(named)) return nullptr;
    return named;
}

bool ParameterEditBox::AddSelected() {
    Names::INamed* named = SelectedVariable();
    if (!named || !parameters_) return false;
    // The path is shortened relative to the entry that the parameters are read from, so this needs
    // parameters_ to be set.
    Names::NamePathPtr path = Names::NamePath::Reduce(Names::NamePath::FromNamed(named), parameters_->ParameterEntry());
    int selected = listBox_->SelectedIndex();
    int index;
    if (selected < 0) {
        index = parameters_->Add(path);
    } else {
        // With row 0 selected in a list of three, the new parameter becomes row 1 and the old rows
        // 1 and 2 move down.
        index = selected + 1;
        parameters_->Insert(index, path);
    }
    // Selecting the new row makes the next addition go after it: adding b and then c behind a
    // gives a, b, c.
    listBox_->SetSelectedIndex(index);
    return true;
}

void ParameterEditBox::NavigationDoubleTapped() { AddSelected(); }

void ParameterEditBox::InButtonClick() {
    // Noted before the addition, whose events may change the selection.
    QList<QTreeWidgetItem*> selected = names_->selectedItems();
    if (selected.isEmpty() || !AddSelected()) return;
    QTreeWidgetItem* chosen = selected.first();
    // Only a top-level item passes the selection on to its next neighbour. An item inside a name
    // space stays selected, and so does the last top-level one.
    if (chosen->parent()) return;
    int at = names_->indexOfTopLevelItem(chosen);
    if (at >= 0 && at + 1 < names_->topLevelItemCount()) names_->setCurrentItem(names_->topLevelItem(at + 1));
}

// Both buttons remove the selected row; ListSelectedParameterResolvedChanged decides which of them
// is enabled.
void ParameterEditBox::OutButtonClick() { RemoveButtonClick(); }

void ParameterEditBox::RemoveButtonClick() {
    int selected = listBox_->SelectedIndex();
    if (!parameters_ || selected < 0 || selected >= parameters_->Count()) return;
    parameters_->RemoveAt(selected);
    // The row that moved into the gap is selected, or the new last one: of three rows, removing
    // row 0 selects 0 and removing row 2 selects 1.
    if (parameters_->Count() > 0) listBox_->SetSelectedIndex(std::min(selected, parameters_->Count() - 1));
}

void ParameterEditBox::UpButtonClick() {
    int selected = listBox_->SelectedIndex();
    if (!parameters_ || selected <= 0 || selected >= parameters_->Count()) return;
    parameters_->Move(selected, selected - 1);
    // A move leaves the list box's rows and their selection in place and changes only the texts,
    // so the selection has to be sent after the parameter.
    listBox_->SetSelectedIndex(selected - 1);
}

void ParameterEditBox::DownButtonClick() {
    int selected = listBox_->SelectedIndex();
    // MaximumIndex() is the last row's index, 3 for four rows, so the last row cannot go down.
    if (!parameters_ || selected < 0 || selected >= listBox_->MaximumIndex()) return;
    parameters_->Move(selected, selected + 1);
    listBox_->SetSelectedIndex(selected + 1);
}

void ParameterEditBox::NavigationSelectionChanged() { UpdateInButton(); }

void ParameterEditBox::ListSelectedIndexChanged() {
    // The buttons are brought up to date first, so that listeners of the event see them right.
    UpdateListButtons();
    OnSelectedParameterIndexChanged(Events::EventArgs::Empty());
}

void ParameterEditBox::ListMaximumIndexChanged() {
    int selected = listBox_->SelectedIndex();
    // Rows added or removed below the selected one change this even though the selected index
    // stays.
    down_->setEnabled(selected >= 0 && selected < listBox_->MaximumIndex());
}

void ParameterEditBox::ListSelectedParameterResolvedChanged() {
    // At most one of the two is enabled: Out for a parameter that has a target, Remove for one
    // that has none.
    bool any = listBox_->SelectedIndex() >= 0;
    out_->setEnabled(any && listBox_->SelectedParameterResolved());
    remove_->setEnabled(any && !listBox_->SelectedParameterResolved());
}

void ParameterEditBox::UpdateInButton() { in_->setEnabled(SelectedVariable() != nullptr); }

void ParameterEditBox::UpdateListButtons() {
    int selected = listBox_->SelectedIndex();
    up_->setEnabled(selected > 0);
    ListMaximumIndexChanged();
    // Called directly because the list box reports only a change of the flag: going from no
    // selection to an absent parameter leaves it false, yet Remove must become enabled.
    ListSelectedParameterResolvedChanged();
}

}  // namespace Tarnwell::UI::Pickers
