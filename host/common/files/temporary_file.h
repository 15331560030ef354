// The new file that takes the place of what is at a path (path_target.h),
// made in the folder where it is to live and put under its name in one step
// at the commit: an unnamed file (O_TMPFILE), linked in under the name; where
// the file system cannot make one, a short hidden temporary name on the
// process's list of names removed at the end (common/process/ending.h),
// renamed. Until then nothing is under the name, and a process that dies
// leaves nothing beside it.
#ifndef QUORVANE_HOST_COMMON_FILES_TEMPORARY_FILE_H
#define QUORVANE_HOST_COMMON_FILES_TEMPORARY_FILE_H

#include <memory>
#include <optional>
#include <string>

#include "common/files/output_rules.h"
#include "common/files/path_target.h"
#include "common/process/ending.h"

namespace quorvane {

class TemporaryFile {
 public:
  // The new file for target (kNewFile or kRegularFile), with the rules'
  // permissions for a new file. Null, with *error naming the target, when
  // it cannot be made in the folder.
  static std::unique_ptr<TemporaryFile> Make(const PathTarget& target, const OutputRules& rules,
                                             std::string* error);

  // Removes the file unless it was named.
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // Where its bytes are written; -1 once it is closed.
  int Descriptor() const { return fd_; }

  // Puts the file under its name, in place of whatever is there when the
  // rules let it replace, and syncs the folder so that the name reaches the
  // disk too. False, with *error naming the file, and nothing changed at the
  // path when any step fails. Its bytes must be synced first.
  bool Commit(std::string* error);

 private:
  TemporaryFile(const PathTarget& target, bool replace);

  bool Open(const OutputRules& rules, std::string* error);
  bool MakeNamed(mode_t permissions, std::string* error);
  bool Close(std::string* error);
  bool Name(std::string* error);
  bool NameUnnamed(std::string* error);
  bool NameNamed(std::string* error);
  int LinkAs(const std::string& name);
  void RemoveTemporaryName();

  PathTarget target_;
  bool replace_;
  bool unnamed_ = true;
  int folder_ = -1;               // the folder the file goes in
  int fd_ = -1;
  std::string name_;              // its name there
  std::string temporaryName_;     // a named temporary's, while it has one
  std::optional<RemovedAtTheEnd> listed_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_FILES_TEMPORARY_FILE_H
