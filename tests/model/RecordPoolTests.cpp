#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "model/actions/RecordPool.h"

using namespace Tarnwell::Actions;

namespace {

// A record of about the size of a move's, which counts its destruction.
struct PooledRecord {
    PooledRecord(int v, int& destroyed) : value(v), destroyed_(&destroyed) {}
    ~PooledRecord() { ++*destroyed_; }
    int value;
    int* destroyed_;
    double payload[4] = {};
};

using Records = std::vector<std::shared_ptr<PooledRecord>>;

// Enough records to fill several blocks.
constexpr int Many = 3000;

Records MakeMany(int& destroyed) {
    Records records;
    for (int i = 0; i < Many; ++i) records.push_back(MakeRecord<PooledRecord>(i, destroyed));
    return records;
}

// The blocks in use once this thread fills a block of its own.
std::size_t Baseline() {
    int destroyed = 0;
    MakeRecord<PooledRecord>(0, destroyed).reset();
    return RecordPool::BlocksInUse();
}

}  // namespace

TEST(RecordPool, RecordsLiveUntilTheirLastOwnerAndTheirBlocksGoWithThem) {
    const std::size_t baseline = Baseline();
    int destroyed = 0;
    Records records = MakeMany(destroyed);
    EXPECT_GT(RecordPool::BlocksInUse(), baseline + 2);
    for (int i = 0; i < Many; ++i) {
        EXPECT_EQ(records[i]->value, i);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(records[i].get()) % alignof(PooledRecord), 0u);
    }
    // Freed out of order, one record kept by a second owner.
    std::shared_ptr<PooledRecord> kept = records[Many / 2 + 1];
    for (int i = 0; i < Many; i += 2) records[i].reset();
    EXPECT_EQ(destroyed, Many / 2);
    records.clear();
    EXPECT_EQ(destroyed, Many - 1);
    EXPECT_EQ(kept->value, Many / 2 + 1);
    EXPECT_LE(RecordPool::BlocksInUse(), baseline + 2);
    kept.reset();
    EXPECT_EQ(destroyed, Many);
    EXPECT_EQ(RecordPool::BlocksInUse(), baseline);
}

TEST(RecordPool, RecordsOutliveTheThreadThatMadeThemAndGoOnAnyThread) {
    const std::size_t baseline = Baseline();
    int destroyedThere = 0, destroyedHere = 0;
    Records madeThere;
    std::thread([&] { madeThere = MakeMany(destroyedThere); }).join();
    Records madeHere = MakeMany(destroyedHere);
    for (int i = 0; i < Many; ++i) EXPECT_EQ(madeThere[i]->value, i);
    madeThere.clear();
    EXPECT_EQ(destroyedThere, Many);
    std::thread([&] { madeHere.clear(); }).join();
    EXPECT_EQ(destroyedHere, Many);
    EXPECT_EQ(RecordPool::BlocksInUse(), baseline);
}
