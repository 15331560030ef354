#include "common/files/output_file.h"

#include <unistd.h>

#include <cerrno>

#include "common/files/in_place.h"
#include "common/files/kept_attributes.h"
#include "common/files/path_target.h"
#include "common/process/report.h"
#include "common/process/standard_output.h"
#include "common/process/standard_streams.h"

namespace quorvane {

namespace {

constexpr size_t kBufferBytes = 1 << 20;

}  // namespace

int WriteAll(int fd, const void* bytes, size_t size) {
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (size > 0) {
    const ssize_t written = write(fd, next, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    next += written;
    size -= static_cast<size_t>(written);
  }
  return 0;
}

std::unique_ptr<OutputFile> OutputFile::Open(const std::string& path, const OutputRules& rules,
                                             std::string* error) {
  const std::optional<PathTarget> target = FindPathTarget(path, rules, error);
  if (!target) return nullptr;
  switch (target->kind) {
    case PathTarget::Kind::kStandardOutput:
      return OnStandardOutput(error);
    case PathTarget::Kind::kInPlace:
    case PathTarget::Kind::kSocket: {
      const int fd = OpenInPlace(*target, rules.onlyAPlainFile, error);
      if (fd < 0) return nullptr;
      return std::unique_ptr<OutputFile>(new OutputFile(fd, nullptr, target->path));
    }
    case PathTarget::Kind::kNewFile:
    case PathTarget::Kind::kRegularFile:
      break;
  }
  std::unique_ptr<TemporaryFile> temporary = TemporaryFile::Make(*target, rules, error);
  if (!temporary || !GiveKeptAttributes(temporary->Descriptor(), *target, rules.owner, error)) {
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new OutputFile(-1, std::move(temporary), target->path));
}

std::unique_ptr<OutputFile> OutputFile::OnStandardOutput(std::string* error) {
  // What is there now is the /dev/null put in its place: nobody would get
  // the file, and the status would say it was written.
  if (StandardOutputWasClosed()) {
    *error = "standard output is closed: send it to a file or a program, or give --out FILE";
    return nullptr;
  }
  const int fd = SetStandardOutputAside(error);
  if (fd < 0) return nullptr;
  return std::unique_ptr<OutputFile>(new OutputFile(fd, nullptr, "standard output"));
}

OutputFile::OutputFile(int fd, std::unique_ptr<TemporaryFile> temporary, std::string shown)
    : fd_(fd), temporary_(std::move(temporary)), shown_(std::move(shown)) {}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::WriteOut(const uint8_t* bytes, size_t size) {
  if (const int failure = WriteAll(Descriptor(), bytes, size)) {
    error_ = Because("cannot write to " + shown_, failure);
    return false;
  }
  return true;
}

bool OutputFile::Flush() {
  if (!error_.empty()) return false;
  const bool written = WriteOut(buffer_.data(), buffer_.size());
  buffer_.clear();
  return written;
}

bool OutputFile::Write(const void* data, size_t size) {
  if (!error_.empty()) return false;
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (buffer_.size() + size <= kBufferBytes) {
    if (buffer_.capacity() < kBufferBytes && buffer_.size() + size > buffer_.capacity()) {
      buffer_.reserve(kBufferBytes);
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    return true;
  }
  if (!Flush()) return false;
  if (size >= kBufferBytes) return WriteOut(bytes, size);
  buffer_.insert(buffer_.end(), bytes, bytes + size);
  return true;
}

bool OutputFile::Sync() {
  if (fsync(Descriptor()) == 0) return true;
  // A pipe, a socket or a character device has nothing to sync.
  if (!temporary_ && errno == EINVAL) return true;
  error_ = Because("cannot sync " + shown_, errno);
  return false;
}

bool OutputFile::CloseInPlace() {
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) == 0) return true;
  error_ = Because("cannot close " + shown_, errno);
  return false;
}

bool OutputFile::Ready() { return Flush() && Sync(); }

bool OutputFile::Commit() {
  const bool done =
      Flush() && Sync() && (temporary_ ? temporary_->Commit(&error_) : CloseInPlace());
  Discard();  // closes the unnamed file, now that it has its name
  return done;
}

void OutputFile::Discard() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  temporary_.reset();
  buffer_.clear();
}

bool WriteWholeFile(const std::string& path, std::string_view contents, const OutputRules& rules,
                    std::string* error) {
  std::unique_ptr<OutputFile> file = OutputFile::Open(path, rules, error);
  if (!file) return false;
  if (file->Write(contents.data(), contents.size()) && file->Commit()) return true;
  *error = file->Error();
  return false;
}

}  // namespace quorvane
