#include "common/options/help.h"

#include <vector>

namespace quorvane {

namespace {

struct Entry {
  std::string label;
  std::string help;
  std::string heading;
};

void Append(const Entry& entry, size_t column, std::string* text) {
  if (!entry.heading.empty()) *text += entry.heading + "\n";
  std::string line = "  " + entry.label;
  if (line.size() + 1 > column) {
    *text += line + "\n";
    line.clear();
  }
  for (size_t start = 0;;) {
    const size_t end = entry.help.find('\n', start);
    line.resize(column, ' ');
    *text += line + entry.help.substr(start, end - start) + "\n";
    if (end == std::string::npos) break;
    line.clear();
    start = end + 1;
  }
}

}  // namespace

std::string HelpLabel(const OptionRow& row) {
  std::string label(row.name);
  if (!row.valueName.empty()) label += " " + row.valueName;
  return label;
}

std::string OptionList(const CommandSyntax& syntax, size_t column) {
  std::vector<Entry> entries;
  for (const OptionRow& row : syntax.options) {
    if (row.sharesHelp && !entries.empty()) {
      entries.back().label += ", " + HelpLabel(row);
    } else {
      entries.push_back({HelpLabel(row), row.help, row.heading});
    }
  }
  entries.push_back({std::string(kShortHelpOption) + ", " + std::string(kHelpOption),
                     "show this text and exit", {}});
  entries.push_back({std::string(kVersionOption), "show the version and exit", {}});
  std::string text;
  for (const Entry& entry : entries) Append(entry, column, &text);
  return text;
}

}  // namespace quorvane
