#include "record/frame_writer.h"

#include <algorithm>

namespace quorvane {

FrameWriter::FrameWriter(FrameEncoder& encoder, ProgressLine& progress, int32_t total,
                         std::function<void()> endRun)
    : encoder_(encoder), progress_(progress), total_(total), endRun_(std::move(endRun)) {}

void FrameWriter::Fail(std::string error) {
  error_ = std::move(error);
  failed_.store(true);
  progress_.Abandon();
  if (endRun_) endRun_();
}

void FrameWriter::Take(const standin::offscreen::RecordedFrame& frame) {
  if (failed_.load()) return;
  if (frame.width != kRecordWidth || frame.height != kRecordHeight || frame.bitsPerPixel != 8 ||
      frame.bytesPerRow != kRecordWidth) {
    Fail("the saver showed a " + std::to_string(frame.width) + " x " +
         std::to_string(frame.height) + " display of " + std::to_string(frame.bitsPerPixel) +
         " bits a pixel; a recording holds 640 x 480 at 8 bits");
    return;
  }
  const IndexedFrame indexed{frame.width, frame.height, frame.memory, frame.colors};
  if (!encoder_.Add(indexed)) {
    Fail(encoder_.Error());
    return;
  }
  // A frame is handed over when the next one has been drawn, so by the time
  // frame k arrives, k + 2 frames are rendered.
  const int64 rendered = std::min<int64>(frame.index + 2, total_);
  progress_.Done(static_cast<int32_t>(rendered));
}

}  // namespace quorvane
