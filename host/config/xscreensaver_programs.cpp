#include "config/xscreensaver_programs.h"

#include <cstddef>
#include <vector>

namespace quorvane {

namespace {

constexpr std::string_view kResource = "programs:";
constexpr std::string_view kEntryEnd = "\\n";

// The file's lines, each with its line break (the last may have none).
std::vector<std::string_view> Lines(std::string_view file) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < file.size()) {
    const size_t end = file.find('\n', start);
    const size_t next = end == std::string_view::npos ? file.size() : end + 1;
    lines.push_back(file.substr(start, next - start));
    start = next;
  }
  return lines;
}

std::string_view WithoutBreak(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

// A line ends in an odd number of backslashes: the value goes on.
bool Continues(std::string_view line) {
  line = WithoutBreak(line);
  size_t backslashes = 0;
  while (backslashes < line.size() && line[line.size() - 1 - backslashes] == '\\') ++backslashes;
  return backslashes % 2 == 1;
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

struct Entry {
  std::string text;
  size_t firstLine = 0;
  size_t lastLine = 0;
};

// The setting's lines and the entries on them.
struct ProgramsSetting {
  std::vector<std::string_view> lines;
  size_t first = 0;  // the line that names the setting
  size_t last = 0;   // the last line of its value
  std::vector<Entry> entries;
  // After each line of the value, whether an entry is still open (text that
  // no "\n" has ended yet).
  std::vector<bool> openAfter;
};

// Where `name` starts a setting in lines (not inside another one's value,
// lines beginning with white space allowed): the line numbers.
std::vector<size_t> SettingStarts(const std::vector<std::string_view>& lines,
                                  std::string_view name) {
  std::vector<size_t> starts;
  bool continued = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!continued) {
      const std::string_view line = lines[i];
      const size_t text = line.find_first_not_of(" \t");
      if (text != std::string_view::npos && line.substr(text, name.size()) == name) {
        starts.push_back(i);
      }
    }
    continued = Continues(lines[i]);
  }
  return starts;
}

// The part of each line that is the setting's value.
std::string_view ValueOn(const ProgramsSetting& setting, size_t line) {
  std::string_view text = WithoutBreak(setting.lines[line]);
  if (line == setting.first) text.remove_prefix(text.find(kResource) + kResource.size());
  if (line < setting.last || Continues(setting.lines[line])) text.remove_suffix(1);
  return text;
}

bool ReadSetting(std::string_view file, ProgramsSetting* setting, std::string* error) {
  setting->lines = Lines(file);
  const std::vector<size_t> starts = SettingStarts(setting->lines, kResource);
  if (starts.empty()) {
    *error = "it has no programs: setting";
    return false;
  }
  if (starts.size() > 1) {
    *error = "it has more than one programs: setting (lines " + std::to_string(starts[0] + 1) +
             " and " + std::to_string(starts[1] + 1) + ")";
    return false;
  }
  setting->first = starts[0];
  setting->last = setting->first;
  while (setting->last + 1 < setting->lines.size() && Continues(setting->lines[setting->last])) {
    ++setting->last;
  }
  Entry open;
  for (size_t line = setting->first; line <= setting->last; ++line) {
    std::string_view value = ValueOn(*setting, line);
    while (true) {
      const size_t end = value.find(kEntryEnd);
      const std::string_view piece = value.substr(0, end);
      if (!IsBlank(piece)) {
        if (IsBlank(open.text)) open.firstLine = line;
        open.lastLine = line;
      }
      open.text += piece;
      if (end == std::string_view::npos) break;
      if (!IsBlank(open.text)) setting->entries.push_back(open);
      open = Entry();
      value.remove_prefix(end + kEntryEnd.size());
    }
    setting->openAfter.push_back(!IsBlank(open.text));
  }
  if (!IsBlank(open.text)) setting->entries.push_back(open);
  return true;
}

// "[-] [VISUAL:] [\"NAME\"] quorvane ... -root ...", by the program's name
// wherever it is installed.
bool IsTheHack(std::string_view entry) {
  entry = Trimmed(entry);
  if (!entry.empty() && entry.front() == '-') entry = Trimmed(entry.substr(1));
  const size_t word = entry.find_first_of(" \t");
  if (word != std::string_view::npos && word > 0 && entry[word - 1] == ':' &&
      entry.front() != '"') {
    entry = Trimmed(entry.substr(word));
  }
  if (!entry.empty() && entry.front() == '"') {
    const size_t close = entry.find('"', 1);
    if (close == std::string_view::npos) return false;
    entry = Trimmed(entry.substr(close + 1));
  }
  std::vector<std::string_view> words;
  while (!entry.empty()) {
    const size_t end = entry.find_first_of(" \t");
    words.push_back(entry.substr(0, end));
    entry = end == std::string_view::npos ? std::string_view() : Trimmed(entry.substr(end));
  }
  if (words.empty()) return false;
  const std::string_view program = words[0].substr(words[0].rfind('/') + 1);
  if (program != "quorvane") return false;
  for (const std::string_view option : words) {
    if (option == "-root" || option == "--root") return true;
  }
  return false;
}

// The entry as the daemon lays its own out: the command at column 32, the
// "\n\" at column 76.
std::string EntryLine(bool continues) {
  std::string line = "\t\t\t\t" + std::string(kHackCommand);
  for (size_t column = 32 + kHackCommand.size(); column < 72; column = column / 8 * 8 + 8) {
    line += '\t';
  }
  return line + "    \\n" + (continues ? "\\" : "") + "\n";
}

std::string Joined(const std::vector<std::string_view>& lines) {
  std::string text;
  for (const std::string_view line : lines) text += line;
  return text;
}

}  // namespace

ProgramsEdit AddToPrograms(std::string_view file) {
  ProgramsEdit edit;
  ProgramsSetting setting;
  if (!ReadSetting(file, &setting, &edit.error)) return edit;
  for (size_t i = 0; i < setting.entries.size(); ++i) {
    if (IsTheHack(setting.entries[i].text)) {
      edit.outcome = ProgramsEdit::Outcome::kUnchanged;
      edit.number = static_cast<int>(i) + 1;
      edit.entry = std::string(Trimmed(setting.entries[i].text));
      return edit;
    }
  }
  edit.number = static_cast<int>(setting.entries.size()) + 1;
  std::vector<std::string_view> lines = setting.lines;
  const size_t last = setting.last;
  std::vector<std::string> added;
  added.reserve(2);  // the lines point into it
  // The daemon's own file ends the value with an empty line that the last
  // entry's "\n\" runs into: the entry goes before it and no line changes.
  if (last > setting.first && IsBlank(WithoutBreak(lines[last])) &&
      !setting.openAfter[last - setting.first - 1]) {
    added.push_back(EntryLine(true));
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last), added.back());
  } else {
    // The value ends on its last line: that line goes on into the entry,
    // ending its own entry first where it has not.
    std::string goesOn(WithoutBreak(lines[last]));
    goesOn += setting.openAfter.back() ? " \\n\\\n" : "\\\n";
    added.push_back(goesOn);
    added.push_back(EntryLine(false));
    lines[last] = added[0];
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(last) + 1, added[1]);
  }
  edit.text = Joined(lines);
  edit.outcome = ProgramsEdit::Outcome::kChanged;
  return edit;
}

ProgramsEdit RemoveFromPrograms(std::string_view file) {
  ProgramsEdit edit;
  ProgramsSetting setting;
  if (!ReadSetting(file, &setting, &edit.error)) return edit;
  std::vector<bool> removed(setting.lines.size(), false);
  std::string replacedFirst;
  bool found = false;
  for (size_t i = 0; i < setting.entries.size(); ++i) {
    const Entry& entry = setting.entries[i];
    if (!IsTheHack(entry.text)) continue;
    if (!found) {
      edit.number = static_cast<int>(i) + 1;
      edit.entry = std::string(Trimmed(entry.text));
    }
    found = true;
    for (size_t j = 0; j < setting.entries.size(); ++j) {
      const Entry& other = setting.entries[j];
      if (j != i && other.firstLine <= entry.lastLine && entry.firstLine <= other.lastLine) {
        edit.error = "line " + std::to_string(entry.firstLine + 1) +
                     " holds another program beside quorvane's; take it out by hand";
        return edit;
      }
    }
    for (size_t line = entry.firstLine; line <= entry.lastLine; ++line) removed[line] = true;
  }
  if (!found) {
    edit.outcome = ProgramsEdit::Outcome::kUnchanged;
    return edit;
  }
  std::vector<std::string> kept;
  kept.reserve(2);  // the lines point into it
  // The line that names the setting stays, without the entry after its name.
  if (removed[setting.first]) {
    const std::string_view line = setting.lines[setting.first];
    kept.push_back(std::string(line.substr(0, line.find(kResource) + kResource.size())) +
                   (Continues(line) ? "\t\\\n" : "\n"));
    removed[setting.first] = false;
  }
  std::vector<std::string_view> lines;
  size_t lastKeptOfValue = setting.first;
  for (size_t line = 0; line < setting.lines.size(); ++line) {
    if (removed[line]) continue;
    lines.push_back(line == setting.first && !kept.empty() ? std::string_view(kept[0])
                                                           : setting.lines[line]);
    if (line <= setting.last) lastKeptOfValue = lines.size() - 1;
  }
  // Where the value's last line went, the line before it must not go on
  // into whatever follows the setting.
  if (removed[setting.last] && Continues(lines[lastKeptOfValue])) {
    std::string ends(WithoutBreak(lines[lastKeptOfValue]));
    ends.pop_back();
    kept.push_back(ends + "\n");
    lines[lastKeptOfValue] = kept.back();
  }
  edit.text = Joined(lines);
  edit.outcome = ProgramsEdit::Outcome::kChanged;
  return edit;
}

bool ProgramsFileFromDefaults(std::string_view defaults, std::string* file, std::string* error) {
  const std::vector<std::string_view> lines = Lines(defaults);
  const std::vector<size_t> starts = SettingStarts(lines, "*programs:");
  if (starts.empty()) {
    *error = "it has no *programs: setting";
    return false;
  }
  std::string text =
      "# XScreenSaver Preferences File\n"
      "# The programs: of the system's defaults, written by quorvane config.\n"
      "\n";
  size_t line = starts.back();
  const std::string_view named = lines[line];
  text += named.substr(named.find('*') + 1);
  while (Continues(lines[line]) && line + 1 < lines.size()) text += lines[++line];
  if (text.back() != '\n') text += '\n';
  if (!IsBlank(WithoutBreak(lines[line]))) text += '\n';
  *file = text;
  return true;
}

}  // namespace quorvane
