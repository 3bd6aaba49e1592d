#pragma once
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "model/events/Event.h"

class QListWidget;
class QPlainTextEdit;
class QHBoxLayout;

namespace Tarnwell::UI::Equations {

// A piece of equation text that the editor inserts at the caret: its list text, the text it
// inserts, a help text, where the caret goes, and whether it keeps apart from neighbouring words.
class Lexeme {
public:
    Lexeme() = default;
    Lexeme(const Lexeme&) = delete;
    Lexeme& operator=(const Lexeme&) = delete;
    virtual ~Lexeme() = default;

    const QString& Text() const { return text_; }
    const QString& InsertionText() const { return insertionText_; }
    const QString& Description() const { return description_; }
    // The caret offset inside the inserted text; -1 puts it after the text.
    int SelectionStart() const { return selectionStart_; }
    bool Isolated() const { return isolated_; }
    bool IsReadOnly() const { return readOnly_; }
    QString ToString() const { return text_; }

    // Each throws InvalidOperationException "This is a read-only lexeme." once read-only.
    void SetText(const QString& value);
    void SetInsertionText(const QString& value);
    void SetDescription(const QString& value);
    void SetSelectionStart(int value);
    void SetIsolated(bool value);
    void SetReadOnly() { readOnly_ = true; }

    Events::Multicast<Events::EventArgs>& TextChanged() { return textChanged_; }
    Events::Multicast<Events::EventArgs>& InsertionTextChanged() { return insertionTextChanged_; }
    Events::Multicast<Events::EventArgs>& DescriptionChanged() { return descriptionChanged_; }
    Events::Multicast<Events::EventArgs>& SelectionStartChanged() { return selectionStartChanged_; }
    Events::Multicast<Events::EventArgs>& IsolatedChanged() { return isolatedChanged_; }

    // Replaces the box's selection with the insertion text as one edit of the box, keeping an
    // isolated word apart from influent neighbours, and places the caret. Null does nothing.
    void ApplyTo(QPlainTextEdit* box) const;
    // Letters, decimal digits, '!', '<', '=', '>' and '"': characters that run into a word.
    static bool IsCharInfluent(QChar c);

protected:
    virtual void OnTextChanged(Events::EventArgs& e) { textChanged_.Invoke(e); }
    virtual void OnInsertionTextChanged(Events::EventArgs& e) { insertionTextChanged_.Invoke(e); }
    virtual void OnDescriptionChanged(Events::EventArgs& e) { descriptionChanged_.Invoke(e); }
    virtual void OnSelectionStartChanged(Events::EventArgs& e) { selectionStartChanged_.Invoke(e); }
    virtual void OnIsolatedChanged(Events::EventArgs& e) { isolatedChanged_.Invoke(e); }

private:
    void CheckWritable() const;

    QString text_, insertionText_, description_;
    int selectionStart_ = -1;
    int selectionLength_ = 0;
    bool isolated_ = false;
    bool readOnly_ = false;
    Events::Multicast<Events::EventArgs> textChanged_, insertionTextChanged_, descriptionChanged_,
        selectionStartChanged_, isolatedChanged_;
};

using LexemePtr = std::shared_ptr<Lexeme>;

struct LexemeEventArgs : Events::EventArgs {
    explicit LexemeEventArgs(Lexeme* lexeme) : Item(lexeme) {}
    Lexeme* Item;
};
struct IndexedLexemeEventArgs : LexemeEventArgs {
    IndexedLexemeEventArgs(Lexeme* lexeme, int index) : LexemeEventArgs(lexeme), Index(index) {}
    int Index;
};
struct IndexedLexemeReplaceArgs : Events::EventArgs {
    IndexedLexemeReplaceArgs(Lexeme* oldItem, Lexeme* newItem, int index) : OldItem(oldItem), NewItem(newItem), Index(index) {}
    Lexeme* OldItem;
    Lexeme* NewItem;
    int Index;
};
using LexemeEventHandler = Events::Handler<LexemeEventArgs>;

// An ordered, index-addressed list of lexemes that announces each entry, exit and replacement.
class LexemeCollection {
public:
    virtual ~LexemeCollection() = default;
    int Count() const { return static_cast<int>(items_.size()); }
    Lexeme* operator[](int index) const { return items_.at(static_cast<std::size_t>(index)).get(); }
    const LexemePtr& At(int index) const { return items_.at(static_cast<std::size_t>(index)); }
    int IndexOf(const Lexeme* lexeme) const;
    void Add(LexemePtr lexeme) { Insert(Count(), std::move(lexeme)); }
    void Insert(int index, LexemePtr lexeme);
    void RemoveAt(int index);
    void Set(int index, LexemePtr lexeme);
    void AddRange(const std::vector<LexemePtr>& items);
    // Removes from the last to the first, each announced.
    void Clear();

    Events::Multicast<IndexedLexemeEventArgs>& LexemeAdded() { return added_; }
    Events::Multicast<IndexedLexemeEventArgs>& LexemeRemoved() { return removed_; }
    Events::Multicast<IndexedLexemeReplaceArgs>& LexemeReplaced() { return replaced_; }

protected:
    virtual void OnLexemeAdded(Lexeme* lexeme, int index);
    virtual void OnLexemeRemoved(Lexeme* lexeme, int index);
    virtual void OnLexemeReplaced(Lexeme* oldLexeme, Lexeme* newLexeme, int index);

private:
    std::vector<LexemePtr> items_;
    Events::Multicast<IndexedLexemeEventArgs> added_, removed_;
    Events::Multicast<IndexedLexemeReplaceArgs> replaced_;
};

// The list in which the user picks a lexeme, with an optional description box beside it.
class LexemePanel : public QWidget {
public:
    explicit LexemePanel(QWidget* parent = nullptr);
    ~LexemePanel() override;

    LexemeCollection& Lexemes() { return *lexemes_; }
    Lexeme* SelectedLexeme() const { return selected_; }
    bool IsInfoBlockVisible() const { return infoVisible_; }
    void SetInfoBlockVisible(bool value);
    QListWidget& List() const { return *list_; }
    QPlainTextEdit& DescriptionBox() const { return *description_; }

    Events::Multicast<Events::EventArgs>& SelectedLexemeChanged() { return selectedChanged_; }
    Events::Multicast<Events::EventArgs>& SelectedLexemeApplied() { return applied_; }
    Events::Multicast<Events::EventArgs>& SelectedLexemeEscaped() { return escaped_; }

protected:
    virtual void OnSelectedLexemeChanged(Events::EventArgs& e) { selectedChanged_.Invoke(e); }
    virtual void OnSelectedLexemeApplied(Events::EventArgs& e) { applied_.Invoke(e); }
    virtual void OnSelectedLexemeEscaped(Events::EventArgs& e) { escaped_.Invoke(e); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Subscriptions;
    void Added(Lexeme* lexeme, int index);
    void Removed(Lexeme* lexeme, int index);
    void Replaced(Lexeme* oldLexeme, Lexeme* newLexeme, int index);
    void SelectionChanged();
    void ShowDescription();

    std::unique_ptr<LexemeCollection> lexemes_;
    std::unique_ptr<Subscriptions> subscriptions_;
    QListWidget* list_;
    QPlainTextEdit* description_;
    QHBoxLayout* row_;
    Lexeme* selected_ = nullptr;
    bool infoVisible_ = false;
    Events::Multicast<Events::EventArgs> selectedChanged_, applied_, escaped_;
};

}  // namespace Tarnwell::UI::Equations
