/*
 * Builds and redraws a one-line status. The first call of Done fixes the time and frame count from
 * which the rate is measured; later calls are throttled by the time of the last redraw. Once
 * ended_ is set, by the last frame or by Abandon, nothing more is printed.
 */
#include "record/progress.h"

#include <unistd.h>

namespace quorvane {

namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(250);

std::string Duration(double seconds) {
  // Rounds to whole seconds first, so 89.6 becomes 90 and reads "1 min 30 s".
  const long long whole = static_cast<long long>(seconds + 0.5);
  char text[32];
  if (whole >= 60) {
    std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld s", whole);
  }
  return text;
}

}  // namespace

ProgressLine::ProgressLine(int32_t total, bool enabled, std::FILE* to)
    : total_(total), enabled_(enabled), to_(to) {}

std::string ProgressLine::Text(int32_t done, int32_t total, int32_t since,
                               Clock::duration elapsed) {
  const double seconds = std::chrono::duration<double>(elapsed).count();
  std::string text =
      "quorvane: recorded " + std::to_string(done) + " of " + std::to_string(total) + " frames";
  // On the first call since is 0, so there is no rate to show or divide by.
  if (seconds <= 0 || since <= 0) return text;
  const double rate = since / seconds;
  char figures[48];
  std::snprintf(figures, sizeof figures, ", %.1f frames/s", rate);
  text += figures;
  // With 60 of 300 frames done and 50 of them made in 10 s, the rate is 5 and 240 / 5 gives "48 s
  // left".
  if (done < total) text += ", " + Duration((total - done) / rate) + " left";
  return text;
}

void ProgressLine::Done(int32_t done) {
  if (!enabled_ || ended_) return;
  const Clock::time_point now = Clock::now();
  if (!started_) {
    started_ = true;
    firstDone_ = done;
    first_ = now;
  }
  const bool last = done >= total_;
  if (!last && now - shown_ < kRedrawEvery) return;
  shown_ = now;
  // \r and "erase to the end of the line" redraw it in place; one write, so
  // that it is never torn by another thread's line.
  std::string line = "\r" + Text(done, total_, done - firstDone_, now - first_) + "\033[K";
  if (last) {
    line += "\n";
    ended_ = true;
  }
  std::fwrite(line.data(), 1, line.size(), to_);
  std::fflush(to_);
  drawn_ = true;
}

void ProgressLine::Abandon() {
  if (!drawn_ || ended_) return;
  ended_ = true;
  std::fputc('\n', to_);
  std::fflush(to_);
}

bool WantProgress(bool quiet) { return !quiet && isatty(STDERR_FILENO) == 1; }

}  // namespace quorvane
