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

TEST(MaskPaths, LieInTheSettingsFolder) {
  SettingsFolder folder("/tmp/quorvane settings");
  EXPECT_EQ(mask_path(MASK1_FILE), "/tmp/quorvane settings/QuorvaneBitmaps/beos.pcx");
  EXPECT_EQ(mask_path(MASK2_FILE), "/tmp/quorvane settings/QuorvaneBitmaps/beos2.pcx");
}

// The loader's "Could not open" must be followed by the file's name, even
// where the name is too long to open.
TEST(MaskPaths, AreWholeHoweverLongTheSettingsFolderIs) {
  for (const size_t length : {1000u, 1100u, 4096u, 5000u, 200000u}) {
    SCOPED_TRACE(length);
    const std::string settings = "/" + std::string(length - 1, 'x');
    SettingsFolder folder(settings);
    EXPECT_EQ(mask_path(MASK1_FILE), settings + "/QuorvaneBitmaps/beos.pcx");
  }
}

}  // namespace
