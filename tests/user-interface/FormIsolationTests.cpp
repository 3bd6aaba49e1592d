#include <gtest/gtest.h>

#include <QWidget>

#include "user-interface/FormIsolation.h"

namespace Tarnwell::UI::Testing {
namespace {

using Utils::FormIsolation;

struct Forms {
    QWidget root;
    QWidget* a = new QWidget(&root);
    QWidget* b = new QWidget(&root);
    QWidget* c = new QWidget(&root);
    FormIsolation set;
    int changes = 0;
    Forms() {
        set.IsolatorChanged() += Events::Handler<Events::EventArgs>([this](Events::EventArgs&) { ++changes; });
    }
    std::string Enabled() const {
        std::string s;
        for (QWidget* w : {a, b, c}) s += w->isEnabled() ? 'E' : '-';
        return s;
    }
};

TEST(FormIsolationTest, OnlyTheIsolatorStaysEnabled) {
    Forms f;
    EXPECT_EQ(f.set.Add(f.a), 0);
    EXPECT_EQ(f.set.Add(f.b), 1);
    EXPECT_EQ(f.set.Add(f.a), 0);
    EXPECT_EQ(f.set.Count(), 2);
    f.set.SetIsolator(f.b);
    f.set.SetIsolator(f.b);
    EXPECT_EQ(f.changes, 1);
    EXPECT_EQ(f.Enabled(), "-EE");
    // A member added while isolated is disabled at once, unless it is the isolator.
    f.set.Add(f.c);
    EXPECT_EQ(f.Enabled(), "-E-");
    // Removing the isolator enables it; it stays the isolator.
    f.set.Remove(f.b);
    EXPECT_EQ(f.set.Isolator(), f.b);
    EXPECT_EQ(f.Enabled(), "-E-");
    // Clearing enables every member, the ones disabled when added too.
    f.set.SetIsolator(nullptr);
    EXPECT_EQ(f.Enabled(), "EEE");
    EXPECT_EQ(f.changes, 2);
    // An isolator outside the set disables all members; a removed member comes back enabled.
    f.set.SetIsolator(f.b);
    EXPECT_EQ(f.Enabled(), "-E-");
    f.set.Remove(f.c);
    EXPECT_EQ(f.Enabled(), "-EE");
    f.set.Remove(f.c);
    EXPECT_EQ(f.set.Count(), 1);
}

TEST(FormIsolationTest, AClosedWindowOrADestroyedWidgetLeavesTheSet) {
    FormIsolation set;
    auto* window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* plain = new QWidget;
    set.Add(window);
    set.Add(plain);
    int removed = 0;
    set.FormRemoved() += Events::Handler<Utils::FormEventArgs>([&](Utils::FormEventArgs& e) {
        EXPECT_EQ(e.Form, window);
        ++removed;
    });
    window->show();
    window->close();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(set.Count(), 1);
    // Its close handler went with it: closing again does nothing.
    window->show();
    window->close();
    EXPECT_EQ(removed, 1);
    delete plain;
    EXPECT_EQ(set.Count(), 0);
    delete window;
}

}  // namespace
}  // namespace Tarnwell::UI::Testing
