#include "common/settings/settings_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/files/move_aside.h"
#include "common/files/output_file.h"
#include "support/settings_message.h"
#include "support/temp_folder.h"
#include "support/unprivileged_user.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;

size_t EntriesIn(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] auto& entry : fs::directory_iterator(folder)) ++count;
  return count;
}

class SettingsFileTest : public testing::Test {
 protected:
  TempFolder folder_;
  std::string path_ = folder_ / "Blur.settings";
};

TEST_F(SettingsFileTest, AMissingFileGivesAnEmptyMessageAndNoComplaint) {
  BMessage message;
  LoadResult result = LoadSettingsFile(path_, &message);
  EXPECT_FALSE(result.fileThere);
  EXPECT_TRUE(result.problem.empty());
  EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0);
}

TEST_F(SettingsFileTest, SavedSettingsLoadBackAndTheFolderIsMadeOnTheWay) {
  const std::string nested = folder_ / "Quorvane/Blur.settings";
  BMessage saved;
  saved.AddFloat("palpower", 2.37f);
  saved.AddInt32("num_p", 40);
  std::string error;
  ASSERT_TRUE(SaveSettingsFile(nested, saved, &error)) << error;

  BMessage loaded;
  LoadResult result = LoadSettingsFile(nested, &loaded);
  EXPECT_TRUE(result.fileThere);
  EXPECT_TRUE(result.problem.empty()) << result.problem;
  EXPECT_TRUE(HoldsSettings(loaded, 2.37f, 40));
  // Only the file itself: no temporary was left behind.
  EXPECT_EQ(EntriesIn(folder_ / "Quorvane"), 1u);
}

TEST_F(SettingsFileTest, ADamagedFileIsSetAsideWithANumberedNameAndNothingIsLoaded) {
  const std::string earlier = "earlier damaged copy\n";
  WriteTextFile(path_ + ".damaged", earlier);
  const std::string damaged = "palpower float 3.5\nnum_p int32 lots\n";
  WriteTextFile(path_, damaged);

  BMessage message;
  LoadResult result = LoadSettingsFile(path_, &message);
  EXPECT_FALSE(result.fileThere);
  EXPECT_EQ(message.CountNames(B_ANY_TYPE), 0) << "half a damaged file must not be used";
  EXPECT_NE(result.problem.find(path_ + ", line 2"), std::string::npos) << result.problem;
  EXPECT_NE(result.problem.find(path_ + ".damaged.1"), std::string::npos) << result.problem;
  EXPECT_EQ(result.problem.find('\n'), std::string::npos);

  EXPECT_FALSE(fs::exists(path_));
  EXPECT_EQ(ReadTextFile(path_ + ".damaged"), earlier);
  EXPECT_EQ(ReadTextFile(path_ + ".damaged.1"), damaged);
}

TEST_F(SettingsFileTest, AnUnreadableEntryIsSetAsideToo) {
  // A folder where the file should be cannot be read as one.
  fs::create_directory(path_);
  BMessage message;
  LoadResult result = LoadSettingsFile(path_, &message);
  EXPECT_FALSE(result.fileThere);
  EXPECT_NE(result.problem.find(path_), std::string::npos) << result.problem;
  EXPECT_TRUE(fs::is_directory(path_ + ".damaged"));
}

// Permissions say nothing of what the file holds: a file the user may not
// read is no damage, and is left where it is even where a damaged one would
// be moved aside.
TEST_F(SettingsFileTest, AFileThatCannotBeReadIsLeftAsItIsWithTheReason) {
  const UnprivilegedUser user = TheUnprivilegedUser();
  GiveTo(user, folder_.path());
  WriteTextFile(path_, "palpower float 3\nnum_p int32 7\n");
  MakeUnreadableFor(user, path_);
  const std::string answer = InChildAs(user, [&]() -> std::string {
    BMessage message;
    const LoadResult result = LoadSettingsFile(path_, &message, DamagedFile::kMoveAside);
    std::string wrong;
    if (!result.fileThere) wrong += "the file is said to be gone; ";
    if (!result.unreadable) wrong += "the file is not said to be unreadable; ";
    if (message.CountNames(B_ANY_TYPE) != 0) wrong += "something was loaded; ";
    const std::string said = "cannot read " + path_ + ": " + std::strerror(EACCES);
    if (result.problem != said) wrong += "it said '" + result.problem + "'; ";
    return wrong;
  });
  EXPECT_EQ(answer, "");
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_EQ(EntriesIn(folder_.path()), 1u) << "nothing was set aside";
}

TEST_F(SettingsFileTest, MoveAsideCountsOnPastTakenNames) {
  WriteTextFile(path_, "third");
  WriteTextFile(path_ + ".damaged", "first");
  WriteTextFile(path_ + ".damaged.1", "second");
  std::string movedTo, error;
  ASSERT_TRUE(MoveAside(path_, ".damaged", &movedTo, &error)) << error;
  EXPECT_EQ(movedTo, path_ + ".damaged.2");
  EXPECT_EQ(ReadTextFile(path_ + ".damaged"), "first");
  EXPECT_EQ(ReadTextFile(path_ + ".damaged.1"), "second");
  EXPECT_EQ(ReadTextFile(path_ + ".damaged.2"), "third");
}

TEST_F(SettingsFileTest, AtomicWriteReplacesTheWholeFile) {
  WriteTextFile(path_, "old contents that are longer than the new ones\n");
  std::string error;
  ASSERT_TRUE(WriteWholeFile(path_, "new\n", OutputRules{}, &error)) << error;
  EXPECT_EQ(ReadTextFile(path_), "new\n");
  EXPECT_EQ(EntriesIn(folder_.path()), 1u);
}

TEST_F(SettingsFileTest, AFailedWriteReportsAndLeavesNothing) {
  // The parent of the path is a file, which stops every user, root too.
  const std::string notAFolder = folder_ / "plain";
  WriteTextFile(notAFolder, "keep me");
  std::string error;
  EXPECT_FALSE(WriteWholeFile(notAFolder + "/Blur.settings", "x", OutputRules{}, &error));
  EXPECT_NE(error.find(notAFolder), std::string::npos) << error;
  EXPECT_EQ(ReadTextFile(notAFolder), "keep me");
  EXPECT_EQ(EntriesIn(folder_.path()), 1u);

  BMessage settings;
  settings.AddInt32("num_p", 3);
  error.clear();
  EXPECT_FALSE(SaveSettingsFile(notAFolder + "/Quorvane/Blur.settings", settings, &error));
  EXPECT_FALSE(error.empty());
}

// Root writes through a folder's permissions; the write is made by a user
// whom they stop, nobody where the suite runs as root.
TEST_F(SettingsFileTest, AFailedWriteInAReadOnlyFolderKeepsTheOldFile) {
  const UnprivilegedUser user = TheUnprivilegedUser();
  WriteTextFile(path_, "old\n");
  GiveTo(user, folder_.path());
  ASSERT_EQ(chmod(folder_.path().c_str(), 0500), 0);
  const std::string error = InChildAs(user, [&]() -> std::string {
    std::string error;
    if (WriteWholeFile(path_, "new\n", OutputRules{}, &error)) return "";
    return error;
  });
  chmod(folder_.path().c_str(), 0700);
  EXPECT_FALSE(error.empty()) << "a write into a read-only folder said it worked";
  EXPECT_EQ(error, "cannot replace " + path_ + ": " + std::strerror(EACCES));
  EXPECT_EQ(ReadTextFile(path_), "old\n");
  EXPECT_EQ(EntriesIn(folder_.path()), 1u);
}

}  // namespace
}  // namespace quorvane
