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
  return InChild([&]() -> std::string {
    if (user.other && (setgroups(0, nullptr) != 0 ||
                       setresgid(user.ids.gid, user.ids.gid, user.ids.gid) != 0 ||
                       setresuid(user.ids.uid, user.ids.uid, user.ids.uid) != 0)) {
      return SystemError("cannot become user " + std::to_string(user.ids.uid));
    }
    return body();
  });
}

ProgramResult RunProgramAsUnprivileged(const UnprivilegedUser& user, const std::string& program,
                                       const std::vector<std::string>& args,
                                       const std::map<std::string, std::string>& env) {
  return user.other ? RunProgramAs(user.ids, program, args, env) : RunProgram(program, args, env);
}
