// The layer's one way of giving up: a stop alert the user can only accept,
// then the end of the process.
#include <Alert.h>
#include <InterfaceDefs.h>

#include <cstdlib>

#include "zndrw_internal.h"

void zndrw_Fail(const char* text) {
  // Go() disposes of the alert once it is answered, as the platform's modal
  // alerts do.
  BAlert* alert = new BAlert("ZNDRW Error!", text, "Okay, shit!", NULL, NULL,
                             B_WIDTH_AS_USUAL, B_OFFSET_SPACING, B_STOP_ALERT);
  alert->SetShortcut(0, B_ESCAPE);
  alert->Go();
  exit(0);
}
