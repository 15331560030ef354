#include "record/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

#include "common/options/help.h"
#include "common/settings/numbers.h"
#include "common/settings/saver_settings.h"

namespace quorvane {

namespace {

// The formats by the word --format takes, which is also a name's ending.
constexpr std::pair<const char*, RecordFormat> kFormatWords[] = {
    {"gif", RecordFormat::kGif},   {"png", RecordFormat::kPng},
    {"y4m", RecordFormat::kY4m},   {"mp4", RecordFormat::kMp4},
    {"webm", RecordFormat::kWebm}, {"rgb24", RecordFormat::kRgb24},
};
constexpr const char* kFormatList = "gif, png, y4m, mp4, webm or rgb24";

}  // namespace

CommandSyntax RecordSyntax(RecordGiven* given) {
  const std::string fps = std::to_string(RecordOptions().fps);
  OptionRow frame =
      Whole("--frame", 0, kMaxRecordFrames, &given->frame)
          .Help("K", "for a PNG: the frame to show, counted from 0\n(default: the last)");
  frame.want = "a frame number, counted from 0";
  OptionRow clockStart =
      Whole("--clock-start", 0, kMaxClockStart, &given->clockStart)
          .Help("T0", "the clock reading of the first frame, in microseconds\n"
                      "(default: the real clock's); it also seeds the effect");
  clockStart.want = "a clock reading in microseconds from 0 to " + std::to_string(kMaxClockStart);
  OptionRow seconds =
      Decimal("--seconds", 0, kMaxRecordFrames, "a number of seconds such as 3 or 2.5",
              &given->seconds)
          .Help("S", "record S simulated seconds, such as 3 or 2.5");
  // Its range depends on --fps, so it is refused later, quoting it as given.
  seconds.take = [given](const OptionValue& value) {
    given->seconds = value.decimal;
    given->secondsText = value.text;
  };
  return CommandSyntax{
      "record",
      {
          Text("--out", &given->out)
              .Help("FILE", "where to write; - writes to standard output, and the\n"
                            "saver's own lines then go to standard error"),
          Whole("--frames", 1, kMaxRecordFrames, &given->frames)
              .Help("N", "record N frames (1 to " + std::to_string(kMaxRecordFrames) + ")"),
          std::move(seconds),
          Whole("--fps", 1, kMaxRecordFps, &given->fps)
              .Help("F", "frames a second, 1 to " + std::to_string(kMaxRecordFps) + " (default " +
                             fps + "; at most " + std::to_string(kMaxGifFps) +
                             "\nfor a GIF, whose delays are whole hundredths)"),
          std::move(clockStart),
          Text("--format", &given->format)
              .Help("FORMAT", std::string(kFormatList) +
                                  " (default: from the\n"
                                  "name's ending: .gif, .png, .y4m, .mp4, .webm, .rgb,\n"
                                  ".rgb24 or .raw)"),
          std::move(frame),
          Override(kContrast, &given->palpower)
              .Help("X", "the contrast for this recording only, " + SettingRange(kContrast) +
                             ",\n" + SettingPrecision(kContrast)),
          Override(kParticleCount, &given->particles)
              .Help("N", "the number of particles for this recording only,\n" +
                             SettingRange(kParticleCount)),
          Flag("--quiet", &given->quiet).Help("no progress line"),
      }};
}

namespace {

std::optional<RecordFormat> FormatOfWord(const std::string& word) {
  for (const auto& [name, format] : kFormatWords) {
    if (word == name) return format;
  }
  return std::nullopt;
}

// How many frames --frames or --seconds ask for, at the chosen rate.
std::optional<std::string> ReadLength(const RecordGiven& given, RecordOptions* options) {
  if (given.frames && given.seconds) return std::string("give --frames or --seconds, not both");
  if (!given.frames && !given.seconds) {
    return std::string("say how much to record: give --frames N or --seconds S");
  }
  if (given.frames) {
    options->frames = static_cast<int32_t>(*given.frames);
    return std::nullopt;
  }
  const std::string want = "a number of seconds such as 3 or 2.5, for 1 to " +
                           std::to_string(kMaxRecordFrames) + " frames at " +
                           std::to_string(options->fps) + " frames a second";
  const double seconds = *given.seconds;
  // Checked before the product, so that the rounding below stays in range.
  if (seconds * options->fps > kMaxRecordFrames) {
    return InvalidValue(given.secondsText, "--seconds", want);
  }
  const long long frames = std::llround(seconds * options->fps);
  if (frames < 1) return InvalidValue(given.secondsText, "--seconds", want);
  options->frames = static_cast<int32_t>(frames);
  return std::nullopt;
}

std::optional<std::string> ReadFormat(const RecordGiven& given, RecordOptions* options) {
  if (given.format) {
    auto format = FormatOfWord(*given.format);
    if (!format) return InvalidValue(*given.format, "--format", kFormatList);
    options->format = *format;
    return std::nullopt;
  }
  auto format = FormatOfName(options->out);
  if (!format) {
    return "cannot tell the format from the name '" + options->out +
           "': give --format " + kFormatList;
  }
  options->format = *format;
  return std::nullopt;
}

std::optional<std::string> Check(const RecordGiven& given, RecordOptions* options) {
  if (!given.out) {
    return std::string("say where to write: give --out FILE, or --out - for standard output");
  }
  if (given.out->empty()) return std::string("the file name of --out is empty");
  options->out = *given.out;
  options->quiet = given.quiet;

  if (given.fps) options->fps = static_cast<int32_t>(*given.fps);
  if (auto problem = ReadLength(given, options)) return problem;
  if (auto problem = ReadFormat(given, options)) return problem;
  if (options->format == RecordFormat::kGif && options->fps > kMaxGifFps) {
    return "a GIF shows at most " + std::to_string(kMaxGifFps) +
           " frames a second (it counts its delays in hundredths): give --fps " +
           std::to_string(kMaxGifFps) + " or less, or another format";
  }

  options->pngFrame = options->frames - 1;
  if (given.frame) {
    if (options->format != RecordFormat::kPng) {
      return std::string("--frame picks the frame of a PNG; the other formats keep every frame");
    }
    const int64_t frame = *given.frame;
    if (frame >= options->frames) {
      return "--frame " + std::to_string(frame) +
             " is past the end: the frames of this recording are 0 to " +
             std::to_string(options->frames - 1);
    }
    options->pngFrame = static_cast<int32_t>(frame);
  }
  options->clockStart = given.clockStart;
  options->palpower = given.palpower;
  options->particles = given.particles;
  return std::nullopt;
}

}  // namespace

bool MadeWithFfmpeg(RecordFormat format) {
  return format == RecordFormat::kMp4 || format == RecordFormat::kWebm;
}

int64_t FramePeriod(int32_t fps) { return (2'000'000 / fps + 1) / 2; }

int GifDelay(int32_t fps) { return (200 / fps + 1) / 2; }

std::optional<RecordFormat> FormatOfName(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string ending = path.substr(dot + 1);
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (ending == "rgb" || ending == "raw") return RecordFormat::kRgb24;
  return FormatOfWord(ending);
}

RecordCommand ParseRecordArguments(const std::vector<std::string>& args) {
  RecordCommand command;
  RecordGiven given;
  command.reading = ReadCommandLine(RecordSyntax(&given), args);
  if (command.reading.outcome != CommandOutcome::kGo) return command;
  if (auto problem = Check(given, &command.options)) {
    command.reading = CommandReading{CommandOutcome::kWrong, *problem};
  }
  return command;
}

// Where each option's help starts, past the widest name and value.
constexpr size_t kHelpColumn = 21;

std::string RecordUsageText() {
  RecordGiven unused;
  return "Usage: quorvane record --out FILE (--frames N | --seconds S) [options]\n"
         "\n"
         "Records the Blur screen saver on the in-memory display, on simulated\n"
         "time: frame k is drawn at the clock reading T0 + k * (1,000,000 / F)\n"
         "microseconds, however fast the machine is, so the same T0, settings and\n"
         "pictures give the same file byte for byte.\n"
         "\n"
         "Options:\n" +
         OptionList(RecordSyntax(&unused), kHelpColumn) +
         "\n"
         "Without --palpower and --particles the stored settings are used; the\n"
         "settings file is never changed by a recording.\n"
         "\n"
         "Formats:\n"
         "  gif    every frame, looping forever; about 150 KB a frame, so a minute\n"
         "         at 50 frames a second is some 450 MB (one of over 100 MB is\n"
         "         warned of as it starts)\n"
         "  png    one frame, 8-bit indexed with that frame's colours\n"
         "  mp4    H.264 video, 4:2:0, which plays everywhere; made by the ffmpeg\n"
         "         program, which must be installed\n"
         "  webm   VP9 video, 4:2:0, made by ffmpeg as mp4 is\n"
         "  y4m    uncompressed YUV4MPEG2 video (BT.601, limited range, 4:4:4),\n"
         "         921,600 bytes a frame; its header tells the size, rate and colours,\n"
         "         so video tools need nothing else, e.g. where ffmpeg is elsewhere:\n"
         "           quorvane record --out - --format y4m --seconds 10 |\n"
         "             ffmpeg -i - -pix_fmt yuv420p quorvane.mp4\n"
         "  rgb24  raw 640 x 480 frames of 3 bytes a pixel, rows top first, with\n"
         "         no header: a reader must be told the size and the rate (--fps)\n"
         "\n"
         "The file is written under a temporary name beside FILE and renamed when\n"
         "it is complete; on a failure nothing is left under FILE.\n"
         "\n"
         "Exit status: 0 recorded; 1 the recording failed, or it needs ffmpeg and\n"
         "ffmpeg is not installed; 2 a wrong command line or the saver add-on could\n"
         "not be loaded.\n"
         "\n"
         "The manual tells more: man quorvane.\n";
}

}  // namespace quorvane
