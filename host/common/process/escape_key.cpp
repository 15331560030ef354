#include "common/process/escape_key.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <standin/Backend.h>
#include <standin/Offscreen.h>

namespace quorvane {

void PressEscapeAtRetrace(int64 retraces) {
  standin::PressKeyAtRetrace(retraces, kEscapeKey, B_ESCAPE);
}

void PressEscapeOffscreen() { standin::offscreen::SendKey(B_KEY_DOWN, kEscapeKey, B_ESCAPE); }

}  // namespace quorvane
