// Helpers shared by the effect's and the module's suites.
#ifndef QUORVANE_TESTS_SUPPORT_EFFECT_RUN_H
#define QUORVANE_TESTS_SUPPORT_EFFECT_RUN_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_folder.h"

// Points the settings folder at a fresh temporary one for the life of a test,
// so that nothing a run looks for under it comes from the user's own.
class ScopedConfigHome {
 public:
  ScopedConfigHome() {
    if (const char* old = getenv("XDG_CONFIG_HOME")) previous_ = old;
    setenv("XDG_CONFIG_HOME", folder_.path().c_str(), 1);
  }
  ~ScopedConfigHome() {
    if (previous_) {
      setenv("XDG_CONFIG_HOME", previous_->c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
  }
  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

 private:
  TempFolder folder_;  // removed after the variable is put back
  std::optional<std::string> previous_;
};

// The raw key code and the byte of the Escape key.
constexpr int kEscapeKey = 1;
constexpr char kEscapeByte = 0x1b;

#endif  // QUORVANE_TESTS_SUPPORT_EFFECT_RUN_H
