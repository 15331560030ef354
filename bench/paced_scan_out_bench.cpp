// The scaled scan-out paced as the desktop display runs it: one pass a
// refresh (16.7 ms), and between two passes what the rest of a frame does
// on other threads (the saver draws the next frame, the window system
// copies the last picture out), so that each pass meets cold caches. Each
// pass is timed alone, beside the same pass run back to back with nothing
// between (paced 0, the caches hot); the third argument picks how it runs:
//   0 every row scanned out, as a picture put whole every frame takes it
//   1 each source row compared with the last frame's first (a kept
//     picture), every row changed, as the effect changes them
//   2 as 0, the frame and the colour table fetched into the cache first
//   3 as 0, into a picture on huge pages (anonymous memory; the window
//     system's shared memory has them only where the system gives shared
//     memory huge pages)
#include <benchmark/benchmark.h>

#ifdef QUORVANE_WITH_SDL

#include <sys/mman.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bench_frame.h"
#include "sdl/scaled_scan_out.h"
#include "shown_frame.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kRefresh = std::chrono::microseconds(16667);

// Page-aligned memory, on huge pages where asked and given.
struct Mapped {
  Mapped(size_t bytes, bool huge) : size((bytes + (2 << 20) - 1) / (2 << 20) * (2 << 20)) {
    data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) {
      data = nullptr;
      return;
    }
    if (huge) madvise(data, size, MADV_HUGEPAGE);
    std::memset(data, 0x5a, size);
  }
  ~Mapped() {
    if (data != nullptr) munmap(data, size);
  }
  size_t size;
  void* data;
};

// The other threads' part of a frame, on a thread of its own: the picture
// copied out as the window system copies it, and the next frame drawn.
class RestOfFrame {
 public:
  RestOfFrame(const void* picture, size_t bytes, uint8* frame)
      : fPicture(picture), fBytes(bytes), fFrame(frame), fCopy(bytes), fThread([this] { Run(); }) {
    std::mt19937 random(2);
    for (auto& next : fNext) {
      next.resize(kFrameBytes);
      for (uint8& byte : next) byte = static_cast<uint8>(random());
    }
  }
  ~RestOfFrame() {
    {
      std::lock_guard<std::mutex> guard(fMutex);
      fQuit = true;
    }
    fChanged.notify_all();
    fThread.join();
  }
  // Returns once the other thread has done its part.
  void Do() {
    std::unique_lock<std::mutex> lock(fMutex);
    ++fAsked;
    fChanged.notify_all();
    fChanged.wait(lock, [&] { return fDone == fAsked; });
  }

 private:
  void Run() {
    std::unique_lock<std::mutex> lock(fMutex);
    for (;;) {
      fChanged.wait(lock, [&] { return fQuit || fAsked != fDone; });
      if (fQuit) return;
      std::memcpy(fCopy.data(), fPicture, fBytes);
      // Every row differs from the last frame's, as the effect's do.
      std::memcpy(fFrame, fNext[fDone % 2].data(), kFrameBytes);
      benchmark::ClobberMemory();
      ++fDone;
      fChanged.notify_all();
    }
  }

  const void* fPicture;
  size_t fBytes;
  uint8* fFrame;
  std::vector<uint8> fCopy;
  std::vector<uint8> fNext[2];
  std::mutex fMutex;
  std::condition_variable fChanged;
  uint64_t fAsked = 0, fDone = 0;
  bool fQuit = false;
  std::thread fThread;
};

void Prefetch(const standin::ShownFrame& frame) {
#if defined(__SSE2__)
  for (size_t at = 0; at < frame.bytes; at += 64) {
    _mm_prefetch(reinterpret_cast<const char*>(frame.memory) + at, _MM_HINT_T0);
  }
  for (size_t at = 0; at < sizeof frame.colors; at += 64) {
    _mm_prefetch(reinterpret_cast<const char*>(frame.colors.data()) + at, _MM_HINT_T0);
  }
#endif
}

void BM_PacedScaledScanOut(benchmark::State& state) {
  const int32 width = static_cast<int32>(state.range(0));
  const int32 height = static_cast<int32>(state.range(1));
  const int64_t how = state.range(2);
  const bool paced = state.range(3) != 0;
  const size_t bytes = static_cast<size_t>(width) * height * 4;
  Mapped picture(bytes, how == 3);
  FramePtr memory = noisy_frame();
  const standin::ShownFrame frame = shown_frame(*memory);
  if (picture.data == nullptr) {
    state.SkipWithError("no memory");
    return;
  }
  auto* pixels = static_cast<uint32*>(picture.data);
  RestOfFrame rest(picture.data, bytes, memory->bytes);
  standin::sdl::ScaledScanOut scaler;
  std::vector<standin::sdl::RowBand> changed;
  scaler.Run(frame, pixels, width * 4, width, height, false, &changed);
  Clock::time_point next = Clock::now();
  for (auto _ : state) {
    if (paced) {
      next += kRefresh;
      std::this_thread::sleep_until(next);
      rest.Do();
    }
    const Clock::time_point start = Clock::now();
    if (how == 2) Prefetch(frame);
    scaler.Run(frame, pixels, width * 4, width, height, how == 1, &changed);
    benchmark::ClobberMemory();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}

BENCHMARK(BM_PacedScaledScanOut)
    ->ArgNames({"w", "h", "how", "paced"})
    ->ArgsProduct({{1440}, {1080}, {0, 1, 2, 3}, {0, 1}})
    ->ArgsProduct({{2880}, {2160}, {0, 1, 2, 3}, {0, 1}})
    ->UseManualTime()
    ->Iterations(240)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

#endif
