// The saver add-on, loaded from the installed tree beside the program and
// unloaded when the object goes away.
#ifndef QUORVANE_HOST_COMMON_HOSTING_ADDON_H
#define QUORVANE_HOST_COMMON_HOSTING_ADDON_H

#include <memory>
#include <string>
#include <utility>

#include <ScreenSaver.h>

namespace quorvane {

// Where the add-on lies for the running program: <program's folder>/../lib/
// quorvane/Blur.so, which holds for the build tree and an install alike.
// Empty if the program's own path cannot be found; *error then says why.
std::string DefaultAddonPath(std::string* error);

class SaverAddon;

// The add-on at DefaultAddonPath, loaded; null after saying on standard error
// why it could not be.
std::unique_ptr<SaverAddon> LoadInstalledAddon();

class SaverAddon {
 public:
  using Factory = BScreenSaver* (*)(BMessage* message, image_id image);

  // Loads the add-on at an absolute path and finds its factory. Null on
  // failure, with *error a whole sentence naming the path.
  static std::unique_ptr<SaverAddon> Load(const std::string& path, std::string* error);

  ~SaverAddon();
  SaverAddon(const SaverAddon&) = delete;
  SaverAddon& operator=(const SaverAddon&) = delete;

  // The module object, made from the settings; null if the add-on made none.
  std::unique_ptr<BScreenSaver> Instantiate(BMessage* settings) const;

  // The same, checked with InitCheck; null after saying on standard error
  // why there is none.
  std::unique_ptr<BScreenSaver> MakeSaver(BMessage* settings) const;

 private:
  SaverAddon(std::string path, void* handle, Factory factory)
      : path_(std::move(path)), handle_(handle), factory_(factory) {}

  std::string path_;
  void* handle_;
  Factory factory_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_HOSTING_ADDON_H
