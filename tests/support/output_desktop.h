// What the tests ask of a Wayland desktop of several outputs, whichever
// compositor makes it (SwaySession, WestonOutputs): its outputs and their
// modes, a screenshot of each, the pointer and focus moved onto one, a key
// typed, and the colours that only its own desktop shows.
#ifndef QUORVANE_TESTS_SUPPORT_OUTPUT_DESKTOP_H
#define QUORVANE_TESTS_SUPPORT_OUTPUT_DESKTOP_H

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "support/desktop_session.h"
#include "support/unprivileged_user.h"

namespace desktop_test {

// An output as the compositor tells it.
struct OutputState {
  std::string name;
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  double scale = 1;
  bool operator==(const OutputState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const OutputState& output);

// A process whose environment names that runtime folder: one a session
// started, however far from the compositor it was forked (an idle daemon's
// commands are reparented to init).
struct SessionProcess {
  pid_t pid = 0;
  std::string name;  // as /proc/PID/comm has it
};
std::vector<SessionProcess> ProcessesOfTheSession(const std::string& runtime);

// The picture of a binary PPM file ("P6"); false where it is not one.
bool ReadPpm(const std::string& data, Screenshot* shot);

class OutputDesktop {
 public:
  virtual ~OutputDesktop() = default;
  virtual bool Running() const = 0;
  // The compositor or a tool it needs is not installed: a test skips.
  virtual bool Missing() const = 0;
  virtual const std::string& Problem() const = 0;
  // Who the desktop's clients run as (the test's own user, or another).
  virtual const UnprivilegedUser& Account() const = 0;
  // For Process: null for the test's own user.
  const UserIds* User() const { return Account().other ? &Account().ids : nullptr; }
  // What a client is given to reach the compositor, and nothing of X.
  virtual std::map<std::string, std::string> ClientEnv() const = 0;
  // The outputs, left to right; empty when the compositor does not answer.
  virtual std::vector<OutputState> Outputs() const = 0;
  virtual bool Screenshot(const std::string& output, desktop_test::Screenshot* shot) const = 0;
  // The pointer (and where the compositor has one per output, the focus)
  // moved to the middle of that output.
  virtual bool PointAt(const std::string& output) const = 0;
  // A key pressed and let go as a person's quick press does.
  virtual bool PressKey(const std::string& key) const = 0;
  // The colours only the desktop shows (its background, its panel).
  virtual std::vector<uint32_t> DesktopColours() const = 0;
};

}  // namespace desktop_test

#endif  // QUORVANE_TESTS_SUPPORT_OUTPUT_DESKTOP_H
