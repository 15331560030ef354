/*
 * Walks the colon-separated folders in order and returns the first match as folder, slash and
 * name.
 */
#include "record/program_path.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace quorvane {

namespace {

std::string SearchPath() {
  if (const char* path = std::getenv("PATH")) return path;
  const size_t size = confstr(_CS_PATH, nullptr, 0);
  if (size == 0) return "/usr/bin:/bin";
  std::string path(size, '\0');
  // confstr counts the terminating null, which the resize then drops.
  confstr(_CS_PATH, path.data(), size);
  path.resize(size - 1);
  return path;
}

bool IsProgram(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::string> FindProgramOnPath(const std::string& name) {
  const std::string folders = SearchPath();
  size_t start = 0;
  for (;;) {
    // Without another colon, find gives npos, which min turns into the list's length. "/bin:"
    // therefore yields "/bin" and then an empty entry before the search stops.
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string folder = folders.substr(start, end - start);
    // An empty entry is the current folder, as for the shell.
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (IsProgram(candidate)) return candidate;
    if (end == folders.size()) return std::nullopt;
    start = end + 1;
  }
}

}  // namespace quorvane
