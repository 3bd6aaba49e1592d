/*
 * Implements the text pieces an equation is built from, the collection that keeps them in order
 * and the widget that lists them. The collection stores a change first and then announces it; the
 * panel answers by editing the list row at the same index and by adding or dropping its handlers
 * on the lexeme. Rows and entries are matched by index, so entries have to change through the
 * collection's methods, not through the list widget. User actions come back as selected, applied
 * and escaped events; the panel inserts nothing itself, which is left to ApplyTo.
 */
#include "user-interface/equations/Lexeme.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <algorithm>
#include <unordered_map>

#include "platform/InvalidOperationException.h"
#include "user-interface/UiGuard.h"

namespace Tarnwell::UI::Equations {

using Events::EventArgs;

// The setters call this before they compare values, so even setting an equal value throws once the
// lexeme is read-only.
void Lexeme::CheckWritable() const {
    if (readOnly_) throw InvalidOperationException("This is a read-only lexeme.");
}

// The new value is stored before the event, so a handler already reads it, and an equal value
// raises nothing. The other setters keep the same order.
void Lexeme::SetText(const QString& value) {
    CheckWritable();
    if (text_ == value) return;
    text_ = value;
    OnTextChanged(EventArgs::Empty());
}

void Lexeme::SetInsertionText(const QString& value) {
    CheckWritable();
    if (insertionText_ == value) return;
    insertionText_ = value;
    OnInsertionTextChanged(EventArgs::Empty());
}

void Lexeme::SetDescription(const QString& value) {
    CheckWritable();
    if (description_ == value) return;
    description_ = value;
    OnDescriptionChanged(EventArgs::Empty());
}

void Lexeme::SetSelectionStart(int value) {
    CheckWritable();
    if (selectionStart_ == value) return;
    selectionStart_ = value;
    OnSelectionStartChanged(EventArgs::Empty());
}

void Lexeme::SetIsolated(bool value) {
    CheckWritable();
    if (isolated_ == value) return;
    isolated_ = value;
    OnIsolatedChanged(EventArgs::Empty());
}

// The comparison characters count because two of them side by side can form another operator: an
// isolated "<" put directly before "=" becomes "< =" and not "<=".
bool Lexeme::IsCharInfluent(QChar c) {
    switch (c.category()) {
        case QChar::Letter_Uppercase:
        case QChar::Letter_Lowercase:
        case QChar::Letter_Titlecase:
        case QChar::Letter_Modifier:
        case QChar::Letter_Other:
        case QChar::Number_DecimalDigit:
            return true;
        default:
            break;
    }
    return c == u'!' || c == u'<' || c == u'=' || c == u'>' || c == u'"';
}

// With "a" before the caret and "b" after it, an isolated "and" gets a space on both sides and the
// box reads "a and b". At the start or end of the text there is no neighbour, so no space is added
// on that side.
void Lexeme::ApplyTo(QPlainTextEdit* box) const {
    if (!box) return;
    QTextCursor cursor = box->textCursor();
    // Ordered bounds: a selection made right to left has its anchor after its caret.
    const int s = cursor.selectionStart();
    const int e = cursor.selectionEnd();
    // Taken before the edit, so that s and e still index the characters on either side of the
    // selection.
    const QString all = box->toPlainText();
    QString text = insertionText_;
    int shift = 0;
    if (isolated_ && !text.isEmpty()) {
        if (s > 0 && IsCharInfluent(all[s - 1]) && IsCharInfluent(text.front())) {
            text.prepend(u' ');
            shift = 1;
        }
        if (e < all.size() && IsCharInfluent(all[e]) && IsCharInfluent(text.back())) text.append(u' ');
    }
    cursor.insertText(text);
    if (selectionStart_ < 0) {
        cursor.setPosition(s + static_cast<int>(text.size()));
    } else {
        // The offset counts from the insertion text, so a space put in front has to be added. With
        // "2" in the box, the caret after it, "MAX()" to insert and an offset of 4, the start is 1
        // + 1 + 4 = 6, between the parentheses of "2 MAX()".
        const int start = s + shift + selectionStart_;
        cursor.setPosition(start);
        if (selectionLength_ > 0) cursor.setPosition(start + selectionLength_, QTextCursor::KeepAnchor);
    }
    // textCursor() gave a copy, so the box takes over the new caret position only here.
    box->setTextCursor(cursor);
}

// Compares addresses, not texts. A lexeme listed twice gives its first index, and one that is not
// listed gives -1.
int LexemeCollection::IndexOf(const Lexeme* lexeme) const {
    auto it = std::find_if(items_.begin(), items_.end(), [&](const LexemePtr& p) { return p.get() == lexeme; });
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// An index equal to Count() appends. A bad index or a null lexeme throws before anything changes,
// so the list holds no null entries.
void LexemeCollection::Insert(int index, LexemePtr lexeme) {
    if (index < 0 || index > Count() || !lexeme) throw std::out_of_range("lexeme index");
    Lexeme* raw = lexeme.get();
    items_.insert(items_.begin() + index, std::move(lexeme));
    OnLexemeAdded(raw, index);
}

void LexemeCollection::RemoveAt(int index) {
    // This copy of the pointer keeps the lexeme alive until the handlers return, even if the list
    // was its last owner. At() also rejects a bad index before the erase.
    LexemePtr old = At(index);
    items_.erase(items_.begin() + index);
    OnLexemeRemoved(old.get(), index);
}

void LexemeCollection::Set(int index, LexemePtr lexeme) {
    if (!lexeme) throw std::out_of_range("lexeme");
    LexemePtr old = At(index);
    items_[static_cast<std::size_t>(index)] = std::move(lexeme);
    OnLexemeReplaced(old.get(), items_[static_cast<std::size_t>(index)].get(), index);
}

// Each item is announced separately. A null among them throws part way and leaves the earlier ones
// in the list.
void LexemeCollection::AddRange(const std::vector<LexemePtr>& items) {
    for (const auto& l : items) Add(l);
}

void LexemeCollection::Clear() {
    // Going backwards keeps the remaining indexes valid while entries disappear.
    for (int i = Count() - 1; i >= 0; --i) RemoveAt(i);
}

void LexemeCollection::OnLexemeAdded(Lexeme* lexeme, int index) {
    if (added_.IsEmpty()) return;
    IndexedLexemeEventArgs e(lexeme, index);
    added_.Invoke(e);
}

void LexemeCollection::OnLexemeRemoved(Lexeme* lexeme, int index) {
    if (removed_.IsEmpty()) return;
    IndexedLexemeEventArgs e(lexeme, index);
    removed_.Invoke(e);
}

void LexemeCollection::OnLexemeReplaced(Lexeme* oldLexeme, Lexeme* newLexeme, int index) {
    if (replaced_.IsEmpty()) return;
    IndexedLexemeReplaceArgs e(oldLexeme, newLexeme, index);
    replaced_.Invoke(e);
}

// The panel's handlers on each lexeme of its list, dropped when the lexeme leaves.
class LexemePanel::Subscriptions {
public:
    struct Pair {
        Events::Handler<EventArgs> text, description;
    };
    // One lexeme may stand in the list several times, so each entry adds its own pair under the
    // same key.
    std::unordered_map<Lexeme*, std::vector<Pair>> map;
};

LexemePanel::LexemePanel(QWidget* parent)
    : QWidget(parent),
      lexemes_(std::make_unique<LexemeCollection>()),
      subscriptions_(std::make_unique<Subscriptions>()),
      list_(new QListWidget(this)),
      description_(new QPlainTextEdit(this)),
      row_(new QHBoxLayout(this)) {
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    // 200 wide where the column has room; narrower in a narrow column or a small window.
    list_->setMinimumSize(120, 100);
    list_->setMaximumSize(200, 177);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list_->installEventFilter(this);
    description_->setReadOnly(true);
    description_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    description_->setMinimumSize(120, 100);
    description_->hide();
    row_->addWidget(list_, 0, Qt::AlignLeft | Qt::AlignTop);
    row_->addStretch(1);

    // These handlers capture the panel and are not removed later, which works because the panel
    // owns the collection.
    lexemes_->LexemeAdded() += Events::Handler<IndexedLexemeEventArgs>(
        [this](IndexedLexemeEventArgs& e) { Added(e.Item, e.Index); });
    lexemes_->LexemeRemoved() += Events::Handler<IndexedLexemeEventArgs>(
        [this](IndexedLexemeEventArgs& e) { Removed(e.Item, e.Index); });
    lexemes_->LexemeReplaced() += Events::Handler<IndexedLexemeReplaceArgs>(
        [this](IndexedLexemeReplaceArgs& e) { Replaced(e.OldItem, e.NewItem, e.Index); });
    connect(list_, &QListWidget::currentRowChanged, this,
            [this](int) { Utils::Guarded("LexemePanel.SelectionChanged", [&] { SelectionChanged(); }); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        Utils::Guarded("LexemePanel.DoubleTap", [&] { OnSelectedLexemeApplied(EventArgs::Empty()); });
    });
}

LexemePanel::~LexemePanel() {
    // Shared lexemes outlive the panel: leave them without its handlers.
    for (auto& [lexeme, pairs] : subscriptions_->map)
        for (auto& p : pairs) {
            // The lexemes still exist at this point: lexemes_ shares their ownership and is
            // destroyed only after this body.
            lexeme->TextChanged() -= p.text;
            lexeme->DescriptionChanged() -= p.description;
        }
}

void LexemePanel::SetInfoBlockVisible(bool value) {
    if (infoVisible_ == value) return;
    infoVisible_ = value;
    // With its description the list fills the panel, which takes the height its column leaves,
    // and shares the width with the description; alone it keeps to its own size.
    if (value) {
        list_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // An aligned widget keeps its preferred size inside its cell; with the alignment cleared
        // it can fill the cell.
        row_->setAlignment(list_, Qt::Alignment());
        row_->setStretch(0, 3);
        // Index 1 is still the spacer here, and the insertion below moves it to index 2. List and
        // description then share the width 3 to 2, so 500 pixels split into 300 and 200.
        row_->setStretch(1, 0);
        row_->insertWidget(1, description_, 2);
        description_->show();
    } else {
        // Has to come before the stretches are set: it moves the spacer back to index 1, where it
        // receives the stretch of 1. The description box stays a child of the panel and can be
        // shown again.
        row_->removeWidget(description_);
        description_->hide();
        list_->setMaximumSize(200, 177);
        row_->setAlignment(list_, Qt::AlignLeft | Qt::AlignTop);
        row_->setStretch(0, 0);
        row_->setStretch(1, 1);
    }
}

void LexemePanel::Added(Lexeme* lexeme, int index) {
    Subscriptions::Pair p;
    // The row is looked up when the event arrives, since insertions and removals may have moved it
    // since.
    p.text = Events::Handler<EventArgs>([this, lexeme](EventArgs&) {
        int i = lexemes_->IndexOf(lexeme);
        if (i >= 0 && list_->item(i)) list_->item(i)->setText(lexeme->Text());
    });
    p.description = Events::Handler<EventArgs>([this, lexeme](EventArgs&) {
        if (selected_ == lexeme) ShowDescription();
    });
    lexeme->TextChanged() += p.text;
    lexeme->DescriptionChanged() += p.description;
    subscriptions_->map[lexeme].push_back(p);
    list_->insertItem(index, lexeme->Text());
}

void LexemePanel::Removed(Lexeme* lexeme, int index) {
    auto it = subscriptions_->map.find(lexeme);
    if (it != subscriptions_->map.end() && !it->second.empty()) {
        // Copied, because the pop and the erase destroy the stored pair. Pairs of the same lexeme
        // do the same work, so it does not matter which entry's pair goes.
        auto p = it->second.back();
        it->second.pop_back();
        if (it->second.empty()) subscriptions_->map.erase(it);
        lexeme->TextChanged() -= p.text;
        lexeme->DescriptionChanged() -= p.description;
    }
    // takeItem hands the item over to the caller, so it must be deleted here.
    delete list_->takeItem(index);
    // Read again once list and collection agree, since a different lexeme may now stand at the
    // current row and selected_ must not keep pointing to the removed one.
    SelectionChanged();
}

void LexemePanel::Replaced(Lexeme* oldLexeme, Lexeme* newLexeme, int index) {
    Removed(oldLexeme, index);
    Added(newLexeme, index);
}

void LexemePanel::SelectionChanged() {
    const int row = list_->currentRow();
    // While a row is being taken out, the list can still report one that the collection no longer
    // has: with B removed from A, B, C, row 2 is past the two remaining lexemes and counts as no
    // selection.
    Lexeme* now = row >= 0 && row < lexemes_->Count() ? (*lexemes_)[row] : nullptr;
    if (now != selected_) {
        selected_ = now;
        OnSelectedLexemeChanged(EventArgs::Empty());
    }
    ShowDescription();
}

void LexemePanel::ShowDescription() { description_->setPlainText(selected_ ? selected_->Description() : QString()); }

bool LexemePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Covers the main and the keypad key. The event is raised even with nothing selected, so
        // handlers must expect a null SelectedLexeme(). Returning true keeps the key from the
        // list.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Utils::Guarded("LexemePanel.Enter", [&] { OnSelectedLexemeApplied(EventArgs::Empty()); });
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            Utils::Guarded("LexemePanel.Escape", [&] { OnSelectedLexemeEscaped(EventArgs::Empty()); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace Tarnwell::UI::Equations
