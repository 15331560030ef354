// A user whom permissions stop, for the cases of files the program may not
// read or folders it may not write into: the test's own user, or, where the
// suite runs as root (whom permissions do not stop, as in CI), the user
// nobody. One test then holds for both.
#ifndef QUORVANE_TESTS_SUPPORT_UNPRIVILEGED_USER_H
#define QUORVANE_TESTS_SUPPORT_UNPRIVILEGED_USER_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

struct UnprivilegedUser {
  UserIds ids;
  // Someone other than the test's own user: the steps below switch to it,
  // and the files the test makes belong to another owner.
  bool other = false;
};

UnprivilegedUser TheUnprivilegedUser();

// Gives folder and everything under it to the user where it is another
// one, so that it can work there as in a folder of its own; the tests's
// files made later keep their own owner.
void GiveTo(const UnprivilegedUser& user, const std::string& folder);

// Makes the file at path unreadable for the user: another owner's file of
// mode 0600, or, for the test's own user, mode 0000.
void MakeUnreadableFor(const UnprivilegedUser& user, const std::string& path);

// Runs body in a child process that is the user and answers what body
// answered, or what went wrong with the child.
std::string InChildAs(const UnprivilegedUser& user, const std::function<std::string()>& body);

// RunProgram, the program run as the user.
ProgramResult RunProgramAsUnprivileged(const UnprivilegedUser& user, const std::string& program,
                                       const std::vector<std::string>& args,
                                       const std::map<std::string, std::string>& env);

// The program of the build at `program` (its bin/ folder) as the user can
// run it: for the test's own user that one, for another a copy of it with
// what it loads and reads (lib/quorvane, libexec/quorvane, share/quorvane)
// in a folder anyone may enter, removed with the object. A build tree is often
// out of another user's reach, as a clone in root's home of mode 0700 is.
class ProgramForUser {
 public:
  ProgramForUser(const UnprivilegedUser& user, const std::string& program);
  ProgramForUser(const ProgramForUser&) = delete;
  ProgramForUser& operator=(const ProgramForUser&) = delete;

  // "" where it cannot be had, and then Problem() says why in one line.
  const std::string& Path() const { return path_; }
  const std::string& Problem() const { return problem_; }

  // RunProgramAsUnprivileged with the copy.
  ProgramResult Run(const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env) const;

 private:
  UnprivilegedUser user_;
  TempFolder copy_;
  std::string path_;
  std::string problem_;
};

#endif  // QUORVANE_TESTS_SUPPORT_UNPRIVILEGED_USER_H
