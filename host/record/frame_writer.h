// Takes the frames the offscreen display hands over during a recording and
// passes them to the encoder, keeping the progress line up to date. On the
// first failure it stops writing and ends the run early.
#ifndef QUORVANE_HOST_RECORD_FRAME_WRITER_H
#define QUORVANE_HOST_RECORD_FRAME_WRITER_H

#include <standin/Recording.h>

#include <atomic>
#include <functional>
#include <string>

#include "record/encoder.h"
#include "record/progress.h"

namespace quorvane {

class FrameWriter {
 public:
  // endRun is called once, on the first failure, to cut the run short.
  FrameWriter(FrameEncoder& encoder, ProgressLine& progress, int32_t total,
              std::function<void()> endRun);

  // On the drawing thread, one frame at a time.
  void Take(const standin::offscreen::RecordedFrame& frame);

  // For after the run: whether a frame could not be written, and why.
  bool Failed() const { return failed_.load(); }
  const std::string& Error() const { return error_; }

 private:
  void Fail(std::string error);

  FrameEncoder& encoder_;
  ProgressLine& progress_;
  const int32_t total_;
  std::function<void()> endRun_;
  std::atomic<bool> failed_{false};
  std::string error_;  // written before failed_ is raised
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_FRAME_WRITER_H
