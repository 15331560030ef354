// Where a recording's bytes go: a file that appears under its name only once
// it is complete, or the process's standard output.
#ifndef QUORVANE_HOST_RECORD_OUTPUT_H
#define QUORVANE_HOST_RECORD_OUTPUT_H

#include <memory>
#include <string>
#include <vector>

#include "common/files/pending_file.h"
#include "record/encoder.h"

namespace quorvane {

class OutputFile final : public ByteSink {
 public:
  // The file for path, by PendingFile's rules: nothing is seen under a new
  // name or in place of a regular file until Commit, and a process that dies
  // first leaves nothing; a new file gets what the umask allows. A path that
  // is this process's standard output (/dev/stdout) is taken as below. Null,
  // with *error, when the file cannot be had or path names a folder.
  static std::unique_ptr<OutputFile> Create(const std::string& path, std::string* error);
  // Keeps a copy of standard output for the recording and points file
  // descriptor 1 at standard error, so that whatever else the process prints
  // stays out of the recording.
  static std::unique_ptr<OutputFile> TakeStandardOutput(std::string* error);

  // Forgets the file unless it was committed.
  ~OutputFile() override = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Write(const void* data, size_t size) override;
  const std::string& Error() const override { return error_; }

  // Writes out what is buffered; a file is synced and put under its name.
  // False, with *error, on any failure; nothing is left of the file then.
  bool Commit(std::string* error);
  // Forgets the file now, for a process that ends at once.
  void Discard();

 private:
  explicit OutputFile(std::unique_ptr<PendingFile> file);
  bool Flush();

  std::unique_ptr<PendingFile> file_;
  std::vector<uint8_t> buffer_;
  std::string error_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_OUTPUT_H
