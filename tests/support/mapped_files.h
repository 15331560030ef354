// The files a process has mapped (/proc/<pid>/maps), for the tests that
// check which libraries a run carries.
#ifndef QUORVANE_TESTS_SUPPORT_MAPPED_FILES_H
#define QUORVANE_TESTS_SUPPORT_MAPPED_FILES_H

#include <sys/types.h>

#include <fstream>
#include <string>
#include <vector>

// The names of the files mapped into process `pid` that hold one of
// `names`, each once, in the order of the map.
inline std::vector<std::string> MappedFilesOf(pid_t pid, const std::vector<std::string>& names) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::vector<std::string> found;
  for (std::string line; std::getline(maps, line);) {
    const size_t slash = line.rfind('/');
    if (slash == std::string::npos) continue;
    const std::string file = line.substr(slash + 1);
    for (const std::string& name : names) {
      if (file.find(name) != std::string::npos && (found.empty() || found.back() != file)) {
        found.push_back(file);
      }
    }
  }
  return found;
}

// Mesa's GLX, its drivers (any *_dri.so) and the compiler they load: what a
// run on the software path never maps.
inline const std::vector<std::string> kGlLibraries = {"libLLVM", "_dri.so", "libGLX_mesa",
                                                      "libgallium"};

#endif  // QUORVANE_TESTS_SUPPORT_MAPPED_FILES_H
