#include "addon.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "install_tree.h"

namespace quorvane {

namespace {

// There are no image ids on this platform; the module keeps the value only to
// hand it back to its base class, so any valid-looking id serves.
constexpr image_id kAddonImage = 1;

std::string DlError() {
  const char* message = dlerror();
  return message != nullptr ? message : "unknown error";
}

}  // namespace

std::string DefaultAddonPath(std::string* error) {
  std::string prefix = ProgramPrefix(error);
  if (prefix.empty()) return {};
  return (std::filesystem::path(prefix) / "lib" / "quorvane" / "Blur.so").lexically_normal();
}

std::unique_ptr<SaverAddon> SaverAddon::Load(const std::string& path, std::string* error) {
  const std::string what = "cannot load the saver add-on " + path + ": ";
  // A relative name would make dlopen search the library path; the add-on
  // must come from exactly where the program says.
  if (path.empty() || path.front() != '/') {
    *error = what + "the path is not absolute";
    return nullptr;
  }
  dlerror();
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    *error = what + DlError();
    return nullptr;
  }
  dlerror();
  void* symbol = dlsym(handle, "instantiate_screen_saver");
  if (symbol == nullptr) {
    *error = what + DlError();
    dlclose(handle);
    return nullptr;
  }
  return std::unique_ptr<SaverAddon>(
      new SaverAddon(handle, reinterpret_cast<Factory>(symbol)));
}

SaverAddon::~SaverAddon() { dlclose(handle_); }

std::unique_ptr<BScreenSaver> SaverAddon::Instantiate(BMessage* settings) const {
  return std::unique_ptr<BScreenSaver>(factory_(settings, kAddonImage));
}

}  // namespace quorvane
