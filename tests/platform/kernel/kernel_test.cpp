// Clock, sleep, threads, memory areas and the alert sound.
#include <Beep.h>
#include <OS.h>

#include <standin/Offscreen.h>
#include <standin/Sound.h>
#include <standin/Threads.h>

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>

#include "support/platform_test_util.h"

namespace {

using platform_test::ThreadName;

struct ThreadProbe {
  std::atomic<bool> ran{false};
  std::atomic<thread_id> ranOn{-1};
};

int32 RecordRun(void* data) {
  auto* probe = static_cast<ThreadProbe*>(data);
  probe->ranOn = platform_test::Self();
  probe->ran = true;
  return 0;
}

const standin::SpawnedThread* FindRecord(const std::vector<standin::SpawnedThread>& all,
                                         thread_id id) {
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (it->id == id) return &*it;
  }
  return nullptr;
}

TEST(SpawnThread, RunsOnlyAfterResumeUnderItsName) {
  ThreadProbe probe;
  const thread_id id = spawn_thread(RecordRun, "quorvane-worker-thread", B_NORMAL_PRIORITY, &probe);
  ASSERT_GT(id, 0);

  // Suspended: the thread exists, bears its (truncated) name, and waits.
  EXPECT_EQ(ThreadName(id), "quorvane-worker");
  snooze(50000);
  EXPECT_FALSE(probe.ran);
  const auto before = standin::SpawnedThreads();
  const standin::SpawnedThread* record = FindRecord(before, id);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->name, "quorvane-worker-thread");
  EXPECT_EQ(record->priority, B_NORMAL_PRIORITY);
  EXPECT_FALSE(record->resumed);

  ASSERT_EQ(resume_thread(id), B_OK);
  EXPECT_LT(resume_thread(id), 0) << "a second resume is refused";
  standin::WaitForSpawnedThreads();

  EXPECT_TRUE(probe.ran);
  EXPECT_EQ(probe.ranOn, id) << "the id is the thread's own";
  const auto after = standin::SpawnedThreads();
  record = FindRecord(after, id);
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->resumed);
  EXPECT_TRUE(record->finished);
}

TEST(SpawnThread, RefusesBadArguments) {
  EXPECT_EQ(spawn_thread(nullptr, "none", B_NORMAL_PRIORITY, nullptr), B_BAD_VALUE);
  EXPECT_LT(resume_thread(-7), 0);
  EXPECT_LT(resume_thread(INT32_MAX), 0);
}

TEST(SpawnThread, WaitForSpawnedThreadsIgnoresSuspendedOnes) {
  ThreadProbe never;
  const thread_id parked = spawn_thread(RecordRun, "parked", B_NORMAL_PRIORITY, &never);
  ASSERT_GT(parked, 0);
  standin::WaitForSpawnedThreads();  // returns although `parked` never ran
  EXPECT_FALSE(never.ran);
}

TEST(SystemTime, NeverDecreases) {
  bigtime_t last = system_time();
  EXPECT_GT(last, 0);
  for (int i = 0; i < 100000; ++i) {
    const bigtime_t now = system_time();
    ASSERT_GE(now, last);
    last = now;
  }
}

TEST(Snooze, SleepsAtLeastTheAmount) {
  for (bigtime_t amount : {1LL, 1000LL, 20000LL}) {
    const bigtime_t start = system_time();
    EXPECT_EQ(snooze(amount), B_OK);
    EXPECT_GE(system_time() - start, amount) << amount;
  }
  EXPECT_EQ(snooze(0), B_OK);
  EXPECT_EQ(snooze(-5), B_OK);
}

void IgnoreSignal(int) {}

TEST(Snooze, GoesOnSleepingAfterASignal) {
  struct sigaction action{};
  action.sa_handler = IgnoreSignal;  // no SA_RESTART: the sleep is interrupted
  struct sigaction previous{};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

  constexpr bigtime_t kAmount = 200000;
  std::atomic<bigtime_t> slept{0};
  std::thread sleeper([&] {
    const bigtime_t start = system_time();
    snooze(kAmount);
    slept = system_time() - start;
  });
  snooze(30000);
  pthread_kill(sleeper.native_handle(), SIGUSR1);
  sleeper.join();
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_GE(slept, kAmount);
}

TEST(CreateArea, GivesWritablePageAlignedMemory) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  for (size_t size : {size_t{1}, page, page + 1, size_t{640 * 480}}) {
    void* start = nullptr;
    const area_id id = create_area("save", &start, B_ANY_ADDRESS, size, B_NO_LOCK,
                                   B_READ_AREA | B_WRITE_AREA);
    ASSERT_GT(id, 0) << size;
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(start) % page, 0u);
    // The whole of every page it covers is usable.
    const size_t rounded = (size + page - 1) / page * page;
    auto* bytes = static_cast<uint8*>(start);
    std::memset(bytes, 0x5a, rounded);
    EXPECT_EQ(bytes[rounded - 1], 0x5a);
    EXPECT_EQ(delete_area(id), B_OK);
    EXPECT_LT(delete_area(id), 0) << "an area is deleted once";
  }
}

TEST(CreateArea, FailsWithoutTouchingThePointer) {
  void* const untouched = reinterpret_cast<void*>(0x1234);
  struct Case {
    size_t size;
    uint32 addressSpec;
  };
  for (const Case& c : {Case{0, B_ANY_ADDRESS}, Case{SIZE_MAX, B_ANY_ADDRESS},
                        Case{4096, 77}}) {
    void* start = untouched;
    EXPECT_LT(create_area("bad", &start, c.addressSpec, c.size, B_NO_LOCK, B_READ_AREA), 0);
    EXPECT_EQ(start, untouched);
  }
  EXPECT_LT(create_area("bad", nullptr, B_ANY_ADDRESS, 4096, B_NO_LOCK, B_READ_AREA), 0);
  EXPECT_LT(delete_area(-1), 0);
}

TEST(Beep, CountsOnTheOffscreenDisplayAndReturns) {
  standin::offscreen::ResetRecords();
  EXPECT_EQ(beep(), B_OK);
  EXPECT_EQ(beep(), B_OK);
  EXPECT_EQ(standin::offscreen::BeepCount(), 2);
}

TEST(Beep, SilencedItStillAnswersButNoBackendHearsOfIt) {
  standin::offscreen::ResetRecords();
  standin::SilenceBeeps(true);
  EXPECT_EQ(beep(), B_OK);
  EXPECT_EQ(standin::offscreen::BeepCount(), 0);
  standin::SilenceBeeps(false);
  EXPECT_EQ(beep(), B_OK);
  EXPECT_EQ(standin::offscreen::BeepCount(), 1);
}

}  // namespace
