// The `programs:` setting of an XScreenSaver preferences file, edited as
// text: the saver's entry put at the end of the list or taken out, every
// other line of the file kept byte for byte.
//
// The file is read as the daemon reads its own, which is not quite as Xrm
// reads a resource file:
//   - a line whose last character is a backslash goes on into the next one,
//     the two characters dropped, however many backslashes come before it;
//   - then a backslash and the character after it are one character: "\n"
//     a line break, "\t" a tab, "\r" a carriage return, any other as itself
//     (so "\\n" is a backslash and an n); a backslash at the very end of the
//     file is dropped, and so are both where the last line has no line break
//     and its last but one character is a backslash;
//   - what that gives, without the white space around it, is a comment when
//     it starts with "#", "!" or ";", else "NAME: VALUE"; the daemon takes
//     the name "programs" in any case, with nothing between it and the colon.
// In the value the line breaks separate the entries; white space and empty
// entries between them are skipped. An entry is "[-] [VISUAL:] [\"NAME\"]
// COMMAND", the dash marking one the daemon does not pick at random, and its
// number in the list (xscreensaver-command -select N) is its place there.
//
// The daemon's own layout puts one entry on a line: white space, the entry,
// white space, "\n" and the backslash, the value ended by an empty line.
// Every edit is read back as the daemon would read it before it is given:
// the other entries and every other line must come out the same.
#ifndef QUORVANE_HOST_CONFIG_XSCREENSAVER_PROGRAMS_H
#define QUORVANE_HOST_CONFIG_XSCREENSAVER_PROGRAMS_H

#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// The command the entry runs: the daemon finds the program on PATH or in
// its folder of hacks, where the package puts it.
inline constexpr std::string_view kHackCommand = "quorvane -root";

// An entry of the list as the file has it.
struct ListedEntry {
  int number = 0;     // its place in the list, from 1
  int line = 0;       // the file's line it starts on, from 1
  std::string text;   // without the white space around it
  bool disabled = false;
};

struct ProgramsEdit {
  enum class Outcome {
    kChanged,   // text is the new file
    kUnchanged, // already there (adding) or not there (removing)
    kWrong,     // error says why; nothing is to be written
  };
  Outcome outcome = Outcome::kWrong;
  std::string text;
  // Adding: the saver's entry, as added (its number; the rest empty), or as
  // the list already had it.
  ListedEntry saver;
  // Removing: each entry taken out, and the entries that run quorvane on
  // the root window but are not the one adding makes (the user's own
  // variants), which stay.
  std::vector<ListedEntry> removed;
  std::vector<ListedEntry> kept;
  std::string error;
};

// Adds the saver's entry after the last one. An entry that runs the
// quorvane program on the root window (with options of the settings
// dialog's, or disabled) is the saver's already: nothing is added.
ProgramsEdit AddToPrograms(std::string_view file);

// Takes out the entries that are the one adding makes, enabled or disabled,
// and nothing else: their lines where they hold nothing of another entry's,
// else the entry alone, cut out of the line. An edit that would change
// anything else is refused, saying so.
ProgramsEdit RemoveFromPrograms(std::string_view file);

// A preferences file holding the `programs:` setting of the system's
// defaults (/etc/X11/app-defaults/XScreenSaver, where it is "*programs:"),
// as the daemon writes it in its own file; false, with *error, when the
// defaults hold none.
bool ProgramsFileFromDefaults(std::string_view defaults, std::string* file, std::string* error);

}  // namespace quorvane

#endif  // QUORVANE_HOST_CONFIG_XSCREENSAVER_PROGRAMS_H
