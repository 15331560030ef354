// `quorvane record` run by a test as a user runs it: a settings folder of the
// test's own, a folder for the recordings, and the words the suites share.
#ifndef QUORVANE_TESTS_SUPPORT_RECORD_PROGRAM_FIXTURE_H
#define QUORVANE_TESTS_SUPPORT_RECORD_PROGRAM_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/temp_folder.h"

namespace record_test {

using Words = std::vector<std::string>;

inline const std::string kProgram = QUORVANE_BIN_DIR "/quorvane";
inline constexpr size_t kFrameBytes = 640 * 480 * 3;

inline bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.rfind(prefix, 0) == 0;
}

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

inline std::string Quoted(const std::string& word) { return "'" + word + "'"; }

inline bool Found(const std::string& tool) {
  return RunProgram("/bin/sh", {"-c", "command -v " + tool}, {}).status == 0;
}

class RecordProgramTest : public testing::Test {
 protected:
  virtual std::map<std::string, std::string> Env() const {
    return {{"XDG_CONFIG_HOME", config_.path()}, {"HOME", config_.path()}};
  }

  ProgramResult Record(Words args) {
    args.insert(args.begin(), "record");
    return RunProgram(kProgram, args, Env());
  }

  // Runs a shell line with $Q standing for the program.
  ProgramResult Shell(const std::string& line) {
    std::map<std::string, std::string> env = Env();
    env["Q"] = kProgram;
    return RunProgram("/bin/sh", {"-c", line}, env);
  }

  // Records into the output folder and answers the file's bytes.
  std::string RecordFile(const std::string& name, Words args) {
    const std::string path = out_ / name;
    args.insert(args.begin(), {"--out", path, "--quiet"});
    ProgramResult result = Record(args);
    ExpectACleanRun(result);
    return ReadTextFile(path);
  }

  std::vector<std::string> OutEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(out_.path())) {
      names.push_back(entry.path().filename());
    }
    return names;
  }

  TempFolder config_;
  TempFolder out_;
};

}  // namespace record_test

#endif  // QUORVANE_TESTS_SUPPORT_RECORD_PROGRAM_FIXTURE_H
