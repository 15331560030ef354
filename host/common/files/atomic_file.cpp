#include "common/files/atomic_file.h"

#include <fcntl.h>

#include <cerrno>
#include <memory>

#include "common/files/pending_file.h"
#include "common/process/report.h"

namespace quorvane {

namespace {

constexpr int kMaxAsideNumber = 9999;


// Writes contents under path by the rules, all or nothing.
bool WriteWhole(const std::string& path, std::string_view contents, const PendingFileRules& rules,
                std::string* error) {
  std::unique_ptr<PendingFile> file = PendingFile::Open(path, rules, error);
  return file && file->Write(contents.data(), contents.size(), error) && file->Commit(error);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view contents, std::string* error) {
  return WriteWhole(path, contents, PendingFileRules{}, error);
}

bool CreateFileAtomically(const std::string& path, std::string_view contents, std::string* error) {
  PendingFileRules rules;
  rules.replace = false;
  return WriteWhole(path, contents, rules, error);
}

bool MoveAside(const std::string& path, const std::string& suffix, std::string* movedTo,
               std::string* error) {
  const std::string base = path + suffix;
  for (int number = 0; number <= kMaxAsideNumber; ++number) {
    std::string candidate = number == 0 ? base : base + "." + std::to_string(number);
    int code = RenameWithoutReplacing(AT_FDCWD, path, AT_FDCWD, candidate);
    if (code == 0) {
      *movedTo = candidate;
      return true;
    }
    if (code != EEXIST && code != ENOTEMPTY) {
      *error = Because("cannot move " + path + " to " + candidate, code);
      return false;
    }
  }
  *error = "cannot move " + path + " aside: " + base + " and its numbered names are all taken";
  return false;
}

}  // namespace quorvane
