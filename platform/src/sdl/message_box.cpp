/*
 * Shows an alert request as an SDL message box, using each button's index as its SDL id, so that
 * the id SDL hands back is already the answer.
 */
#include "sdl/message_box.h"

#include <InterfaceDefs.h>

#include <cstdio>
#include <vector>

namespace standin::sdl {

namespace {

Uint32 BoxKind(alert_type type) {
  switch (type) {
    case B_STOP_ALERT: return SDL_MESSAGEBOX_ERROR;
    case B_WARNING_ALERT: return SDL_MESSAGEBOX_WARNING;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

// The two lists may differ in length, so only shortcuts that have a button count; the first match
// wins, and -1 means none.
int32 EscapeButton(const AlertRequest& request) {
  for (size_t i = 0; i < request.shortcuts.size() && i < request.buttons.size(); ++i) {
    if (request.shortcuts[i] == B_ESCAPE) return static_cast<int32>(i);
  }
  return -1;
}

}  // namespace

int32 RunMessageBox(const AlertRequest& request, SDL_Window* parent) {
  const int32 escape = EscapeButton(request);
  const int32 count = static_cast<int32>(request.buttons.size());
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (int32 i = 0; i < count; ++i) {
    Uint32 flags = 0;
    // One button can take both flags, as in an alert whose only button has the Escape shortcut.
    if (i == count - 1) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (i == escape) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    // SDL gets bare pointers into request, which must stay unchanged until the box closes.
    buttons.push_back(SDL_MessageBoxButtonData{flags, i, request.buttons[i].c_str()});
  }
  const SDL_MessageBoxData box{BoxKind(request.type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
                               parent,
                               request.title.c_str(),
                               request.text.c_str(),
                               count,
                               buttons.data(),
                               nullptr};
  int chosen = -1;
  if (count == 0 || SDL_ShowMessageBox(&box, &chosen) != 0) {
    std::fprintf(stderr, "%s: %s\n", request.title.c_str(), request.text.c_str());
  }
  // chosen is still -1 if no box was shown, and SDL also reports -1 for a box closed without a
  // button.
  if (chosen >= 0 && chosen < count) return chosen;
  // Closed by the window system rather than by a button: as Escape.
  return escape >= 0 ? escape : 0;
}

}  // namespace standin::sdl
