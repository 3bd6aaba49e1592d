/*
 * Builds one shared table of lexemes on first use and answers lookups from it. The pad lexemes and
 * the built-in constructs are created together, locked, and then live until the program ends, so
 * the raw pointers returned stay valid and must not be deleted. Descriptions in the table keep the
 * language of the moment it was built, while Description() translates anew on each call and does
 * not need the table.
 */
#include "user-interface/equations/Lexemes.h"

#include <QCoreApplication>
#include <cstring>

#include "user-interface/equations/LexemeTable.h"

namespace Tarnwell::UI::Equations::Lexemes {

namespace {

// Locking comes last, because the setters throw on a read-only lexeme.
LexemePtr SimpleText(const QString& text, bool isolated) {
    auto l = std::make_shared<Lexeme>();
    l->SetText(text);
    l->SetInsertionText(text);
    l->SetDescription(text);
    l->SetIsolated(isolated);
    l->SetReadOnly();
    return l;
}

// The lexeme is left writable, since the table still has to replace the key in its description.
LexemePtr BuiltInRow(const LexemeRow& row) {
    auto l = std::make_shared<Lexeme>();
    l->SetText(QString::fromUtf8(row.Text));
    l->SetInsertionText(QString::fromUtf8(row.InsertionText));
    l->SetDescription(QString::fromLatin1(row.Key));
    l->SetSelectionStart(row.Caret);
    l->SetIsolated(true);
    return l;
}

struct Table {
    std::vector<LexemePtr> pad;
    std::vector<LexemePtr> builtIns;

    Table() {
        // Not isolated, so "1" followed by "2" gives "12"; the words and comparisons of the next
        // loop are set apart from their neighbours.
        for (const char* t : {"(", ")", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ",", ".", " ", "^", "*", "/",
                              "+", "-"})
            pad.push_back(SimpleText(QString::fromLatin1(t), false));
        for (const char* t : {"not", "and", "or", "==", "!=", "<", "<=", ">", ">="})
            pad.push_back(SimpleText(QString::fromLatin1(t), true));
        const auto& rows = LexemeRows();
        for (const auto& row : rows) builtIns.push_back(BuiltInRow(row));
        // Completion: the key gives way to its text in the current language.
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Relies on builtIns having been filled in row order, so that index i means the same
            // construct in both.
            builtIns[i]->SetDescription(QCoreApplication::translate("Lexemes", rows[i].Description));
            builtIns[i]->SetReadOnly();
        }
    }
};

const Table& TheTable() {
    static const Table table;
    return table;
}

}  // namespace

Lexeme* Pad(const QString& text) {
    for (const auto& l : TheTable().pad)
        if (l->Text() == text) return l.get();
    return nullptr;
}

const std::vector<LexemePtr>& BuiltIns() { return TheTable().builtIns; }

// The match is exact and case-sensitive; if two constructs had the same text, the first in list
// order would be returned.
Lexeme* BuiltIn(const QString& text) {
    for (const auto& l : TheTable().builtIns)
        if (l->Text() == text) return l.get();
    return nullptr;
}

QString Description(const char* key) {
    for (const auto& row : LexemeRows())
        if (std::strcmp(row.Key, key) == 0) return QCoreApplication::translate("Lexemes", row.Description);
    return {};
}

}  // namespace Tarnwell::UI::Equations::Lexemes
