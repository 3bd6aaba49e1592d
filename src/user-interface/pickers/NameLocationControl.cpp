/*
 * Lets the user choose a variable by typing its path or by picking it in a tree of names, and
 * confirms it with OK or a double tap. The confirmed location changes only through SetNameLocation
 * and OK; until then the choice lives in the text field and, for a picked or preset path, in
 * chosenPath_. Edits and picks both end in CalibrateOK, which asks the acceptance function, if one
 * is set, whether OK is available. The tree is filled only while the control is visible, and its
 * items lead back to model objects through named_.
 */
#include "user-interface/pickers/NameLocationControl.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <vector>

#include "model/names/FormatException.h"
#include "model/names/NamePath.h"
#include "user-interface/UiGuard.h"
#include "user-interface/pickers/PickerTree.h"

namespace Tarnwell::UI::Pickers {

using Names::INamed;
using Names::INameSpace;
using Names::NamePath;
using Names::NamePathPtr;

namespace {

QString Caption(const char* text) { return QCoreApplication::translate("NameLocationControl", text); }

// Name spaces are compared by identity and paths by content, so two separately built but equal
// paths count as the same location. Two absent locations are equal.
bool SameLocation(const std::optional<Names::NameLocation>& a, const std::optional<Names::NameLocation>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->NameSpace == b->NameSpace && NamePath::Equals(a->Path, b->Path);
}

}  // namespace

NameLocationControl::NameLocationControl(QWidget* parent) : OverlayControl(parent) {
    auto* upper = new QVBoxLayout;
    upper->setContentsMargins(5, 5, 5, 5);
    upper->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    QLabel* nameLabel = MakeText(Caption("Name"));
    nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    text_ = new QLineEdit;
    text_->setFixedWidth(350);
    row->addWidget(nameLabel, 0, Qt::AlignBottom);
    row->addWidget(text_);
    row->addStretch(1);
    upper->addLayout(row);
    upper->addWidget(MakeText(QString()));
    remark_ = MakeText(Caption("Select the variable to reference to"));
    upper->addWidget(remark_);
    tree_ = new PickerTree;
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree_->setFixedSize(500, 300);
    upper->addWidget(tree_);
    Stack().addLayout(upper);

    ok_ = MakeButton(Caption("OK"));
    cancel_ = MakeButton(Caption("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(5, 5, 5, 5);
    buttons->setSpacing(10);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    Stack().addLayout(buttons);

    connect(tree_, &QTreeWidget::itemDoubleClicked, this,
            [this] { Utils::Guarded("name location tree", [this] { ModelTreeDoubleTapped(); }); });
    connect(tree_, &QTreeWidget::itemSelectionChanged, this,
            [this] { Utils::Guarded("name location tree", [this] { ModelTreeSelectionChanged(); }); });
    // textEdited fires for the user's typing but not for setText, so filling the field from a pick
    // does not run TextHandler and drop chosenPath_.
    connect(text_, &QLineEdit::textEdited, this,
            [this] { Utils::Guarded("name location text", [this] { TextHandler(); }); });
    connect(ok_, &QPushButton::clicked, this, [this] { Utils::Guarded("name location OK", [this] { OkHandler(); }); });
    connect(cancel_, &QPushButton::clicked, this,
            [this] { Utils::Guarded("name location Cancel", [this] { CancelHandler(); }); });
}

NameLocationControl::~NameLocationControl() = default;

// Setting an equal location returns early and so leaves alone any text the user has typed but not
// confirmed.
void NameLocationControl::SetNameLocation(const std::optional<Names::NameLocation>& location) {
    if (SameLocation(location, location_)) return;
    location_ = location;
    CalibrateDialog();
    CalibrateModel();
}

INamed* NameLocationControl::GetNamed(const QTreeWidgetItem* item) const {
    auto it = named_.find(item);
    return it == named_.end() ? nullptr : it->second;
}

// Spontaneous events come from the window system, for example on restoring a minimized window, and
// need no rebuild.
void NameLocationControl::showEvent(QShowEvent* event) {
    OverlayControl::showEvent(event);
    if (!event->spontaneous()) Utils::Guarded("name location shown", [this] { CalibrateModel(); });
}

// The control is no longer visible at this point, so CalibrateModel empties the tree and drops its
// pointers into the model; the next show builds it afresh.
void NameLocationControl::hideEvent(QHideEvent* event) {
    OverlayControl::hideEvent(event);
    if (!event->spontaneous()) Utils::Guarded("name location hidden", [this] { CalibrateModel(); });
}

// Puts the field, the remembered path and the remark back to the confirmed location, which is also
// how Cancel discards an edit.
void NameLocationControl::CalibrateDialog() {
    text_->setText(location_ ? QString::fromStdString(NamePath::ToText(location_->Path)) : QString());
    chosenPath_ = location_ ? location_->Path : nullptr;
    ShowRemark(QString());
    CalibrateOK();
}

void NameLocationControl::SetAcceptance(Acceptance accept) {
    accept_ = std::move(accept);
    CalibrateOK();
}

// The path OK would take now: the picked one if there is one, otherwise the parsed text. Text that
// does not parse gives nullopt, not a null path.
std::optional<NamePathPtr> NameLocationControl::CandidatePath() const {
    if (chosenPath_) return chosenPath_;
    try {
        return NamePath::FromString(text_->text().trimmed().toStdString());
    } catch (const Names::FormatException&) {
        return std::nullopt;
    }
}

// Without an acceptance function any path passes; with one, a missing name space refuses every
// path.
bool NameLocationControl::Accepts(const NamePathPtr& path) const {
    if (!accept_) return true;
    INameSpace* context = location_ ? location_->NameSpace : nullptr;
    return context && accept_(Names::NameLocation{context, NamePath::Reduce(path, context)});
}

// Without an acceptance function OK stays enabled even for text that does not parse, and OkHandler
// then reports the error.
void NameLocationControl::CalibrateOK() {
    if (!accept_) {
        ok_->setEnabled(true);
        return;
    }
    const auto path = CandidatePath();
    ok_->setEnabled(path && Accepts(*path));
}

void NameLocationControl::ShowRemark(const QString& text) {
    // An empty text restores the remark; anything else is a message about the typed path.
    QPalette p = remark_->palette();
    p.setColor(QPalette::WindowText, text.isEmpty() ? palette().color(QPalette::WindowText) : QColor(0xB0, 0, 0));
    remark_->setPalette(p);
    remark_->setText(text.isEmpty() ? Caption("Select the variable to reference to") : text);
}

void NameLocationControl::CalibrateModel() {
    // While the flag is set, ModelTreeSelectionChanged ignores the signals that clearing and
    // locating cause, which would otherwise overwrite the typed path.
    calibrating_ = true;
    // Clears the flag on every way out, exceptions included; a flag left set would make the tree
    // deaf to picks.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{calibrating_};
    if (location_ && location_->NameSpace && isVisible()) {
        INamed* root = GetRoot(location_->NameSpace);
        // A new location under the same root keeps the existing items and only moves the
        // selection.
        if (shownRoot_ != root) {
            ClearTree();
            QTreeWidgetItem* item = GetNode(root);
            tree_->setUpdatesEnabled(false);
            tree_->addTopLevelItem(item);
            tree_->setUpdatesEnabled(true);
            shownRoot_ = root;
        }
        LocateModel();
    } else if (shownRoot_ || tree_->topLevelItemCount() > 0) {
        ClearTree();
    }
}

void NameLocationControl::ClearTree() {
    tree_->clear();
    // The keys are addresses of items just deleted. A new item may reuse one, and emplace would
    // then keep the old object for it.
    named_.clear();
    shownRoot_ = nullptr;
}

INamed* NameLocationControl::GetRoot(INamed* item) {
    INamed* root = item;
    while (root && root->NameSpace()) root = root->NameSpace();
    return root;
}

QTreeWidgetItem* NameLocationControl::GetNode(INamed* named) {
    // Built without recursion: users build the depth of a name tree.
    auto make = [this](INamed* n) {
        auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(n->GetName().Code())});
        named_.emplace(item, n);
        return item;
    };
    QTreeWidgetItem* top = make(named);
    std::vector<std::pair<INamed*, QTreeWidgetItem*>> pending{{named, top}};
    while (!pending.empty()) {
        // The pair is copied, so both values outlive pop_back and the growth of the vector below.
        auto [n, item] = pending.back();
        pending.pop_back();
        auto* space = dynamic_cast<INameSpace*>(n);
        if (!space || space->Subnames().Count() == 0) continue;
        QList<QTreeWidgetItem*> children;
        children.reserve(space->Subnames().Count());
        space->Subnames().ForEach([&](INamed* sub) {
            QTreeWidgetItem* child = make(sub);
            children.append(child);
            pending.emplace_back(sub, child);
        });
        // Siblings keep the order of their name space, since they are attached as one list; the
        // stack only decides which parent is filled next.
        item->addChildren(children);
    }
    return top;
}

// Walks the path down from the root item, one name per level, and stops at the first name it can't
// find. Without a path it looks for the name space itself.
void NameLocationControl::LocateModel() {
    if (!location_ || !location_->NameSpace) return;
    INamed* context = location_->NameSpace;
    NamePathPtr path = location_->Path ? NamePath::Complement(location_->Path, context) : NamePath::FromNamed(context);
    if (!path) return;
    QTreeWidgetItem* parent = nullptr;
    QTreeWidgetItem* found = nullptr;
    for (const Names::Name& name : *path) {
        int at = LocateIndex(parent, name);
        if (at < 0) break;
        found = parent ? parent->child(at) : tree_->topLevelItem(at);
        // The first item found holds every later one in its subtree.
        if (!parent) static_cast<PickerTree*>(tree_)->ExpandSubtree(found);
        parent = found;
    }
    // Only an item without children is selected; for a name space with contents the tree is just
    // expanded.
    if (found && found->childCount() == 0) {
        tree_->setCurrentItem(found);
        tree_->scrollToItem(found);
    }
}

// Binary search among siblings, -1 if absent. With five items and the name at index 3, it probes
// 2, goes right to the range 3 to 4, and probes 3.
int NameLocationControl::LocateIndex(QTreeWidgetItem* parent, const Names::Name& name) const {
    // The items stand in their name space's order; only an order by name lets this find them.
    int lo = 0, hi = (parent ? parent->childCount() : tree_->topLevelItemCount()) - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        const INamed* n = GetNamed(parent ? parent->child(mid) : tree_->topLevelItem(mid));
        if (!n) return -1;
        int c = Names::Name::Compare(n->GetName(), name);
        if (c == 0) return mid;
        if (c < 0) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

void NameLocationControl::ModelTreeSelectionChanged() {
    if (calibrating_) return;
    QList<QTreeWidgetItem*> selected = tree_->selectedItems();
    if (selected.isEmpty()) return;
    INamed* named = GetNamed(selected.first());
    // Name spaces can be selected to browse, but they do not replace the path in the field.
    if (!named || dynamic_cast<INameSpace*>(named)) return;
    NamePathPtr path = NamePath::Reduce(NamePath::FromNamed(named), location_ ? location_->NameSpace : nullptr);
    text_->setText(QString::fromStdString(NamePath::ToText(path)));
    chosenPath_ = path;
    ShowRemark(QString());
    CalibrateOK();
}

void NameLocationControl::TextHandler() {
    // Typing overrides an earlier pick; a path kept here would win over the new text in
    // CandidatePath and OkHandler.
    chosenPath_ = nullptr;
    ShowRemark(QString());
    CalibrateOK();
}

void NameLocationControl::ModelTreeDoubleTapped() { OkHandler(); }

void NameLocationControl::OkHandler() {
    NamePathPtr path = chosenPath_;
    if (!path) {
        try {
            path = NamePath::FromString(text_->text().trimmed().toStdString());
        } catch (const Names::FormatException& e) {
            // The picker stays open with the parser's word on what is wrong.
            ShowRemark(QString::fromStdString(e.what()));
            return;
        }
    }
    // A double tap on an item that OK would not take confirms nothing either.
    if (!Accepts(path)) return;
    // Stored before the event is raised, so that handlers of OK already find the new location.
    CalibrateNameLocation(path);
    OnOKClick(Events::EventArgs::Empty());
}

void NameLocationControl::CalibrateNameLocation(const NamePathPtr& path) {
    INameSpace* context = location_ ? location_->NameSpace : nullptr;
    location_ = Names::NameLocation{context, NamePath::Reduce(path, context)};
}

void NameLocationControl::CancelHandler() {
    CalibrateDialog();
    OnCancelClick(Events::EventArgs::Empty());
}

// Shrinks the tree, down to 40 by 40 at the least, so that the overlay fits. It is measured at
// full size first: beside a narrow tree, the wider path row would count as space needed around it.
void NameLocationControl::FitWithin(const QSize& available) {
    OverlayControl::FitWithin(available);
    // What the overlay needs besides its tree: the path row, the remark, the buttons.
    tree_->setFixedSize(500, 300);
    layout()->activate();
    QSize chrome = (sizeHint() - tree_->size()).expandedTo(QSize(0, 0));
    // If 400 by 250 is available and the rest needs 60 by 150, the tree becomes 340 by 100.
    tree_->setFixedSize(std::max(std::min(500, available.width() - chrome.width()), 40),
                        std::max(std::min(300, available.height() - chrome.height()), 40));
}

}  // namespace Tarnwell::UI::Pickers
