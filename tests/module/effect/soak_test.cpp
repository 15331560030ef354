// The soak: a long run of the whole effect on the offscreen display and the
// simulated clock, watching the live sparks and the process's memory. Too
// long for every test run; scripts/soak runs it (an hour of frames at 50 a
// second, QUORVANE_SOAK_FRAMES to change that) in a sanitized build, whose
// leak checker then looks at everything left at the exit.
#include <gtest/gtest.h>

#include <standin/Backend.h>
#include <standin/Clock.h>
#include <standin/Offscreen.h>
#include <standin/Recording.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/effect_run.h"
#include "support/process_memory.h"
#include "linklist.h"
#include "main3oldfast.h"

namespace offscreen = standin::offscreen;

namespace {

constexpr bigtime_t kFramePeriod = 20000;  // 50 frames a second
constexpr int64 kReportEvery = 15000;      // five simulated minutes

int64 SoakFrames() {
  const char* given = std::getenv("QUORVANE_SOAK_FRAMES");
  const long long frames = given != nullptr ? std::atoll(given) : 0;
  return frames > 0 ? frames : 180000;
}

int64 LiveSparks() {
  int64 count = 0;
  for (ZNLINK* link = particles.firstlink; link != nullptr; link = link->nextlink) ++count;
  return count;
}

TEST(Soak, DISABLED_AnHourOfFramesKeepsTheSparksBoundedAndTheMemoryFlat) {
  ScopedConfigHome config_home;
  const int64 frames = SoakFrames();
  int64 seen = 0;
  int64 mostSparks = 0;
  ResidentMemory start;
  ResidentMemory end;
  offscreen::ResetRecords();
  standin::UseSimulatedClock(0);
  // Handed over on the effect's own thread, between two of its frames: the
  // spark list holds still while it is walked.
  offscreen::StartRecording(kFramePeriod, [&](const offscreen::RecordedFrame&) {
    ++seen;
    mostSparks = std::max(mostSparks, LiveSparks());
    if (seen == kReportEvery) start = ResidentMemoryOf("self");
    if (seen % kReportEvery == 0) {
      const ResidentMemory now = ResidentMemoryOf("self");
      std::printf("soak: frame %lld, %lld live sparks (most %lld), resident %ld kB, peak %ld kB\n",
                  static_cast<long long>(seen), static_cast<long long>(LiveSparks()),
                  static_cast<long long>(mostSparks), now.nowKb, now.peakKb);
      std::fflush(stdout);
    }
  });
  standin::PressKeyAtRetrace(frames - 1, kEscapeKey, kEscapeByte);
  DoBlur();
  end = ResidentMemoryOf("self");
  offscreen::StopRecording();
  standin::UseRealClock();

  std::printf("soak: %lld frames (%.1f simulated minutes), most live sparks %lld\n",
              static_cast<long long>(seen), static_cast<double>(seen) / 50 / 60,
              static_cast<long long>(mostSparks));
  std::printf("soak: peak resident after 5 simulated minutes %ld kB, at the end %ld kB\n",
              start.peakKb, end.peakKb);
  EXPECT_GE(seen, frames - 1);
  // Each burst adds 150 sparks, which all leave the screen within seconds.
  EXPECT_LT(mostSparks, 150 * 20);
  // Flat: what the first minutes needed is what the whole hour needs.
  if (start.peakKb > 0) {
    EXPECT_LT(end.peakKb, start.peakKb + start.peakKb / 10 + 4096);
  }
}

}  // namespace
