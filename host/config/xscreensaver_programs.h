// The `programs:` setting of an XScreenSaver preferences file, edited as
// text: the saver's entry put at the end of the list or taken out, every
// other line of the file kept byte for byte.
//
// The setting is one resource whose value goes on over the lines that end
// in a backslash; its entries are separated by "\n" escapes, one a line as
// the daemon writes them: white space, the entry, white space, "\n" and the
// backslash, the value ended by an empty line.
// An entry is "[-] [VISUAL:] [\"NAME\"] COMMAND", the dash marking one the
// daemon does not pick at random.
#ifndef QUORVANE_HOST_CONFIG_XSCREENSAVER_PROGRAMS_H
#define QUORVANE_HOST_CONFIG_XSCREENSAVER_PROGRAMS_H

#include <string>
#include <string_view>

namespace quorvane {

// The command the entry runs: the daemon finds the program on PATH or in
// its folder of hacks, where the package puts it.
inline constexpr std::string_view kHackCommand = "quorvane -root";

struct ProgramsEdit {
  enum class Outcome {
    kChanged,   // text is the new file
    kUnchanged, // already there (adding) or not there (removing)
    kWrong,     // error says why; nothing is to be written
  };
  Outcome outcome = Outcome::kWrong;
  std::string text;
  // The saver's place in the list, from 1 (xscreensaver-command -select N):
  // after adding, or where it already is; 0 when it is not in the list.
  int number = 0;
  // The entry as the file has it, when it was there already.
  std::string entry;
  std::string error;
};

// Adds the saver's entry after the last one. A line of the list that runs
// the quorvane program on the root window (with options of the settings
// dialog's, or disabled) is the saver's entry already.
ProgramsEdit AddToPrograms(std::string_view file);

// Takes out the lines that hold the saver's entry, and nothing else. An
// entry that shares its line with another is not cut out of it: that is an
// error, left to the user.
ProgramsEdit RemoveFromPrograms(std::string_view file);

// A preferences file holding the `programs:` setting of the system's
// defaults (/etc/X11/app-defaults/XScreenSaver, where it is "*programs:"),
// as the daemon writes it in its own file; false, with *error, when the
// defaults hold none.
bool ProgramsFileFromDefaults(std::string_view defaults, std::string* file, std::string* error);

}  // namespace quorvane

#endif  // QUORVANE_HOST_CONFIG_XSCREENSAVER_PROGRAMS_H
