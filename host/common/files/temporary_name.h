// Names for temporary files that never outlive the process: short, held
// against the signals that end a process while they come and go, and
// removed by exit() or such a signal in between.
#ifndef QUORVANE_HOST_COMMON_FILES_TEMPORARY_NAME_H
#define QUORVANE_HOST_COMMON_FILES_TEMPORARY_NAME_H

#include <signal.h>

#include <string>

namespace quorvane {

// Holds back SIGHUP, SIGINT, SIGQUIT and SIGTERM in the calling thread while
// it lives; one that comes meanwhile is taken when it ends.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

// A fresh hidden name of nine characters ("." and eight letters or digits),
// shorter than most file names, so that a folder that can hold the file can
// hold it too. Another call gives another name.
std::string TemporaryName();

// While it lives, exit() and any of the signals above that would end the
// process remove the name in the folder (a descriptor) first. Make it right
// after the name is made and end it right after the name is gone, with the
// signals held for both, so that none falls in between. A few at a time.
class TemporaryNameGuard {
 public:
  TemporaryNameGuard(int folder, const std::string& name);
  ~TemporaryNameGuard();
  TemporaryNameGuard(const TemporaryNameGuard&) = delete;
  TemporaryNameGuard& operator=(const TemporaryNameGuard&) = delete;

 private:
  int slot_ = -1;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_FILES_TEMPORARY_NAME_H
