// A command's --help lists its options from the rows of its table, so that
// the list cannot drift from what the command takes: an entry a row, in the
// table's order, and the reader's own -h, --help and --version last.
#ifndef QUORVANE_HOST_COMMON_OPTIONS_HELP_H
#define QUORVANE_HOST_COMMON_OPTIONS_HELP_H

#include <cstddef>
#include <string>

#include "common/options/command_line.h"

namespace quorvane {

// "--out FILE": the row's name and its value's name, as the help shows them.
std::string HelpLabel(const OptionRow& row);

// The entries, each "  LABEL" and the row's help from `column` on, a line
// of it a line; a label too wide for the column has its help start on the
// line below. A row's heading goes before its entry, at the margin.
std::string OptionList(const CommandSyntax& syntax, size_t column);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_OPTIONS_HELP_H
