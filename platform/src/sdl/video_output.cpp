#include "video_output.h"

#include "scan_out.h"

namespace standin::sdl {

namespace {

constexpr const char* kTitle = "Quorvane";
// An ordinary window starts at the emulated display's own size.
constexpr int kWindowedWidth = 640;
constexpr int kWindowedHeight = 480;
constexpr int kUnknownRefresh = 60;

// Mesa's renderers that run GL on the processor, as under Xvfb or on a
// machine without a graphics driver.
bool GlIsEmulated() {
  using GetString = const unsigned char* (*)(unsigned int);
  constexpr unsigned int kGlRenderer = 0x1F01;
  auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const std::string renderer(reinterpret_cast<const char*>(name));
  for (const char* emulated : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
    if (renderer.find(emulated) != std::string::npos) return true;
  }
  return false;
}

bool UsesGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  const std::string name = info.name;
  return name.rfind("opengl", 0) == 0;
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
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  return SDL_CreateRenderer(window, -1, 0);
}

}  // namespace

VideoOutput::~VideoOutput() {
  if (fTexture != nullptr) SDL_DestroyTexture(fTexture);
  if (fRenderer != nullptr) SDL_DestroyRenderer(fRenderer);
  if (fWindow != nullptr) SDL_DestroyWindow(fWindow);
}

bool VideoOutput::Make(bool windowed, std::string* why) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  int width = kWindowedWidth, height = kWindowedHeight;
  if (windowed) {
    flags |= SDL_WINDOW_RESIZABLE;
  } else {
    // The desktop's own mode: the monitor is never switched to another one.
    flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) == 0) {
      x = bounds.x;
      y = bounds.y;
      width = bounds.w;
      height = bounds.h;
    }
  }
  fWindow = SDL_CreateWindow(kTitle, x, y, width, height, flags);
  if (fWindow == nullptr) {
    *why = std::string("SDL cannot open a window: ") + SDL_GetError();
    return false;
  }
  fRenderer = MakeRenderer(fWindow);
  if (fRenderer == nullptr) {
    *why = std::string("SDL cannot draw into its window: ") + SDL_GetError();
    return false;
  }
  return true;
}

void VideoOutput::Show() {
  if (fShown) return;
  SDL_ShowWindow(fWindow);
  SDL_RaiseWindow(fWindow);
  fShown = true;
}

void VideoOutput::Hide() {
  if (!fShown) return;
  SDL_HideWindow(fWindow);
  fShown = false;
}

bool VideoOutput::FitTexture(const DisplayMode& mode) {
  if (fTexture != nullptr && fTextureWidth == mode.width && fTextureHeight == mode.height)
    return true;
  if (fTexture != nullptr) SDL_DestroyTexture(fTexture);
  fTexture = SDL_CreateTexture(fRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               mode.width, mode.height);
  if (fTexture == nullptr) return false;
  fTextureWidth = mode.width;
  fTextureHeight = mode.height;
  // Letterboxing: the largest size that fits with the aspect kept, centred.
  SDL_RenderSetLogicalSize(fRenderer, mode.width, mode.height);
  return true;
}

void VideoOutput::Present(const ShownFrame* frame) {
  SDL_SetRenderDrawColor(fRenderer, 0, 0, 0, 255);
  SDL_RenderClear(fRenderer);  // the whole window, bars included
  if (frame != nullptr && FitTexture(frame->mode)) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(fTexture, nullptr, &pixels, &pitch) == 0) {
      ScanOut(*frame, static_cast<uint32*>(pixels), pitch);
      SDL_UnlockTexture(fTexture);
      SDL_RenderCopy(fRenderer, fTexture, nullptr, nullptr);
    }
  }
  SDL_RenderPresent(fRenderer);
}

Uint32 VideoOutput::WindowId() const { return fWindow != nullptr ? SDL_GetWindowID(fWindow) : 0; }

int VideoOutput::RefreshRate() const {
  int display = fWindow != nullptr ? SDL_GetWindowDisplayIndex(fWindow) : 0;
  if (display < 0) display = 0;
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
    return kUnknownRefresh;
  return mode.refresh_rate;
}

}  // namespace standin::sdl
