#include "bench/options.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

namespace quorvane {

namespace {

constexpr int32_t kMinParticles = 0;
constexpr int32_t kMaxParticles = 1000;  // the panel's slider stops there

bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "2", "0.2": digits with at most one point between digits. No sign,
// exponent, "inf" or "nan", which from_chars alone would take.
std::optional<double> Decimal(const std::string& text) {
  const size_t point = text.find('.');
  if (!AllDigits(std::string_view(text).substr(0, point))) return std::nullopt;
  if (point != std::string::npos && !AllDigits(std::string_view(text).substr(point + 1))) {
    return std::nullopt;
  }
  double value = 0;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data(), end, value);
  if (status != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::optional<int32_t> Whole(const std::string& text) {
  if (!AllDigits(text)) return std::nullopt;
  int32_t value = 0;
  const char* end = text.data() + text.size();
  auto [stop, status] = std::from_chars(text.data(), end, value);
  if (status != std::errc() || stop != end) return std::nullopt;
  return value;
}

BenchCommand Refuse(std::string message) {
  BenchCommand command;
  command.action = BenchAction::kUsageError;
  command.error = std::move(message);
  return command;
}

std::string Invalid(const std::string& value, const std::string& option, const std::string& want) {
  return "invalid value '" + value + "' for " + option + ": give " + want;
}

// The number as the help text writes it: 0.05, 3600.
std::string Shown(double value) {
  char text[32];
  auto [end, status] = std::to_chars(text, text + sizeof text, value);
  return status == std::errc() ? std::string(text, end) : std::string();
}

// Reads one option's value into the options; the error when it is wrong.
std::optional<std::string> Take(const std::string& name, const std::string& value,
                                BenchOptions* options) {
  if (name == "--seconds") {
    const std::optional<double> seconds = Decimal(value);
    if (!seconds || *seconds < kMinBenchSeconds || *seconds > kMaxBenchSeconds) {
      return Invalid(value, name,
                     "a number of seconds from " + Shown(kMinBenchSeconds) + " to " +
                         Shown(kMaxBenchSeconds));
    }
    options->seconds = *seconds;
    return std::nullopt;
  }
  const std::optional<int32_t> particles = Whole(value);
  if (!particles || *particles < kMinParticles || *particles > kMaxParticles) {
    return Invalid(value, name,
                   "a whole number from " + std::to_string(kMinParticles) + " to " +
                       std::to_string(kMaxParticles));
  }
  options->particles = *particles;
  return std::nullopt;
}

}  // namespace

BenchCommand ParseBenchArguments(const std::vector<std::string>& args) {
  BenchCommand command;
  bool help = false;
  std::vector<std::string> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      help = true;
      continue;
    }
    const std::string name = arg.substr(0, arg.find('='));
    if (name != "--seconds" && name != "--particles") {
      if (arg.size() > 1 && arg[0] == '-') return Refuse("unknown option '" + name + "'");
      return Refuse("unexpected argument '" + arg + "'");
    }
    if (std::find(seen.begin(), seen.end(), name) != seen.end()) {
      return Refuse("option " + name + " is given twice");
    }
    seen.push_back(name);
    std::string value;
    if (name.size() < arg.size()) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
      value = args[++i];
    } else {
      return Refuse("option " + name + " needs a value");
    }
    if (std::optional<std::string> error = Take(name, value, &command.options)) {
      return Refuse(*error);
    }
  }
  if (help) command.action = BenchAction::kHelp;
  return command;
}

std::string BenchUsageText() {
  return "Usage: quorvane bench [--seconds S] [--particles N]\n"
         "\n"
         "Runs the whole effect on the offscreen display with no pacing, frames\n"
         "back to back, and prints the median of " +
         std::to_string(kBenchRuns) +
         " timed runs: frames per second and\n"
         "microseconds per frame.\n"
         "\n"
         "Options:\n"
         "  --seconds S      the length of each timed run, " +
         Shown(kMinBenchSeconds) + " to " + Shown(kMaxBenchSeconds) +
         " (default 2)\n"
         "  --particles N    the number of particles, 0 to 1000 (default 250)\n"
         "  -h, --help       show this text and exit\n"
         "\n"
         "The stored settings are not used, so that figures from different machines\n"
         "compare. The figures go to standard output; the saver's own lines and\n"
         "the progress go to standard error.\n"
         "\n"
         "Exit status: 0 done, 1 the effect did not run, 2 a wrong command line or\n"
         "no saver add-on.\n";
}

}  // namespace quorvane
