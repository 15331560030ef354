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

std::string OneDashLabels(const CommandSyntax& syntax) {
  std::string labels;
  for (const OptionRow& row : syntax.options) {
    if (!labels.empty()) labels += ", ";
    // The table spells every row with two dashes.
    labels += HelpLabel(row).substr(1);
  }
  return labels;
}

std::string Wrapped(std::string_view text, size_t width) {
  std::string wrapped;
  std::string line;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      wrapped += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) wrapped += line + "\n";
  return wrapped;
}

}  // namespace quorvane
