// The recording's output file: complete under its name, or not there at all.
#include "record/output.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using quorvane::OutputFile;

std::vector<std::string> Entries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(RecordOutput, TheFileAppearsWholeOnlyAtCommit) {
  TempFolder folder;
  const std::string path = folder / "clip.gif";
  const mode_t old = umask(022);
  std::string error;
  std::unique_ptr<OutputFile> out = OutputFile::Create(path, &error);
  umask(old);
  ASSERT_NE(out, nullptr) << error;
  ASSERT_TRUE(out->Write("GIF", 3));
  ASSERT_TRUE(out->Write(std::string(3 << 20, 'x').data(), 3 << 20));  // past the buffer
  EXPECT_FALSE(fs::exists(path)) << "nothing under the name before it is complete";
  ASSERT_TRUE(out->Commit(&error)) << error;
  EXPECT_EQ(fs::file_size(path), 3u + (3u << 20));
  EXPECT_EQ(ReadTextFile(path).substr(0, 4), "GIFx");
  EXPECT_EQ(ModeOf(path), 0644u) << "a new file as the umask has it";
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"clip.gif"}) << "no temporary left";
}

TEST(RecordOutput, AnExistingFileIsReplacedOnlyByACompleteOne) {
  TempFolder folder;
  const std::string path = folder / "clip.rgb";
  WriteTextFile(path, "the old clip");
  chmod(path.c_str(), 0600);
  std::string error;
  {
    std::unique_ptr<OutputFile> abandoned = OutputFile::Create(path, &error);
    ASSERT_NE(abandoned, nullptr) << error;
    abandoned->Write("half", 4);
  }
  EXPECT_EQ(ReadTextFile(path), "the old clip");
  EXPECT_EQ(Entries(folder.path()).size(), 1u);

  std::unique_ptr<OutputFile> out = OutputFile::Create(path, &error);
  ASSERT_NE(out, nullptr) << error;
  out->Write("new", 3);
  ASSERT_TRUE(out->Commit(&error)) << error;
  EXPECT_EQ(ReadTextFile(path), "new");
  EXPECT_EQ(ModeOf(path), 0600u) << "a replaced file keeps its permissions";
}

TEST(RecordOutput, PlacesThatCannotTakeTheFileAreToldAtOnce) {
  TempFolder folder;
  WriteTextFile(folder / "plain", "");
  fs::create_directory(folder / "sub");
  struct Case {
    std::string path;
    std::string says;
  };
  const Case cases[] = {
      {folder / "missing/clip.gif",
       "cannot create " + folder / "missing/clip.gif" + ": No such file or directory"},
      {folder / "plain/clip.gif", "Not a directory"},
      {folder / "sub", "it is a folder"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(OutputFile::Create(c.path, &error), nullptr) << c.path;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(RecordOutput, AWriteThatFailsLeavesNothingAndSaysWhy) {
  TempFolder folder;
  const std::string path = folder / "big.rgb";
  std::string error;
  std::unique_ptr<OutputFile> out = OutputFile::Create(path, &error);
  ASSERT_NE(out, nullptr) << error;

  // A file-size limit stands in for a full disk: the write fails alike.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &previous);
  rlimit small = old;
  small.rlim_cur = 4096;
  setrlimit(RLIMIT_FSIZE, &small);
  const std::string chunk(1 << 20, 'x');
  bool wrote = true;
  for (int i = 0; i < 3 && wrote; ++i) wrote = out->Write(chunk.data(), chunk.size());
  const bool committed = out->Commit(&error);
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(wrote);
  EXPECT_FALSE(committed);
  EXPECT_NE(error.find("cannot write to " + path + ": File too large"), std::string::npos) << error;
  EXPECT_TRUE(Entries(folder.path()).empty());
}

}  // namespace
