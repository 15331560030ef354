// quorvane-gl-probe: makes a GL context on the display that SDL_VIDEODRIVER
// and the environment name, in a hidden window, and prints its
// GL_RENDERER. The desktop display runs it before it draws, so that a GL
// driver that turns out to be emulated on the processor is loaded here, in
// a process that is about to end, and never in the saver's.
//
// Exit status 0 with the renderer's name on standard output; 2 where no GL
// context (desktop GL or OpenGL ES 2) can be made; 1 where SDL cannot open
// the display at all.
#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr int kNoDisplay = 1;
constexpr int kNoGl = 2;

// SDL's renderers try desktop GL first and then OpenGL ES 2; so does this.
SDL_GLContext MakeContext(SDL_Window** window) {
  for (bool es : {false, true}) {
    if (es) {
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
      SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    }
    *window = SDL_CreateWindow("quorvane-gl-probe", 0, 0, 1, 1,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (*window == nullptr) continue;
    SDL_GLContext context = SDL_GL_CreateContext(*window);
    if (context != nullptr) return context;
    SDL_DestroyWindow(*window);
    *window = nullptr;
  }
  return nullptr;
}

}  // namespace

int main(int, char**) {
  // The answer is all this process is for: it ends with _exit, leaving the
  // driver's threads and its one-time allocations to the kernel, with no
  // unloading that could hang and no exit-time leak check to report them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) _exit(kNoDisplay);
  SDL_Window* window = nullptr;
  if (MakeContext(&window) == nullptr) _exit(kNoGl);
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) _exit(kNoGl);
  const char* text = reinterpret_cast<const char*>(name);
  if (write(STDOUT_FILENO, text, std::strlen(text)) < 0 || write(STDOUT_FILENO, "\n", 1) < 0)
    _exit(kNoDisplay);
  _exit(0);
}
