// A recording's frames on their way into a file: the frame as the display
// showed it, where its bytes go, and the encoder that turns one into the
// other. Each format's encoder is a file of its own; record.cpp chooses one.
#ifndef QUORVANE_HOST_RECORD_ENCODER_H
#define QUORVANE_HOST_RECORD_ENCODER_H

#include <GraphicsDefs.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace quorvane {

inline constexpr int kRecordWidth = 640;
inline constexpr int kRecordHeight = 480;

// One 8-bit frame: width * height palette indices, rows top first with no
// gap between them, and the 256 colours they were shown in.
struct IndexedFrame {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;
  const rgb_color* colors = nullptr;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False once anything could not be written; Error() then says what.
  virtual bool Write(const void* data, size_t size) = 0;
  virtual const std::string& Error() const = 0;
};

class FrameEncoder {
 public:
  virtual ~FrameEncoder() = default;
  // Readies what the frames need before the first one comes, on the main
  // thread (a helper program started there lives as long as the process).
  // False on a failure, with Error() set. An encoder not begun begins at
  // its first frame.
  virtual bool Begin() { return true; }
  // False on a failure, with Error() set; nothing more may be added then.
  virtual bool Add(const IndexedFrame& frame) = 0;
  // Writes what ends the file. False on a failure, with Error() set.
  virtual bool Finish() = 0;
  const std::string& Error() const { return error_; }

 protected:
  bool Fail(std::string error) {
    error_ = std::move(error);
    return false;
  }

 private:
  std::string error_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_ENCODER_H
