#include "common/settings/mask_images.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "common/files/output_file.h"
#include "common/files/plain_file.h"
#include "common/hosting/install_tree.h"
#include "common/process/report.h"
#include "common/settings/user_folder.h"

namespace quorvane {

namespace {

constexpr const char* kImageFiles[] = {"beos.pcx", "beos2.pcx"};
// A shipped picture is some kilobytes; this is only a guard.
constexpr size_t kMaxShippedImageBytes = size_t{16} << 20;
constexpr const char* kWithoutIt = "; the figures that draw from it stay empty";

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// The user's own entry stays as it is, but one that cannot be a picture
// (a named pipe, a device, a folder) is told about by name: the saver's
// loader refuses it with no more than "Could not open".
void TellWhatIsWrongWith(const std::string& image) {
  struct stat info;
  if (stat(image.c_str(), &info) != 0) {
    Say(Because("cannot open the mask image " + image, errno) + kWithoutIt);
  } else if (!S_ISREG(info.st_mode)) {
    Say("the mask image " + image + " is " + KindOfFile(info.st_mode) + ", not a picture file" +
        kWithoutIt);
  }
}

}  // namespace

std::string MaskImageFolder(std::string* error) {
  const std::string folder = UserSettingsFolder(FolderUse::kMakeIfMissing, error);
  if (folder.empty()) return {};
  return folder + "/QuorvaneBitmaps";
}

std::string ShippedImageFolder(std::string* error) {
  std::string prefix = ProgramPrefix(error);
  return prefix.empty() ? std::string() : prefix + "/share/quorvane";
}

void InstallMissingMaskImages(const std::string& from, const std::string& to) {
  if (mkdir(to.c_str(), 0755) != 0 && errno != EEXIST) {
    Say(Because("cannot make the image folder " + to, errno));
    return;
  }
  for (const char* name : kImageFiles) {
    const std::string target = to + "/" + name;
    if (Exists(target)) {
      TellWhatIsWrongWith(target);
      continue;
    }
    std::string contents;
    std::string error;
    // Never over anything put there meanwhile.
    OutputRules newOnly;
    newOnly.replace = false;
    if (!ReadPlainFile(from + "/" + name, kMaxShippedImageBytes, &contents, &error) ||
        !WriteWholeFile(target, contents, newOnly, &error)) {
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
