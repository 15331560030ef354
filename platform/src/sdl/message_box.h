// BAlert on the desktop: SDL's modal message box.
#ifndef QUORVANE_PLATFORM_SRC_SDL_MESSAGE_BOX_H
#define QUORVANE_PLATFORM_SRC_SDL_MESSAGE_BOX_H

#include <SDL.h>

#include "backend/backend.h"

namespace standin::sdl {

// Shows the alert over parent (or on its own when null) and blocks until a
// button is chosen; answers its index. The button with Escape as shortcut
// answers Escape, the last one Return. Where no box can be shown, the alert
// goes to standard error and the Escape button (else the first) answers.
int32 RunMessageBox(const AlertRequest& request, SDL_Window* parent);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_MESSAGE_BOX_H
