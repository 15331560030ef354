#include "common/options/command_line.h"

#include <cctype>
#include <cstdio>

#include "common/options/window_geometry.h"
#include "common/process/report.h"
#include "common/settings/numbers.h"

namespace quorvane {

namespace {

CommandReading Wrong(std::string error) {
  return CommandReading{CommandOutcome::kWrong, std::move(error)};
}

const OptionRow* RowNamed(const CommandSyntax& syntax, std::string_view name) {
  for (const OptionRow& row : syntax.options) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// The value read as the row's kind says; false when it is not one.
bool ReadValue(const OptionRow& row, const std::string& text, OptionValue* value) {
  value->text = text;
  switch (row.kind) {
    case ValueKind::kNone:
    case ValueKind::kText:
      return true;
    case ValueKind::kWhole: {
      const std::optional<int64_t> whole = WholeNumber(
          text, static_cast<int64_t>(row.low), static_cast<int64_t>(row.high));
      if (whole) value->whole = *whole;
      return whole.has_value();
    }
    case ValueKind::kDecimal: {
      const std::optional<double> decimal = DecimalNumber(text);
      if (!decimal || *decimal < row.low || *decimal > row.high) return false;
      value->decimal = *decimal;
      return true;
    }
    case ValueKind::kSetting: {
      const std::optional<double> read = ReadSetting(*row.setting, text);
      if (read) value->decimal = *read;
      return read.has_value();
    }
    case ValueKind::kWindowId: {
      const std::optional<uint32_t> id = WindowId(text);
      if (id) value->windowId = *id;
      return id.has_value();
    }
    case ValueKind::kGeometry: {
      const std::optional<standin::WindowGeometry> geometry = ReadWindowGeometry(text);
      if (geometry) value->geometry = *geometry;
      return geometry.has_value();
    }
  }
  return false;
}

struct Given {
  const OptionRow* row;
  std::string spelled;  // "-delay" or "--delay", for the lines that refuse it
  std::string text;
};

bool OneDash(const CommandSyntax& syntax, std::string_view word) {
  return syntax.dashes == OptionDashes::kOneOrTwo && word.size() > 1 && word[0] == '-' &&
         word[1] != '-';
}

// The word as the table spells its options: "-root=x" is "--root=x" where
// one dash names them too.
std::string TableSpelling(const CommandSyntax& syntax, const std::string& word) {
  return OneDash(syntax, word) ? "-" + word : word;
}

// Whether the word after an option is the next option rather than its
// value: "--" and anything, or a dash and a letter where one dash names
// options ("-root"), but never a negative number ("-5"), which is refused
// as the value it is.
bool NamesAnOption(const CommandSyntax& syntax, const std::string& word) {
  if (word.rfind("--", 0) == 0) return true;
  return OneDash(syntax, word) && std::isalpha(static_cast<unsigned char>(word[1])) != 0;
}

}  // namespace

OptionRow OptionRow::Help(std::string valueName, std::string text) && {
  this->valueName = std::move(valueName);
  help = std::move(text);
  return std::move(*this);
}

OptionRow OptionRow::Help(std::string text) && {
  return std::move(*this).Help({}, std::move(text));
}

OptionRow OptionRow::SharesHelp() && {
  sharesHelp = true;
  return std::move(*this);
}

OptionRow OptionRow::HackBoolean(std::string id, std::string label) && {
  hackId = std::move(id);
  hackLabel = std::move(label);
  return std::move(*this);
}

OptionRow OptionRow::Under(std::string line) && {
  heading = std::move(line);
  return std::move(*this);
}

std::string WholeRange(int64_t low, int64_t high) {
  return "a whole number from " + std::to_string(low) + " to " + std::to_string(high);
}

OptionRow Flag(std::string_view name, bool* target) {
  OptionRow row(name, ValueKind::kNone);
  row.take = [target](const OptionValue&) { *target = true; };
  return row;
}

OptionRow FlagOff(std::string_view name, bool* target) {
  OptionRow row(name, ValueKind::kNone);
  row.take = [target](const OptionValue&) { *target = false; };
  return row;
}

OptionRow Text(std::string_view name, std::optional<std::string>* target) {
  OptionRow row(name, ValueKind::kText);
  row.take = [target](const OptionValue& value) { *target = value.text; };
  return row;
}

OptionRow Texts(std::string_view name, std::vector<std::string>* target) {
  OptionRow row(name, ValueKind::kText);
  row.repeatable = true;
  row.take = [target](const OptionValue& value) { target->push_back(value.text); };
  return row;
}

OptionRow WindowIdOption(std::string_view name, std::optional<uint32_t>* target) {
  OptionRow row(name, ValueKind::kWindowId);
  row.want = "an X11 window id such as 0x2a00007 or 44040199";
  row.take = [target](const OptionValue& value) { *target = value.windowId; };
  return row;
}

OptionRow GeometryOption(std::string_view name, std::optional<standin::WindowGeometry>* target) {
  OptionRow row(name, ValueKind::kGeometry);
  row.want = "a window geometry such as 800x600, 800x600+100+50 or +0-0";
  row.take = [target](const OptionValue& value) { *target = value.geometry; };
  return row;
}

namespace {

OptionRow SettingRow(const SettingFacts& setting) {
  OptionRow row(setting.option, ValueKind::kSetting);
  row.setting = &setting;
  row.want = SettingWant(setting);
  return row;
}

}  // namespace

OptionRow Override(const SettingFacts& setting, std::optional<float>* target) {
  OptionRow row = SettingRow(setting);
  row.take = [target](const OptionValue& value) { *target = StoredContrast(value.decimal); };
  return row;
}

OptionRow Override(const SettingFacts& setting, std::optional<int32_t>* target) {
  OptionRow row = SettingRow(setting);
  row.take = [target](const OptionValue& value) { *target = StoredParticles(value.decimal); };
  return row;
}

CommandReading ReadCommandLine(const CommandSyntax& syntax, const std::vector<std::string>& args) {
  // First the form of every word, so that a wrong one is refused even where
  // --help or --version would answer.
  std::vector<Given> given;
  bool help = false;
  bool version = false;
  bool sawWord = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const std::string word = TableSpelling(syntax, arg);
    if (word == kHelpOption || arg == kShortHelpOption) {
      help = true;
      continue;
    }
    if (word == kVersionOption) {
      version = true;
      continue;
    }
    if (arg.empty() || arg[0] != '-' || arg == "-") {
      if (!syntax.word.empty() && arg == syntax.word && !sawWord) {
        sawWord = true;
        continue;
      }
      return Wrong("unexpected argument '" + arg + "'");
    }
    const size_t equals = arg.find('=');
    const std::string spelled = arg.substr(0, equals);
    const OptionRow* row = RowNamed(syntax, TableSpelling(syntax, spelled));
    if (row == nullptr) return Wrong("unknown option '" + spelled + "'");
    std::string text;
    if (row->kind == ValueKind::kNone) {
      if (equals != std::string::npos) return Wrong("option " + spelled + " takes no value");
    } else if (equals != std::string::npos) {
      text = arg.substr(equals + 1);
    } else if (i + 1 < args.size() && !NamesAnOption(syntax, args[i + 1])) {
      text = args[++i];
    } else {
      return Wrong("option " + spelled + " needs a value");
    }
    for (const Given& earlier : given) {
      if (earlier.row == row && !row->repeatable) {
        return Wrong("option " + spelled + " is given twice");
      }
    }
    given.push_back({row, spelled, std::move(text)});
  }
  if (help) return CommandReading{CommandOutcome::kHelp, {}};
  if (version) return CommandReading{CommandOutcome::kVersion, {}};
  for (const Given& word : given) {
    OptionValue value;
    if (!ReadValue(*word.row, word.text, &value)) {
      return Wrong(InvalidValue(word.text, word.spelled, word.row->want));
    }
    word.row->take(value);
  }
  return CommandReading{};
}

int AnswerCommandLine(const CommandReading& reading, std::string_view command,
                      const std::string& usage) {
  switch (reading.outcome) {
    case CommandOutcome::kHelp:
      std::fputs(usage.c_str(), stdout);
      return 0;
    case CommandOutcome::kVersion:
      std::printf("quorvane %s\n", QUORVANE_VERSION);
      return 0;
    case CommandOutcome::kWrong: {
      const std::string help = command.empty() ? "quorvane --help"
                                               : "quorvane " + std::string(command) + " --help";
      Say(reading.error + "; see '" + help + "'");
      return 2;
    }
    case CommandOutcome::kGo:
      break;
  }
  return 0;
}

}  // namespace quorvane
