#include "config/xscreensaver_list.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/files/output_file.h"
#include "common/files/path_target.h"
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

// The daemon and its settings dialog write the file whenever they like: an
// edit that finds it changed under it starts again from what is there now,
// so many times before it gives up.
constexpr int kMostReadings = 5;

// The entries a message names one by one before it says how many more.
constexpr size_t kMostNamed = 10;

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

// ~/.xscreensaver as it was read.
struct UserList {
  std::string path;
  std::string text;
  bool missing = false;
  struct stat info {};  // the file read, where there is one
};

// Reads the file at list->path; *missing when there is none (nothing else
// is an error: false, with *error).
bool ReadAt(UserList* list, std::string* error) {
  int failedCall = 0;
  list->missing = false;
  if (ReadPlainFile(list->path, kMaxFileBytes, &list->text, error, &failedCall, &list->info)) {
    return true;
  }
  if (failedCall != ENOENT) return false;
  list->missing = true;
  list->text.clear();
  return true;
}

// ~/.xscreensaver's path and text, or false with the reason said.
bool ReadUserFile(UserList* list) {
  list->path = UserFile();
  if (list->path.empty()) {
    Say("cannot find ~/.xscreensaver: neither HOME nor the user's account names a home folder");
    return false;
  }
  std::string error;
  if (ReadAt(list, &error)) return true;
  Say(error + "; nothing was changed");
  return false;
}

// Whether the file is still the one read: what the daemon or its dialog
// wrote since must not be written over.
bool StillAsRead(const UserList& list) {
  UserList now;
  now.path = list.path;
  std::string error;
  return ReadAt(&now, &error) && now.missing == list.missing && now.text == list.text;
}

std::string UserName(uid_t user) {
  if (const passwd* account = getpwuid(user)) return account->pw_name;
  return "uid " + std::to_string(user);
}

// Whom the new file and its backup belong to: the file's owner and group,
// as a run by root (sudo -E) for a user's home must leave them; a new file
// made by root in someone's home is theirs.
std::optional<FileOwner> OwnerOf(const UserList& list) {
  if (!list.missing) return FileOwner{list.info.st_uid, list.info.st_gid};
  struct stat home;
  if (geteuid() != 0 || stat(FolderOf(list.path).c_str(), &home) != 0) return std::nullopt;
  return FileOwner{home.st_uid, home.st_gid};
}

// Another user's file that this user could replace (in a folder of theirs)
// would become this user's: refused, saying so.
bool MayChange(const UserList& list) {
  if (list.missing || geteuid() == 0 || list.info.st_uid == geteuid()) return true;
  Say("cannot change " + Shown(list.path) + ": it belongs to " + UserName(list.info.st_uid) +
      ", not to " + UserName(geteuid()) +
      "; run this as that user, or give the file to yourself first; it was not changed");
  return false;
}

enum class Written { kDone, kFailed, kChangedMeanwhile };

// The backup first, then the file, each all or nothing, and neither named
// before the file is seen to be the one read: a failure at any step leaves
// the user's file as it was.
Written Replace(const UserList& list, const std::string& text) {
  const UnbrokenStep writing;
  const std::optional<FileOwner> owner = OwnerOf(list);
  std::string error;
  std::unique_ptr<OutputFile> backup;
  if (!list.missing) {
    // The backup is ours alone: whatever is at its name is replaced, never
    // followed or written into.
    OutputRules rules;
    rules.throughLinks = false;
    rules.owner = owner;
    backup = OutputFile::Open(list.path + kBackupSuffix, rules, &error);
    if (backup && !(backup->Write(list.text.data(), list.text.size()) && backup->Ready())) {
      error = backup->Error();
      backup.reset();
    }
    if (!backup) {
      Say("cannot keep a backup: " + error + "; " + Shown(list.path) + " was not changed");
      return Written::kFailed;
    }
  }
  OutputRules rules;
  // As the daemon makes its file: readable, as the user's umask allows.
  rules.newPermissions = 0644;
  rules.owner = owner;
  std::unique_ptr<OutputFile> file = OutputFile::Open(list.path, rules, &error);
  if (file && !(file->Write(text.data(), text.size()) && file->Ready())) {
    error = file->Error();
    file.reset();
  }
  if (!file) {
    Say("cannot write the list: " + error + "; " + Shown(list.path) + " was not changed");
    return Written::kFailed;
  }
  if (!StillAsRead(list)) return Written::kChangedMeanwhile;
  if (backup && !backup->Commit()) {
    Say("cannot keep a backup: " + backup->Error() + "; " + Shown(list.path) +
        " was not changed");
    return Written::kFailed;
  }
  if (!file->Commit()) {
    Say("cannot write the list: " + file->Error() + "; " + Shown(list.path) +
        " was not changed");
    return Written::kFailed;
  }
  return Written::kDone;
}

// Replace, reading the file again and doing the edit anew (edit answers
// false where it has said why not) as often as it changed meanwhile.
bool EditUserFile(const std::function<bool(const UserList&, std::string* text)>& edit) {
  for (int reading = 1;; ++reading) {
    UserList list;
    if (!ReadUserFile(&list)) return false;
    std::string text;
    if (!edit(list, &text)) return false;
    if (!MayChange(list)) return false;
    switch (Replace(list, text)) {
      case Written::kDone: return true;
      case Written::kFailed: return false;
      case Written::kChangedMeanwhile: break;
    }
    if (reading == kMostReadings) {
      Say("cannot change " + Shown(list.path) + ": another program wrote it again each of the " +
          std::to_string(kMostReadings) + " times it was read; it was not changed");
      return false;
    }
  }
}

void SayHowToSelect(int number) {
  Say("to run it alone, pick Mode \"Only One Screen Saver\" and Quorvane in "
      "xscreensaver-settings; to see it now: xscreensaver-command -select " +
      std::to_string(number));
}

std::string BackupNote(const std::string& path) {
  return " (the file as it was is " + Shown(path + kBackupSuffix) + ")";
}

// "3", "3 and 5", "3, 5 and 8", "3, 5, ... and 12 more".
std::string Numbers(const std::vector<ListedEntry>& entries) {
  std::string text;
  const size_t named = std::min(entries.size(), kMostNamed);
  for (size_t i = 0; i < named; ++i) {
    if (i > 0) text += i + 1 == entries.size() ? " and " : ", ";
    text += std::to_string(entries[i].number);
  }
  if (named < entries.size()) text += " and " + std::to_string(entries.size() - named) + " more";
  return text;
}

// The user's own entries that run quorvane, which taking the saver out
// leaves as they are.
void SayKept(const std::vector<ListedEntry>& kept) {
  for (size_t i = 0; i < kept.size() && i < kMostNamed; ++i) {
    Say("left number " + std::to_string(kept[i].number) + " (line " +
        std::to_string(kept[i].line) + "), \"" + Shown(kept[i].text) +
        "\", in the list: it runs quorvane too, but it is not the entry "
        "--add-to-xscreensaver makes; take it out by hand if it is to go");
  }
  if (kept.size() > kMostNamed) {
    Say("and " + std::to_string(kept.size() - kMostNamed) + " more entries of that kind");
  }
}

// A new ~/.xscreensaver's text: the list of the system's defaults, or false
// with the reason said.
bool FromDefaults(const UserList& list, std::string* text) {
  std::string defaults;
  std::string error;
  if (!ReadPlainFile(kXScreenSaverDefaults, kMaxFileBytes, &defaults, &error)) {
    Say(error + " (XScreenSaver's defaults; is xscreensaver installed?); " + Shown(list.path) +
        " was not made");
    return false;
  }
  if (!ProgramsFileFromDefaults(defaults, text, &error)) {
    Say(std::string("cannot make ") + Shown(list.path) + " from " + kXScreenSaverDefaults + ": " +
        error);
    return false;
  }
  return true;
}

}  // namespace

int AddToXScreenSaver() {
  // A file size limit (ulimit -f) is a write that fails, said as such.
  MakeWriteSignalsErrors();
  int status = 1;
  ProgramsEdit done;
  bool made = false;
  const bool written = EditUserFile([&](const UserList& list, std::string* text) {
    std::string file = list.text;
    if (list.missing && !FromDefaults(list, &file)) return false;
    ProgramsEdit edit = AddToPrograms(file);
    switch (edit.outcome) {
      case ProgramsEdit::Outcome::kWrong:
        // The daemon's settings dialog writes the whole list with any change.
        Say("cannot add quorvane to " + Shown(list.path) + ": " + edit.error +
            "; it was not changed" +
            (edit.error.find("no programs:") != std::string::npos
                 ? " (change any setting in xscreensaver-settings to have the list written there)"
                 : ""));
        return false;
      case ProgramsEdit::Outcome::kUnchanged:
        if (edit.saver.disabled) {
          Say("the saver is in XScreenSaver's list in " + Shown(list.path) + ", number " +
              std::to_string(edit.saver.number) + ", but disabled: \"" + Shown(edit.saver.text) +
              "\"; to enable it, tick it in xscreensaver-settings' list, or take out the \"-\" "
              "before it on line " + std::to_string(edit.saver.line));
        } else {
          Say("the saver is already in XScreenSaver's list in " + Shown(list.path) +
              ", number " + std::to_string(edit.saver.number) + ": " + Shown(edit.saver.text));
        }
        SayHowToSelect(edit.saver.number);
        status = 0;
        return false;
      case ProgramsEdit::Outcome::kChanged:
        break;
    }
    *text = std::move(edit.text);
    done = std::move(edit);
    made = list.missing;
    return true;
  });
  if (!written) return status;
  const std::string path = UserFile();
  Say("added \"" + std::string(kHackCommand) + "\" to XScreenSaver's list in " + Shown(path) +
      ", number " + std::to_string(done.saver.number) +
      (made ? std::string(" (a new file, with the list of ") + kXScreenSaverDefaults + ")"
            : BackupNote(path)));
  SayHowToSelect(done.saver.number);
  return 0;
}

int RemoveFromXScreenSaver() {
  MakeWriteSignalsErrors();
  int status = 1;
  ProgramsEdit done;
  const bool written = EditUserFile([&](const UserList& list, std::string* text) {
    if (list.missing) {
      Say("the saver is not in XScreenSaver's list: there is no " + Shown(list.path));
      status = 0;
      return false;
    }
    ProgramsEdit edit = RemoveFromPrograms(list.text);
    switch (edit.outcome) {
      case ProgramsEdit::Outcome::kWrong:
        Say("cannot take quorvane out of " + Shown(list.path) + ": " + edit.error +
            "; it was not changed");
        return false;
      case ProgramsEdit::Outcome::kUnchanged:
        Say("the saver is not in XScreenSaver's list in " + Shown(list.path) +
            "; nothing was changed");
        SayKept(edit.kept);
        status = 0;
        return false;
      case ProgramsEdit::Outcome::kChanged:
        break;
    }
    *text = std::move(edit.text);
    done = std::move(edit);
    return true;
  });
  if (!written) return status;
  const std::string path = UserFile();
  const std::vector<ListedEntry>& removed = done.removed;
  if (removed.size() == 1) {
    Say("took \"" + Shown(removed[0].text) + "\", number " + std::to_string(removed[0].number) +
        ", out of XScreenSaver's list in " + Shown(path) + BackupNote(path));
  } else {
    Say("took " + std::to_string(removed.size()) + " copies of \"" + std::string(kHackCommand) +
        "\" out of XScreenSaver's list in " + Shown(path) + ", numbers " + Numbers(removed) +
        BackupNote(path));
  }
  SayKept(done.kept);
  return 0;
}

}  // namespace quorvane
