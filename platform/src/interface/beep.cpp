/*
 * Passes beeps to the current backend unless they are silenced; beep() answers B_OK either way.
 */
#include <Beep.h>
#include <standin/Sound.h>

#include <atomic>

#include "backend/backend.h"

namespace {

std::atomic<bool> gSilent{false};

}  // namespace

void standin::SilenceBeeps(bool silent) { gSilent = silent; }

status_t beep() {
  if (!gSilent) standin::CurrentBackend().Beep();
  return B_OK;
}
