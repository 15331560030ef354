#include "mask_paths.h"

#include <FindDirectory.h>

#include <vector>

const char* const MASK1_FILE = "beos.pcx";
const char* const MASK2_FILE = "beos2.pcx";

namespace {

// The platform's longest path to start with; find_directory answers
// B_BAD_VALUE while the buffer is too short, and the folder's name may be
// longer than any path that opens (an environment variable's length).
constexpr int32 kFirstGuess = 1024;
constexpr int32 kLongestFolder = 1 << 20;

}  // namespace

std::string mask_path(const char* file) {
  status_t status = B_BAD_VALUE;
  for (int32 length = kFirstGuess; status == B_BAD_VALUE && length <= kLongestFolder;
       length *= 2) {
    std::vector<char> settings(static_cast<size_t>(length));
    status = find_directory(B_USER_SETTINGS_DIRECTORY, -1, false, settings.data(), length);
    if (status == B_OK) return std::string(settings.data()) + "/QuorvaneBitmaps/" + file;
  }
  return std::string();
}
