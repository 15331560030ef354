#include "config/saver_process.h"

#include <standin/Threads.h>

#include <signal.h>

#include <future>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "common/files/install_tree.h"
#include "common/process/child_process.h"
#include "common/process/report.h"

namespace quorvane {

bool SaverProcess::Start(std::string* error) {
  if (running_->load()) {
    *error = "the test run is still going; press Escape in it first";
    return false;
  }
  std::string reason;
  const std::string self = ProgramPath(&reason);
  if (self.empty()) {
    *error = "cannot find this program to test the saver with: " + reason;
    return false;
  }
  running_->store(true);
  std::promise<int> started;
  std::future<int> failure = started.get_future();
  // The run is started from a thread that lives exactly as long as it, so
  // that the end of that thread is the end of the preferences process.
  std::thread waiting;
  try {
    waiting = std::thread([program = self, running = running_,
                           started = std::move(started)]() mutable {
      standin::NameCurrentThread("test run wait");
      ChildSetup setup;
      setup.path = program;
      setup.argv = {program, "run"};
      // This thread waits for the run until it ends, and ends with the
      // preferences only: SIGKILL, a crash, exit alike. SIGTERM ends the run
      // as Escape does.
      setup.deathSignal = SIGTERM;
      StartFailure failure;
      std::optional<ChildProcess> run = ChildProcess::Start(setup, &failure);
      if (run) {
        started.set_value(0);
        run->Wait();
      }
      running->store(false);
      if (!run) started.set_value(failure.code);
    });
  } catch (const std::system_error& refused) {
    // No thread to spare (RLIMIT_NPROC): the preferences stay, without a run.
    running_->store(false);
    *error = Because("cannot start the test run", refused.code().value());
    return false;
  }
  waiting.detach();
  const int failed = failure.get();
  if (failed != 0) {
    *error = Because("cannot start the test run", failed);
    return false;
  }
  return true;
}

}  // namespace quorvane
