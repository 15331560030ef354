#include <FindDirectory.h>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_folder.h"

namespace {

class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : fName(name) {
    if (const char* value = getenv(name)) fValue = value;
  }
  ~SavedVariable() {
    if (fValue) {
      setenv(fName, fValue->c_str(), 1);
    } else {
      unsetenv(fName);
    }
  }

 private:
  const char* fName;
  std::optional<std::string> fValue;
};

class FindDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fRoot = fFolder.path();
    ASSERT_FALSE(fRoot.empty()) << "no scratch folder";
    setenv("HOME", (fRoot + "/home").c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    fMask = umask(022);
  }
  void TearDown() override { umask(fMask); }

  std::string Find(bool create, status_t* status) {
    char path[1024];
    *status = find_directory(B_USER_SETTINGS_DIRECTORY, 0, create, path, sizeof path);
    return *status == B_OK ? path : "";
  }

  SavedVariable fHome{"HOME"};
  SavedVariable fConfig{"XDG_CONFIG_HOME"};
  TempFolder fFolder;
  std::string fRoot;
  mode_t fMask = 0;
};

TEST_F(FindDirectoryTest, FollowsXdgConfigHomeOrHome) {
  struct Case {
    const char* xdg;  // null: unset
    std::string expected;
  };
  const Case cases[] = {
      {nullptr, fRoot + "/home/.config"},
      {"relative/config", fRoot + "/home/.config"},  // only an absolute one counts
      {"", fRoot + "/home/.config"},
      {"/somewhere/else", "/somewhere/else"},
  };
  for (const Case& c : cases) {
    if (c.xdg) {
      setenv("XDG_CONFIG_HOME", c.xdg, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    status_t status;
    EXPECT_EQ(Find(false, &status), c.expected) << (c.xdg ? c.xdg : "(unset)");
    EXPECT_EQ(status, B_OK);
  }
  EXPECT_FALSE(std::filesystem::exists(fRoot + "/home")) << "nothing made without createIt";
}

TEST_F(FindDirectoryTest, CreatesMissingFoldersPrivately) {
  const std::string config = fRoot + "/a/b/config";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  status_t status;
  EXPECT_EQ(Find(true, &status), config);
  ASSERT_EQ(status, B_OK);
  for (const std::string& made : {fRoot + "/a", fRoot + "/a/b", config}) {
    struct stat info{};
    ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  EXPECT_EQ(Find(true, &status), config) << "an existing folder is fine";
}

TEST_F(FindDirectoryTest, FailsWhenAFileStandsInTheWay) {
  const std::string file = fRoot + "/plain";
  FILE* f = fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  fclose(f);
  setenv("XDG_CONFIG_HOME", (file + "/config").c_str(), 1);
  status_t status;
  Find(true, &status);
  EXPECT_LT(status, 0);
}

TEST_F(FindDirectoryTest, RefusesATooSmallBufferWithoutWriting) {
  setenv("XDG_CONFIG_HOME", "/x/config", 1);  // 9 bytes and the NUL
  char path[16];
  std::memset(path, '#', sizeof path);
  EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, 0, false, path, 9), B_BAD_VALUE);
  for (char c : path) ASSERT_EQ(c, '#');
  EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, 0, false, path, 10), B_OK);
  EXPECT_STREQ(path, "/x/config");
}

TEST_F(FindDirectoryTest, RefusesUnknownKindsAndNoBuffer) {
  char path[64];
  EXPECT_EQ(find_directory(static_cast<directory_which>(12345), 0, false, path, sizeof path),
            B_BAD_VALUE);
  EXPECT_EQ(find_directory(B_USER_SETTINGS_DIRECTORY, 0, false, nullptr, 64), B_BAD_VALUE);
}

}  // namespace
