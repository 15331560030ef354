// The platform library's private files lie beside it in lib/quorvane/, in
// the build tree as in an install: the GL probe and the text module.
#ifndef QUORVANE_PLATFORM_SRC_SDL_BESIDE_LIBRARY_H
#define QUORVANE_PLATFORM_SRC_SDL_BESIDE_LIBRARY_H

#include <string>

namespace standin::sdl {

// The path of `name` in the folder that holds this library, every link
// resolved; "" when the library's own path cannot be found.
std::string BesideThisLibrary(const std::string& name);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_BESIDE_LIBRARY_H
