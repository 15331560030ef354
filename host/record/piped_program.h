// Another program at work for this one: fed on its standard input through a
// pipe, handed a file as its descriptor 3, and its messages read as it goes,
// of which its last lines are kept. It is started directly, never through a
// shell, so no word of its command line is ever read as anything but itself,
// and it ends with this process, however this one ends.
#ifndef QUORVANE_HOST_RECORD_PIPED_PROGRAM_H
#define QUORVANE_HOST_RECORD_PIPED_PROGRAM_H

#include <memory>
#include <string>
#include <vector>

#include "common/process/child_process.h"
#include "record/encoder.h"
#include "record/last_lines.h"

namespace quorvane {

struct ProgramEnd {
  bool succeeded = false;  // ended by itself with status 0
  std::string how;         // otherwise: "ended with status 1", "was killed by signal 9 (Killed)"
  std::string said;        // the last lines it wrote to standard error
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
  //
  // The program is killed when the thread that starts it ends (the kernel
  // ties it to that thread, not to the process), so the thread must live as
  // long as the program is needed: the main thread.
  static std::unique_ptr<PipedProgram> Start(const std::string& path,
                                             const std::vector<std::string>& argv, int file3,
                                             std::string* error);

  // A program still running, even a stopped one, is killed and waited for.
  ~PipedProgram() override;
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;

  // Its messages are read meanwhile, so that a program that has much to say
  // never waits for its messages to be read while this waits for it to read.
  bool Write(const void* data, size_t size) override;
  const std::string& Error() const override { return error_; }

  // Ends its input and waits for it to end. Once only.
  ProgramEnd Finish();

 private:
  PipedProgram(ChildProcess child, int input, int messages, std::string name);

  // Takes what its messages hold now, without waiting for more.
  void ReadMessages();
  // Whether it has ended, without waiting; its status is kept then.
  bool Ended();

  ChildProcess child_;
  int input_;
  int messages_;  // -1 once they have ended
  LastLines said_;
  std::string name_;
  std::string error_;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_PIPED_PROGRAM_H
