#include "config/xscreensaver_list.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "common/files/output_file.h"
#include "common/files/plain_file.h"
#include "common/process/ending.h"
#include "common/process/report.h"
#include "config/xscreensaver_programs.h"

namespace quorvane {

namespace {

// A preferences file is a few hundred lines; one far larger is not one.
constexpr size_t kMaxFileBytes = size_t{16} << 20;

// The daemon writes no backup of its own: ours keeps the file as it was
// before the last change.
constexpr const char* kBackupSuffix = ".bak";

// ~/.xscreensaver, as the daemon names it: $HOME, or the account's home.
std::string UserFile() {
  const char* home = std::getenv("HOME");
  std::string folder = home != nullptr ? home : "";
  if (folder.empty()) {
    if (const passwd* user = getpwuid(getuid())) folder = user->pw_dir;
  }
  if (folder.empty()) return {};
  if (folder.back() != '/') folder += '/';
  return folder + ".xscreensaver";
}

// ~/.xscreensaver's path and text; *missing when there is none (nothing
// else is an error: it is said, and false).
bool ReadUserFile(std::string* path, std::string* text, bool* missing) {
  *path = UserFile();
  if (path->empty()) {
    Say("cannot find ~/.xscreensaver: neither HOME nor the user's account names a home folder");
    return false;
  }
  std::string error;
  int failedCall = 0;
  *missing = false;
  if (ReadPlainFile(*path, kMaxFileBytes, text, &error, &failedCall)) return true;
  if (failedCall == ENOENT) {
    *missing = true;
    return true;
  }
  Say(error + "; nothing was changed");
  return false;
}

void SayHowToSelect(int number) {
  Say("to run it alone, pick Mode \"Only One Screen Saver\" and Quorvane in "
      "xscreensaver-settings; to see it now: xscreensaver-command -select " +
      std::to_string(number));
}

// The backup first, then the file, each all or nothing: a failure at any
// step leaves the user's file as it was.
bool Replace(const std::string& path, const std::string* old, const std::string& text) {
  std::string error;
  const UnbrokenStep writing;
  if (old != nullptr && !WriteWholeFile(path + kBackupSuffix, *old, OutputRules{}, &error)) {
    Say("cannot keep a backup: " + error + "; " + Shown(path) + " was not changed");
    return false;
  }
  OutputRules rules;
  // As the daemon makes its file: readable, as the user's umask allows.
  rules.newPermissions = 0644;
  if (!WriteWholeFile(path, text, rules, &error)) {
    Say("cannot write the list: " + error + "; " + Shown(path) + " was not changed");
    return false;
  }
  return true;
}

std::string BackupNote(const std::string& path) {
  return " (the file as it was is " + Shown(path + kBackupSuffix) + ")";
}

}  // namespace

int AddToXScreenSaver() {
  std::string path;
  std::string text;
  bool missing = false;
  if (!ReadUserFile(&path, &text, &missing)) return 1;
  if (missing) {
    std::string defaults;
    std::string error;
    if (!ReadPlainFile(kXScreenSaverDefaults, kMaxFileBytes, &defaults, &error)) {
      Say(error + " (XScreenSaver's defaults; is xscreensaver installed?); " + Shown(path) +
          " was not made");
      return 1;
    }
    if (!ProgramsFileFromDefaults(defaults, &text, &error)) {
      Say(std::string("cannot make ") + Shown(path) + " from " + kXScreenSaverDefaults + ": " +
          error);
      return 1;
    }
  }
  const ProgramsEdit edit = AddToPrograms(text);
  switch (edit.outcome) {
    case ProgramsEdit::Outcome::kWrong:
      // The daemon's settings dialog writes the whole list with any change.
      Say("cannot add quorvane to " + Shown(path) + ": " + edit.error + "; it was not changed" +
          (edit.error.find("no programs:") != std::string::npos
               ? " (change any setting in xscreensaver-settings to have the list written there)"
               : ""));
      return 1;
    case ProgramsEdit::Outcome::kUnchanged:
      Say("the saver is already in XScreenSaver's list in " + Shown(path) + ", number " +
          std::to_string(edit.number) + ": " + Shown(edit.entry));
      SayHowToSelect(edit.number);
      return 0;
    case ProgramsEdit::Outcome::kChanged:
      break;
  }
  if (!Replace(path, missing ? nullptr : &text, edit.text)) return 1;
  Say("added \"" + std::string(kHackCommand) + "\" to XScreenSaver's list in " + Shown(path) +
      ", number " + std::to_string(edit.number) +
      (missing ? std::string(" (a new file, with the list of ") + kXScreenSaverDefaults + ")"
               : BackupNote(path)));
  SayHowToSelect(edit.number);
  return 0;
}

int RemoveFromXScreenSaver() {
  std::string path;
  std::string text;
  bool missing = false;
  if (!ReadUserFile(&path, &text, &missing)) return 1;
  if (missing) {
    Say("the saver is not in XScreenSaver's list: there is no " + Shown(path));
    return 0;
  }
  const ProgramsEdit edit = RemoveFromPrograms(text);
  switch (edit.outcome) {
    case ProgramsEdit::Outcome::kWrong:
      Say("cannot take quorvane out of " + Shown(path) + ": " + edit.error +
          "; it was not changed");
      return 1;
    case ProgramsEdit::Outcome::kUnchanged:
      Say("the saver is not in XScreenSaver's list in " + Shown(path) + "; nothing was changed");
      return 0;
    case ProgramsEdit::Outcome::kChanged:
      break;
  }
  if (!Replace(path, &text, edit.text)) return 1;
  Say("took \"" + edit.entry + "\" out of XScreenSaver's list in " + Shown(path) + BackupNote(path));
  return 0;
}

}  // namespace quorvane
