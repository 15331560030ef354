// A command's --help lists its options from the rows of its table, so that
// the list cannot drift from what the command takes: an entry a row, in the
// table's order, and the reader's own -h, --help and --version last.
#ifndef QUORVANE_HOST_COMMON_OPTIONS_HELP_H
#define QUORVANE_HOST_COMMON_OPTIONS_HELP_H

#include <cstddef>
#include <string>
#include <string_view>

#include "common/options/command_line.h"

namespace quorvane {

// "--out FILE": the row's name and its value's name, as the help shows them.
std::string HelpLabel(const OptionRow& row);

// The entries, each "  LABEL" and the row's help from `column` on, a line
// of it a line; a label too wide for the column has its help start on the
// line below. A row's heading goes before its entry, at the margin.
std::string OptionList(const CommandSyntax& syntax, size_t column);

// Every row as one dash spells it, with its value's name, in the table's
// order: "-window, -frames N, ..., -mono". For the prose of a command whose
// options take one dash too, so that a new row is named there as well.
std::string OneDashLabels(const CommandSyntax& syntax);

// `text` broken at its spaces into lines of at most `width` characters, each
// ended by a newline; a word longer than that has a line of its own.
std::string Wrapped(std::string_view text, size_t width);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_OPTIONS_HELP_H
