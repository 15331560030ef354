// A file written through PendingFile, as the settings and the recorder write
// theirs: the same outcome with the unnamed temporary file and with the
// named one that file systems without unnamed files get, nothing left when
// it is abandoned or its process ends, and the things that are written in
// place (a pipe, a socket, a device) kept as they are.
#include "common/files/pending_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <Message.h>

#include "common/files/atomic_file.h"
#include "common/settings/settings_file.h"
#include "support/device_like.h"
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

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

PendingFileRules Rules(bool unnamed, bool replace = true) {
  PendingFileRules rules;
  rules.unnamedWherePossible = unnamed;
  rules.replace = replace;
  return rules;
}

const char* WayName(bool unnamed) { return unnamed ? "unnamed temporary" : "named temporary"; }

class PendingFileTest : public testing::Test {
 protected:
  void SetUp() override { umask_ = umask(022); }
  void TearDown() override { umask(umask_); }

  TempFolder here_;
  TempFolder elsewhere_;
  mode_t umask_ = 022;
};

TEST_F(PendingFileTest, BothWaysGiveTheSameFileAndOnlyItsName) {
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
      std::unique_ptr<PendingFile> file = PendingFile::Open(c.path, Rules(unnamed), &error);
      ASSERT_NE(file, nullptr) << error;
      ASSERT_TRUE(file->Write("new bytes", 9, &error)) << error;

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

      ASSERT_TRUE(file->Commit(&error)) << error;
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

TEST_F(PendingFileTest, AFileAbandonedBeforeItsCommitLeavesNothing) {
  WriteTextFile(here_ / "old", "old");
  for (bool unnamed : {true, false}) {
    for (const std::string& path : {here_ / "old", here_ / "new"}) {
      SCOPED_TRACE(path + ", " + WayName(unnamed));
      std::string error;
      std::unique_ptr<PendingFile> file = PendingFile::Open(path, Rules(unnamed), &error);
      ASSERT_NE(file, nullptr) << error;
      file->Write("half", 4, &error);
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

TEST_F(PendingFileTest, AProcessThatEndsMidWriteLeavesNoTemporaryName) {
  const struct {
    const char* what;
    bool unnamed;
    int signal;  // 0: exit() instead
  } cases[] = {
      {"SIGTERM", false, SIGTERM}, {"SIGINT", false, SIGINT},   {"SIGHUP", false, SIGHUP},
      {"SIGQUIT", false, SIGQUIT}, {"exit()", false, 0},        {"SIGKILL", true, SIGKILL},
      {"SIGTERM", true, SIGTERM},  {"exit()", true, 0},
  };
  WriteTextFile(here_ / "old", "old");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", " + WayName(c.unnamed));
    const int ending = EndingOfChild([&] {
      std::string error;
      std::unique_ptr<PendingFile> file = PendingFile::Open(here_ / "old", Rules(c.unnamed), &error);
      if (!file || !file->Write("half", 4, &error)) _exit(98);
      if (c.signal == 0) std::exit(3);
      raise(c.signal);
    });
    EXPECT_EQ(ending, c.signal == 0 ? 3 : -c.signal) << "ended as it would have without the file";
    EXPECT_EQ(Entries(here_.path()), Names{"old"});
    EXPECT_EQ(ReadTextFile(here_ / "old"), "old");
  }
}

void CountSignal(int) {}

TEST_F(PendingFileTest, TheProgramsOwnSignalHandlersAreLeftInPlace) {
  struct sigaction mine {}, previous{};
  mine.sa_handler = CountSignal;
  sigaction(SIGTERM, &mine, &previous);
  std::string error;
  {
    std::unique_ptr<PendingFile> file = PendingFile::Open(here_ / "f", Rules(false), &error);
    ASSERT_NE(file, nullptr) << error;
    struct sigaction during {};
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_EQ(during.sa_handler, &CountSignal);
    ASSERT_TRUE(file->Commit(&error)) << error;
  }
  struct sigaction after {};
  sigaction(SIGTERM, nullptr, &after);
  EXPECT_EQ(after.sa_handler, &CountSignal);
  sigaction(SIGTERM, &previous, nullptr);

  struct sigaction plain {};
  sigaction(SIGHUP, nullptr, &plain);
  if (plain.sa_handler == SIG_DFL) {
    { std::unique_ptr<PendingFile> file = PendingFile::Open(here_ / "g", Rules(false), &error); }
    sigaction(SIGHUP, nullptr, &plain);
    EXPECT_EQ(plain.sa_handler, SIG_DFL) << "the default is back once no temporary has a name";
  }
}

TEST_F(PendingFileTest, ANewFileOnlyRefusesAnythingAtTheName) {
  WriteTextFile(here_ / "file", "mine");
  fs::create_symlink(here_ / "file", here_ / "link");
  fs::create_symlink(here_ / "nowhere", here_ / "dangling");
  const Names before = Entries(here_.path());
  for (const char* name : {"file", "link", "dangling"}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(CreateFileAtomically(here_ / name, "new", &error));
    EXPECT_EQ(error, "cannot create " + here_ / name + ": " + std::strerror(EEXIST));
    EXPECT_EQ(Entries(here_.path()), before);
    EXPECT_EQ(ReadTextFile(here_ / "file"), "mine");
  }
  for (bool unnamed : {true, false}) {
    SCOPED_TRACE(WayName(unnamed));
    const std::string fresh = here_ / WayName(unnamed);
    std::string error;
    std::unique_ptr<PendingFile> file = PendingFile::Open(fresh, Rules(unnamed, false), &error);
    ASSERT_NE(file, nullptr) << error;
    ASSERT_TRUE(file->Write("new", 3, &error) && file->Commit(&error)) << error;
    EXPECT_EQ(ReadTextFile(fresh), "new");
    EXPECT_EQ(LookAt(fresh).st_mode & 07777, 0600u) << "private to the user";
  }
  EXPECT_EQ(Entries(here_.path()).size(), before.size() + 2);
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

TEST_F(PendingFileTest, SettingsSavedToAPipeOrASocketReachTheReaderWhichStaysWhatItWas) {
  BMessage settings;
  settings.AddInt32("num_p", 40);
  const std::string fifo = here_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string socketPath = here_ / "socket";
  SocketReader socketReader(socketPath);

  PipeReader pipeReader(fifo);
  std::string error;
  EXPECT_TRUE(SaveSettingsFile(fifo, settings, &error)) << error;
  const std::string heard = pipeReader.Finish();
  EXPECT_TRUE(Contains(heard, "num_p int32 40\n")) << heard;
  EXPECT_TRUE(S_ISFIFO(LookAt(fifo).st_mode));

  EXPECT_TRUE(SaveSettingsFile(socketPath, settings, &error)) << error;
  EXPECT_TRUE(Contains(socketReader.Finish(), "num_p int32 40\n"));
  EXPECT_TRUE(S_ISSOCK(LookAt(socketPath).st_mode));
  EXPECT_EQ(Entries(here_.path()), (Names{"fifo", "socket"}));
}

TEST_F(PendingFileTest, SettingsSavedToADeviceStayInTheDeviceAndAFullOneIsTold) {
  const std::string null = DeviceLike("/dev/null", here_.path());
  const std::string full = DeviceLike("/dev/full", here_.path());
  if (null.empty() || full.empty()) GTEST_SKIP() << "cannot make a device node here";
  BMessage settings;
  settings.AddInt32("num_p", 40);
  std::string error;
  EXPECT_TRUE(SaveSettingsFile(null, settings, &error)) << error;
  EXPECT_FALSE(SaveSettingsFile(full, settings, &error));
  EXPECT_EQ(error, "cannot write to " + full + ": " + std::strerror(ENOSPC));
  for (const std::string& device : {null, full}) EXPECT_TRUE(S_ISCHR(LookAt(device).st_mode)) << device;
}

}  // namespace
}  // namespace quorvane
