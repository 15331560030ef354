// The command line of `quorvane record`: what to record, how long, and where.
#ifndef QUORVANE_HOST_RECORD_OPTIONS_H
#define QUORVANE_HOST_RECORD_OPTIONS_H

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/options/command_line.h"

namespace quorvane {

enum class RecordFormat { kGif, kPng, kRgb24, kY4m, kMp4, kWebm };

// Whether the format's file is made by the ffmpeg program (from a YUV4MPEG2
// stream it is fed) rather than by quorvane itself.
bool MadeWithFfmpeg(RecordFormat format);

inline constexpr int32_t kMaxRecordFrames = 1'000'000;
inline constexpr int32_t kMaxRecordFps = 1000;
inline constexpr int32_t kMaxGifFps = 50;  // a GIF counts its delays in 1/100 s
inline constexpr int64_t kMaxClockStart = 1'000'000'000'000'000'000;

struct RecordOptions {
  std::string out;  // a path, or "-" for standard output
  RecordFormat format = RecordFormat::kGif;
  int32_t frames = 0;  // N, at least 1
  int32_t fps = 50;
  std::optional<int64_t> clockStart;  // microseconds; unset: the real clock
  int32_t pngFrame = 0;               // which frame a PNG shows, 0 to N - 1
  std::optional<float> palpower;
  std::optional<int32_t> particles;
  bool quiet = false;
};

// Microseconds from one frame to the next: 1,000,000 / fps, rounded.
int64_t FramePeriod(int32_t fps);

// What a GIF frame's delay is, in hundredths of a second, for fps <= 50.
int GifDelay(int32_t fps);

using RecordCommand = ParsedCommand<RecordOptions>;

// The options as given, before the ones that depend on each other are
// checked together.
struct RecordGiven {
  std::optional<std::string> out, format;
  std::optional<int64_t> frames, fps, clockStart, frame;
  std::optional<double> seconds;
  std::string secondsText;  // as given, for the line that refuses it
  std::optional<float> palpower;
  std::optional<int32_t> particles;
  bool quiet = false;
};

// Record's table of options, each row bound to its member of *given.
CommandSyntax RecordSyntax(RecordGiven* given);

// args are the words after "record".
RecordCommand ParseRecordArguments(const std::vector<std::string>& args);

// The format a file name's ending stands for: .gif, .png, .y4m, .mp4, .webm,
// .rgb / .rgb24 / .raw.
std::optional<RecordFormat> FormatOfName(const std::string& path);

std::string RecordUsageText();

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_OPTIONS_H
