#include "record/cannot_start.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "common/process/report.h"

namespace quorvane {

namespace {

// The kernel reads no more of a script's first line than this.
constexpr size_t kFirstLineBytes = 256;
constexpr size_t kLoaderNameBytes = 4096;

class ReadOnly {
 public:
  explicit ReadOnly(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~ReadOnly() {
    if (fd_ >= 0) close(fd_);
  }
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;

  // Exactly size bytes at offset, or false.
  bool At(off_t offset, void* into, size_t size) const {
    return fd_ >= 0 && pread(fd_, into, size, offset) == static_cast<ssize_t>(size);
  }
  // Up to size bytes at offset; how many.
  size_t Some(off_t offset, char* into, size_t size) const {
    const ssize_t got = fd_ >= 0 ? pread(fd_, into, size, offset) : -1;
    return got > 0 ? static_cast<size_t>(got) : 0;
  }

 private:
  int fd_;
};

// The program a "#!" line names.
std::optional<std::string> Interpreter(const ReadOnly& file) {
  char line[kFirstLineBytes];
  const size_t got = file.Some(0, line, sizeof line);
  if (got < 2 || line[0] != '#' || line[1] != '!') return std::nullopt;
  size_t start = 2;
  while (start < got && (line[start] == ' ' || line[start] == '\t')) ++start;
  size_t end = start;
  while (end < got && line[end] != ' ' && line[end] != '\t' && line[end] != '\n' &&
         line[end] != '\0') {
    ++end;
  }
  if (end == start) return std::nullopt;
  return std::string(line + start, end - start);
}

// The loader an ELF program of this machine's byte order names.
template <typename Header, typename ProgramHeader>
std::optional<std::string> Loader(const ReadOnly& file) {
  Header header;
  if (!file.At(0, &header, sizeof header) || header.e_phentsize != sizeof(ProgramHeader)) {
    return std::nullopt;
  }
  for (unsigned i = 0; i < header.e_phnum; ++i) {
    ProgramHeader entry;
    if (!file.At(static_cast<off_t>(header.e_phoff + i * sizeof entry), &entry, sizeof entry)) {
      return std::nullopt;
    }
    if (entry.p_type != PT_INTERP) continue;
    char name[kLoaderNameBytes] = {};
    const size_t got = file.Some(static_cast<off_t>(entry.p_offset), name, sizeof name - 1);
    if (got == 0 || name[0] == '\0') return std::nullopt;
    return std::string(name);
  }
  return std::nullopt;
}

std::optional<std::string> Loader(const ReadOnly& file) {
  unsigned char ident[EI_NIDENT];
  if (!file.At(0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) {
    return std::nullopt;
  }
  const unsigned char ours = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? ELFDATA2LSB : ELFDATA2MSB;
  if (ident[EI_DATA] != ours) return std::nullopt;
  if (ident[EI_CLASS] == ELFCLASS64) return Loader<Elf64_Ehdr, Elf64_Phdr>(file);
  if (ident[EI_CLASS] == ELFCLASS32) return Loader<Elf32_Ehdr, Elf32_Phdr>(file);
  return std::nullopt;
}

bool Missing(const std::string& path) { return access(path.c_str(), F_OK) != 0 && errno == ENOENT; }

}  // namespace

std::string CannotStart(const std::string& path, int code) {
  const std::string what = "cannot start " + path;
  if (code == ENOENT && !Missing(path)) {
    const ReadOnly file(path);
    if (std::optional<std::string> interpreter = Interpreter(file);
        interpreter && Missing(*interpreter)) {
      return what + ": its interpreter " + *interpreter + " is missing";
    }
    if (std::optional<std::string> loader = Loader(file); loader && Missing(*loader)) {
      return what + ": the loader it names, " + *loader + ", is missing";
    }
  }
  return Because(what, code);
}

}  // namespace quorvane
