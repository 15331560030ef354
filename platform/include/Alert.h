// A small modal window with a text and up to three buttons.
#ifndef QUORVANE_PLATFORM_INCLUDE_ALERT_H
#define QUORVANE_PLATFORM_INCLUDE_ALERT_H

#include <Window.h>

#include <string>
#include <vector>

enum button_width {
  B_WIDTH_AS_USUAL,
  B_WIDTH_FROM_WIDEST,
  B_WIDTH_FROM_LABEL,
};

enum button_spacing {
  B_EVEN_SPACING,
  B_OFFSET_SPACING,
};

enum alert_type {
  B_EMPTY_ALERT,
  B_INFO_ALERT,
  B_IDEA_ALERT,
  B_WARNING_ALERT,
  B_STOP_ALERT,
};

class _EXPORT BAlert : public BWindow {
 public:
  BAlert(const char* title, const char* text, const char* button1,
         const char* button2 = NULL, const char* button3 = NULL,
         button_width width = B_WIDTH_AS_USUAL, alert_type type = B_INFO_ALERT);
  BAlert(const char* title, const char* text, const char* button1, const char* button2,
         const char* button3, button_width width, button_spacing spacing,
         alert_type type = B_INFO_ALERT);
  ~BAlert() override;

  // The key that presses the button, besides a click.
  void SetShortcut(int32 buttonIndex, char key);
  char Shortcut(int32 buttonIndex) const;

  // Shows the alert and blocks until a button is pressed; answers its index.
  // The alert deletes itself before Go returns.
  int32 Go();

 private:
  std::string fText;
  std::vector<std::string> fButtons;
  std::vector<char> fShortcuts;
  alert_type fAlertType;
};

#endif  // QUORVANE_PLATFORM_INCLUDE_ALERT_H
