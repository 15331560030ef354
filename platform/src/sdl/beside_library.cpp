#include "sdl/beside_library.h"

#include <dlfcn.h>

#include <climits>
#include <cstdlib>

namespace standin::sdl {

std::string BesideThisLibrary(const std::string& name) {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&BesideThisLibrary), &info) == 0 ||
      info.dli_fname == nullptr)
    return {};
  char real[PATH_MAX];
  if (realpath(info.dli_fname, real) == nullptr) return {};
  std::string path(real);
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return path.substr(0, slash + 1) + name;
}

}  // namespace standin::sdl
