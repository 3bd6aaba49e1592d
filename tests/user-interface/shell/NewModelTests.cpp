#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "HeapCounter.h"
#include "shell/ShellFixture.h"
#include "user-interface/shell/MainWindow.h"
#include "user-interface/shell/ProjectFile.h"

namespace Tarnwell::UI::Projects::ShellTesting {
namespace {

namespace HeapCounter = Tarnwell::Testing::HeapCounter;

// File > New on a shown form keeps nothing of the models it drops: once the first rounds have
// filled what the process keeps once (caches, hash tables), a round leaves the heap where it was.
// What a round keeps is taken as the median over ten rounds, so that a timer of Qt's or another
// thread allocating now and then does not count. Each diagram's design toolbar used to leave its
// icons' pixmaps in Qt's process-wide cache: about 4 KB more with every round.
TEST_F(ShellTest, FileNewTenTimesLeavesTheHeapFlat) {
    form->Window().resize(1200, 800);
    form->Window().show();
    form->File().OpenMany({});
    auto round = [this] {
        form->File().New();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (int i = 0; i < 5; ++i) round();
    std::vector<std::int64_t> kept;
    {
        HeapCounter::Scope counting;
        std::int64_t before = 0;
        for (int i = 0; i < 10; ++i) {
            round();
            kept.push_back(HeapCounter::Live() - before);
            before = HeapCounter::Live();
        }
    }
    EXPECT_EQ(form->Diagrams().Count(), 3);
    std::sort(kept.begin(), kept.end());
    EXPECT_LT(kept[kept.size() / 2], 512) << "bytes a round of File > New keeps";
    form->Window().hide();
}

}  // namespace
}  // namespace Tarnwell::UI::Projects::ShellTesting
