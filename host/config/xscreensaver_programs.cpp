#include "config/xscreensaver_programs.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace quorvane {

namespace {

constexpr std::string_view kName = "programs";

// isspace() in the C locale, as the daemon strips lines and entries.
bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// What the daemon skips between entries: a carriage return, say, is not.
bool IsGap(char c) { return c == ' ' || c == '\t' || c == '\n'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// An entry of the setting, in the daemon's words and in the file's bytes.
struct Entry {
  std::string text;        // without the white space around it
  size_t rawStart = 0;     // its first byte in the file
  size_t rawEnd = 0;       // past its last byte, the "\n" after it included
  bool separated = false;  // a "\n" ends it
  bool disabled = false;
  bool hasVisual = false;
  bool hasName = false;
  std::vector<std::string> words;  // the command's
};

// The file as the daemon reads it: its lines, the lines they make when
// joined, and the one setting of the programs.
struct ListText {
  std::string_view file;
  std::vector<size_t> starts;  // each line's first byte
  // Each joined line but the setting, as the daemon reads it, and how many
  // of them come before the setting: what no edit may change.
  std::vector<std::string> others;
  size_t othersBefore = 0;
  size_t first = 0;        // the setting's first line and last line
  size_t last = 0;
  size_t keyEnd = 0;       // past the colon after its name
  std::vector<Entry> entries;
  std::string error;

  size_t LineEnd(size_t line) const {
    return line + 1 < starts.size() ? starts[line + 1] : file.size();
  }
  bool HasBreak(size_t line) const {
    const size_t end = LineEnd(line);
    return end > starts[line] && file[end - 1] == '\n';
  }
  bool EndsInBackslashBreak(size_t line) const {
    const size_t end = LineEnd(line);
    return end - starts[line] >= 2 && file[end - 1] == '\n' && file[end - 2] == '\\';
  }
  size_t LineOf(size_t offset) const {
    return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), offset) -
                               starts.begin()) -
           1;
  }
};

// What a joined line says, character by character, with the bytes each
// came from when asked for.
struct Decoded {
  std::string text;
  std::vector<uint32_t> from;
  std::vector<uint32_t> to;
  size_t lastLine = 0;
};

// The lines from firstLine on that the daemon reads as one, and what they
// say. It reads a line with its line break and goes on into the next while
// what it has is longer than two characters and either ends in a backslash
// and a line break, both dropped, or has no line break (the file's end),
// its last two characters dropped when the first of them is a backslash.
Decoded Decode(const ListText& list, size_t firstLine, bool withBytes) {
  std::string joined;
  std::vector<uint32_t> joinedAt;
  size_t line = firstLine;
  for (;;) {
    const size_t start = list.starts[line];
    const size_t end = list.LineEnd(line);
    joined.append(list.file.substr(start, end - start));
    if (withBytes) {
      for (size_t at = start; at < end; ++at) joinedAt.push_back(static_cast<uint32_t>(at));
    }
    const size_t length = joined.size();
    if (length <= 2 || (joined[length - 1] == '\n' && joined[length - 2] != '\\')) break;
    if (joined[length - 2] == '\\') {
      joined.resize(length - 2);
      if (withBytes) joinedAt.resize(length - 2);
    }
    if (line + 1 == list.starts.size()) break;
    ++line;
  }
  // The line break that ends it is white space the daemon strips; without
  // it, every line break left is a "\n".
  if (!joined.empty() && joined.back() == '\n') {
    joined.pop_back();
    if (withBytes) joinedAt.pop_back();
  }
  Decoded decoded;
  decoded.lastLine = line;
  decoded.text.reserve(joined.size());
  for (size_t i = 0; i < joined.size(); ++i) {
    char c = joined[i];
    size_t used = 1;
    if (c == '\\') {
      if (i + 1 == joined.size()) break;  // the line ends there
      const char next = joined[i + 1];
      c = next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
      used = 2;
    }
    decoded.text += c;
    if (withBytes) {
      decoded.from.push_back(joinedAt[i]);
      decoded.to.push_back(joinedAt[i + used - 1] + 1);
    }
    i += used - 1;
  }
  return decoded;
}

// Where a joined line is "programs: VALUE": the colon's place in the
// decoded text.
std::optional<size_t> ProgramsColon(const std::string& text) {
  size_t start = 0;
  while (start < text.size() && IsSpace(text[start])) ++start;
  if (start == text.size() || text[start] == '#' || text[start] == '!' || text[start] == ';') {
    return std::nullopt;
  }
  const size_t colon = text.find(':', start);
  if (colon == std::string::npos || colon - start != kName.size()) return std::nullopt;
  for (size_t i = 0; i < kName.size(); ++i) {
    if (Lower(text[start + i]) != kName[i]) return std::nullopt;
  }
  return colon;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    const size_t start = at;
    while (at < text.size() && !IsSpace(text[at])) ++at;
    if (at > start) words.emplace_back(text.substr(start, at - start));
  }
  return words;
}

// "[-] [VISUAL:] [\"NAME\"] COMMAND", as the daemon takes an entry apart.
void TakeApart(Entry* entry) {
  std::string_view rest = entry->text;
  auto skipSpace = [&rest] {
    while (!rest.empty() && IsSpace(rest.front())) rest.remove_prefix(1);
  };
  skipSpace();
  if (!rest.empty() && rest.front() == '-') {
    entry->disabled = true;
    rest.remove_prefix(1);
    skipSpace();
  }
  size_t word = 0;
  while (word < rest.size() && rest[word] != ':' && rest[word] != '"' && !IsSpace(rest[word])) {
    ++word;
  }
  if (word < rest.size() && rest[word] == ':') {
    entry->hasVisual = true;
    rest.remove_prefix(word + 1);
    skipSpace();
  }
  if (!rest.empty() && rest.front() == '"') {
    entry->hasName = true;
    const size_t close = rest.find('"', 1);
    rest.remove_prefix(close == std::string_view::npos ? rest.size() : close + 1);
    skipSpace();
  }
  entry->words = Words(rest);
}

// The entries of the setting's value, as the daemon splits it.
void ReadEntries(const Decoded& decoded, size_t colon, std::vector<Entry>* entries) {
  const std::string& text = decoded.text;
  size_t start = colon + 1;
  size_t end = text.size();
  while (start < end && IsSpace(text[start])) ++start;
  while (end > start && IsSpace(text[end - 1])) --end;
  while (start < end) {
    while (start < end && IsGap(text[start])) ++start;
    if (start == end) break;
    // The "\n" after the last entry is among the white space stripped.
    const size_t stop = text.find('\n', start);
    size_t last = std::min(stop, end);
    while (last > start && IsSpace(text[last - 1])) --last;
    Entry entry;
    entry.text = text.substr(start, last - start);
    entry.rawStart = decoded.from[start];
    entry.separated = stop != std::string::npos;
    entry.rawEnd = entry.separated ? decoded.to[stop] : decoded.to[last - 1];
    TakeApart(&entry);
    start = entry.separated ? stop + 1 : end;
    entries->push_back(std::move(entry));
  }
}

bool ReadList(std::string_view file, ListText* list) {
  list->file = file;
  if (const size_t zero = file.find('\0'); zero != std::string_view::npos) {
    const size_t line = static_cast<size_t>(std::count(file.begin(), file.begin() + zero, '\n'));
    list->error = "line " + std::to_string(line + 1) +
                  " holds a zero byte, where XScreenSaver's daemon stops reading the line";
    return false;
  }
  for (size_t start = 0; start < file.size();) {
    list->starts.push_back(start);
    const size_t end = file.find('\n', start);
    start = end == std::string_view::npos ? file.size() : end + 1;
  }
  // The first and last line of each programs: setting.
  std::vector<std::pair<size_t, size_t>> settings;
  for (size_t line = 0; line < list->starts.size(); ++line) {
    Decoded decoded = Decode(*list, line, false);
    if (ProgramsColon(decoded.text)) {
      settings.emplace_back(line, decoded.lastLine);
      if (settings.size() == 1) list->othersBefore = list->others.size();
    } else {
      list->others.push_back(std::move(decoded.text));
    }
    line = decoded.lastLine;
  }
  if (settings.empty()) {
    list->error = "it has no programs: setting";
    return false;
  }
  if (settings.size() > 1) {
    list->error = "it has more than one programs: setting (lines " +
                  std::to_string(settings[0].first + 1) + " and " +
                  std::to_string(settings[1].first + 1) + ")";
    return false;
  }
  list->first = settings[0].first;
  list->last = settings[0].second;
  const Decoded decoded = Decode(*list, list->first, true);
  const size_t colon = *ProgramsColon(decoded.text);
  list->keyEnd = decoded.to[colon];
  ReadEntries(decoded, colon, &list->entries);
  return true;
}

// The entry that adding makes, enabled or not: the one that removing takes.
bool IsTheSaversOwn(const Entry& entry) {
  return !entry.hasVisual && !entry.hasName && entry.words.size() == 2 &&
         entry.words[0] == "quorvane" && entry.words[1] == "-root";
}

// Any entry that runs the quorvane program on the root window, wherever it
// is installed and with whatever options.
bool RunsTheSaver(const Entry& entry) {
  if (entry.words.empty()) return false;
  const std::string& program = entry.words[0];
  if (program.substr(program.rfind('/') + 1) != "quorvane") return false;
  return std::any_of(entry.words.begin(), entry.words.end(),
                     [](const std::string& word) { return word == "-root" || word == "--root"; });
}

ListedEntry Listed(const ListText& list, size_t index) {
  const Entry& entry = list.entries[index];
  ListedEntry listed;
  listed.number = static_cast<int>(index) + 1;
  listed.line = static_cast<int>(list.LineOf(entry.rawStart)) + 1;
  listed.text = entry.text;
  listed.disabled = entry.disabled;
  return listed;
}

// Whether text reads as the list did, with the entries given and every
// other line the same.
bool ReadsAs(std::string_view text, const ListText& before,
             const std::vector<const std::string*>& entries) {
  ListText after;
  if (!ReadList(text, &after)) return false;
  if (after.others != before.others || after.othersBefore != before.othersBefore ||
      after.entries.size() != entries.size()) {
    return false;
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    if (after.entries[i].text != *entries[i]) return false;
  }
  return true;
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

bool IsBlankLine(const ListText& list, size_t line) {
  for (size_t at = list.starts[line]; at < list.LineEnd(line); ++at) {
    const char c = list.file[at];
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
  }
  return true;
}

// A part of the file left out of the edited text.
struct Cut {
  size_t from;
  size_t to;
};

std::string WithoutCuts(std::string_view file, const std::vector<Cut>& cuts) {
  std::string text;
  text.reserve(file.size());
  size_t at = 0;
  for (const Cut& cut : cuts) {
    text.append(file.substr(at, cut.from - at));
    at = cut.to;
  }
  text.append(file.substr(at));
  return text;
}

}  // namespace

ProgramsEdit AddToPrograms(std::string_view file) {
  ProgramsEdit edit;
  ListText list;
  if (!ReadList(file, &list)) {
    edit.error = list.error;
    return edit;
  }
  // An enabled entry of the saver's first, a disabled one if that is all.
  std::optional<size_t> found;
  for (size_t i = 0; i < list.entries.size(); ++i) {
    if (!RunsTheSaver(list.entries[i])) continue;
    if (!found || (list.entries[*found].disabled && !list.entries[i].disabled)) found = i;
    if (!list.entries[*found].disabled) break;
  }
  if (found) {
    edit.outcome = ProgramsEdit::Outcome::kUnchanged;
    edit.saver = Listed(list, *found);
    return edit;
  }
  edit.saver.number = static_cast<int>(list.entries.size()) + 1;
  const std::string saver(kHackCommand);
  std::vector<const std::string*> entries;
  for (const Entry& entry : list.entries) entries.push_back(&entry.text);
  entries.push_back(&saver);

  std::vector<std::string> tries;
  const size_t last = list.last;
  // The daemon's own file ends the value with an empty line that the last
  // entry's "\n\" runs into: the entry goes before it and no line changes.
  if (last > list.first && IsBlankLine(list, last) &&
      (list.entries.empty() || list.entries.back().separated)) {
    tries.push_back(std::string(file.substr(0, list.starts[last])) + EntryLine(true) +
                    std::string(file.substr(list.starts[last])));
  }
  // Else the value's last line goes on into the entry, ending its own entry
  // first where that has no "\n": a backslash that ends the file, which the
  // daemon drops, is the one that goes on.
  size_t body = list.LineEnd(last);
  if (list.HasBreak(last)) --body;
  if (body > list.starts[last] && file[body - 1] == '\\') --body;
  for (const char* ending : {"", " \\n"}) {
    tries.push_back(std::string(file.substr(0, body)) + ending + "\\\n" + EntryLine(false) +
                    std::string(file.substr(list.LineEnd(last))));
  }
  for (std::string& text : tries) {
    if (ReadsAs(text, list, entries)) {
      edit.text = std::move(text);
      edit.outcome = ProgramsEdit::Outcome::kChanged;
      return edit;
    }
  }
  edit.error = "its programs: setting ends on line " + std::to_string(last + 1) +
               " in a way that no added line would be read as a new entry after the others; "
               "put \"" + saver + " \\n\\\" on a line of its own at the end of the list by hand";
  return edit;
}

ProgramsEdit RemoveFromPrograms(std::string_view file) {
  ProgramsEdit edit;
  ListText list;
  if (!ReadList(file, &list)) {
    edit.error = list.error;
    return edit;
  }
  std::vector<size_t> ours;
  std::vector<const std::string*> entries;
  for (size_t i = 0; i < list.entries.size(); ++i) {
    const Entry& entry = list.entries[i];
    if (IsTheSaversOwn(entry)) {
      ours.push_back(i);
      edit.removed.push_back(Listed(list, i));
    } else {
      entries.push_back(&entry.text);
      if (RunsTheSaver(entry)) edit.kept.push_back(Listed(list, i));
    }
  }
  if (ours.empty()) {
    edit.outcome = ProgramsEdit::Outcome::kUnchanged;
    return edit;
  }

  // First, each entry's lines where they hold nothing else: nothing of
  // another entry's, its "\n" included, and of the setting's own line only
  // the name, which stays. An entry that shares a line is cut out of it.
  std::vector<Cut> byLines;
  std::vector<Cut> byEntries;
  std::optional<size_t> shared;
  for (const size_t index : ours) {
    const Entry& entry = list.entries[index];
    byEntries.push_back({entry.rawStart, entry.rawEnd});
    const size_t firstLine = list.LineOf(entry.rawStart);
    const size_t lastLine = list.LineOf(entry.rawEnd - 1);
    const size_t before = index == 0 ? list.keyEnd : list.entries[index - 1].rawEnd;
    const bool nameBefore = index == 0 && list.LineOf(before - 1) == firstLine;
    const bool alone =
        (list.LineOf(before - 1) < firstLine || nameBefore) &&
        (index + 1 == list.entries.size() ||
         list.LineOf(list.entries[index + 1].rawStart) > lastLine);
    if (!alone) {
      if (!shared) shared = index;
      byLines.push_back(byEntries.back());
      continue;
    }
    if (!nameBefore) {
      byLines.push_back({list.starts[firstLine], list.LineEnd(lastLine)});
      continue;
    }
    // The setting's name stays on its line, and the line still goes on
    // where the entry's last line did.
    const bool goesOn = lastLine < list.last || list.EndsInBackslashBreak(lastLine);
    size_t to = list.LineEnd(lastLine);
    if (list.HasBreak(lastLine)) --to;
    if (goesOn) --to;
    size_t from = entry.rawStart;
    while (!goesOn && from > list.keyEnd && (file[from - 1] == ' ' || file[from - 1] == '\t')) {
      --from;
    }
    byLines.push_back({from, to});
  }

  std::string text = WithoutCuts(file, byLines);
  // Where the setting's last line went, the line before it must not go on
  // into whatever follows the setting.
  const size_t settingEnd = list.LineEnd(list.last);
  size_t cutBytes = 0;
  for (const Cut& cut : byLines) cutBytes += cut.to - cut.from;
  const size_t newEnd = settingEnd - cutBytes;
  if (!list.EndsInBackslashBreak(list.last) && newEnd >= 2 && text[newEnd - 1] == '\n' &&
      text[newEnd - 2] == '\\') {
    text.erase(newEnd - 2, 1);
  }
  if (!ReadsAs(text, list, entries)) {
    text = WithoutCuts(file, byEntries);
    if (!ReadsAs(text, list, entries)) {
      const ListedEntry& problem = Listed(list, shared ? *shared : ours.front());
      edit.removed.clear();
      edit.kept.clear();
      edit.error = "number " + std::to_string(problem.number) + " (line " +
                   std::to_string(problem.line) +
                   ") cannot be taken out without changing the entries around it; "
                   "take \"" + problem.text + "\" and the \\n after it out by hand";
      return edit;
    }
  }
  edit.text = std::move(text);
  edit.outcome = ProgramsEdit::Outcome::kChanged;
  return edit;
}

namespace {

// --- The system's defaults, an X resource file that Xrm reads ---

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

}  // namespace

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
