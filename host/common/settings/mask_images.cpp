#include "common/settings/mask_images.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/files/install_tree.h"
#include "common/files/output_file.h"
#include "common/files/plain_file.h"
#include "common/process/report.h"
#include "common/settings/user_folder.h"

namespace quorvane {

namespace {

constexpr const char* kImageFiles[] = {"beos.pcx", "beos2.pcx"};
// A shipped picture is some kilobytes; this is only a guard.
constexpr size_t kMaxShippedImageBytes = size_t{16} << 20;
constexpr const char* kWithoutIt = "; the figures that draw from it stay empty";
constexpr const char* kWithoutThem = "; the figures that draw from them stay empty";

bool Exists(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

// The user's own entry stays as it is, but one that cannot be a picture
// (a named pipe, a device, a folder) or cannot be read is told about by
// name with the reason: the saver's loader refuses it with no more than
// "Could not open".
void TellWhatIsWrongWith(const std::string& image) {
  struct stat info;
  if (stat(image.c_str(), &info) != 0) {
    Say(Because("cannot open the mask image " + image, errno) + kWithoutIt);
    return;
  }
  if (!S_ISREG(info.st_mode)) {
    Say("the mask image " + image + " is " + KindOfFile(info.st_mode) + ", not a picture file" +
        kWithoutIt);
    return;
  }
  // Opened as the loader opens it, so that what fails here is what fails
  // there.
  const int fd = open(image.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    Say(Because("cannot open the mask image " + image, errno) + kWithoutIt);
    return;
  }
  close(fd);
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
  if (shipped.empty()) {
    Say(error + "; the saver runs without its shipped images");
    return;
  }
  const std::string folder = MaskImageFolder(&error);
  if (folder.empty()) {
    // Where no folder is named, the loader's own line names no file: this
    // one says which it looks for.
    Say(error + "; the saver runs without its mask images (QuorvaneBitmaps/beos.pcx and "
                "QuorvaneBitmaps/beos2.pcx in that folder)" + kWithoutThem);
    return;
  }
  InstallMissingMaskImages(shipped, folder);
}

}  // namespace quorvane
