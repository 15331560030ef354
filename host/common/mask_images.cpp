#include "common/mask_images.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/atomic_file.h"
#include "common/user_folder.h"
#include "common/install_tree.h"
#include "common/report.h"

namespace quorvane {

namespace {

constexpr const char* kImageFiles[] = {"beos.pcx", "beos2.pcx"};

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

}  // namespace

std::string MaskImageFolder(std::string* error) {
  const std::string folder = UserSettingsFolder(error);
  if (folder.empty()) return {};
  return folder + "/QuorvaneBitmaps";
}

std::string ShippedImageFolder(std::string* error) {
  std::string prefix = ProgramPrefix(error);
  return prefix.empty() ? std::string() : prefix + "/share/quorvane";
}

void InstallMissingMaskImages(const std::string& from, const std::string& to) {
  if (mkdir(to.c_str(), 0755) != 0 && errno != EEXIST) {
    Say("cannot make the image folder " + to + ": " + std::strerror(errno));
    return;
  }
  for (const char* name : kImageFiles) {
    const std::string target = to + "/" + name;
    if (Exists(target)) continue;
    std::string contents;
    std::string error;
    if (!ReadWholeFile(from + "/" + name, &contents, &error) ||
        !CreateFileAtomically(target, contents, &error)) {
      Say("cannot put the shipped image in place: " + error);
      continue;
    }
    Say("put the shipped image " + target + " in place");
  }
}

void ProvideShippedMaskImages() {
  std::string error;
  const std::string shipped = ShippedImageFolder(&error);
  const std::string folder = shipped.empty() ? std::string() : MaskImageFolder(&error);
  if (folder.empty()) {
    Say(error + "; the saver runs without its shipped images");
    return;
  }
  InstallMissingMaskImages(shipped, folder);
}

}  // namespace quorvane
