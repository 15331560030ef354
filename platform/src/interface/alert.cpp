/*
 * Presents an alert by handing its title, text, buttons and shortcuts to the backend, not by
 * drawing in its own window. Labels and shortcuts are parallel lists whose size is fixed in the
 * constructor. Go returns the backend's answer and ends the object's life.
 */
#include <Alert.h>

#include "backend/backend.h"

namespace {

std::vector<std::string> Labels(const char* button1, const char* button2,
                                const char* button3) {
  std::vector<std::string> labels;
  for (const char* label : {button1, button2, button3}) {
    // The first null ends the list, so a third label after a null second one is ignored.
    if (label == NULL) break;
    labels.emplace_back(label);
  }
  return labels;
}

}  // namespace

BAlert::BAlert(const char* title, const char* text, const char* button1,
               const char* button2, const char* button3, button_width width,
               alert_type type)
    : BAlert(title, text, button1, button2, button3, width, B_EVEN_SPACING, type) {}

// Button widths and spacing are a matter of looks that no backend draws
// differently yet.

BAlert::BAlert(const char* title, const char* text, const char* button1,
               const char* button2, const char* button3, button_width /*width*/,
               button_spacing /*spacing*/, alert_type type)
    : BWindow(BRect(100, 100, 410, 190), title, B_TITLED_WINDOW, 0),
      fText(text != NULL ? text : ""),
      fButtons(Labels(button1, button2, button3)),
      fShortcuts(fButtons.size(), 0),
      fAlertType(type) {}

BAlert::~BAlert() = default;

void BAlert::SetShortcut(int32 buttonIndex, char key) {
  if (buttonIndex >= 0 && buttonIndex < static_cast<int32>(fShortcuts.size()))
    fShortcuts[buttonIndex] = key;
}

char BAlert::Shortcut(int32 buttonIndex) const {
  // A bad index gives 0, the same answer as a button without a shortcut.
  if (buttonIndex < 0 || buttonIndex >= static_cast<int32>(fShortcuts.size())) return 0;
  return fShortcuts[buttonIndex];
}

int32 BAlert::Go() {
  const standin::AlertRequest request{Title(), fText, fButtons, fShortcuts, fAlertType};
  const int32 pressed = standin::CurrentBackend().RunAlert(request);
  // The alert must come from new, and the caller may not touch it after Go. The answer sits in a
  // local because members are gone from here on.
  delete this;
  return pressed;
}
