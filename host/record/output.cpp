#include "record/output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "common/process/report.h"
#include "common/process/standard_output.h"


namespace quorvane {

namespace {

constexpr size_t kBufferBytes = 1 << 20;

// A new recording may be read by others, as any file the user makes.
constexpr mode_t kNewFilePermissions = 0666;


// Whether path reaches the very file that descriptor 1 writes into, as
// /dev/stdout does: the recording then goes through standard output, at its
// place in a file opened for appending too.
bool IsStandardOutput(const std::string& path) {
  struct stat named, out;
  return stat(path.c_str(), &named) == 0 && fstat(STDOUT_FILENO, &out) == 0 &&
         named.st_dev == out.st_dev && named.st_ino == out.st_ino;
}

}  // namespace

std::unique_ptr<OutputFile> OutputFile::Create(const std::string& path, std::string* error) {
  // A descriptor of its own would write beside the saver's lines, into the
  // same place.
  if (IsStandardOutput(path)) return TakeStandardOutput(error);
  PendingFileRules rules;
  rules.newPermissions = kNewFilePermissions;
  std::unique_ptr<PendingFile> file = PendingFile::Open(path, rules, error);
  if (!file) return nullptr;
  return std::unique_ptr<OutputFile>(new OutputFile(std::move(file)));
}

std::unique_ptr<OutputFile> OutputFile::TakeStandardOutput(std::string* error) {
  const int fd = SetStandardOutputAside(error);
  if (fd < 0) return nullptr;
  return std::unique_ptr<OutputFile>(new OutputFile(PendingFile::InPlace(fd, "standard output")));
}

OutputFile::OutputFile(std::unique_ptr<PendingFile> file) : file_(std::move(file)) {
  buffer_.reserve(kBufferBytes);
}

void OutputFile::Discard() { file_->Discard(); }

bool OutputFile::Flush() {
  if (!error_.empty()) return false;
  const bool written = file_->Write(buffer_.data(), buffer_.size(), &error_);
  buffer_.clear();
  return written;
}

bool OutputFile::Write(const void* data, size_t size) {
  if (!error_.empty()) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (buffer_.size() + size <= kBufferBytes) {
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
  }
  if (!Flush()) return false;
  if (size >= kBufferBytes) return file_->Write(bytes, size, &error_);
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  return true;
}

bool OutputFile::Commit(std::string* error) {
  if (Flush() && file_->Commit(&error_)) return true;
  Discard();
  *error = error_;
  return false;
}

}  // namespace quorvane
