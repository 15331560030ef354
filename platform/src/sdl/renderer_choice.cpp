#include "sdl/renderer_choice.h"

#include <chrono>
#include <string>

#include "sdl/gl_probe.h"

namespace standin::sdl {

namespace {

// Long enough for a driver to start on a loaded machine: a real one makes
// its context in a few tens of milliseconds.
constexpr std::chrono::milliseconds kProbeTimeout{3000};

// SDL's name for the renderer ("opengl", "software", ...); empty where SDL
// cannot tell.
std::string RendererName(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (renderer == nullptr || SDL_GetRendererInfo(renderer, &info) != 0) return "";
  return info.name;
}

bool UsesGl(SDL_Renderer* renderer) { return RendererName(renderer).rfind("opengl", 0) == 0; }

// Mesa's renderers that run GL on the processor, as under Xvfb or on a
// machine without a graphics driver: asked of the GL the renderer loaded.
bool GlIsEmulated() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  return IsEmulatedRenderer(reinterpret_cast<const char*>(name));
}

// For the software renderer: on X11 the windows' pixels are then the window
// system's own (SDL would keep them through a GL renderer of its own
// otherwise, loading the driver). Wayland has no such pixels of SDL's: there
// a window's surface, which the views' windows draw into, is a renderer's or
// none at all. A value in the environment wins over the hint.
void KeepPixelsInTheWindowSystem() {
  const char* video = SDL_GetCurrentVideoDriver();
  if (video != nullptr && SDL_strcmp(video, "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

void UseSoftwareRenderer() {
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  KeepPixelsInTheWindowSystem();
}

}  // namespace

// Where no renderer was named, GL is asked of the probe first: emulated, or
// none at all, the software renderer is named here and GL never loaded. A
// probe that failed found no GL that would work here either: loading it in
// this process could only fail the same way, and end the run. Only where no
// probe is installed is GL tried in this process.
void ChooseRenderer() {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) == nullptr) {
    // One answer for the process: GL does not change under a running saver.
    static GlKind kind = GlKind::kUnknown;
    static bool asked = false;
    if (!asked) {
      std::string renderer;
      kind = ProbeGl(SDL_GetCurrentVideoDriver(), kProbeTimeout, &renderer);
      asked = true;
    }
    if (kind == GlKind::kEmulated || kind == GlKind::kNone) UseSoftwareRenderer();
  }
  // The software renderer named by the user is kept as the probe's is.
  if (SoftwareWanted()) KeepPixelsInTheWindowSystem();
}

// On Wayland SDL falls back to GL for the software renderer, having no
// framebuffer of its own for it to draw into.
bool SoftwareWanted() {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return driver != nullptr && SDL_strcasecmp(driver, "software") == 0;
}

SDL_Renderer* MakeRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
  if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr || SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) return renderer;
  if (!UsesGl(renderer) || !GlIsEmulated()) return renderer;
  // GL emulated on the processor costs several times what SDL's own
  // software renderer does, drawing straight into the window system's
  // shared memory.
  SDL_DestroyRenderer(renderer);
  UseSoftwareRenderer();
  return SDL_CreateRenderer(window, -1, 0);
}

bool IsSoftware(SDL_Renderer* renderer) { return RendererName(renderer) == "software"; }

}  // namespace standin::sdl
