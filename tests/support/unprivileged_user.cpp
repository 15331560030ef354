#include "support/unprivileged_user.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "support/in_child.h"

namespace {

// Debian's nobody, where the password file has no entry for it.
constexpr uid_t kNobody = 65534;

std::string SystemError(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

UnprivilegedUser TheUnprivilegedUser() {
  UnprivilegedUser user;
  if (geteuid() != 0) {
    user.ids = UserIds{geteuid(), getegid()};
    return user;
  }
  const passwd* nobody = getpwnam("nobody");
  user.ids = nobody != nullptr ? UserIds{nobody->pw_uid, nobody->pw_gid} : UserIds{kNobody, kNobody};
  user.other = true;
  return user;
}

void GiveTo(const UnprivilegedUser& user, const std::string& folder) {
  if (!user.other) return;
  std::error_code ignored;
  lchown(folder.c_str(), user.ids.uid, user.ids.gid);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ignored)) {
    lchown(entry.path().c_str(), user.ids.uid, user.ids.gid);
  }
}

void MakeUnreadableFor(const UnprivilegedUser& user, const std::string& path) {
  chmod(path.c_str(), user.other ? 0600 : 0000);
}

std::string InChildAs(const UnprivilegedUser& user, const std::function<std::string()>& body) {
  const pid_t test = getpid();
  return InChild([&]() -> std::string {
    if (user.other && (setgroups(0, nullptr) != 0 ||
                       setresgid(user.ids.gid, user.ids.gid, user.ids.gid) != 0 ||
                       setresuid(user.ids.uid, user.ids.uid, user.ids.uid) != 0)) {
      return SystemError("cannot become user " + std::to_string(user.ids.uid));
    }
    // Set again: the change of user cleared it.
    if (user.other && !EndWithTheTestProcess(test)) return "the test process is gone";
    return body();
  });
}

ProgramResult RunProgramAsUnprivileged(const UnprivilegedUser& user, const std::string& program,
                                       const std::vector<std::string>& args,
                                       const std::map<std::string, std::string>& env) {
  return user.other ? RunProgramAs(user.ids, program, args, env) : RunProgram(program, args, env);
}

ProgramForUser::ProgramForUser(const UnprivilegedUser& user, const std::string& program)
    : user_(user) {
  if (!user.other) {
    path_ = program;
    return;
  }
  namespace fs = std::filesystem;
  const fs::path bin = fs::path(program).parent_path();
  const fs::path build = bin.parent_path();
  if (copy_.path().empty()) {
    problem_ = "no folder for a copy of the program that user " + std::to_string(user.ids.uid) +
               " can run";
    return;
  }
  std::error_code error;
  const fs::path to = copy_.path();
  fs::create_directories(to / "bin", error);
  if (!error) fs::copy_file(program, to / "bin" / fs::path(program).filename(), error);
  for (const char* folder : {"lib/quorvane", "libexec/quorvane", "share/quorvane"}) {
    if (error) break;
    fs::create_directories(to / folder, error);
    if (!error) {
      fs::copy(build / folder, to / folder,
               fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    }
  }
  if (error) {
    problem_ = "cannot copy the program for user " + std::to_string(user.ids.uid) + " to " +
               to.string() + ": " + error.message();
    return;
  }
  // mkdtemp made it 0700; the copies keep the build's own modes.
  chmod(copy_.path().c_str(), 0755);
  const std::string copied = (to / "bin" / fs::path(program).filename()).string();
  const std::string reached = InChildAs(user, [&]() -> std::string {
    return access(copied.c_str(), X_OK) == 0 ? "" : SystemError(copied);
  });
  if (!reached.empty()) {
    problem_ = "user " + std::to_string(user.ids.uid) + " cannot run a copy of the program: " +
               reached;
    return;
  }
  path_ = copied;
}

ProgramResult ProgramForUser::Run(const std::vector<std::string>& args,
                                  const std::map<std::string, std::string>& env) const {
  return RunProgramAsUnprivileged(user_, path_, args, env);
}
