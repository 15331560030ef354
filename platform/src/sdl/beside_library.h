// The platform library's private files, found from the library's own place,
// in the build tree as in an install: the text module lies beside it in
// <prefix>/lib/quorvane/, and the GL probe, a program, in
// <prefix>/libexec/quorvane/, where a program's private programs go.
#ifndef QUORVANE_PLATFORM_SRC_SDL_BESIDE_LIBRARY_H
#define QUORVANE_PLATFORM_SRC_SDL_BESIDE_LIBRARY_H

#include <string>

namespace standin::sdl {

// The path of `name` in the folder that holds this library, every link
// resolved; "" when the library's own path cannot be found.
std::string BesideThisLibrary(const std::string& name);

// The path of the private program `name` in <prefix>/libexec/quorvane/, this
// library being <prefix>/lib/quorvane/libquorvane-platform.so, every link
// resolved; "" when the library's own path cannot be found.
std::string PrivateProgram(const std::string& name);

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_BESIDE_LIBRARY_H
