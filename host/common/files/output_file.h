// A file the program writes (the settings, a recording, a shipped image put
// in place) that nobody sees half done: its bytes take the place of what is
// at the path only when it is committed, in one step, and it is removed
// unless it is. A process that dies first, even of SIGKILL, leaves the path
// as it was and nothing beside it.
//
// What is at the path decides how it is written:
//   a new name, or a regular file (past any links, which stay links): an
//     unnamed file in the folder where the file lives (O_TMPFILE), linked in
//     under the name at the commit; where the file system cannot make one,
//     a short hidden temporary name on the process's list of names removed
//     at the end (common/process/ending.h), renamed at the commit. A
//     replaced file keeps its permissions, ACL and extended attributes
//     where the file system takes them; it is a new file all the same, so
//     hard links to the old one keep the old bytes, and it is the writer's.
//   a device, a named pipe, a descriptor under /proc/self/fd: opened and
//     written where it is (a regular file reached that way is emptied first).
//   a Unix socket: connected to as a stream and written into, for a program
//     that listens there (README, "Recording").
//   this process's standard output (OnStandardOutput, or by name when the
//     rules ask): written through it, at its place.
// A file of the program's own (OutputRules::throughLinks false) is always
// a new file, which takes the name from whatever is there at the commit.
// A file that is only ever a plain one (the settings) refuses all but the
// first two, and the last, without opening them.
//
// Each of those steps is a part of its own: where the path leads
// (path_target.h), what is written in place (in_place.h), the new file and
// how it takes the name (temporary_file.h), what it keeps of the file it
// replaces (kept_attributes.h). An OutputFile holds the bytes on their way
// and takes the steps of a commit in order.
#ifndef QUORVANE_HOST_COMMON_FILES_OUTPUT_FILE_H
#define QUORVANE_HOST_COMMON_FILES_OUTPUT_FILE_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/output_rules.h"
#include "common/files/temporary_file.h"

namespace quorvane {

class OutputFile {
 public:
  // The file for path by the rules. Null, with *error naming the file, when
  // it cannot be had or path names a folder.
  static std::unique_ptr<OutputFile> Open(const std::string& path, const OutputRules& rules,
                                          std::string* error);
  // Keeps a copy of standard output for the file and points descriptor 1 at
  // standard error, so that whatever else the process prints stays out of
  // it. Named "standard output" in messages.
  static std::unique_ptr<OutputFile> OnStandardOutput(std::string* error);

  // Removes the file unless it was committed.
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Takes the bytes (they are buffered); false once anything could not be
  // written, with Error() naming the file and the cause.
  bool Write(const void* data, size_t size);
  const std::string& Error() const { return error_; }

  // Writes out what is buffered and syncs it, the slow part of a commit,
  // so that a Commit soon after has little more to do than to name the
  // file: a writer looks at what it replaces in between. False, with
  // Error(), when that fails.
  bool Ready();

  // Writes out what is buffered, syncs the bytes and puts the file under
  // its name. False, with Error(), and nothing changed at the path when any
  // step fails. Once only.
  bool Commit();
  // Removes the file now.
  void Discard();

 private:
  OutputFile(int fd, std::unique_ptr<TemporaryFile> temporary, std::string shown);

  // Where the bytes go: the descriptor written in place, or the temporary's.
  int Descriptor() const { return temporary_ ? temporary_->Descriptor() : fd_; }
  bool Flush();
  bool WriteOut(const uint8_t* bytes, size_t size);
  bool Sync();
  bool CloseInPlace();

  int fd_;                                    // written in place; -1 for a new file
  std::unique_ptr<TemporaryFile> temporary_;  // the new file, until it is named
  std::string shown_;  // the name messages use: the file really written
  std::vector<uint8_t> buffer_;
  std::string error_;
};

// Puts contents at path as an OutputFile does, all or nothing; false with
// *error saying what failed, the old file left as it was.
bool WriteWholeFile(const std::string& path, std::string_view contents, const OutputRules& rules,
                    std::string* error);

// Writes all `size` bytes to fd, going on after short writes and
// interruptions: 0, or the errno of the write that failed.
int WriteAll(int fd, const void* bytes, size_t size);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_FILES_OUTPUT_FILE_H
