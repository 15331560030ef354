// Everything the host itself has to say goes to standard error, one line per
// message, so that standard output carries only the saver's own lines.
#ifndef QUORVANE_HOST_COMMON_PROCESS_REPORT_H
#define QUORVANE_HOST_COMMON_PROCESS_REPORT_H

#include <string>
#include <string_view>

namespace quorvane {

// Writes "quorvane: <line>\n" to standard error.
void Say(std::string_view line);

// "<what>: <the system's words for the errno value `code`>", as every line
// about a failed system call ends.
std::string Because(const std::string& what, int code);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_PROCESS_REPORT_H
