/*
 * Tests the picker that lets a user choose a variable by typing a path or by selecting it in a
 * tree of names. A test sets a location, made of a context name space and an optional path, shows
 * the control, then drives it with real key and mouse events. The text box is what OK parses, and
 * choosing a variable in the tree only fills that text. The tests therefore compare the text, the
 * tree selection and the stored location separately, since the stored location changes on OK and
 * not while the user edits.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "pickers/PickerFixture.h"
#include "user-interface/pickers/NameLocationControl.h"

namespace Tarnwell::UI::Pickers::Testing {
namespace {

// Labels without text are skipped, so an empty one does not show up in the expected lists.
std::vector<std::string> Labels(QWidget& w) {
    std::vector<std::string> out;
    for (QLabel* l : w.findChildren<QLabel*>())
        if (!l->text().isEmpty()) out.push_back(l->text().toStdString());
    return out;
}

// A picker over the model, shown for a location and counting its OK and Cancel clicks.
struct Picker : PickerModel {
    // As a member of the derived struct, the control is destroyed before the base with its names
    // and server, so the tree never outlives the names it shows.
    NameLocationControl control;
    int oks = 0, cancels = 0;

    Picker() {
        // The handlers only count and do not close anything, so one picker can be confirmed
        // several times in a test. They capture this, so a Picker must not be copied or moved.
        control.OKClick() += Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { ++oks; });
        control.CancelClick() += Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { ++cancels; });
    }
    void Open(Names::INameSpace* context, const char* path) {
        control.SetNameLocation(Names::NameLocation{context, path ? Path(path) : nullptr});
        control.show();
    }
    QTreeWidget* Tree() const { return control.ModelTree(); }
    std::string Text() const { return control.PathBox()->text().toStdString(); }
    std::string Chosen() const {
        return control.NameLocation() ? Names::NamePath::ToString(control.NameLocation()->Path) : "no location";
    }
    std::string Current() const { return Tree()->currentItem() ? Tree()->currentItem()->text(0).toStdString() : ""; }
    // Clearing first makes the typed keys the whole text instead of an addition to the path
    // already there.
    void Type(const QString& text) {
        control.PathBox()->clear();
        QTest::keyClicks(control.PathBox(), text);
    }
};

TEST(NameLocationControlTest, LaysOutTheNameBoxTheRemarkAndTheTree) {
    Picker p;
    p.Open(p.d1, "beta");
    EXPECT_EQ(p.control.PathBox()->width(), 350);
    EXPECT_EQ(p.Tree()->size(), QSize(500, 300));
    EXPECT_EQ(Labels(p.control), (std::vector<std::string>{"Name", "Select the variable to reference to"}));
    EXPECT_EQ(p.control.OKButton()->text(), "OK");
    EXPECT_EQ(p.control.CancelButton()->text(), "Cancel");

    // The translator is installed before the second control is built, and declared before it so
    // that it is also removed after it.
    RussianPickers russian;
    ASSERT_TRUE(russian.Loaded());
    NameLocationControl ru;
    EXPECT_EQ(Labels(ru), (std::vector<std::string>{"Имя", "Выберите переменную, на которую нужно сослаться"}));
    EXPECT_EQ(ru.CancelButton()->text(), "Отмена");
}

TEST(NameLocationControlTest, OpeningExpandsAndSelectsTheReferencedVariable) {
    struct Case {
        const char* context;
        const char* path;
        const char* selected;  // the chain of the selected item, or "" for none
        const char* text;
    };
    const Case cases[] = {
        {"D1", "beta", "Model/D1/beta", "beta"},
        {"D1", "D2.x", "Model/D2/x", "D2.x"},
        {"Inner", "z", "Model/Sub/Inner/z", "z"},
        {"D1", "nothing", "", "nothing"},    // stops at the first missing name
        {"D1", nullptr, "", ""},              // no path: the context itself, a name space
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.context) + " " + (c.path ? c.path : "(none)"));
        Picker p;
        // Any context name other than "D1" means the inner diagram, so a new case with a third
        // context needs a branch here.
        Names::INameSpace* context = std::string(c.context) == "D1" ? p.d1 : p.inner;
        p.Open(context, c.path);
        EXPECT_EQ(p.Text(), c.text);
        // Fatal on failure, because the next line takes the first top-level item.
        ASSERT_EQ(Children(p.Tree()), "Model");
        EXPECT_EQ(Children(p.Tree(), p.Tree()->topLevelItem(0)), "D1 D2 Sub");
        EXPECT_TRUE(FindItem(p.Tree(), "Model/D2")->isExpanded());
        EXPECT_TRUE(FindItem(p.Tree(), "Model/Sub/Inner")->isExpanded());
        QTreeWidgetItem* expected = *c.selected ? FindItem(p.Tree(), c.selected) : nullptr;
        QList<QTreeWidgetItem*> selected = p.Tree()->selectedItems();
        if (expected) {
            ASSERT_EQ(selected.size(), 1);
            EXPECT_EQ(selected.first(), expected);
        } else {
            EXPECT_TRUE(selected.isEmpty());
        }
    }
}

// The children stand as c, a, b, out of name order. The path still reaches the text box, but no
// item gets selected, even though c and its v exist.
TEST(NameLocationControlTest, ANameSpaceInAnotherOrderLeavesTheItemUnselected) {
    Names::Testing::Tree tree;
    TestSpace* model = tree.Space("Model", nullptr, true);  // a list in the order of addition
    TestSpace* c = tree.Space("c", model);
    tree.Space("a", model);
    tree.Space("b", model);
    tree.Item("v", c);
    NameLocationControl control;
    control.SetNameLocation(Names::NameLocation{c, Path("v")});
    control.show();
    EXPECT_EQ(Children(control.ModelTree(), control.ModelTree()->topLevelItem(0)), "c a b");
    EXPECT_TRUE(control.ModelTree()->selectedItems().isEmpty());
    EXPECT_EQ(control.PathBox()->text(), "v");
}

TEST(NameLocationControlTest, ChoosingInTheTreeAndTyping) {
    Picker p;
    p.Open(p.d1, "beta");

    // A variable of another diagram: its path relative to the context.
    p.Tree()->setCurrentItem(FindItem(p.Tree(), "Model/D2/x"));
    EXPECT_EQ(p.Text(), "D2.x");
    // A diagram is no variable: the text stays.
    p.Tree()->setCurrentItem(FindItem(p.Tree(), "Model/D2"));
    EXPECT_EQ(p.Text(), "D2.x");
    // The current tree item is now the diagram D2, yet OK confirms D2.x, because the text decides.
    QTest::mouseClick(p.control.OKButton(), Qt::LeftButton);
    EXPECT_EQ(p.oks, 1);
    EXPECT_EQ(p.Chosen(), "D2.x");
    // The context stays D1 although the variable lives in D2; only the path leads there.
    EXPECT_EQ(p.control.NameLocation()->NameSpace, p.d1);

    // Typing wins over an earlier choice in the tree.
    p.Tree()->setCurrentItem(FindItem(p.Tree(), "Model/D1/gamma"));
    EXPECT_EQ(p.Text(), "gamma");
    // The spaces around the path are dropped on OK: "  D2.y " is stored as D2.y.
    p.Type("  D2.y ");
    QTest::mouseClick(p.control.OKButton(), Qt::LeftButton);
    EXPECT_EQ(p.oks, 2);
    EXPECT_EQ(p.Chosen(), "D2.y");

    // A double tap on a variable confirms it.
    QTreeWidgetItem* alpha = FindItem(p.Tree(), "Model/D1/alpha");
    // The first click selects alpha and replaces the typed D2.y in the text; the double click then
    // confirms once, taking the count from 2 to 3.
    DoubleTap(p.Tree(), alpha);
    EXPECT_EQ(p.oks, 3);
    EXPECT_EQ(p.Chosen(), "alpha");
}

TEST(NameLocationControlTest, ABadPathKeepsThePickerOpenWithTheParsersMessage) {
    struct Case {
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"a b", "Invalid symbol [ ] at position 2: a b"},
        {"x..y", "Invalid symbol [.] at position 3: x..y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        Picker p;
        p.Open(p.d1, "beta");
        p.Type(QString::fromUtf8(c.typed));
        QTest::mouseClick(p.control.OKButton(), Qt::LeftButton);
        EXPECT_EQ(p.oks, 0);
        EXPECT_TRUE(p.control.isVisible());
        // Positions count from one: in "a b" the space is character 2, and in "x..y" the second
        // dot is character 3.
        EXPECT_EQ(p.control.RemarkLabel()->text().toStdString(), c.message);
        EXPECT_EQ(p.Chosen(), "beta");  // the location is untouched
        // A double tap on a tree item confirms the same text and fails alike.
        QTreeWidgetItem* d2 = FindItem(p.Tree(), "Model/D2");
        // D2 is a diagram, so selecting it leaves the bad text in place to be parsed again.
        DoubleTap(p.Tree(), d2);
        EXPECT_EQ(p.oks, 0);
        // Typing again brings the remark back.
        QTest::keyClick(p.control.PathBox(), Qt::Key_Backspace);
        EXPECT_EQ(p.control.RemarkLabel()->text(), "Select the variable to reference to");
    }

    // An empty text gives a location without a path.
    Picker p;
    p.Open(p.d1, "beta");
    p.Type("x");
    p.control.PathBox()->clear();
    QTest::mouseClick(p.control.OKButton(), Qt::LeftButton);
    EXPECT_EQ(p.oks, 1);
    ASSERT_TRUE(p.control.NameLocation());
    // Only the path is null; the location itself exists and keeps its context, unlike a picker
    // with no location at all.
    EXPECT_EQ(p.control.NameLocation()->Path, nullptr);
    EXPECT_EQ(p.control.NameLocation()->NameSpace, p.d1);
}

TEST(NameLocationControlTest, CancelRestoresTheTextAndHidingClearsTheTree) {
    Picker p;
    p.Open(p.d1, "beta");
    p.Type("gamma");
    QTest::mouseClick(p.control.CancelButton(), Qt::LeftButton);
    EXPECT_EQ(p.cancels, 1);
    EXPECT_EQ(p.Text(), "beta");
    EXPECT_EQ(p.Chosen(), "beta");

    // Hiding empties the tree but keeps the location, which is why showing again can rebuild the
    // tree and make beta current.
    p.control.hide();
    EXPECT_EQ(p.Tree()->topLevelItemCount(), 0);
    p.control.show();
    EXPECT_EQ(Children(p.Tree()), "Model");
    EXPECT_EQ(p.Current(), "beta");

    // The popup's closing drops the location: text and tree go.
    p.control.SetNameLocation(std::nullopt);
    EXPECT_EQ(p.Text(), "");
    EXPECT_EQ(p.Tree()->topLevelItemCount(), 0);
}

}  // namespace
}  // namespace Tarnwell::UI::Pickers::Testing
