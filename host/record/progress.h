// The progress of a recording on standard error, one line rewritten in
// place: frames done of the total, the rate, and the time left.
#ifndef QUORVANE_HOST_RECORD_PROGRESS_H
#define QUORVANE_HOST_RECORD_PROGRESS_H

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quorvane {

class ProgressLine {
 public:
  using Clock = std::chrono::steady_clock;

  // Shows nothing unless enabled; `to` is where the line goes.
  ProgressLine(int32_t total, bool enabled, std::FILE* to = stderr);

  // `done` frames of the total are rendered. The line is redrawn now and then,
  // and always for the last frame, which also ends it.
  void Done(int32_t done);
  // Ends a line left unfinished, so that a message can follow on its own.
  void Abandon();

  // The text of the line: `done` frames, `since` of them made in `elapsed`.
  static std::string Text(int32_t done, int32_t total, int32_t since, Clock::duration elapsed);

 private:
  const int32_t total_;
  const bool enabled_;
  std::FILE* const to_;
  // The rate is taken from the first frame on, not from the saver's setup.
  bool started_ = false;
  int32_t firstDone_ = 0;
  Clock::time_point first_{};
  Clock::time_point shown_{};
  bool drawn_ = false;
  bool ended_ = false;
};

// Whether a progress line belongs on standard error: it is a terminal and
// the user did not ask for quiet.
bool WantProgress(bool quiet);

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_PROGRESS_H
