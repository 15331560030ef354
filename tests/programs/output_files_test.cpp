// What `quorvane record --out PATH` and a saved settings file do to what
// lies at the name: a new name and a regular file are replaced whole, a
// link stays a link and its target is replaced, a named pipe or a device is
// written where it is, and a folder that cannot be written is told. Nothing
// is left beside the file, however the program ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/device_like.h"
#include "support/file_attributes.h"
#include "support/pipe_reader.h"
#include "support/program_fixture.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;
using Words = std::vector<std::string>;
using program_test::kProgram;

constexpr size_t kTwoFramesBytes = 2 * 640 * 480 * 3;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

Names Entries(const std::string& folder) {
  Names names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) {
    names.insert(entry.path().filename());
  }
  return names;
}

struct stat LookAt(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info;
}

std::string LinkText(const std::string& path) {
  std::error_code ignored;
  return fs::read_symlink(path, ignored).string();
}

// A program with `folder` made read-only for it alone: for root through a
// read-only bind mount of its own (root writes through permissions), for
// anyone else by the folder's permissions. Empty when that cannot be done.
std::function<ProgramResult(const Words&, const std::map<std::string, std::string>&)>
ReadOnlyFolderFor(const std::string& folder) {
  if (geteuid() != 0) {
    chmod(folder.c_str(), 0500);
    return [](const Words& args, const std::map<std::string, std::string>& env) {
      return RunProgram(kProgram, args, env);
    };
  }
  if (RunProgram("/bin/sh", {"-c", "unshare --mount --propagation private true"}, {}).status != 0) {
    return nullptr;
  }
  return [folder](const Words& args, const std::map<std::string, std::string>& env) {
    Words words = {"--mount", "--propagation", "private", "sh", "-c",
                   "mount --bind -o ro \"$0\" \"$0\" && exec \"$@\"", folder, kProgram};
    words.insert(words.end(), args.begin(), args.end());
    return RunProgram("/usr/bin/unshare", words, env);
  };
}

// The two programs that write files, each with where its file goes and how
// to tell its bytes.
struct Writer {
  const char* what;
  std::string folder;  // under the test's root
  std::string name;
  mode_t newPermissions;  // under a umask of 022
  Words args;
  std::function<bool(const std::string&)> wrote;
};

const Writer kRecorder{"record",
                       "out",
                       "clip.rgb",
                       0644,
                       {"record", "--frames", "2", "--format", "rgb24", "--quiet", "--out"},
                       [](const std::string& bytes) { return bytes.size() == kTwoFramesBytes; }};
const Writer kSettings{"config --set",
                       "config/Quorvane",
                       "Blur.settings",
                       0600,
                       {"config", "--set", "num_p=40"},
                       [](const std::string& text) { return Contains(text, "\nnum_p int32 40\n"); }};

class OutputFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    umask_ = umask(022);
    fs::create_directories(root_ / "config/Quorvane");
    fs::create_directories(root_ / "out");
    fs::create_directories(root_ / "elsewhere");
  }
  void TearDown() override { umask(umask_); }

  std::map<std::string, std::string> Env() const {
    return {{"XDG_CONFIG_HOME", root_ / "config"},
            {"HOME", root_ / "config"},
            {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"SDL_AUDIODRIVER", "dummy"}};
  }
  std::string PathFor(const Writer& writer) const { return root_ / (writer.folder + "/" + writer.name); }
  Words ArgsFor(const Writer& writer, const std::string& path) const {
    Words args = writer.args;
    if (writer.args.front() == "record") args.push_back(path);
    return args;
  }
  ProgramResult Write(const Writer& writer, const std::string& path) {
    return RunProgram(kProgram, ArgsFor(writer, path), Env());
  }

  TempFolder root_;
  mode_t umask_ = 022;
};

// What lies at a writer's path before it writes.
struct TargetCase {
  const char* what;
  // Makes it at path (with what a link leads to in elsewhere) and answers
  // where the written bytes must end up.
  std::function<std::string(const std::string& path, const std::string& elsewhere)> make;
  mode_t permissions;  // of the file written; 0 for what a new file gets
};

// Good settings too, so that the settings file is read and then replaced.
const std::string kOldText = "palpower float 2\nnum_p int32 7\n";
const std::string kLongName = std::string(247, 'n') + ".rgb";

std::string OldFile(const std::string& path, mode_t permissions) {
  WriteTextFile(path, kOldText);
  chmod(path.c_str(), permissions);
  return path;
}

const TargetCase kTargets[] = {
    {"a new name", [](const std::string& path, const std::string&) { return path; }, 0},
    {"a regular file",
     [](const std::string& path, const std::string&) { return OldFile(path, 0640); }, 0640},
    {"a link, by a relative path, to a file in another folder",
     [](const std::string& path, const std::string& elsewhere) {
       const std::string kept = OldFile(elsewhere + "/kept", 0604);
       fs::create_symlink(fs::relative(kept, fs::path(path).parent_path()), path);
       return kept;
     },
     0604},
    {"a link to a name not there yet",
     [](const std::string& path, const std::string& elsewhere) {
       fs::create_symlink(elsewhere + "/later", path);
       return elsewhere + "/later";
     },
     0},
    {"a link to a link to a 251-character name",
     [](const std::string& path, const std::string& elsewhere) {
       const std::string kept = OldFile(elsewhere + "/" + kLongName, 0644);
       fs::create_symlink(kept, elsewhere + "/between");
       fs::create_symlink(elsewhere + "/between", path);
       return kept;
     },
     0644},
};

TEST_F(OutputFilesTest, EachKindOfTargetIsReplacedWholeAndNothingIsLeftBeside) {
  for (const Writer* writer : {&kRecorder, &kSettings}) {
    for (const TargetCase& c : kTargets) {
      SCOPED_TRACE(std::string(writer->what) + " to " + c.what);
      TempFolder elsewhere;
      const std::string path = PathFor(*writer);
      const std::string lands = c.make(path, elsewhere.path());
      const struct stat before = LookAt(path);
      const std::string linkBefore = LinkText(path);
      const std::string here = fs::path(path).parent_path();
      const Names hereBefore = Entries(here);
      const Names elsewhereBefore = Entries(elsewhere.path());

      const ProgramResult result = Write(*writer, path);
      EXPECT_EQ(result.status, 0) << result.err;
      const struct stat after = LookAt(path);
      const mode_t kind = S_ISLNK(before.st_mode) ? S_IFLNK : S_IFREG;
      EXPECT_EQ(after.st_mode & S_IFMT, kind) << "a link stays a link";
      EXPECT_EQ(LinkText(path), linkBefore);
      EXPECT_TRUE(writer->wrote(ReadTextFile(lands)));
      EXPECT_EQ(LookAt(lands).st_mode & 07777, c.permissions ? c.permissions : writer->newPermissions);

      // Nothing but the file itself was added, in either folder.
      Names hereExpected = hereBefore;
      Names elsewhereExpected = elsewhereBefore;
      const fs::path landed(lands);
      (landed.parent_path() == here ? hereExpected : elsewhereExpected).insert(landed.filename());
      EXPECT_EQ(Entries(here), hereExpected);
      EXPECT_EQ(Entries(elsewhere.path()), elsewhereExpected);
      fs::remove(path);
    }
  }
}

// `setfacl -m u:someone:rw` and `setfattr -n user.…` on a file, and then a
// recording or a save over it: the new file has the same ACL (the named
// entry, and the group bits of the mode as the ACL's mask, not write for the
// group), the same attributes and the same mode.
TEST_F(OutputFilesTest, AReplacedFileKeepsItsAclAndExtendedAttributes) {
  using namespace file_attributes;
  if (const std::string why = WhyNoAttributesIn(root_.path()); !why.empty()) GTEST_SKIP() << why;
  for (const Writer* writer : {&kRecorder, &kSettings}) {
    SCOPED_TRACE(writer->what);
    const std::string path = PathFor(*writer);
    OldFile(path, 0640);
    ASSERT_EQ(SetAttribute(path, kAccessAcl,
                           AclWithNamedUser(65534, kRead | kWrite, kRead | kWrite, kRead,
                                            kRead | kWrite, 0)),
              0);
    ASSERT_EQ(SetAttribute(path, "user.xdg.origin.url", "https://example.org/"), 0);
    const std::map<std::string, std::string> before = AttributesOf(path);
    const struct stat old = LookAt(path);

    const ProgramResult result = Write(*writer, path);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(writer->wrote(ReadTextFile(path)));
    EXPECT_EQ(AttributesOf(path), before);
    EXPECT_EQ(LookAt(path).st_mode, old.st_mode);
    EXPECT_NE(LookAt(path).st_ino, old.st_ino) << "a new file took the old one's place";
    fs::remove(path);
  }
}

TEST_F(OutputFilesTest, APipeOrADeviceIsRecordedIntoWhereItIs) {
  const std::string null = DeviceLike("/dev/null", root_.path());
  if (null.empty()) GTEST_SKIP() << "cannot make a device node here";
  const std::string fifo = root_ / "out/fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const Names before = Entries(root_ / "out");

  PipeReader reader(fifo);
  const ProgramResult piped = Write(kRecorder, fifo);
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_EQ(reader.Finish().size(), kTwoFramesBytes) << "the reader got the whole recording";
  EXPECT_TRUE(S_ISFIFO(LookAt(fifo).st_mode)) << "still a pipe";

  const struct stat device = LookAt(null);
  const ProgramResult discarded = Write(kRecorder, null);
  EXPECT_EQ(discarded.status, 0) << discarded.err;
  const struct stat after = LookAt(null);
  EXPECT_TRUE(S_ISCHR(after.st_mode)) << "still a character device";
  EXPECT_EQ(after.st_rdev, device.st_rdev);
  EXPECT_EQ(after.st_mode, device.st_mode) << "its permissions untouched";
  EXPECT_EQ(Entries(root_ / "out"), before) << "nothing left beside them";
}

TEST_F(OutputFilesTest, ANameAsLongAsAFolderTakesIsRecorded) {
  const std::string name = std::string(251 - 4, 'x') + ".rgb";
  const std::string path = root_ / ("out/" + name);
  for (bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an old file" : "a new file");
    const ProgramResult result = Write(kRecorder, path);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(fs::file_size(path), kTwoFramesBytes);
    EXPECT_EQ(Entries(root_ / "out"), Names{name});
  }
}

TEST_F(OutputFilesTest, AFolderThatCannotBeWrittenIsToldAndKeepsWhatItHad) {
  const int expected = geteuid() == 0 ? EROFS : EACCES;
  for (const Writer* writer : {&kRecorder, &kSettings}) {
    for (bool existing : {false, true}) {
      SCOPED_TRACE(std::string(writer->what) + (existing ? " over an old file" : " to a new name"));
      const std::string path = PathFor(*writer);
      const std::string folder = fs::path(path).parent_path();
      if (existing) OldFile(path, 0644);
      const Names before = Entries(folder);
      const auto run = ReadOnlyFolderFor(folder);
      if (!run) GTEST_SKIP() << "no mount namespace of its own for a read-only folder";

      const ProgramResult result = run(ArgsFor(*writer, path), Env());
      chmod(folder.c_str(), 0700);
      EXPECT_EQ(result.status, 1) << result.err;
      const std::string verb = existing ? "cannot replace " : "cannot create ";
      EXPECT_TRUE(Contains(result.err, verb + path + ": " + std::strerror(expected))) << result.err;
      EXPECT_EQ(Entries(folder), before) << "nothing left in the folder";
      if (existing) {
        EXPECT_EQ(ReadTextFile(path), kOldText);
        fs::remove(path);
      }
    }
  }
}

TEST_F(OutputFilesTest, AFullDeviceIsToldWithTheRealCauseAndTheOutputNamed) {
  const std::string full = DeviceLike("/dev/full", root_.path());
  if (full.empty()) GTEST_SKIP() << "cannot make a device node here";
  std::map<std::string, std::string> env = Env();
  env["Q"] = kProgram;
  env["FULL"] = full;
  const std::string record = "\"$Q\" record --frames 2 --format rgb24 --quiet";
  const struct {
    const char* line;
    std::string says;
  } cases[] = {
      {"--out \"$FULL\"", "quorvane: cannot write to " + full + ": No space left on device"},
      {"--out - >\"$FULL\"", "quorvane: cannot write to standard output: No space left on device"},
      {"--out /dev/fd/1 >\"$FULL\"",
       "quorvane: cannot write to standard output: No space left on device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const ProgramResult result = RunProgram("/bin/sh", {"-c", record + " " + c.line}, env);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Contains(result.err, c.says)) << result.err;
    EXPECT_FALSE(Contains(result.err, "File exists")) << result.err;
    EXPECT_TRUE(S_ISCHR(LookAt(full).st_mode));
  }
}

// Never /dev/stdout itself here: a fault that replaced what the name leads to
// would replace the machine's /dev/stdout when the tests run as root.
TEST_F(OutputFilesTest, StandardOutputByNameGetsTheRecordingAloneAtItsPlace) {
  std::map<std::string, std::string> env = Env();
  env["Q"] = kProgram;
  const std::string record = "\"$Q\" record --frames 2 --format rgb24 --quiet --out ";
  const std::string appended = root_ / "out/appended.rgb";
  WriteTextFile(appended, "before\n");
  env["APPENDED"] = appended;
  const struct {
    const char* out;
    const char* after;
  } cases[] = {{"/proc/self/fd/1", " | wc -c"}, {"/dev/fd/1", " | wc -c"}, {"/dev/fd/1", " >>\"$APPENDED\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.out) + c.after);
    const ProgramResult result = RunProgram("/bin/sh", {"-c", record + c.out + c.after}, env);
    EXPECT_EQ(result.status, 0) << result.err;
    // The saver's own lines went to standard error, out of the recording.
    EXPECT_TRUE(Contains(result.err, "FPS: ")) << result.err;
    if (Contains(c.after, "wc")) {
      EXPECT_EQ(result.out, std::to_string(kTwoFramesBytes) + "\n");
    }
  }
  EXPECT_EQ(ReadTextFile(appended).size(), 7 + kTwoFramesBytes);
  EXPECT_EQ(ReadTextFile(appended).substr(0, 7), "before\n");
}

// The program run in the background, to be ended while it writes.
class EndedWhileWritingTest : public program_test::ProgramTest {
 protected:
  // Waits until the process has a file of at least `bytes` open in folder.
  bool WaitForAnOpenFile(const std::string& folder, off_t bytes) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20 * QUORVANE_TEST_TIME_SCALE);
    const std::string fds = "/proc/" + std::to_string(program_->Pid()) + "/fd";
    while (std::chrono::steady_clock::now() < deadline) {
      std::error_code ignored;
      for (const auto& entry : fs::directory_iterator(fds, ignored)) {
        struct stat info;
        if (LinkText(entry.path()).rfind(folder + "/", 0) == 0 && stat(entry.path().c_str(), &info) == 0 &&
            S_ISREG(info.st_mode) && info.st_size >= bytes) {
          return true;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
  }
};

TEST_F(EndedWhileWritingTest, ARecordingEndedHalfwayLeavesTheFolderAsItWas) {
  for (int signal : {SIGKILL, SIGTERM, SIGINT, SIGHUP}) {
    for (bool existing : {false, true}) {
      SCOPED_TRACE(std::string(strsignal(signal)) + (existing ? ", over an old file" : ", a new name"));
      TempFolder out;
      const std::string path = out / "clip.rgb";
      if (existing) WriteTextFile(path, kOldText);
      const Names before = Entries(out.path());
      Start({"record", "--format", "rgb24", "--frames", "100000", "--quiet", "--out", path});
      ASSERT_TRUE(WaitForAnOpenFile(out.path(), 8 << 20)) << Err();
      program_->Signal(signal);
      EXPECT_EQ(program_->Wait(std::chrono::seconds(20)), -signal) << Err();
      EXPECT_EQ(Entries(out.path()), before);
      if (existing) {
        EXPECT_EQ(ReadTextFile(path), kOldText);
      }
    }
  }
}

}  // namespace
