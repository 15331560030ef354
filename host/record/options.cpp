#include "record/options.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "common/numbers.h"

namespace quorvane {

namespace {

// The words as given, before any of them is read as a number.
struct Given {
  std::optional<std::string> out, frames, seconds, fps, clockStart, format, frame, palpower,
      particles;
  bool quiet = false;
  bool help = false;
};

struct ValueOption {
  std::string_view name;
  std::optional<std::string> Given::*field;
};

constexpr ValueOption kValueOptions[] = {
    {"--out", &Given::out},
    {"--frames", &Given::frames},
    {"--seconds", &Given::seconds},
    {"--fps", &Given::fps},
    {"--clock-start", &Given::clockStart},
    {"--format", &Given::format},
    {"--frame", &Given::frame},
    {"--palpower", &Given::palpower},
    {"--particles", &Given::particles},
};

RecordCommand Refuse(std::string message) {
  RecordCommand command;
  command.action = RecordAction::kUsageError;
  command.error = std::move(message);
  return command;
}

std::string Invalid(const std::string& value, std::string_view option, const std::string& want) {
  return InvalidValue(value, std::string(option), want);
}

std::string Range(int64_t low, int64_t high) { return WholeRange(low, high); }

// Splits the words into the options they give; nothing is checked but their
// form.
std::optional<std::string> Gather(const std::vector<std::string>& args, Given* given) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      given->help = true;
      continue;
    }
    if (arg == "--quiet") {
      given->quiet = true;
      continue;
    }
    const std::string name = arg.substr(0, arg.find('='));
    const ValueOption* option = nullptr;
    for (const ValueOption& candidate : kValueOptions) {
      if (candidate.name == name) option = &candidate;
    }
    if (option == nullptr) {
      if (arg.size() > 1 && arg[0] == '-') return "unknown option '" + name + "'";
      return "unexpected argument '" + arg + "'";
    }
    std::string value;
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      value = args[++i];
    } else {
      return "option " + name + " needs a value";
    }
    std::optional<std::string>& slot = given->*(option->field);
    if (slot) return "option " + name + " is given twice";
    slot = value;
  }
  return std::nullopt;
}

std::optional<RecordFormat> FormatOfWord(const std::string& word) {
  if (word == "gif") return RecordFormat::kGif;
  if (word == "png") return RecordFormat::kPng;
  if (word == "rgb24") return RecordFormat::kRgb24;
  return std::nullopt;
}

// How many frames --frames or --seconds ask for, at the chosen rate.
std::optional<std::string> ReadLength(const Given& given, RecordOptions* options) {
  if (given.frames && given.seconds) return std::string("give --frames or --seconds, not both");
  if (!given.frames && !given.seconds) {
    return std::string("say how much to record: give --frames N or --seconds S");
  }
  if (given.frames) {
    auto frames = WholeNumber(*given.frames, 1, kMaxRecordFrames);
    if (!frames) return Invalid(*given.frames, "--frames", Range(1, kMaxRecordFrames));
    options->frames = static_cast<int32_t>(*frames);
    return std::nullopt;
  }
  const std::string want = "a number of seconds such as 3 or 2.5, for 1 to " +
                           std::to_string(kMaxRecordFrames) + " frames at " +
                           std::to_string(options->fps) + " frames a second";
  std::optional<double> seconds = DecimalNumber(*given.seconds);
  // Checked before the product, so that the rounding below stays in range.
  if (!seconds || *seconds * options->fps > kMaxRecordFrames) {
    return Invalid(*given.seconds, "--seconds", want);
  }
  const long long frames = std::llround(*seconds * options->fps);
  if (frames < 1) return Invalid(*given.seconds, "--seconds", want);
  options->frames = static_cast<int32_t>(frames);
  return std::nullopt;
}

std::optional<std::string> ReadFormat(const Given& given, RecordOptions* options) {
  if (given.format) {
    auto format = FormatOfWord(*given.format);
    if (!format) return Invalid(*given.format, "--format", "gif, png or rgb24");
    options->format = *format;
    return std::nullopt;
  }
  auto format = FormatOfName(options->out);
  if (!format) {
    return "cannot tell the format from the name '" + options->out +
           "': give --format gif, png or rgb24";
  }
  options->format = *format;
  return std::nullopt;
}

std::optional<std::string> ReadSettings(const Given& given, RecordOptions* options) {
  std::string error;
  if (given.palpower) {
    options->palpower = ReadPalpower(*given.palpower, &error);
    if (!options->palpower) return error;
  }
  if (given.particles) {
    options->particles = ReadParticles(*given.particles, &error);
    if (!options->particles) return error;
  }
  return std::nullopt;
}

std::optional<std::string> Check(const Given& given, RecordOptions* options) {
  if (!given.out) {
    return std::string("say where to write: give --out FILE, or --out - for standard output");
  }
  if (given.out->empty()) return std::string("the file name of --out is empty");
  options->out = *given.out;
  options->quiet = given.quiet;

  if (given.fps) {
    auto fps = WholeNumber(*given.fps, 1, kMaxRecordFps);
    if (!fps) return Invalid(*given.fps, "--fps", Range(1, kMaxRecordFps));
    options->fps = static_cast<int32_t>(*fps);
  }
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
    auto frame = WholeNumber(*given.frame, 0, kMaxRecordFrames);
    if (!frame) return Invalid(*given.frame, "--frame", "a frame number, counted from 0");
    if (*frame >= options->frames) {
      return "--frame " + *given.frame +
             " is past the end: the frames of this recording are 0 to " +
             std::to_string(options->frames - 1);
    }
    options->pngFrame = static_cast<int32_t>(*frame);
  }
  if (given.clockStart) {
    auto start = WholeNumber(*given.clockStart, 0, kMaxClockStart);
    if (!start) {
      return Invalid(*given.clockStart, "--clock-start",
                     "a clock reading in microseconds from 0 to " + std::to_string(kMaxClockStart));
    }
    options->clockStart = *start;
  }
  return ReadSettings(given, options);
}

}  // namespace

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
  Given given;
  if (auto problem = Gather(args, &given)) return Refuse(*problem);
  RecordCommand command;
  if (given.help) {
    command.action = RecordAction::kHelp;
    return command;
  }
  if (auto problem = Check(given, &command.options)) return Refuse(*problem);
  return command;
}

std::string RecordUsageText() {
  return "Usage: quorvane record --out FILE (--frames N | --seconds S) [options]\n"
         "\n"
         "Records the Blur screen saver on the in-memory display, on simulated\n"
         "time: frame k is drawn at the clock reading T0 + k * (1,000,000 / F)\n"
         "microseconds, however fast the machine is, so the same T0, settings and\n"
         "pictures give the same file byte for byte.\n"
         "\n"
         "Options:\n"
         "  --out FILE         where to write; - writes to standard output, and the\n"
         "                     saver's own lines then go to standard error\n"
         "  --frames N         record N frames (1 to 1000000)\n"
         "  --seconds S        record S simulated seconds, such as 3 or 2.5\n"
         "  --fps F            frames a second, 1 to 1000 (default 50; at most 50\n"
         "                     for a GIF, whose delays are whole hundredths)\n"
         "  --clock-start T0   the clock reading of the first frame, in microseconds\n"
         "                     (default: the real clock's); it also seeds the effect\n"
         "  --format FORMAT    gif, png or rgb24 (default: from the name's ending,\n"
         "                     .gif, .png, .rgb, .rgb24 or .raw)\n"
         "  --frame K          for a PNG: the frame to show, counted from 0\n"
         "                     (default: the last)\n"
         "  --palpower X       the contrast for this recording only, 1.00 to 5.00\n"
         "  --particles N      the number of particles for this recording only,\n"
         "                     0 to 1000\n"
         "  --quiet            no progress line\n"
         "  -h, --help         show this text and exit\n"
         "\n"
         "Without --palpower and --particles the stored settings are used; the\n"
         "settings file is never changed by a recording.\n"
         "\n"
         "Formats:\n"
         "  gif    every frame, looping forever\n"
         "  png    one frame, 8-bit indexed with that frame's colours\n"
         "  rgb24  raw 640 x 480 frames of 3 bytes a pixel, rows top first, e.g.\n"
         "         quorvane record --out - --format rgb24 --seconds 10 |\n"
         "           ffmpeg -f rawvideo -pixel_format rgb24 -video_size 640x480 \\\n"
         "             -framerate 50 -i - quorvane.mp4\n"
         "\n"
         "The file is written under a temporary name beside FILE and renamed when\n"
         "it is complete; on a failure nothing is left under FILE.\n"
         "\n"
         "Exit status: 0 recorded; 1 the recording failed; 2 a wrong command line\n"
         "or the saver add-on could not be loaded.\n";
}

}  // namespace quorvane
