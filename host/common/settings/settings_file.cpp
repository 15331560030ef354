#include "common/settings/settings_file.h"

#include <sys/stat.h>

#include <cerrno>

#include "common/files/move_aside.h"
#include "common/files/output_file.h"
#include "common/files/path_target.h"
#include "common/files/plain_file.h"
#include "common/process/report.h"
#include "common/settings/settings_format.h"
#include "common/settings/user_folder.h"

namespace quorvane {

namespace {

constexpr const char* kFolderName = "Quorvane";
constexpr const char* kFileName = "Blur.settings";
constexpr const char* kDamagedSuffix = ".damaged";

// A settings file is a few lines; one far larger is something else, and
// reading it whole could exhaust the memory.
constexpr size_t kMaxSettingsBytes = size_t{64} << 20;

// Moves the damaged file out of the way, unless asked to leave it, and
// finishes the user's line.
LoadResult SetAside(const std::string& path, const std::string& what, DamagedFile damaged) {
  if (damaged == DamagedFile::kLeave) {
    return LoadResult{true, what + "; using the default settings (the file is left as it is)"};
  }
  LoadResult result;
  std::string movedTo;
  std::string error;
  if (MoveAside(path, kDamagedSuffix, &movedTo, &error)) {
    result.fileThere = false;
    result.problem = what + "; moved it to " + movedTo + " and using the default settings";
  } else {
    result.fileThere = true;
    result.problem = what + "; using the default settings (" + error + ")";
  }
  return result;
}

}  // namespace

std::string SettingsFilePath(FolderUse use, std::string* error) {
  const std::string folder = UserSettingsFolder(use, error);
  if (folder.empty()) return {};
  return folder + "/" + kFolderName + "/" + kFileName;
}

LoadResult LoadSettingsFile(const std::string& path, BMessage* into, DamagedFile damaged) {
  std::string text;
  std::string error;
  struct stat info;
  // stat, not lstat: a settings file kept as a link into a dotfiles folder is
  // still the user's file.
  if (stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return LoadResult{};
    return LoadResult{true, Because("cannot look at the settings file " + path, errno), true};
  }
  if (!S_ISREG(info.st_mode)) {
    return SetAside(path, "the settings file " + path + " is " + KindOfFile(info.st_mode) +
                    ", not a plain file", damaged);
  }
  // Something else may have been put there since the look; what is read is
  // checked again on the open file.
  int failedCall = 0;
  if (!ReadPlainFile(path, kMaxSettingsBytes, &text, &error, &failedCall)) {
    // A file this user may not read, or a disk that fails, says nothing of
    // what the file holds: it is not damage to set aside and replace.
    if (failedCall != 0) return LoadResult{true, Because("cannot read " + path, failedCall), true};
    return SetAside(path, "unreadable settings file: " + error, damaged);
  }
  // A trial parse first, so that a file damaged halfway leaves nothing of it
  // in the saver's settings.
  SettingsDamage damage;
  BMessage trial;
  if (!ParseSettingsText(text, &trial, &damage)) {
    return SetAside(path,
                    "damaged settings file " + path + ", line " + std::to_string(damage.line) +
                        ": " + damage.reason,
                    damaged);
  }
  ParseSettingsText(text, into, &damage);
  return LoadResult{true, {}};
}

bool SaveSettingsFile(const std::string& path, const BMessage& settings, std::string* error) {
  std::string text;
  if (!FormatSettingsText(settings, &text, error)) return false;
  const std::string folder = FolderOf(path);
  if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
    *error = Because("cannot create the folder " + folder, errno);
    return false;
  }
  OutputRules rules;
  rules.onlyAPlainFile = true;
  return WriteWholeFile(path, text, rules, error);
}

}  // namespace quorvane
