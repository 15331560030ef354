#include "sdl/beside_library.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace standin::sdl {

namespace {

// The folder that holds this library, every link resolved, with its "/".
std::string ThisLibrarysFolder() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&BesideThisLibrary), &info) == 0 ||
      info.dli_fname == nullptr)
    return {};
  char real[PATH_MAX];
  if (realpath(info.dli_fname, real) == nullptr) return {};
  std::string path(real);
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1);
}

}  // namespace

std::string BesideThisLibrary(const std::string& name) {
  const std::string folder = ThisLibrarysFolder();
  return folder.empty() ? folder : folder + name;
}

std::string PrivateProgram(const std::string& name) {
  const std::string folder = ThisLibrarysFolder();
  return folder.empty() ? folder : folder + "../../libexec/quorvane/" + name;
}

}  // namespace standin::sdl
