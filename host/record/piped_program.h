// Another program at work for this one: fed on its standard input through a
// pipe, handed a file as its descriptor 3, and its messages kept until it has
// ended. It is started directly, never through a shell, so no word of its
// command line is ever read as anything but itself.
#ifndef QUORVANE_HOST_RECORD_PIPED_PROGRAM_H
#define QUORVANE_HOST_RECORD_PIPED_PROGRAM_H

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "record/encoder.h"
#include "record/scratch_file.h"

namespace quorvane {

struct ProgramEnd {
  bool succeeded = false;  // ended by itself with status 0
  std::string how;         // otherwise: "ended with status 1", "was killed by signal 9 (Killed)"
  std::string said;        // what it wrote to standard error, or its start
};

// What is written into it goes to the program's standard input. A program
// that ends early makes the writes fail (with EPIPE where SIGPIPE is
// ignored, as a recording does).
class PipedProgram final : public ByteSink {
 public:
  // Starts the program file at path with argv (argv[0] its name) and the
  // environment of this process; its standard output goes nowhere, and
  // descriptor 3 is a second descriptor of file3. Null, with *error, when it
  // cannot be started.
  static std::unique_ptr<PipedProgram> Start(const std::string& path,
                                             const std::vector<std::string>& argv, int file3,
                                             std::string* error);

  // A program still running is killed and waited for.
  ~PipedProgram() override;
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;

  bool Write(const void* data, size_t size) override;
  const std::string& Error() const override { return error_; }

  // Ends its input and waits for it to end. Once only.
  ProgramEnd Finish();

 private:
  PipedProgram(pid_t pid, int input, std::unique_ptr<ScratchFile> messages, std::string name);

  pid_t pid_;
  int input_;
  std::unique_ptr<ScratchFile> messages_;
  std::string name_;
  std::string error_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_PIPED_PROGRAM_H
