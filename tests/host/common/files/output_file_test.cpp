// A file written through OutputFile, as the settings and the recorder write
// theirs: the same outcome with the unnamed temporary file and with the
// named one that file systems without unnamed files get, nothing left when
// it is abandoned or its process ends, and the things that are written in
// place (a pipe, a socket, a device) kept as they are, and never taken for
// the settings file.
#include "common/files/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <optional>
#include <thread>

#include <Message.h>

#include "common/settings/settings_file.h"
#include "support/device_like.h"
#include "support/file_attributes.h"
#include "support/pipe_reader.h"
#include "support/temp_folder.h"

namespace quorvane {
namespace {

namespace fs = std::filesystem;
using Names = std::set<std::string>;

Names Entries(const std::string& folder) {
  Names names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename());
  return names;
}

struct stat LookAt(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info;
}

OutputRules Rules(bool unnamed, bool replace = true) {
  OutputRules rules;
  rules.unnamedWherePossible = unnamed;
  rules.replace = replace;
  return rules;
}

const char* WayName(bool unnamed) { return unnamed ? "unnamed temporary" : "named temporary"; }

class OutputFileTest : public testing::Test {
 protected:
  void SetUp() override { umask_ = umask(022); }
  void TearDown() override { umask(umask_); }

  TempFolder here_;
  TempFolder elsewhere_;
  mode_t umask_ = 022;
};

TEST_F(OutputFileTest, BothWaysGiveTheSameFileAndOnlyItsName) {
  const std::string longName = std::string(251, 'L');
  const struct {
    const char* what;
    std::string path;
    std::function<void()> make;
    std::string lands;  // where the bytes must be
    mode_t permissions;
  } cases[] = {
      {"a new name", here_ / "new", [] {}, here_ / "new", 0600},
      {"a regular file", here_ / "old",
       [&] {
         WriteTextFile(here_ / "old", "old");
         chmod((here_ / "old").c_str(), 0664);
       },
       here_ / "old", 0664},
      {"a link to another folder", here_ / "link",
       [&] {
         WriteTextFile(elsewhere_ / "real", "old");
         fs::create_symlink(elsewhere_ / "real", here_ / "link");
       },
       elsewhere_ / "real", 0644},
      {"a 251-character name", here_ / longName, [] {}, here_ / longName, 0600},
  };
  for (bool unnamed : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + WayName(unnamed));
      c.make();
      const Names hereBefore = Entries(here_.path());
      const Names elsewhereBefore = Entries(elsewhere_.path());
      const std::string folder = fs::path(c.lands).parent_path();
      std::string error;
      std::unique_ptr<OutputFile> file = OutputFile::Open(c.path, Rules(unnamed), &error);
      ASSERT_NE(file, nullptr) << error;
      ASSERT_TRUE(file->Write("new bytes", 9)) << file->Error();

      // A named temporary is short and hidden, in the file's own folder.
      const Names pending = Entries(folder);
      const Names before = folder == here_.path() ? hereBefore : elsewhereBefore;
      if (unnamed) {
        EXPECT_EQ(pending, before) << "no name at all until the commit";
      } else {
        ASSERT_EQ(pending.size(), before.size() + 1);
        for (const std::string& name : pending) {
          if (before.count(name) == 0) {
            EXPECT_TRUE(name.size() == 9 && name[0] == '.') << name;
          }
        }
      }

      ASSERT_TRUE(file->Commit()) << file->Error();
      EXPECT_EQ(ReadTextFile(c.lands), "new bytes");
      EXPECT_EQ(LookAt(c.lands).st_mode & 07777, c.permissions);
      EXPECT_EQ(S_ISLNK(LookAt(c.path).st_mode), c.path != c.lands) << "a link stays a link";
      Names hereAfter = hereBefore;
      hereAfter.insert(fs::path(c.path).filename());
      EXPECT_EQ(Entries(here_.path()), hereAfter);
      if (folder != here_.path()) {
        EXPECT_EQ(Entries(elsewhere_.path()), elsewhereBefore);
      }
      fs::remove(c.path);
    }
  }
}

// What a replaced file keeps beside its bytes: its mode, its ACL (the
// mode's group bits are then the ACL's mask) and its extended attributes,
// and no ACL it did not have, though its folder gives new files one.
TEST_F(OutputFileTest, AReplacedFileKeepsItsModeAclAndExtendedAttributes) {
  using namespace file_attributes;
  if (const std::string why = WhyNoAttributesIn(here_.path()); !why.empty()) GTEST_SKIP() << why;
  const std::string acl = AclWithNamedUser(65534, kRead | kWrite, kRead | kWrite, kRead,
                                           kRead | kWrite, 0);
  auto oldFile = [&](const std::string& path, bool withAcl) {
    WriteTextFile(path, "old");
    chmod(path.c_str(), 0640);
    if (withAcl) {
      EXPECT_EQ(SetAttribute(path, kAccessAcl, acl), 0);
      EXPECT_EQ(SetAttribute(path, "user.quorvane.note", std::string("kept\0too", 8)), 0);
    }
  };
  const struct {
    const char* what;
    std::string path;
    std::function<void()> make;
    std::string lands;
  } cases[] = {
      {"a file with a named user's entry and an attribute", here_ / "acl",
       [&] { oldFile(here_ / "acl", true); }, here_ / "acl"},
      {"such a file through a link", here_ / "link",
       [&] {
         oldFile(elsewhere_ / "real", true);
         fs::create_symlink(elsewhere_ / "real", here_ / "link");
       },
       elsewhere_ / "real"},
      {"a file without one in a folder that gives new files an ACL", here_ / "sub/plain",
       [&] {
         fs::create_directory(here_ / "sub");
         oldFile(here_ / "sub/plain", false);
         EXPECT_EQ(SetAttribute(here_ / "sub", kDefaultAcl, acl), 0);
       },
       here_ / "sub/plain"},
  };
  for (bool unnamed : {true, false}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", " + WayName(unnamed));
      c.make();
      const std::map<std::string, std::string> before = AttributesOf(c.lands);
      const mode_t mode = LookAt(c.lands).st_mode;
      std::string error;
      ASSERT_TRUE(WriteWholeFile(c.path, "new", Rules(unnamed), &error)) << error;
      EXPECT_EQ(ReadTextFile(c.lands), "new");
      EXPECT_EQ(AttributesOf(c.lands), before);
      EXPECT_EQ(LookAt(c.lands).st_mode, mode);
      fs::remove_all(here_ / "sub");
      fs::remove(c.path);
    }
  }
}

TEST_F(OutputFileTest, AFileAbandonedBeforeItsCommitLeavesNothing) {
  WriteTextFile(here_ / "old", "old");
  for (bool unnamed : {true, false}) {
    for (const std::string& path : {here_ / "old", here_ / "new"}) {
      SCOPED_TRACE(path + ", " + WayName(unnamed));
      std::string error;
      std::unique_ptr<OutputFile> file = OutputFile::Open(path, Rules(unnamed), &error);
      ASSERT_NE(file, nullptr) << error;
      file->Write("half", 4);
      file.reset();
      EXPECT_EQ(Entries(here_.path()), Names{"old"});
      EXPECT_EQ(ReadTextFile(here_ / "old"), "old");
    }
  }
}

// Runs body in a child process, which is to end in it, and answers how the
// child ended: its exit status, or -(signal).
int EndingOfChild(const std::function<void()>& body) {
  const pid_t child = fork();
  if (child == 0) {
    body();
    _exit(99);  // the body was to end the process
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
}

TEST_F(OutputFileTest, AProcessThatEndsMidWriteLeavesNoTemporaryName) {
  const struct {
    const char* what;
    bool unnamed;
    int signal;  // 0: exit() instead
  } cases[] = {
      {"SIGTERM", false, SIGTERM}, {"SIGINT", false, SIGINT},   {"SIGHUP", false, SIGHUP},
      {"SIGQUIT", false, SIGQUIT}, {"exit()", false, 0},        {"SIGKILL", true, SIGKILL},
      {"SIGTERM", true, SIGTERM},  {"exit()", true, 0},
      // Every signal that ends a process by default, not only those that ask.
      {"SIGUSR1", false, SIGUSR1}, {"SIGUSR2", false, SIGUSR2}, {"SIGALRM", false, SIGALRM},
      {"SIGXCPU", false, SIGXCPU},
  };
  WriteTextFile(here_ / "old", "old");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + WayName(c.unnamed));
    const int ending = EndingOfChild([&] {
      std::string error;
      std::unique_ptr<OutputFile> file = OutputFile::Open(here_ / "old", Rules(c.unnamed), &error);
      if (!file || !file->Write("half", 4)) _exit(98);
      if (c.signal == 0) std::exit(3);
      raise(c.signal);
    });
    EXPECT_EQ(ending, c.signal == 0 ? 3 : -c.signal) << "ended as it would have without the file";
    EXPECT_EQ(Entries(here_.path()), Names{"old"});
    EXPECT_EQ(ReadTextFile(here_ / "old"), "old");
  }
}

void CountSignal(int) {}

TEST_F(OutputFileTest, TheProgramsOwnSignalHandlersAreLeftInPlace) {
  struct sigaction mine {}, previous{};
  mine.sa_handler = CountSignal;
  sigaction(SIGTERM, &mine, &previous);
  std::string error;
  {
    std::unique_ptr<OutputFile> file = OutputFile::Open(here_ / "f", Rules(false), &error);
    ASSERT_NE(file, nullptr) << error;
    struct sigaction during {};
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_EQ(during.sa_handler, &CountSignal);
    ASSERT_TRUE(file->Commit()) << file->Error();
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, &CountSignal);
  sigaction(SIGTERM, &previous, nullptr);

  struct sigaction plain {};
  sigaction(SIGHUP, nullptr, &plain);
  if (plain.sa_handler == SIG_DFL) {
    { std::unique_ptr<OutputFile> file = OutputFile::Open(here_ / "g", Rules(false), &error); }
    sigaction(SIGHUP, nullptr, &plain);
    EXPECT_EQ(plain.sa_handler, SIG_DFL) << "the default is back once no temporary has a name";
  }
}

TEST_F(OutputFileTest, ANewFileOnlyRefusesAnythingAtTheName) {
  WriteTextFile(here_ / "file", "mine");
  fs::create_symlink(here_ / "file", here_ / "link");
  fs::create_symlink(here_ / "nowhere", here_ / "dangling");
  const Names before = Entries(here_.path());
  for (const char* name : {"file", "link", "dangling"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(WriteWholeFile(here_ / name, "new", Rules(true, false), &error));
    EXPECT_EQ(error, "cannot create " + here_ / name + ": " + std::strerror(EEXIST));
    EXPECT_EQ(Entries(here_.path()), before);
    EXPECT_EQ(ReadTextFile(here_ / "file"), "mine");
  }
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(WayName(unnamed));
    const std::string fresh = here_ / WayName(unnamed);
    std::string error;
    std::unique_ptr<OutputFile> file = OutputFile::Open(fresh, Rules(unnamed, false), &error);
    ASSERT_NE(file, nullptr) << error;
    ASSERT_TRUE(file->Write("new", 3) && file->Commit()) << file->Error();
    EXPECT_EQ(ReadTextFile(fresh), "new");
    EXPECT_EQ(LookAt(fresh).st_mode & 07777, 0600u) << "private to the user";
  }
  EXPECT_EQ(Entries(here_.path()).size(), before.size() + 2);
}

// A file of the program's own (throughLinks off) replaces whatever is at
// its name, by both ways: a link to another file or to a device, a link
// that leads nowhere, a named pipe and a socket become the new file, and
// nothing is written through them or into them. A folder stays refused.
TEST_F(OutputFileTest, AFileOfItsOwnReplacesWhateverIsAtItsName) {
  WriteTextFile(elsewhere_ / "other", "theirs");
  const struct {
    const char* what;
    std::function<void(const std::string&)> make;
  } cases[] = {
      {"a link to another file",
       [&](const std::string& at) { fs::create_symlink(elsewhere_ / "other", at); }},
      {"a link to a full device", [](const std::string& at) { fs::create_symlink("/dev/full", at); }},
      {"a link that leads nowhere",
       [&](const std::string& at) { fs::create_symlink(elsewhere_ / "nowhere", at); }},
      {"a named pipe", [](const std::string& at) { mkfifo(at.c_str(), 0600); }},
      {"a plain file", [](const std::string& at) { WriteTextFile(at, "old"); }},
  };
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(WayName(unnamed));
    OutputRules rules = Rules(unnamed);
    rules.throughLinks = false;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      const std::string at = here_ / "own";
      c.make(at);
      std::string error;
      ASSERT_TRUE(WriteWholeFile(at, "new", rules, &error)) << error;
      ASSERT_TRUE(S_ISREG(LookAt(at).st_mode));
      EXPECT_EQ(ReadTextFile(at), "new");
      EXPECT_EQ(Entries(here_.path()), Names{"own"});
      EXPECT_EQ(ReadTextFile(elsewhere_ / "other"), "theirs");
      EXPECT_EQ(Entries(elsewhere_.path()), Names{"other"});
      fs::remove(at);
    }
    fs::create_directory(here_ / "own");
    std::string error;
    EXPECT_FALSE(WriteWholeFile(here_ / "own", "new", rules, &error));
    EXPECT_EQ(error, "cannot write " + here_ / "own" + ": it is a folder");
    fs::remove(here_ / "own");
  }
}

// A listening Unix socket that collects what one client sends.
class SocketReader {
 public:
  explicit SocketReader(const std::string& path) {
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 1);
    thread_ = std::thread([this] {
      const int client = accept(listener_, nullptr, nullptr);
      char buffer[4096];
      for (ssize_t got; client >= 0 && (got = read(client, buffer, sizeof buffer)) > 0;) {
        bytes_.append(buffer, static_cast<size_t>(got));
      }
      if (client >= 0) close(client);
    });
  }
  std::string Finish() {
    shutdown(listener_, SHUT_RDWR);  // an accept still waiting gives up
    thread_.join();
    close(listener_);
    return bytes_;
  }

 private:
  int listener_ = -1;
  std::string bytes_;
  std::thread thread_;
};

// The settings file is only ever a plain file: a pipe, a socket or a device
// put at its name is refused with what it is and never opened (a pipe's
// open would wait for a reader), and each stays what it was.
TEST_F(OutputFileTest, SettingsAreNeverWrittenIntoAPipeASocketOrADevice) {
  BMessage settings;
  settings.AddInt32("num_p", 40);
  const std::string fifo = here_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string linked = here_ / "link";
  ASSERT_EQ(symlink("fifo", linked.c_str()), 0);
  const std::string socketPath = here_ / "socket";
  const std::string null = DeviceLike("/dev/null", here_.path());
  const std::string full = DeviceLike("/dev/full", here_.path());
  const struct {
    const char* what;
    std::string path;
    const char* kind;
  } cases[] = {
      {"a named pipe with a reader", fifo, "a named pipe"},
      {"a link to that pipe", linked, "a named pipe"},
      {"a socket that listens", socketPath, "a socket"},
      {"a device that takes everything", null, "a character device"},
      {"a device that is always full", full, "a character device"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.path.empty()) continue;  // no device node could be made here
    // Whoever listens hears nothing.
    std::optional<PipeReader> pipeReader;
    std::optional<SocketReader> socketReader;
    if (c.path == socketPath) {
      socketReader.emplace(socketPath);
    } else if (S_ISFIFO(LookAt(fifo).st_mode)) {
      pipeReader.emplace(fifo);
    }
    const struct stat before = LookAt(c.path);
    std::string error;
    EXPECT_FALSE(SaveSettingsFile(c.path, settings, &error));
    EXPECT_EQ(error, "cannot write " + c.path + ": it is " + c.kind + ", not a plain file");
    if (pipeReader) {
      EXPECT_EQ(pipeReader->Finish(), "");
    }
    if (socketReader) {
      EXPECT_EQ(socketReader->Finish(), "");
    }
    const struct stat after = LookAt(c.path);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_ino, before.st_ino);
  }
  EXPECT_EQ(Entries(here_.path()).count("Quorvane"), 0u);
  for (const std::string& name : Entries(here_.path())) {
    EXPECT_TRUE(name == "fifo" || name == "link" || name == "socket" || name == "null" ||
                name == "full")
        << name << " was left beside them";
  }
}

TEST_F(OutputFileTest, TheProcessesOwnEndsRemoveTheTemporaryNameToo) {
  const struct {
    const char* what;
    std::function<void()> end;
    int status;
  } cases[] = {
      {"EndNow", [] { EndNow(4); }, 4},
      {"exit(0) where an exit is a failure",
       [] {
         const ExitIsAFailure failure("the test ended the process");
         std::exit(0);
       },
       1},
  };
  WriteTextFile(here_ / "old", "old");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int ending = EndingOfChild([&] {
      std::string error;
      std::unique_ptr<OutputFile> file = OutputFile::Open(here_ / "old", Rules(false), &error);
      if (!file || !file->Write("half", 4)) _exit(98);
      c.end();
    });
    EXPECT_EQ(ending, c.status);
    EXPECT_EQ(Entries(here_.path()), Names{"old"});
    EXPECT_EQ(ReadTextFile(here_ / "old"), "old");
  }
}

// Each place a file can be written, opened, written and then committed or
// discarded, in a child process, since standard output is taken from the
// process that writes to it.
TEST_F(OutputFileTest, EachPlaceGetsTheBytesWhenCommittedAndNoneWhenDiscarded) {
  const std::string fifo = here_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string null = DeviceLike("/dev/null", here_.path());
  const std::string captured = elsewhere_ / "captured";
  OutputRules recording = Rules(true);
  recording.standardOutputByName = true;
  const struct {
    const char* what;
    std::string path;  // "-": OnStandardOutput
    bool commit;
    // Where the bytes must be, or be absent; "" for the pipe's reader.
    std::string lands;
  } cases[] = {
      {"a new file", here_ / "new", true, here_ / "new"},
      {"a new file, discarded", here_ / "new", false, here_ / "new"},
      {"a regular file", here_ / "old", true, here_ / "old"},
      {"a regular file, discarded", here_ / "old", false, here_ / "old"},
      {"a named pipe", fifo, true, ""},
      {"a named pipe, discarded", fifo, false, ""},
      {"standard output", "-", true, captured},
      {"standard output, discarded", "-", false, captured},
      {"standard output by name", "/proc/self/fd/1", true, captured},
      {"a device", null, true, null},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.path.empty()) continue;  // no device node could be made here
    fs::remove(here_ / "new");
    WriteTextFile(here_ / "old", "old");
    // Standard output is a file opened for appending, as by ">>".
    WriteTextFile(captured, "before\n");
    std::optional<PipeReader> reader;
    if (c.path == fifo) reader.emplace(fifo);
    const int ending = EndingOfChild([&] {
      const int out = open(captured.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
      if (out < 0 || dup2(out, STDOUT_FILENO) < 0) _exit(97);
      std::string error;
      std::unique_ptr<OutputFile> file = c.path == "-" ? OutputFile::OnStandardOutput(&error)
                                                       : OutputFile::Open(c.path, recording, &error);
      if (!file) _exit(98);
      // What else the process prints stays out of a file on standard output.
      if (write(STDOUT_FILENO, "line\n", 5) != 5) _exit(94);
      if (!file->Write("bytes", 5)) _exit(96);
      if (c.commit) _exit(file->Commit() ? 0 : 95);
      file->Discard();
      _exit(0);
    });
    EXPECT_EQ(ending, 0);
    if (reader) {
      EXPECT_EQ(reader->Finish(), c.commit ? "bytes" : "");
      EXPECT_TRUE(S_ISFIFO(LookAt(fifo).st_mode));
    } else if (c.lands == null) {
      EXPECT_TRUE(S_ISCHR(LookAt(null).st_mode));
    } else if (c.lands == captured) {
      EXPECT_EQ(ReadTextFile(c.lands), c.commit ? "before\nbytes" : "before\n") << "at its place";
    } else if (c.commit) {
      EXPECT_EQ(ReadTextFile(c.lands), "bytes");
    } else if (c.lands == here_ / "old") {
      EXPECT_EQ(ReadTextFile(c.lands), "old");
    } else {
      EXPECT_FALSE(fs::exists(c.lands));
    }
    Names expected = {"fifo", "old"};
    // As root the device is a node of the test's own in this folder; for a
    // user it is the machine's /dev/null, and nothing of it lies here.
    if (!null.empty() && fs::path(null).parent_path() == here_.path()) {
      expected.insert(fs::path(null).filename());
    }
    if (c.lands == here_ / "new" && c.commit) expected.insert("new");
    EXPECT_EQ(Entries(here_.path()), expected) << "nothing left beside the file";
  }
}

// The recording's rules: a new file as the umask has it, buffered writes.
OutputRules RecordingRules() {
  OutputRules rules;
  rules.newPermissions = 0666;
  rules.standardOutputByName = true;
  return rules;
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
  std::unique_ptr<OutputFile> out = OutputFile::Open(path, RecordingRules(), &error);
  umask(old);
  ASSERT_NE(out, nullptr) << error;
  ASSERT_TRUE(out->Write("GIF", 3));
  ASSERT_TRUE(out->Write(std::string(3 << 20, 'x').data(), 3 << 20));  // past the buffer
  EXPECT_FALSE(fs::exists(path)) << "nothing under the name before it is complete";
  ASSERT_TRUE(out->Commit()) << out->Error();
  EXPECT_EQ(fs::file_size(path), 3u + (3u << 20));
  EXPECT_EQ(ReadTextFile(path).substr(0, 4), "GIFx");
  EXPECT_EQ(ModeOf(path), 0644u) << "a new file as the umask has it";
  EXPECT_EQ(Entries(folder.path()), Names{"clip.gif"}) << "no temporary left";
}

TEST(RecordOutput, AnExistingFileIsReplacedOnlyByACompleteOne) {
  TempFolder folder;
  const std::string path = folder / "clip.rgb";
  WriteTextFile(path, "the old clip");
  chmod(path.c_str(), 0600);
  std::string error;
  {
    std::unique_ptr<OutputFile> abandoned = OutputFile::Open(path, RecordingRules(), &error);
    ASSERT_NE(abandoned, nullptr) << error;
    abandoned->Write("half", 4);
  }
  EXPECT_EQ(ReadTextFile(path), "the old clip");
  EXPECT_EQ(Entries(folder.path()).size(), 1u);

  std::unique_ptr<OutputFile> out = OutputFile::Open(path, RecordingRules(), &error);
  ASSERT_NE(out, nullptr) << error;
  out->Write("new", 3);
  ASSERT_TRUE(out->Commit()) << out->Error();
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
    EXPECT_EQ(OutputFile::Open(c.path, RecordingRules(), &error), nullptr) << c.path;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

TEST(RecordOutput, AWriteThatFailsLeavesNothingAndSaysWhy) {
  TempFolder folder;
  const std::string path = folder / "big.rgb";
  std::string error;
  std::unique_ptr<OutputFile> out = OutputFile::Open(path, RecordingRules(), &error);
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
  const bool committed = out->Commit();
  error = out->Error();
  setrlimit(RLIMIT_FSIZE, &old);
  sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_FALSE(wrote);
  EXPECT_FALSE(committed);
  EXPECT_NE(error.find("cannot write to " + path + ": File too large"), std::string::npos) << error;
  EXPECT_TRUE(Entries(folder.path()).empty());
}

}  // namespace
}  // namespace quorvane
