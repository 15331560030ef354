// Everything the host itself has to say goes to standard error, one line per
// message, so that standard output carries only the saver's own lines.
#ifndef QUORVANE_HOST_COMMON_PROCESS_REPORT_H
#define QUORVANE_HOST_COMMON_PROCESS_REPORT_H

#include <string>
#include <string_view>

namespace quorvane {

// Writes "quorvane: <line>\n" to standard error, the line as Shown gives it.
void Say(std::string_view line);

// What a message echoes (an argument, a path, an environment variable, a
// line of a file, what another program said) may hold bytes that a terminal
// obeys: ESC and the C1 controls start sequences that retitle its window,
// rewrite its screen or type into its input. Each such byte is shown as
// \xNN (ESC as \x1b, BEL as \x07): every C0 control but the line break a
// message may hold, DEL, the C1 controls in their UTF-8 form and every byte
// that is not part of well-formed UTF-8. The invisible format characters
// that reorder or hide the rest of the line (U+202E, the other bidirectional
// overrides and isolates, U+FEFF, the zero-width ones) are shown as the
// bytes of their UTF-8 form the same way. The rest, other scripts included,
// is kept as it is.
std::string Shown(std::string_view text);

// "<what>: <the system's words for the errno value `code`>", as every line
// about a failed system call ends.
std::string Because(const std::string& what, int code);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_PROCESS_REPORT_H
