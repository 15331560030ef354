// Where a recording's bytes go: a temporary file beside the target that is
// renamed over it only once it is complete, or the process's standard output.
#ifndef QUORVANE_HOST_RECORD_OUTPUT_H
#define QUORVANE_HOST_RECORD_OUTPUT_H

#include <memory>
#include <string>
#include <vector>

#include "record/encoder.h"

namespace quorvane {

class OutputFile final : public ByteSink {
 public:
  // Makes the temporary file beside path. Null, with *error, when the folder
  // cannot take it or path names a folder. Until Commit or the end of the
  // object, an interrupt or termination of the process removes it too; one
  // such file at a time.
  static std::unique_ptr<OutputFile> Create(const std::string& path, std::string* error);
  // Keeps a copy of standard output for the recording and points file
  // descriptor 1 at standard error, so that whatever else the process prints
  // stays out of the recording.
  static std::unique_ptr<OutputFile> TakeStandardOutput(std::string* error);

  // Removes the temporary file unless it was committed.
  ~OutputFile() override;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  bool Write(const void* data, size_t size) override;
  const std::string& Error() const override { return error_; }

  // Writes out what is buffered; a file is synced and renamed to its path.
  // False, with *error, on any failure; the temporary file is gone then.
  bool Commit(std::string* error);
  // Removes the temporary file now, for a process that ends at once.
  void Discard();

 private:
  OutputFile(int fd, std::string shownName, std::string path, std::string temporary);
  bool Flush();
  bool WriteAll(const uint8_t* data, size_t size);
  bool Failure(const std::string& what, int code);

  int fd_;
  std::string shownName_;  // the path, or "standard output"
  std::string path_;       // empty for standard output
  std::string temporary_;  // empty for standard output, and once removed or renamed
  std::vector<uint8_t> buffer_;
  std::string error_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_OUTPUT_H
