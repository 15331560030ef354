// Runs a program as a user would, with its standard output and standard
// error captured apart, for the end-to-end tests.
#ifndef QUORVANE_TESTS_SUPPORT_RUN_PROGRAM_H
#define QUORVANE_TESTS_SUPPORT_RUN_PROGRAM_H

#include <map>
#include <string>
#include <vector>

#include "support/child_process.h"

struct ProgramResult {
  int status = -1;  // the exit status, or -(signal) when it was killed
  std::string out;
  std::string err;
};

// env entries are set (or replaced) in a copy of this process's environment.
// A program still running after a minute is killed, so a hang fails the test
// rather than the whole suite.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env);

// RunProgram with the program run as `user` and no supplementary groups:
// for the test that runs as root, which permissions do not stop
// (support/unprivileged_user.h).
ProgramResult RunProgramAs(const UserIds& user, const std::string& program,
                           const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env);

std::vector<std::string> Lines(const std::string& text);

// Expects exactly the saver's own three lines in text: the list's banner on
// load, and the credit and the frame rate at the end of the run.
void ExpectOnlyTheSaversLines(const std::string& text);

// Expects a run that ended well: status 0 (its standard error told where it
// is not) and only the saver's lines on standard output.
void ExpectACleanRun(const ProgramResult& result);

#endif  // QUORVANE_TESTS_SUPPORT_RUN_PROGRAM_H
