/*
 * Tests how lexemes are inserted into an editor, what the table of built-in constructs holds, and
 * how the numerical pad and the lexeme panel offer lexemes to the user. Prepare and Marked turn a
 * marked string into an editor's text and caret and back, so an expected result reads as the text
 * with the caret in place. The pad test joins the two halves: a click raises LexemePress, and the
 * test's handler applies the lexeme to a box. The widgets need a QApplication to exist before
 * these tests run.
 */
#include <gtest/gtest.h>

#include <QGridLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

#include "platform/InvalidOperationException.h"
#include "user-interface/equations/LexemeTable.h"
#include "user-interface/equations/Lexemes.h"
#include "user-interface/equations/NumericalPad.h"

namespace Tarnwell::UI::Equations {
namespace {

// The box's text with '|' at the caret, or '[' and ']' around a selection.
QString Marked(const QPlainTextEdit& box) {
    QString t = box.toPlainText();
    QTextCursor c = box.textCursor();
    // The end mark goes in first, as inserting the start mark would shift the end: abcd with 1 to
    // 3 selected becomes abc]d and then a[bc]d. The direction of the selection is not shown.
    if (c.hasSelection()) return t.insert(c.selectionEnd(), u']').insert(c.selectionStart(), u'[');
    return t.insert(c.position(), u'|');
}

// '|' marks the caret; "[..]" a selection made left to right, "]..[" one made right to left.
void Prepare(QPlainTextEdit& box, QString marked) {
    // The string must contain one of the three forms of marks. A vertical bar is looked for first,
    // so it cannot be part of the text itself.
    int anchor = -1, caret = -1;
    if (int i = marked.indexOf(u'|'); i >= 0) {
        marked.remove(i, 1);
        anchor = caret = i;
    } else if (int a = marked.indexOf(u'['); a >= 0 && a < marked.indexOf(u']')) {
        // Each mark is removed before the next is looked up, so both offsets count in the plain
        // text: p[qq]r gives anchor 1 and caret 3 in pqqr.
        marked.remove(a, 1);
        int b = marked.indexOf(u']');
        marked.remove(b, 1);
        anchor = a, caret = b;
    } else {
        int close = marked.indexOf(u']');
        marked.remove(close, 1);
        int open = marked.indexOf(u'[');
        marked.remove(open, 1);
        // For p]qq[r this gives anchor 3 and caret 1, the same range as p[qq]r with its ends
        // exchanged.
        anchor = open, caret = close;  // anchor after the caret
    }
    box.setPlainText(marked);
    QTextCursor c = box.textCursor();
    // The first call moves anchor and caret together; the second moves only the caret. Equal
    // positions therefore leave no selection.
    c.setPosition(anchor);
    c.setPosition(caret, QTextCursor::KeepAnchor);
    // textCursor() returned a copy, so the box does not change until the cursor is set back.
    box.setTextCursor(c);
}

// The pad is asked first, so its lexeme wins if both sets hold the text.
Lexeme* Find(const char* text) {
    Lexeme* l = Lexemes::Pad(QString::fromUtf8(text));
    return l ? l : Lexemes::BuiltIn(QString::fromUtf8(text));
}

TEST(LexemeTest, ApplyToInsertsWithSpacingAndPlacesTheCaret) {
    struct Case {
        const char* before;
        const char* lexeme;
        const char* after;
    };
    // A space is expected where two influent characters would otherwise touch: and between x and y
    // gives x and y, while a bracket between a and b gets none. Existing spaces are not doubled,
    // as in the fourth case. For the conditional the caret lands at offset 3 of the inserted text,
    // right after "if ".
    const Case cases[] = {
        {"a*|", "sqrt(x)", "a*sqrt(|)"},
        {"x|y", "and", "x and |y"},
        {"a|b", "or", "a or |b"},
        {"a | b", "or", "a or| b"},
        {"|", "or", "or|"},
        {"a|b", "(", "a(|b"},
        {"|", "if x then y else z", "if | then  else "},
        {"x|", "abs(x)", "x abs(|)"},
        {"a|", "b1 >>> b2", "a| >>> "},
        {"1+|", "7", "1+7|"},
        {"1 |", " ", "1  |"},
        // A selection is replaced; the caret goes relative to its start.
        {"p[qq]r", "abs(x)", "p abs(|)r"},
        // Made right to left: the same neighbours and the same caret.
        {"p]qq[r", "abs(x)", "p abs(|)r"},
        {"x]yy[z", "and", "x and |z"},
    };
    QPlainTextEdit box;
    for (const Case& c : cases) {
        Prepare(box, QString::fromUtf8(c.before));
        Find(c.lexeme)->ApplyTo(&box);
        EXPECT_EQ(Marked(box).toStdString(), c.after) << c.before << " + " << c.lexeme;
    }
    // A null box must be accepted; the check is that the call returns.
    Find("and")->ApplyTo(nullptr);
}

TEST(LexemeTest, InfluentCharactersAreLettersDigitsAndComparisonMarks) {
    // The letters cover the Unicode letter categories: lower case, upper case, title case
    // (U+01C5), modifier (U+02B0) and other (U+05D0).
    for (QChar c : QStringLiteral("aZж\u01c5\u02b0\u05d05!<=>\"")) EXPECT_TRUE(Lexeme::IsCharInfluent(c)) << int(c.unicode());
    for (QChar c : QStringLiteral(" ()+-*/,._\t")) EXPECT_FALSE(Lexeme::IsCharInfluent(c)) << int(c.unicode());
}

TEST(LexemeTest, ReadOnlyLexemesRefuseEveryChangeAndWritableOnesAnnounceIt) {
    Lexeme* builtIn = Lexemes::BuiltIn(QStringLiteral("abs(x)"));
    try {
        builtIn->SetText(QStringLiteral("other"));
        // Reached only if SetText did not throw. An exception of another type is not caught here
        // and fails the test as well.
        FAIL();
    } catch (const InvalidOperationException& e) {
        EXPECT_STREQ(e.what(), "This is a read-only lexeme.");
    }
    EXPECT_THROW(Lexemes::Pad(QStringLiteral("+"))->SetIsolated(true), InvalidOperationException);
    Lexeme mine;
    int changes = 0;
    mine.TextChanged() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++changes; });
    mine.SetText(QStringLiteral("x"));
    // Setting the same text again must not raise the event, so two calls give one change.
    mine.SetText(QStringLiteral("x"));
    EXPECT_EQ(changes, 1);
}

TEST(LexemesTest, TheConstructsFollowTheTableWithADescriptionForEveryKey) {
    const auto& all = Lexemes::BuiltIns();
    // An ASSERT, because the rows below index up to element 169 and a shorter list must stop the
    // test.
    ASSERT_EQ(all.size(), 170u);
    struct Row {
        int position;
        const char *text, *insertion;
        int caret;
    };
    // Positions count from 1 and carets are offsets into the insertion text. In Storage.create()
    // offset 15 lies between the parentheses, where n is to be typed; Facility.create() takes no
    // argument, so its 17 is the very end.
    const Row rows[] = {
        {1, "[ f(i) | i <- 1..N ]", "[ f(i) | i <- 1..N ]", 2},
        {4, "b1 >>> b2", " >>> ", 0},
        {34, "if x then y else z", "if  then  else ", 3},
        {83, "starttime", "starttime", -1},
        {101, "Block.assign(transact.attribute <- v)", "Block.assign(transact. <- )", 22},
        {129, "Facility.create()", "Facility.create()", 17},
        {154, "Storage.create(n)", "Storage.create()", 15},
        {170, "Stream.triangular(a, m, b)", "Stream.triangular(, , )", 18},
    };
    for (const Row& r : rows) {
        const Lexeme& l = *all[static_cast<std::size_t>(r.position - 1)];
        EXPECT_EQ(l.Text().toStdString(), r.text);
        EXPECT_EQ(l.InsertionText().toStdString(), r.insertion);
        EXPECT_EQ(l.SelectionStart(), r.caret) << r.text;
        EXPECT_TRUE(l.Isolated() && l.IsReadOnly());
    }
    // Index 153 is position 154 of the rows above, and 128 below is position 129.
    EXPECT_EQ(all[153]->Description().toStdString(),
              "Creates a new storage instance by the specified capacity n. The storage is such a resource that can be "
              "borrowed by many transacts while the capacity allows.");
    EXPECT_EQ(all[128]->Description().toStdString(),
              "Creates a new facility instance. The facility is such a resource that may have only one owner.");
    for (const auto& l : all) {
        EXPECT_FALSE(l->Description().isEmpty());
        // Description keys end in Help, as absHelp does, so such an ending would mean that a key
        // was shown instead of its text.
        EXPECT_FALSE(l->Description().endsWith(QStringLiteral("Help"))) << l->Text().toStdString();
        EXPECT_LE(l->SelectionStart(), l->InsertionText().size()) << l->Text().toStdString();
    }

    QTranslator russian;
    // Checked before the translator is installed, so a failed load leaves nothing behind for other
    // tests.
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/equations_ru.qm")));
    QCoreApplication::installTranslator(&russian);
    for (const auto& row : LexemeRows()) {
        const QString ru = Lexemes::Description(row.Key);
        EXPECT_NE(ru, QString::fromUtf8(row.Description)) << row.Key;
        EXPECT_FALSE(ru.isEmpty()) << row.Key;
    }
    EXPECT_EQ(Lexemes::Description("absHelp").toStdString(), "Возвращает абсолютное значение x.");
    // Translators apply to the whole application. The checks since the installation are EXPECTs,
    // which do not leave the test, so this line is reached and later tests see English again.
    QCoreApplication::removeTranslator(&russian);
}

TEST(NumericalPadTest, ThirtyKeysInSixRowsOfSevenEqualColumnsWithTheFifthEmpty) {
    NumericalPad pad;
    auto* grid = static_cast<QGridLayout*>(pad.layout());
    EXPECT_EQ(grid->count(), 30);
    EXPECT_EQ(grid->rowCount(), 6);
    EXPECT_EQ(grid->columnCount(), 7);
    for (int r = 0; r < 6; ++r) EXPECT_EQ(grid->itemAtPosition(r, 4), nullptr);
    for (int c = 0; c < 7; ++c) EXPECT_EQ(grid->columnStretch(c), 1);
    // One item returned for both cells means that a single key covers them.
    EXPECT_EQ(grid->itemAtPosition(0, 3), grid->itemAtPosition(0, 2));  // "«" spans two columns

    QPlainTextEdit box;
    Prepare(box, QStringLiteral("ab|"));
    int backs = 0;
    pad.LexemePress() += LexemeEventHandler([&](LexemeEventArgs& e) { e.Item->ApplyTo(&box); });
    pad.BackSpacePress() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++backs; });
    QTest::mouseClick(pad.Button(QStringLiteral("<=")), Qt::LeftButton);
    QTest::mouseClick(pad.Button(QStringLiteral("7")), Qt::LeftButton);
    QTest::mouseClick(pad.Button(QString()), Qt::LeftButton);
    QTest::mouseClick(pad.Button(QStringLiteral("+")), Qt::LeftButton);
    // The b and the < are both influent, so <= gets a space before it; the 7 joins it directly.
    EXPECT_EQ(Marked(box).toStdString(), "ab <=7 +|");
    QTest::mouseClick(pad.Button(QStringLiteral("\u00ab")), Qt::LeftButton);
    // The pad knows no editor: it only reports the press, and deleting a character is up to the
    // listener.
    EXPECT_EQ(backs, 1);
}

TEST(LexemePanelTest, TheListMirrorsItsCollectionAndEnterOnAnEmptyListAppliesNothing) {
    LexemePanel panel;
    int applied = 0;
    // A non-null marker that is never dereferenced: finding null afterwards proves that the
    // handler ran and stored what it read.
    Lexeme* seen = reinterpret_cast<Lexeme*>(1);
    panel.SelectedLexemeApplied() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) {
        ++applied;
        seen = panel.SelectedLexeme();
    });
    QTest::keyClick(&panel.List(), Qt::Key_Return);
    // Enter raises the event even with nothing selected, so a handler has to check
    // SelectedLexeme() for null.
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(seen, nullptr);

    auto a = std::make_shared<Lexeme>();
    a->SetText(QStringLiteral("a"));
    a->SetDescription(QStringLiteral("first"));
    auto b = std::make_shared<Lexeme>();
    b->SetText(QStringLiteral("b"));
    panel.Lexemes().AddRange({a, b});
    panel.SetInfoBlockVisible(true);
    ASSERT_EQ(panel.List().count(), 2);
    panel.List().setCurrentRow(0);
    EXPECT_EQ(panel.SelectedLexeme(), a.get());
    EXPECT_EQ(panel.DescriptionBox().toPlainText().toStdString(), "first");
    // The panel is not called here: the row and the description box must follow the lexeme's own
    // changes.
    a->SetText(QStringLiteral("alpha"));
    a->SetDescription(QStringLiteral("changed"));
    EXPECT_EQ(panel.List().item(0)->text().toStdString(), "alpha");
    EXPECT_EQ(panel.DescriptionBox().toPlainText().toStdString(), "changed");
    panel.Lexemes().RemoveAt(0);
    // The test still shares ownership of a, so it can be changed after its removal; the remaining
    // row must keep showing b.
    a->SetText(QStringLiteral("gone"));  // no longer followed
    EXPECT_EQ(panel.List().count(), 1);
    EXPECT_EQ(panel.List().item(0)->text().toStdString(), "b");
    int escaped = 0;
    panel.SelectedLexemeEscaped() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) { ++escaped; });
    QTest::keyClick(&panel.List(), Qt::Key_Escape);
    EXPECT_EQ(escaped, 1);
}

}  // namespace
}  // namespace Tarnwell::UI::Equations
