// The face of the views' text on the desktop display: the desktop's own
// font, from the text module that is loaded when a view first needs it.
#ifndef QUORVANE_PLATFORM_SRC_SDL_VIEW_TEXT_H
#define QUORVANE_PLATFORM_SRC_SDL_VIEW_TEXT_H

#include "backend/text_face.h"

namespace standin::sdl {

// The desktop's font, or the boxes where there is none (said once on
// standard error). Loaded on the first call; safe from any thread.
const TextFace& DesktopFace();

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_VIEW_TEXT_H
