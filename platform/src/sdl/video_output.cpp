#include "sdl/video_output.h"

#include <algorithm>

#include "sdl/foreign_window.h"
#include "sdl/scan_out.h"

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

bool IsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && std::string(info.name) == "software";
}

// Formats whose pixels the scan-out's opaque 0xFFRRGGBB is as it stands.
bool TakesScanOut(Uint32 format) {
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// The largest size that fits with the aspect kept, centred, as the
// renderer's logical size places it.
SDL_Rect Fit(const DisplayMode& mode, int width, int height) {
  const double scale = std::min(double(width) / mode.width, double(height) / mode.height);
  SDL_Rect place{0, 0, width, height};
  if (double(width) / height > double(mode.width) / mode.height) {
    place.w = static_cast<int>(mode.width * scale);
    place.x = (width - place.w) / 2;
  } else {
    place.h = static_cast<int>(mode.height * scale);
    place.y = (height - place.h) / 2;
  }
  return place;
}

// Black around `place` only: a picture that covers the rest needs no clear,
// which would cost a third of the scan-out again.
void FillBars(SDL_Surface* surface, const SDL_Rect& place) {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const SDL_Rect bars[] = {{0, 0, surface->w, place.y},
                           {0, place.y + place.h, surface->w, surface->h - place.y - place.h},
                           {0, place.y, place.x, place.h},
                           {place.x + place.w, place.y, surface->w - place.x - place.w, place.h}};
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(surface, &bar, black);
  }
}

}  // namespace

VideoOutput::~VideoOutput() {
  if (fPicture != nullptr) SDL_FreeSurface(fPicture);
  if (fTexture != nullptr) SDL_DestroyTexture(fTexture);
  if (fRenderer != nullptr) SDL_DestroyRenderer(fRenderer);
  if (fWindow != nullptr) SDL_DestroyWindow(fWindow);
}

bool VideoOutput::Make(const DesktopOptions& options, unsigned long foreign, std::string* why) {
  fShowFps = options.showFps;
  if (foreign != 0) {
    fForeign = true;
    fWindow = SDL_CreateWindowFrom(reinterpret_cast<const void*>(foreign));
    if (fWindow == nullptr) {
      *why = std::string("SDL cannot draw into the window: ") + SDL_GetError();
      return false;
    }
    // SDL takes a window its owner marked full screen (XScreenSaver marks
    // its own) for one that SDL itself made full screen in a mode of its
    // choosing: it would then set the monitor to that mode and move the
    // window onto SDL's first monitor. The window is its owner's, at the size
    // and place its owner gives it; SDL is only to draw into it.
    if ((SDL_GetWindowFlags(fWindow) & SDL_WINDOW_FULLSCREEN) != 0)
      SDL_SetWindowFullscreen(fWindow, 0);
    fForeignSize.Follow(foreign, fWindow);
  } else if (!MakeOwnWindow(options, why)) {
    return false;
  }
  fRenderer = MakeRenderer(fWindow);
  if (fRenderer == nullptr) {
    *why = std::string("SDL cannot draw into its window: ") + SDL_GetError();
    return false;
  }
  fUseSurface = IsSoftware(fRenderer) && TakeWindowSurface();
  return true;
}

bool VideoOutput::TakeWindowSurface() {
  // The software renderer draws into this same surface; without it the
  // scan-out lands there straight, with no texture and no copy of it.
  SDL_DestroyRenderer(fRenderer);
  fRenderer = nullptr;
  SDL_Surface* surface = SDL_GetWindowSurface(fWindow);
  if (surface != nullptr && TakesScanOut(surface->format->format)) return true;
  fRenderer = SDL_CreateRenderer(fWindow, -1, 0);
  return false;
}

bool VideoOutput::MakeOwnWindow(const DesktopOptions& options, std::string* why) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
  int width = kWindowedWidth, height = kWindowedHeight;
  if (options.windowed) {
    flags |= SDL_WINDOW_RESIZABLE;
    const WindowGeometry& geometry = options.geometry;
    if (geometry.sized) {
      width = geometry.width;
      height = geometry.height;
    }
    if (geometry.placed) {
      SDL_Rect screen{0, 0, 0, 0};
      SDL_GetDisplayBounds(0, &screen);
      x = geometry.fromRight ? screen.x + screen.w - width - geometry.x : screen.x + geometry.x;
      y = geometry.fromBottom ? screen.y + screen.h - height - geometry.y : screen.y + geometry.y;
    }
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
  return true;
}

void VideoOutput::Show() {
  if (fShown) return;
  fShown = true;
  if (fForeign) return;
  SDL_ShowWindow(fWindow);
  SDL_RaiseWindow(fWindow);
}

void VideoOutput::Hide() {
  if (!fShown) return;
  fShown = false;
  if (!fForeign) SDL_HideWindow(fWindow);
}

bool VideoOutput::TakeLoss() {
  if (!fForeign || !TakeForeignWindowLoss() || fLost) return false;
  fLost = true;
  return true;
}

void VideoOutput::FollowForeignWindow() {
  if (fForeign && !fLost && fForeignSize.Update()) Invalidate();
}

bool VideoOutput::FitTexture(const DisplayMode& mode) {
  if (fTexture != nullptr && fTextureWidth == mode.width && fTextureHeight == mode.height)
    return true;
  if (fTexture != nullptr) SDL_DestroyTexture(fTexture);
  // The window's own format where it is 32-bit RGB, so that the copy into it
  // is a plain copy, and never blended: the scan-out's opaque 0xFFRRGGBB
  // suits either format.
  const Uint32 format = SDL_GetWindowPixelFormat(fWindow) == SDL_PIXELFORMAT_RGB888
                            ? SDL_PIXELFORMAT_RGB888
                            : SDL_PIXELFORMAT_ARGB8888;
  fTexture = SDL_CreateTexture(fRenderer, format, SDL_TEXTUREACCESS_STREAMING, mode.width,
                               mode.height);
  if (fTexture == nullptr) return false;
  SDL_SetTextureBlendMode(fTexture, SDL_BLENDMODE_NONE);
  fTextureWidth = mode.width;
  fTextureHeight = mode.height;
  // Letterboxing: the largest size that fits with the aspect kept, centred.
  SDL_RenderSetLogicalSize(fRenderer, mode.width, mode.height);
  return true;
}

void VideoOutput::ScanOut(const ShownFrame& frame) {
  fScanned = false;
  if (fLost) return;
  if (fUseSurface) {
    ScanOutToSurface(frame);
  } else {
    ScanOutToTexture(frame);
  }
  if (fScanned) fScannedMode = frame.mode;
}

void VideoOutput::Present(uint64 frames) {
  if (fLost) return;  // drawing into a window that is gone only fails again
  if (fUseSurface) {
    PresentToSurface(frames);
  } else {
    PresentWithRenderer(frames);
  }
  fScanned = false;
}

void VideoOutput::ScanOutToTexture(const ShownFrame& frame) {
  if (!FitTexture(frame.mode)) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(fTexture, nullptr, &pixels, &pitch) != 0) return;
  sdl::ScanOut(frame, static_cast<uint32*>(pixels), pitch);
  SDL_UnlockTexture(fTexture);
  fScanned = true;
}

void VideoOutput::PresentWithRenderer(uint64 frames) {
  // A picture as large as the window covers all of it; clearing first would
  // cost a third of the scan-out again.
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(fRenderer, &width, &height);
  if (!fScanned || width != fScannedMode.width || height != fScannedMode.height) {
    SDL_SetRenderDrawColor(fRenderer, 0, 0, 0, 255);
    SDL_RenderClear(fRenderer);  // the whole window, bars included
  }
  if (fScanned) {
    SDL_RenderCopy(fRenderer, fTexture, nullptr, nullptr);
    // Over the picture, in its coordinates, so that it scales with it.
    if (fShowFps) fOverlay.Draw(fRenderer, fTextureHeight, frames, FpsOverlay::Clock::now());
  }
  SDL_RenderPresent(fRenderer);
}

SDL_Surface* VideoOutput::FitPicture(const DisplayMode& mode, Uint32 format) {
  if (fPicture != nullptr && fPicture->w == mode.width && fPicture->h == mode.height &&
      fPicture->format->format == format)
    return fPicture;
  if (fPicture != nullptr) SDL_FreeSurface(fPicture);
  fPicture = SDL_CreateRGBSurfaceWithFormat(0, mode.width, mode.height, 32, format);
  // Copied, never blended: the scaling blit is then a plain stretch.
  if (fPicture != nullptr) SDL_SetSurfaceBlendMode(fPicture, SDL_BLENDMODE_NONE);
  return fPicture;
}

void VideoOutput::ScanOutInto(SDL_Surface* target, const SDL_Rect& place,
                              const ShownFrame& frame) {
  if (SDL_LockSurface(target) != 0) return;
  auto* corner = static_cast<uint8*>(target->pixels) + static_cast<size_t>(place.y) * target->pitch +
                 static_cast<size_t>(place.x) * 4;
  sdl::ScanOut(frame, reinterpret_cast<uint32*>(corner), target->pitch);
  SDL_UnlockSurface(target);
}

bool VideoOutput::ScanOutScaled(SDL_Surface* surface, const SDL_Rect& place,
                                const ShownFrame& frame) {
  if (SDL_LockSurface(surface) != 0) return false;
  // The window's pixels still hold the last picture when it was sent and
  // nothing has happened to the window since: the rows that stayed the same
  // are neither written nor sent again.
  const bool kept = fSentWhole && surface->w == fSentWidth && surface->h == fSentHeight &&
                    SDL_RectEquals(&place, &fSentPlace) && surface->pixels == fKeptPixels;
  auto* corner = static_cast<uint8*>(surface->pixels) +
                 static_cast<size_t>(place.y) * surface->pitch + static_cast<size_t>(place.x) * 4;
  fScaler.Run(frame, reinterpret_cast<uint32*>(corner), surface->pitch, place.w, place.h, kept,
              &fBands);
  fKeptPixels = surface->pixels;
  SDL_UnlockSurface(surface);
  fChanged.clear();
  for (const RowBand& band : fBands) {
    fChanged.push_back(SDL_Rect{place.x, place.y + band.y, place.w, band.rows});
  }
  return true;
}

void VideoOutput::ScanOutToSurface(const ShownFrame& frame) {
  // Asked anew every time: a resized window has a new one.
  SDL_Surface* surface = SDL_GetWindowSurface(fWindow);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
  const DisplayMode& mode = frame.mode;
  const SDL_Rect place = Fit(mode, surface->w, surface->h);
  // A window a few pixels across has no room for a picture: it shows black.
  if (place.w <= 0 || place.h <= 0) return;
  if (place.w == mode.width && place.h == mode.height) {
    ScanOutInto(surface, place, frame);
    fChanged.assign(1, place);
  } else if (!fShowFps) {
    if (!ScanOutScaled(surface, place, frame)) return;
  } else if (SDL_Surface* picture = FitPicture(mode, surface->format->format)) {
    ScanOutInto(picture, SDL_Rect{0, 0, mode.width, mode.height}, frame);
    fChanged.assign(1, place);
  } else {
    return;
  }
  fScanned = true;
}

bool VideoOutput::DrawBars(SDL_Surface* surface, const SDL_Rect& place) {
  if (fSentWhole && surface->w == fSentWidth && surface->h == fSentHeight &&
      SDL_RectEquals(&place, &fSentPlace)) {
    return false;
  }
  FillBars(surface, place);
  fSentPlace = place;
  fSentWidth = surface->w;
  fSentHeight = surface->h;
  return true;
}

void VideoOutput::PresentToSurface(uint64 frames) {
  SDL_Surface* surface = SDL_GetWindowSurface(fWindow);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
  if (!fScanned) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // All black: bars around no picture at all, whatever comes next.
    fSentWhole = false;
    SDL_UpdateWindowSurface(fWindow);
    return;
  }
  const SDL_Rect place = Fit(fScannedMode, surface->w, surface->h);
  const bool whole = DrawBars(surface, place);
  const bool scaled = place.w != fScannedMode.width || place.h != fScannedMode.height;
  // Over the picture, in its coordinates, so that it scales with it.
  if (fShowFps) {
    SDL_Surface* picture = scaled ? fPicture : surface;
    const SDL_Rect at = scaled ? SDL_Rect{0, 0, fPicture->w, fPicture->h} : place;
    fOverlay.Draw(picture, at, frames, FpsOverlay::Clock::now());
    if (scaled) {
      SDL_Rect to = place;
      SDL_BlitScaled(fPicture, nullptr, surface, &to);
    }
  }
  // The bars do not change from frame to frame: the window system is sent
  // them once, and then what changed of the picture each frame.
  if (whole || SDL_UpdateWindowSurfaceRects(fWindow, fChanged.data(),
                                            static_cast<int>(fChanged.size())) != 0) {
    SDL_UpdateWindowSurface(fWindow);
  }
  fSentWhole = true;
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
