#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <vector>

#include "model/actions/ActionLogger.h"
#include "model/variables/parameters/LoggingReferenceParameterList.h"
#include "pickers/PickerFixture.h"
#include "user-interface/pickers/NameNavigator.h"
#include "user-interface/pickers/ParameterEditBox.h"

namespace Tarnwell::UI::Pickers::Testing {
namespace {

namespace P = Names::Parameters;

// An edit box over the model's server and a logged list of plotted variables resolved in D1.
struct EditBox : PickerModel {
    Actions::ActionLogger log;
    std::shared_ptr<P::LoggingReferenceParameterList> list =
        std::make_shared<P::LoggingReferenceParameterList>(std::make_shared<P::LoggingReferenceParameterBuilder>(&log));
    ParameterEditBox box;

    explicit EditBox(std::vector<const char*> names = {}, Names::INameSpace* entry = nullptr) {
        list->SetParameterEntry(entry ? entry : d1);
        list->SetActivated();
        for (const char* n : names) list->Add(Path(n));
        log.Clear();
        box.SetAdapterServer(server.get());
        box.SetParameters(list);
        // All the width it asks for: a window is otherwise kept to part of the screen.
        box.resize(box.sizeHint());
        box.show();
    }
    ~EditBox() { box.SetParameters(nullptr); }

    QTreeWidget* Names() const { return box.NamesTree(); }
    QTreeWidget* Rows() const { return box.ListBox()->ListTree(); }
    std::string Texts() const {
        std::string out;
        for (int i = 0; i < Rows()->topLevelItemCount(); ++i) {
            if (i) out += ", ";
            out += Rows()->topLevelItem(i)->text(0).toStdString();
        }
        return out;
    }
    std::string Paths() const {
        std::string out;
        for (int i = 0; i < list->Count(); ++i) {
            if (i) out += ", ";
            out += Names::NamePath::ToString(list->Item(i)->ParameterName());
        }
        return out;
    }
    int Selected() const { return box.ListBox()->SelectedIndex(); }
    void ChooseName(const char* chain) { Names()->setCurrentItem(FindItem(Names(), chain)); }
    void SelectRow(int i) { box.ListBox()->SetSelectedIndex(i); }
    void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    void DoubleTapRow(int i) { DoubleTap(Rows(), Rows()->topLevelItem(i)); }
    // Enabled buttons, in layout order.
    std::string Enabled() const {
        std::string out;
        for (QPushButton* b : {box.InButton(), box.OutButton(), box.RemoveButton(), box.DownButton(), box.UpButton()})
            if (b->isEnabled()) out += (out.empty() ? "" : " ") + b->text().toStdString();
        return out;
    }
};

TEST(ParameterEditBoxTest, ShowsTheNamesAndTheListWithEveryButtonDisabled) {
    EditBox e({"alpha", "D2.x", "nothing"});
    EXPECT_EQ(Children(e.Names()), "Model");
    EXPECT_EQ(Children(e.Names(), FindItem(e.Names(), "Model")), "D1 D2 Sub");
    EXPECT_TRUE(FindItem(e.Names(), "Model/Sub/Inner")->isExpanded());
    EXPECT_EQ(e.Texts(), "alpha, D2.x, nothing (absent)");
    EXPECT_EQ(e.Enabled(), "");
    EXPECT_EQ(e.Names()->width(), 200);
    EXPECT_EQ(e.box.ListBox()->width(), 150);
    std::vector<std::string> labels;
    for (QLabel* l : e.box.findChildren<QLabel*>()) labels.push_back(l->text().toStdString());
    EXPECT_EQ(labels, (std::vector<std::string>{"Available", "Selected"}));
    EXPECT_EQ(e.box.InButton()->text(), ">>");
    EXPECT_EQ(e.box.OutButton()->text(), "<<");

    RussianPickers russian;
    ASSERT_TRUE(russian.Loaded());
    ParameterEditBox ru;
    EXPECT_EQ(ru.RemoveButton()->text(), "Удалить");
    EXPECT_EQ(ru.findChildren<QLabel*>().first()->text(), "Доступные");
}

// Edits made while a box never showed leave the names tree it builds when it first shows as the
// one of a box that showed from the start: the same items, and the same ones folded (a space put
// back whole comes folded, what is below a moved space loses its expansion); both go on alike.
TEST(ParameterEditBoxTest, TheNamesBuiltWhenFirstShownAreTheNamesKeptFromTheStart) {
    struct Case {
        const char* name;
        std::function<void(PickerModel&)> edit;
    };
    const std::vector<Case> cases{
        {"nothing", [](PickerModel&) {}},
        {"an item renamed past the others", [](PickerModel& m) { m.alpha->Rename("omega"); }},
        {"a sub-model taken out and put back",
         [](PickerModel& m) {
             m.model->Remove(m.sub);
             m.model->Add(m.sub);
         }},
        {"a space renamed past another", [](PickerModel& m) { m.d1->Rename("E1"); }},
        {"a space with a space inside renamed", [](PickerModel& m) { m.sub->Rename("A"); }},
        {"a folded sub-model gets a new name inside",
         [](PickerModel& m) {
             m.model->Remove(m.sub);
             m.model->Add(m.sub);
             m.tree.Item("w", m.inner);
         }},
        {"a space emptied and filled again",
         [](PickerModel& m) {
             m.d2->Remove(m.x);
             m.d2->Remove(m.y);
             m.d2->AddRange({m.x, m.y});
         }},
        {"a space added with its names",
         [](PickerModel& m) {
             TestSpace* d3 = m.tree.Space("D3");
             m.tree.Item("q", d3);
             m.model->Add(d3);
         }},
        {"a server taken away and given back",
         [](PickerModel& m) {
             m.model->Remove(m.sub);
             m.model->Add(m.sub);
             m.server->Deactivate();
             m.server->Activate();
         }},
    };
    for (const Case& c : cases) {
        PickerModel m;
        ParameterEditBox kept, late;
        kept.SetAdapterServer(m.server.get());
        kept.show();
        late.SetAdapterServer(m.server.get());
        c.edit(m);
        // Nothing built yet: the tree the box holds is read without asking the box for it.
        QTreeWidget* names = nullptr;
        for (QTreeWidget* tree : late.findChildren<QTreeWidget*>())
            if (tree != late.ListBox()->ListTree()) names = tree;
        ASSERT_NE(names, nullptr);
        EXPECT_EQ(names->topLevelItemCount(), 0) << c.name;

        late.show();
        const std::vector<std::string> lines = TreeLines(kept.NamesTree());
        EXPECT_EQ(TreeLines(names), lines) << c.name;
        m.tree.Item("after", m.d2);
        m.beta->Rename("zeta");
        EXPECT_EQ(TreeLines(names), TreeLines(kept.NamesTree())) << c.name;
        EXPECT_NE(TreeLines(names), lines) << c.name;
        late.SetAdapterServer(nullptr);
        kept.SetAdapterServer(nullptr);
    }
}

TEST(ParameterEditBoxTest, ButtonsFollowTheSelections) {
    EditBox e({"alpha", "nothing", "beta"});
    struct Case {
        const char* name;  // chain in the names tree
        int row;
        const char* enabled;
    };
    const Case cases[] = {
        {"Model/D2", 0, "<< Down"},                   // a diagram is no variable; first row: no Up
        {"Model/D2/x", 1, ">> Remove Down Up"},      // an absent parameter: Remove, not <<
        {"Model/D1/gamma", 2, ">> << Up"},            // the last row: no Down
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.ChooseName(c.name);
        e.SelectRow(c.row);
        EXPECT_EQ(e.Selected(), c.row);
        EXPECT_EQ(e.Enabled(), c.enabled);
    }
}

TEST(ParameterEditBoxTest, AddingInsertsAfterTheSelectionWithPathsRelativeToTheEntry) {
    EditBox e({"alpha", "beta"});
    e.SelectRow(0);
    e.ChooseName("Model/D2/y");
    e.Click(e.box.InButton());
    EXPECT_EQ(e.Paths(), "alpha, D2.y, beta");
    EXPECT_EQ(e.Selected(), 1);
    EXPECT_EQ(e.Texts(), "alpha, D2.y, beta");

    // A double tap on a name adds it too, after the new selection.
    DoubleTap(e.Names(), FindItem(e.Names(), "Model/D1/gamma"));
    EXPECT_EQ(e.Paths(), "alpha, D2.y, gamma, beta");
    EXPECT_EQ(e.Selected(), 2);

    // A diagram is not added.
    e.ChooseName("Model/D2");
    e.Click(e.box.InButton());
    EXPECT_EQ(e.list->Count(), 4);

    // The list records its own steps: one undo takes the last addition back.
    e.log.Undo();
    EXPECT_EQ(e.Texts(), "alpha, D2.y, beta");
    EXPECT_EQ(e.box.ListBox()->MaximumIndex(), 2);

    // A list resolving in a sub-model's diagram: its own variables by their names, others by
    // the paths that resolve from there.
    EditBox s({}, e.inner);
    s.ChooseName("Model/Sub/Inner/z");
    s.Click(s.box.InButton());
    s.ChooseName("Model/D2/x");
    s.Click(s.box.InButton());
    EXPECT_EQ(s.Paths(), "z, Model.D2.x");
    EXPECT_EQ(s.Selected(), 1);
}

TEST(ParameterEditBoxTest, RemovingAndMovingKeepASelection) {
    EditBox e({"alpha", "beta", "gamma"});
    // The last of three: the new last is selected.
    e.SelectRow(2);
    e.Click(e.box.OutButton());
    EXPECT_EQ(e.Paths(), "alpha, beta");
    EXPECT_EQ(e.Selected(), 1);

    e.SelectRow(0);
    e.Click(e.box.DownButton());
    EXPECT_EQ(e.Texts(), "beta, alpha");
    EXPECT_EQ(e.Selected(), 1);
    EXPECT_EQ(e.Enabled(), "<< Up");
    e.Click(e.box.UpButton());
    EXPECT_EQ(e.Texts(), "alpha, beta");
    EXPECT_EQ(e.Selected(), 0);

    // A double tap removes the row under it.
    e.DoubleTapRow(0);
    EXPECT_EQ(e.Paths(), "beta");
    EXPECT_EQ(e.Selected(), 0);
    e.DoubleTapRow(0);
    EXPECT_EQ(e.list->Count(), 0);
    EXPECT_EQ(e.Selected(), -1);
    EXPECT_EQ(e.box.ListBox()->MaximumIndex(), -1);
    EXPECT_EQ(e.Enabled(), "");
}

TEST(ParameterListBoxTest, RowsFollowTheListsRenamesTargetsAndMoves) {
    EditBox e({"alpha", "beta", "gamma", "D2.x"});
    e.SelectRow(1);
    // A move over several places: every row between shows its new parameter.
    e.list->Move(0, 3);
    EXPECT_EQ(e.Texts(), "beta, gamma, D2.x, alpha");
    // A target renamed: the row shows the new path.
    e.x->Rename("xx");
    EXPECT_EQ(e.Texts(), "beta, gamma, D2.xx, alpha");
    // A target gone, and back.
    e.d1->Remove(e.gamma);
    EXPECT_EQ(e.Texts(), "beta, gamma (absent), D2.xx, alpha");
    e.SelectRow(1);
    EXPECT_FALSE(e.box.ListBox()->SelectedParameterResolved());
    EXPECT_TRUE(e.box.RemoveButton()->isEnabled());
    e.d1->Add(e.gamma);
    EXPECT_EQ(e.Texts(), "beta, gamma, D2.xx, alpha");
    EXPECT_TRUE(e.box.ListBox()->SelectedParameterResolved());
    EXPECT_TRUE(e.box.OutButton()->isEnabled());
    // No list: no rows.
    e.box.SetParameters(nullptr);
    EXPECT_EQ(e.Rows()->topLevelItemCount(), 0);
    EXPECT_EQ(e.Selected(), -1);
}

TEST(NameNavigatorTest, ItemsFollowRenamesReordersAdditionsAndTheServer) {
    EditBox e;
    QTreeWidgetItem* beta = FindItem(e.Names(), "Model/D1/beta");
    // A rename that keeps the order: the same item, a new header.
    e.beta->Rename("beta2");
    EXPECT_EQ(FindItem(e.Names(), "Model/D1/beta2"), beta);
    EXPECT_EQ(e.box.Navigator().GetNamed(beta), e.beta);

    // A rename that reorders: the item moves and stays selected.
    QTreeWidgetItem* alpha = FindItem(e.Names(), "Model/D1/alpha");
    e.Names()->setCurrentItem(alpha);
    e.alpha->Rename("omega");
    QTreeWidgetItem* d1 = FindItem(e.Names(), "Model/D1");
    EXPECT_EQ(Children(e.Names(), d1), "beta2 gamma omega");
    EXPECT_EQ(d1->child(2), alpha);
    EXPECT_TRUE(alpha->isSelected());
    EXPECT_EQ(e.Names()->currentItem(), alpha);

    // Names added and removed.
    auto extra = std::make_unique<TestItem>("delta");
    e.d2->Add(extra.get());
    EXPECT_EQ(Children(e.Names(), FindItem(e.Names(), "Model/D2")), "delta x y");
    e.d2->Remove(extra.get());
    e.d1->Remove(e.gamma);
    EXPECT_EQ(Children(e.Names(), FindItem(e.Names(), "Model/D2")), "x y");
    EXPECT_EQ(Children(e.Names(), d1), "beta2 omega");
    e.d1->Add(e.gamma);
    EXPECT_EQ(Children(e.Names(), d1), "beta2 gamma omega");

    // No server, no names; a server again, the whole tree.
    e.box.SetAdapterServer(nullptr);
    EXPECT_EQ(e.Names()->topLevelItemCount(), 0);
    e.box.SetAdapterServer(e.server.get());
    EXPECT_EQ(Children(e.Names(), FindItem(e.Names(), "Model")), "D1 D2 Sub");
    e.server->Deactivate();
    EXPECT_EQ(e.Names()->topLevelItemCount(), 0);
    e.server->Activate();
    EXPECT_EQ(Children(e.Names(), FindItem(e.Names(), "Model/Sub/Inner")), "z");
}

}  // namespace
}  // namespace Tarnwell::UI::Pickers::Testing
