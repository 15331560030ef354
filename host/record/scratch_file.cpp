#include "record/scratch_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "common/process/report.h"

namespace quorvane {

namespace {

constexpr size_t kPieceBytes = 1 << 20;

std::string TemporaryFolder() {
  const char* folder = std::getenv("TMPDIR");
  return folder != nullptr && folder[0] != '\0' ? folder : "/tmp";
}

// Up to size bytes at offset; the count read, 0 at the end, -1 with errno.
ssize_t ReadAt(int fd, void* into, size_t size, off_t offset) {
  // A signal can interrupt pread before it has read anything; only that case is tried again.
  for (;;) {
    const ssize_t got = pread(fd, into, size, offset);
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace

std::unique_ptr<ScratchFile> ScratchFile::Make(std::string* error) {
  int fd = open(TemporaryFolder().c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0) fd = memfd_create("quorvane-scratch", MFD_CLOEXEC);
  if (fd < 0) {
    *error = Because("cannot make a scratch file", errno);
    return nullptr;
  }
  return std::unique_ptr<ScratchFile>(new ScratchFile(fd));
}

ScratchFile::~ScratchFile() { close(fd_); }

bool ScratchFile::CopyInto(ByteSink& out, std::string* error) const {
  std::vector<char> piece(kPieceBytes);
  off_t offset = 0;
  for (;;) {
    const ssize_t got = ReadAt(fd_, piece.data(), piece.size(), offset);
    if (got < 0) {
      *error = Because("cannot read the scratch file", errno);
      return false;
    }
    if (got == 0) return true;
    if (!out.Write(piece.data(), static_cast<size_t>(got))) {
      *error = out.Error();
      return false;
    }
    offset += got;
  }
}

bool ScratchFile::ReadStart(size_t size, std::string* start, std::string* error) const {
  start->assign(size, '\0');
  size_t done = 0;
  while (done < size) {
    const ssize_t got = ReadAt(fd_, start->data() + done, size - done, static_cast<off_t>(done));
    if (got < 0) {
      *error = Because("cannot read the scratch file", errno);
      return false;
    }
    if (got == 0) break;
    done += static_cast<size_t>(got);
  }
  start->resize(done);
  return true;
}

}  // namespace quorvane
