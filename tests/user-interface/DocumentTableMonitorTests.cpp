#include <gtest/gtest.h>

#include <QCoreApplication>
#include <stdexcept>

#include "support/FakePage.h"
#include "user-interface/DocumentTableMonitor.h"

namespace Tarnwell::UI::Testing {
namespace {

class CountingMonitor final : public Documents::DocumentTableMonitor {
public:
    using DocumentTableMonitor::Dispose;
    int synchs = 0;
    bool fail = false;
    int disposals = 0;

protected:
    void Synch() override {
        ++synchs;
        if (fail) throw std::runtime_error("The editor could not follow");
    }
    void Dispose(bool disposing) override {
        ++disposals;
        DocumentTableMonitor::Dispose(disposing);
    }
};

void RunPosted() { QCoreApplication::processEvents(); }

TEST(DocumentTableMonitorTest, SynchronisesAtOnceOnChangesAndPostsOncePerSelection) {
    Documents::DocumentTable table;
    CountingMonitor m;
    m.SetDocumentTable(&table);
    EXPECT_EQ(m.synchs, 1);
    m.SetDocumentTable(&table);
    EXPECT_EQ(m.synchs, 1);
    // Every actual change of monitoring synchronises, to false as well.
    m.SetMonitoring(false);
    m.SetMonitoring(false);
    EXPECT_EQ(m.synchs, 2);
    table.OnSelectedElementChanged(Events::EventArgs::Empty());
    RunPosted();
    EXPECT_EQ(m.synchs, 2);
    m.SetMonitoring(true);
    EXPECT_EQ(m.synchs, 3);
    // One post per change, not merged, run later.
    table.OnSelectedElementChanged(Events::EventArgs::Empty());
    table.OnSelectedElementChanged(Events::EventArgs::Empty());
    EXPECT_EQ(m.synchs, 3);
    RunPosted();
    EXPECT_EQ(m.synchs, 5);
    // A post made before Dispose does nothing when it runs; Dispose runs once.
    table.OnSelectedElementChanged(Events::EventArgs::Empty());
    m.Dispose();
    m.Dispose();
    RunPosted();
    EXPECT_EQ(m.synchs, 5);
    EXPECT_EQ(m.disposals, 1);
    m.SetDocumentTable(nullptr);
}

TEST(DocumentTableMonitorTest, AFailingSynchIsReportedAndNeverReachesTheEventLoop) {
    Documents::DocumentTable table;
    CountingMonitor m;
    m.fail = true;
    // A direct caller gets the error after the three lines.
    testing::internal::CaptureStderr();
    EXPECT_THROW(m.SetDocumentTable(&table), std::runtime_error);
    std::string direct = testing::internal::GetCapturedStderr();
    EXPECT_EQ(direct, "\nThe editor could not follow\nstd::runtime_error\n");
    // A posted call reports the same and swallows it.
    testing::internal::CaptureStderr();
    table.OnSelectedElementChanged(Events::EventArgs::Empty());
    RunPosted();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), direct);
    EXPECT_EQ(m.synchs, 2);
    m.fail = false;
    m.SetDocumentTable(nullptr);
}

TEST(DocumentTableMonitorTest, APostOutlivingItsMonitorDoesNothing) {
    Documents::DocumentTable table;
    auto m = std::make_unique<CountingMonitor>();
    m->SetDocumentTable(&table);
    table.OnSelectedElementChanged(Events::EventArgs::Empty());
    m.reset();
    RunPosted();
    SUCCEED();
}

}  // namespace
}  // namespace Tarnwell::UI::Testing
