// A file that has no name anywhere, for what a helper program writes and
// this one reads back: it goes with its last descriptor, even when the
// process is killed, so nothing of it is ever left behind, and the list of
// names removed at the end (common/process/ending.h) has nothing to hold of
// it. Not an output file: what it holds is read back, and only a copy of it
// reaches the user, through an OutputFile.
#ifndef QUORVANE_HOST_RECORD_SCRATCH_FILE_H
#define QUORVANE_HOST_RECORD_SCRATCH_FILE_H

#include <cstddef>
#include <memory>
#include <string>

#include "record/encoder.h"

namespace quorvane {

class ScratchFile {
 public:
  // An unnamed file in $TMPDIR (or /tmp), or in memory where that folder's
  // file system cannot make one. Null, with *error, when neither can be had.
  static std::unique_ptr<ScratchFile> Make(std::string* error);

  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  // Open for reading and writing; the file position is the writer's.
  int Descriptor() const { return fd_; }

  // Everything in it from the start, written into out. False with *error
  // when it cannot be read or out cannot take it.
  bool CopyInto(ByteSink& out, std::string* error) const;
  // Up to `size` bytes from its start, fewer where it holds fewer. False
  // with *error when it cannot be read.
  bool ReadStart(size_t size, std::string* start, std::string* error) const;

 private:
  explicit ScratchFile(int fd) : fd_(fd) {}

  int fd_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_SCRATCH_FILE_H
