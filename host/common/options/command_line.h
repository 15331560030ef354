// The one reader of every command's options. A command describes its options
// as a table, a row an option (name, kind of value, range, where it goes,
// and its entry in the help, which common/options/help.h makes from the rows);
// the reader holds the rules that are the same for all of them:
//   - a value as "--opt V" or "--opt=V"; a word after the option that starts
//     with "--" is the next option, not a value;
//   - where the command says so, "-opt" is "--opt" (XScreenSaver's hacks take
//     their options with one dash), and a word of a dash and a letter after
//     an option is the next option too ("-5" stays a value);
//   - a missing value, a value given to an option that takes none, an option
//     given twice, an unknown option and a value that is not what the option
//     takes each get one line that names the option;
//   - -h / --help and --version in every command, before any value is read.
#ifndef QUORVANE_HOST_COMMON_OPTIONS_COMMAND_LINE_H
#define QUORVANE_HOST_COMMON_OPTIONS_COMMAND_LINE_H

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <standin/Backend.h>

#include "common/settings/saver_settings.h"

namespace quorvane {

// kSetting: one of the saver's settings, read as its facts say.
enum class ValueKind { kNone, kText, kWhole, kDecimal, kSetting, kWindowId, kGeometry };

// The value given to an option, read as its row's kind says.
struct OptionValue {
  std::string text;
  int64_t whole = 0;
  double decimal = 0;
  uint32_t windowId = 0;
  standin::WindowGeometry geometry;
};

struct OptionRow {
  OptionRow(std::string_view name, ValueKind kind) : name(name), kind(kind) {}

  // The row's entry in the command's --help: the value's name ("FILE"; none
  // for an option that takes no value) and what the option does, its lines
  // broken where the help is to break them.
  OptionRow Help(std::string valueName, std::string text) &&;
  OptionRow Help(std::string text) &&;
  // Listed in the entry of the row before it, which says what both do
  // ("--visual V, --install, --mono").
  OptionRow SharesHelp() &&;
  // A line of the help said before this row's entry, over it and the rows
  // after it.
  OptionRow Under(std::string heading) &&;
  // A flag offered in XScreenSaver's settings dialog as a checkbox of the
  // hack's (a <boolean> of its description): its id and label there.
  OptionRow HackBoolean(std::string id, std::string label) &&;

  std::string_view name;  // "--frames"
  ValueKind kind = ValueKind::kNone;
  // The range of a number.
  double low = 0;
  double high = 0;
  const SettingFacts* setting = nullptr;  // for kSetting
  // What a value must be, after "give", in the line that refuses one.
  std::string want;
  // Given more than once, each value is taken in turn (config --set).
  bool repeatable = false;
  std::function<void(const OptionValue&)> take;
  // For the help, as the members above set them.
  std::string valueName;
  std::string help;
  bool sharesHelp = false;
  std::string heading;
  std::string hackId;
  std::string hackLabel;
};

// "a whole number from LOW to HIGH".
std::string WholeRange(int64_t low, int64_t high);

// Rows for the usual targets: a plain variable or an optional one.
OptionRow Flag(std::string_view name, bool* target);
// A flag that turns another one off again ("--no-fps" after "--fps"): of
// the two, the one given last holds.
OptionRow FlagOff(std::string_view name, bool* target);
OptionRow Text(std::string_view name, std::optional<std::string>* target);
// Every value, in order (an option that may be given more than once).
OptionRow Texts(std::string_view name, std::vector<std::string>* target);
OptionRow WindowIdOption(std::string_view name, std::optional<uint32_t>* target);
OptionRow GeometryOption(std::string_view name, std::optional<standin::WindowGeometry>* target);
// A setting's override for one run: its option, range and precision.
OptionRow Override(const SettingFacts& setting, std::optional<float>* target);
OptionRow Override(const SettingFacts& setting, std::optional<int32_t>* target);

// What an option's target holds: T for both T and std::optional<T>.
template <typename T>
struct TargetValue {
  using type = T;
};
template <typename T>
struct TargetValue<std::optional<T>> {
  using type = T;
};

template <typename Target>
OptionRow Whole(std::string_view name, int64_t low, int64_t high, Target* target) {
  OptionRow row(name, ValueKind::kWhole);
  row.low = static_cast<double>(low);
  row.high = static_cast<double>(high);
  row.want = WholeRange(low, high);
  row.take = [target](const OptionValue& value) {
    *target = static_cast<typename TargetValue<Target>::type>(value.whole);
  };
  return row;
}

template <typename Target>
OptionRow Decimal(std::string_view name, double low, double high, std::string want,
                  Target* target) {
  OptionRow row(name, ValueKind::kDecimal);
  row.low = low;
  row.high = high;
  row.want = std::move(want);
  row.take = [target](const OptionValue& value) { *target = value.decimal; };
  return row;
}

// How the command's options may be spelled: "--opt" only, or "-opt" as well.
// Either way an option is one row and given once, however it is spelled.
enum class OptionDashes { kTwo, kOneOrTwo };

struct CommandSyntax {
  CommandSyntax(std::string_view command, std::vector<OptionRow> options,
                std::string_view word = {}, OptionDashes dashes = OptionDashes::kTwo)
      : command(command), options(std::move(options)), word(word), dashes(dashes) {}

  std::string_view command;  // "record"; empty for the plain run
  std::vector<OptionRow> options;
  // A bare word the command allows once (the plain run's "run").
  std::string_view word;
  OptionDashes dashes;
};

// The options the reader answers itself in every command; every help lists
// them after the command's own.
inline constexpr std::string_view kHelpOption = "--help";
inline constexpr std::string_view kShortHelpOption = "-h";
inline constexpr std::string_view kVersionOption = "--version";

enum class CommandOutcome { kGo, kHelp, kVersion, kWrong };

struct CommandReading {
  CommandOutcome outcome = CommandOutcome::kGo;
  std::string error;  // for kWrong: one line, without a prefix
};

// A command's options as its reader left them.
template <typename Options>
struct ParsedCommand {
  CommandReading reading;
  Options options;
};

// Reads args (the words after the command's name) through the table: every
// option's value goes to its row's target, in the order given. A line that
// refuses a word names the option as it was spelled there. Help and
// version are answered before any value is read, but a word that is wrong in
// its form (unknown, missing its value, given twice) still is refused.
CommandReading ReadCommandLine(const CommandSyntax& syntax, const std::vector<std::string>& args);

// What the program does with a reading that does not go on: prints the help
// or the version to standard output (status 0), or says the error on
// standard error with where to read more (status 2).
int AnswerCommandLine(const CommandReading& reading, std::string_view command,
                      const std::string& usage);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_OPTIONS_COMMAND_LINE_H
