// A file being written that nobody sees half done: its bytes take the place
// of what is at the path only when it is committed, in one step, and a
// process that dies first (even of SIGKILL) leaves the path as it was and no
// temporary beside it. What cannot be replaced, such as a device or a named
// pipe, is written where it is.
#ifndef QUORVANE_HOST_COMMON_FILES_PENDING_FILE_H
#define QUORVANE_HOST_COMMON_FILES_PENDING_FILE_H

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>

#include "common/files/temporary_name.h"

namespace quorvane {

struct PendingFileRules {
  // False: fail with EEXIST's message when anything is at the path, a link
  // too, and never write anything there but a new file.
  bool replace = true;
  // A new file's permissions, less the umask. A replaced file keeps its own.
  mode_t newPermissions = 0600;
  // False: write into a named temporary file, as where the file system
  // cannot make an unnamed one. For tests of that path.
  bool unnamedWherePossible = true;
};

class PendingFile {
 public:
  // The file for path: for a new name or a regular file, a temporary one in
  // the folder where the file lives (past any links); for anything else, the
  // thing itself. Null, with *error naming the file, when it cannot be had.
  static std::unique_ptr<PendingFile> Open(const std::string& path, const PendingFileRules& rules,
                                           std::string* error);
  // Writes into an open descriptor (standard output) as it is; shown names
  // it in messages. Takes the descriptor.
  static std::unique_ptr<PendingFile> InPlace(int fd, std::string shown);

  // Forgets any temporary file and its name.
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  // The whole of data, or false with *error naming the file and the cause.
  bool Write(const void* data, size_t size, std::string* error);
  // Syncs the bytes and puts the file under its name; false, with *error,
  // and nothing changed at the path when any step fails. Once only.
  bool Commit(std::string* error);
  // Forgets the temporary file now, for a process about to end.
  void Discard();

  // The name that messages use: the file really written.
  const std::string& Shown() const { return shown_; }
  int Descriptor() const { return fd_; }

 private:
  enum class Way { kInPlace, kUnnamed, kNamed };
  PendingFile(Way way, int fd, std::string shown);

  bool OpenInFolder(const std::string& target, bool existed, mode_t permissions,
                    const PendingFileRules& rules, std::string* error);
  bool MakeNamedTemporary(mode_t permissions, std::string* error);
  bool Sync(std::string* error);
  bool CloseFile(std::string* error);
  bool Name(std::string* error);
  bool NameUnnamed(std::string* error);
  bool NameNamed(std::string* error);
  int LinkAs(const std::string& name);
  // "cannot replace " or "cannot create ", as the messages begin.
  const char* Cannot() const;
  void RemoveTemporaryName();

  Way way_;
  int fd_;
  std::string shown_;
  bool replace_ = true;
  bool existed_ = false;          // whether a file was at the target at the start
  int folder_ = -1;               // the folder the file goes in
  std::string name_;              // its name there
  std::string temporaryName_;     // a named temporary's, while it has one
  std::optional<TemporaryNameGuard> guard_;
};

// rename() that never replaces an existing target, relative to two folder
// descriptors (AT_FDCWD for the current one). Answers 0 or an errno value.
int RenameWithoutReplacing(int fromFolder, const std::string& from, int toFolder,
                           const std::string& to);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_FILES_PENDING_FILE_H
