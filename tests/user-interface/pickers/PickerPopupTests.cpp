#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include "pickers/PickerFixture.h"
#include "support/TestHost.h"
#include "user-interface/pickers/NameLocationControl.h"

namespace Tarnwell::UI::Pickers::Testing {
namespace {

// The way the shell changes a reference: the picker in the host's popup, given the window's
// background and the location; confirming or cancelling closes the popup, whose closing
// drops the location.
TEST(NameLocationControlTest, InTheHostsPopupItIsolatesTheFormAndClosingClearsIt) {
    UI::Testing::TestProject project;
    project.AddDiagram("Diagram 1");
    UI::Testing::TestHost host(project);
    host.Window().show();
    PickerModel m;
    QPointer<NameLocationControl> picker = new NameLocationControl;
    std::string chosen;
    picker->OKClick() += Events::Handler<Events::EventArgs>([&](Events::EventArgs&) {
        chosen = Names::NamePath::ToString(picker->NameLocation()->Path);
        host.Overlay().Close();
    });
    host.PopupWithFinalization(
        [&](Utils::OverlayPopup& popup) {
            picker->InitBackground(&host.Window());
            picker->SetNameLocation(Names::NameLocation{m.d1, Path("beta")});
            popup.SetChild(picker);
        },
        [picker] {
            if (picker) picker->SetNameLocation(std::nullopt);
        });
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(host.Isolation().Isolator(), &host.Overlay());
    EXPECT_FALSE(host.Table().TabControl()->isEnabled());
    ASSERT_NE(picker->ModelTree()->currentItem(), nullptr);
    EXPECT_EQ(picker->ModelTree()->currentItem()->text(0), "beta");

    // A window too small for the tree: the tree shrinks so that the buttons stay in view.
    host.Window().resize(480, 360);
    QCoreApplication::processEvents();
    QWidget* area = host.Overlay().parentWidget();
    EXPECT_LT(picker->ModelTree()->width(), 500);
    EXPECT_LT(picker->ModelTree()->height(), 300);
    EXPECT_LE(host.Overlay().geometry().bottom(), area->height());
    EXPECT_LE(picker->OKButton()->mapTo(area, QPoint(0, picker->OKButton()->height())).y(), area->height());
    host.Window().resize(1100, 720);
    QCoreApplication::processEvents();
    EXPECT_EQ(picker->ModelTree()->size(), QSize(500, 300));

    // A bad path keeps the popup and its isolation.
    picker->PathBox()->clear();
    QTest::keyClicks(picker->PathBox(), "a b");
    QTest::mouseClick(picker->OKButton(), Qt::LeftButton);
    EXPECT_TRUE(host.Overlay().IsOpen());
    EXPECT_EQ(host.Isolation().Isolator(), &host.Overlay());

    picker->ModelTree()->setCurrentItem(FindItem(picker->ModelTree(), "Model/D2/y"));
    QTest::mouseClick(picker->OKButton(), Qt::LeftButton);
    EXPECT_EQ(chosen, "D2.y");
    EXPECT_FALSE(host.Overlay().IsOpen());
    EXPECT_EQ(host.Isolation().Isolator(), nullptr);
    EXPECT_TRUE(host.Table().TabControl()->isEnabled());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->ModelTree()->topLevelItemCount(), 0);
    EXPECT_EQ(picker->PathBox()->text(), "");
}

}  // namespace
}  // namespace Tarnwell::UI::Pickers::Testing
