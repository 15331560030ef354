#include <Beep.h>

#include "backend/backend.h"

status_t beep() {
  standin::CurrentBackend().Beep();
  return B_OK;
}
