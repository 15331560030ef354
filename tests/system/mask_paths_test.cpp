#include "mask_paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Points the user's settings folder somewhere else for one test.
class SettingsFolder {
 public:
  explicit SettingsFolder(const std::string& path) {
    const char* old = getenv("XDG_CONFIG_HOME");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
  }
  ~SettingsFolder() {
    if (had_) {
      setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }

 private:
  bool had_ = false;
  std::string old_;
};

std::string path_of(const char* file) {
  char path[MASK_PATH_LENGTH];
  mask_path(file, path, MASK_PATH_LENGTH);
  return path;
}

TEST(MaskPaths, LieInTheSettingsFolder) {
  SettingsFolder folder("/tmp/quorvane settings");
  EXPECT_EQ(path_of(MASK1_FILE), "/tmp/quorvane settings/QuorvaneBitmaps/beos.pcx");
  EXPECT_EQ(path_of(MASK2_FILE), "/tmp/quorvane settings/QuorvaneBitmaps/beos2.pcx");
}

// A cut-off path could name another file; an empty one names none.
TEST(MaskPaths, APathTooLongForTheBufferIsLeftEmpty) {
  SettingsFolder folder("/" + std::string(1000, 'x'));
  EXPECT_EQ(path_of(MASK1_FILE), "");
}

}  // namespace
