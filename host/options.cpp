#include "options.h"

#include <charconv>

namespace quorvane {

namespace {

constexpr std::string_view kFramesOption = "--frames";

Command UsageError(std::string message) {
  Command command;
  command.action = Action::kUsageError;
  command.error = std::move(message);
  return command;
}

}  // namespace

std::optional<int32_t> ParseFrameCount(std::string_view text) {
  // from_chars takes no sign, spaces or prefixes, which is what a count wants;
  // a leading '-' makes it fail, so negatives are refused here too.
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data(), end, value, 10);
  if (text.empty() || status != std::errc() || stop != end) return std::nullopt;
  if (value < 1 || value > kMaxFrames) return std::nullopt;
  return static_cast<int32_t>(value);
}

Command ParseCommandLine(const std::vector<std::string>& args) {
  Command command;
  bool sawCommandWord = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      command.action = Action::kHelp;
    } else if (arg == "--version") {
      if (command.action != Action::kHelp) command.action = Action::kVersion;
    } else if (arg == "--offscreen") {
      command.options.offscreen = true;
    } else if (arg == "--window") {
      command.options.window = true;
    } else if (arg == "--unpaced") {
      command.options.unpaced = true;
    } else if (arg == kFramesOption ||
               arg.rfind(std::string(kFramesOption) + "=", 0) == 0) {
      std::string value;
      if (arg == kFramesOption) {
        if (i + 1 >= args.size()) return UsageError("option --frames needs a value");
        value = args[++i];
      } else {
        value = arg.substr(kFramesOption.size() + 1);
      }
      std::optional<int32_t> frames = ParseFrameCount(value);
      if (!frames) {
        return UsageError("invalid frame count '" + value +
                          "' for --frames: give a whole number from 1 to 2000000000");
      }
      command.options.frames = frames;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return UsageError("unknown option '" + arg + "'");
    } else if (arg == "run" && !sawCommandWord) {
      sawCommandWord = true;
    } else {
      return UsageError("unexpected argument '" + arg + "'");
    }
  }
  if (command.action == Action::kRun && command.options.offscreen && command.options.window) {
    return UsageError("--window opens a window on the desktop and cannot go with --offscreen");
  }
  return command;
}

std::string UsageText() {
  return
      "Usage: quorvane [run] [--window] [--unpaced] [--offscreen] [--frames N]\n"
      "       quorvane record --out FILE [options]   (see quorvane record --help)\n"
      "       quorvane --help | --version\n"
      "\n"
      "Runs the Blur screen saver: a field of glowing particles and sparks,\n"
      "blurred into trails, until Escape is pressed.\n"
      "\n"
      "Commands:\n"
      "  run            run the saver (the default)\n"
      "  record         record the effect on simulated time to a GIF, a PNG or\n"
      "                 raw frames, the same bytes every time\n"
      "\n"
      "On a desktop (X11 or Wayland) the saver fills the screen and draws one\n"
      "frame per refresh of the monitor. Where there is no desktop it says so\n"
      "and runs on the offscreen display, an in-memory screen.\n"
      "\n"
      "Options:\n"
      "  --window       show it in an ordinary resizable window instead\n"
      "  --unpaced      draw frames back to back instead of one per refresh\n"
      "                 (to measure the raw frame rate)\n"
      "  --offscreen    run on the offscreen display even where there is a desktop;\n"
      "                 there the run ends after 5 seconds\n"
      "  --frames N     render exactly N frames (1 to 2000000000), then stop as if\n"
      "                 Escape was pressed\n"
      "  -h, --help     show this text and exit\n"
      "  --version      show the version and exit\n"
      "\n"
      "Settings are kept in $XDG_CONFIG_HOME/Quorvane/Blur.settings\n"
      "(~/.config/Quorvane/Blur.settings when XDG_CONFIG_HOME is unset), one\n"
      "field a line: \"name type value\", type float, int32 or int8; lines\n"
      "starting with '#' are comments. The first run writes the defaults there.\n"
      "A damaged file is moved aside to Blur.settings.damaged and the defaults\n"
      "are used.\n"
      "\n"
      "Three of the figures draw from two 256 x 256 8-bit PCX pictures,\n"
      "$XDG_CONFIG_HOME/QuorvaneBitmaps/beos.pcx and beos2.pcx. The shipped\n"
      "pictures are put there when a file is missing, and a file that is there\n"
      "is never replaced: put pictures of your own there (index 0 is the\n"
      "background, any other index a set pixel).\n"
      "\n"
      "The saver's own lines go to standard output; quorvane's messages go to\n"
      "standard error.\n"
      "\n"
      "Exit status:\n"
      "  0  the run ended normally (or --help, --version)\n"
      "  1  the saver could not start or asked to quit\n"
      "  2  a wrong command line, or the saver add-on could not be loaded\n";
}

}  // namespace quorvane
