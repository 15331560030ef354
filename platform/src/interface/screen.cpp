/*
 * Passes retrace waits to the backend; a negative timeout becomes 0, distinct from the untimed
 * call's -1.
 */
#include <Screen.h>

#include "backend/backend.h"

BScreen::BScreen() = default;

BScreen::~BScreen() = default;

status_t BScreen::WaitForRetrace() { return standin::CurrentBackend().WaitForRetrace(-1); }

status_t BScreen::WaitForRetrace(bigtime_t timeout) {
  return standin::CurrentBackend().WaitForRetrace(timeout < 0 ? 0 : timeout);
}
