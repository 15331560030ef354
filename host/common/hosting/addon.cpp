#include "common/hosting/addon.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/files/install_tree.h"
#include "common/process/report.h"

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
      new SaverAddon(path, handle, reinterpret_cast<Factory>(symbol)));
}

SaverAddon::~SaverAddon() { dlclose(handle_); }

std::unique_ptr<BScreenSaver> SaverAddon::Instantiate(BMessage* settings) const {
  return std::unique_ptr<BScreenSaver>(factory_(settings, kAddonImage));
}

std::unique_ptr<BScreenSaver> SaverAddon::MakeSaver(BMessage* settings) const {
  std::unique_ptr<BScreenSaver> saver = Instantiate(settings);
  if (!saver) {
    Say("the saver add-on " + path_ + " made no saver");
    return nullptr;
  }
  const status_t status = saver->InitCheck();
  if (status != B_OK) {
    Say("the saver failed to initialise (status " + std::to_string(status) + ")");
    return nullptr;
  }
  return saver;
}

std::unique_ptr<SaverAddon> LoadInstalledAddon() {
  std::string error;
  const std::string path = DefaultAddonPath(&error);
  std::unique_ptr<SaverAddon> addon;
  if (!path.empty()) addon = SaverAddon::Load(path, &error);
  if (!addon) Say(error);
  return addon;
}

}  // namespace quorvane
