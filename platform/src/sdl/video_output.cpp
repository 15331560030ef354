#include "sdl/video_output.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "sdl/gl_probe.h"
#include "sdl/scan_out.h"
#include "sdl/x11/foreign_window.h"
#include "sdl/x11/x_screen.h"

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
  return IsEmulatedRenderer(reinterpret_cast<const char*>(name));
}

bool UsesGl(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  const std::string name = info.name;
  return name.rfind("opengl", 0) == 0;
}

// Long enough for a driver to start on a loaded machine: a real one makes
// its context in a few tens of milliseconds.
constexpr std::chrono::milliseconds kProbeTimeout{3000};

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

// Where no renderer was named, GL is asked of the probe first: emulated, or
// none at all, the software renderer is named here and GL never loaded. A
// probe that failed found no GL that would work here either: loading it in
// this process could only fail the same way, and end the run. Only where no
// probe is installed is GL tried in this process.
void ChooseRenderer() {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) return;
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

bool IsSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  return SDL_GetRendererInfo(renderer, &info) == 0 && std::string(info.name) == "software";
}

// SDL's software renderer asked for, by the user or for GL that is
// emulated: on Wayland SDL then falls back to GL, having no framebuffer of
// its own for the software renderer to draw into.
bool SoftwareWanted() {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return driver != nullptr && SDL_strcasecmp(driver, "software") == 0;
}

// Formats whose pixels the scan-out's opaque 0xFFRRGGBB is as it stands.
bool TakesScanOut(Uint32 format) {
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
}

// A window's owner may make it as large as X allows, 32767 pixels a side,
// far beyond any screen: a picture fitted to that would be gigabytes, each
// frame too long to make for a signal's grace, and SDL's and Xlib's sizes of
// it in bytes overflow their ints. So a picture is never larger than fits in
// kLargestPicture pixels a side, centred in a place that is larger, black
// around it. That is more than the picture fitted to any monitor made (an 8K
// one's is 5760 x 4320), so no screen's picture changes, and at most
// 8192 x 6144 pixels, 192 MiB.
constexpr int kLargestPicture = 8192;
// Where the window's pixels are all SDL's to hold (its window surface, a
// renderer's output), the window's whole area is memory: a window of more
// pixels than this (8192 x 8192, 256 MiB; two 8K monitors side by side are
// fewer) is left as it is, nothing drawn, until it is made smaller again.
// A GL driver asks the server for the window's size itself: a frame under
// way as the owner resizes may still be made at the new size.
constexpr int64 kLargestWindowArea = int64{kLargestPicture} * kLargestPicture;

bool TooLargeToHold(int width, int height) {
  return int64{width} * height > kLargestWindowArea;
}

// The largest size that fits with the aspect kept, centred, as the
// renderer's logical size places it; no larger than the largest picture.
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
  if (place.w > kLargestPicture || place.h > kLargestPicture) {
    place = Fit(mode, kLargestPicture, kLargestPicture);
    place.x = (width - place.w) / 2;
    place.y = (height - place.h) / 2;
  }
  return place;
}

// A picture that covers width x height, its aspect kept: all of the window
// (no larger than the largest picture, centred), showing the middle of the
// picture scaled to cover it, into *part.
SDL_Rect FillPlace(const DisplayMode& mode, int width, int height, PicturePart* part) {
  int64 fullWidth = width, fullHeight = height;
  if (int64{width} * mode.height > int64{height} * mode.width) {
    fullHeight = std::max<int64>(height, int64{mode.height} * width / mode.width);
  } else {
    fullWidth = std::max<int64>(width, int64{mode.width} * height / mode.height);
  }
  SDL_Rect place{0, 0, std::min(width, kLargestPicture), std::min(height, kLargestPicture)};
  place.x = (width - place.w) / 2;
  place.y = (height - place.h) / 2;
  part->fullWidth = static_cast<int32>(fullWidth);
  part->fullHeight = static_cast<int32>(fullHeight);
  part->x = static_cast<int32>((fullWidth - place.w) / 2);
  part->y = static_cast<int32>((fullHeight - place.h) / 2);
  part->width = place.w;
  part->height = place.h;
  return place;
}

// Where no picture is, around `places` (which do not overlap), a band of
// rows at a time: a picture that covers the rest needs no clear, which
// would cost a third of the scan-out again.
std::vector<SDL_Rect> Bars(int width, int height, const std::vector<SDL_Rect>& places) {
  std::vector<SDL_Rect> bars;
  std::vector<int> edges{0, height};
  for (const SDL_Rect& place : places) {
    edges.push_back(std::clamp(place.y, 0, height));
    edges.push_back(std::clamp(place.y + place.h, 0, height));
  }
  std::sort(edges.begin(), edges.end());
  edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
  std::vector<std::pair<int, int>> across;  // the pictures' columns in a band
  for (size_t i = 0; i + 1 < edges.size(); ++i) {
    const int top = edges[i], rows = edges[i + 1] - edges[i];
    across.clear();
    for (const SDL_Rect& place : places) {
      if (place.y <= top && place.y + place.h >= top + rows)
        across.emplace_back(place.x, place.x + place.w);
    }
    std::sort(across.begin(), across.end());
    int x = 0;
    for (const auto& [left, right] : across) {
      if (left > x) bars.push_back(SDL_Rect{x, top, left - x, rows});
      x = std::max(x, right);
    }
    if (x < width) bars.push_back(SDL_Rect{x, top, width - x, rows});
  }
  return bars;
}

// Black wherever no picture is.
void FillBars(SDL_Surface* surface, const std::vector<SDL_Rect>& places) {
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  for (const SDL_Rect& bar : Bars(surface->w, surface->h, places)) {
    SDL_FillRect(surface, &bar, black);
  }
}

// Black in the window's own pixels, as SDL maps it into its surface.
Uint32 BlackOf(SDL_Window* window) {
  SDL_PixelFormat* format = SDL_AllocFormat(SDL_GetWindowPixelFormat(window));
  if (format == nullptr) return 0;
  const Uint32 black = SDL_MapRGB(format, 0, 0, 0);
  SDL_FreeFormat(format);
  return black;
}

bool SamePlaces(const std::vector<SDL_Rect>& a, const std::vector<SDL_Rect>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](const SDL_Rect& x, const SDL_Rect& y) { return SDL_RectEquals(&x, &y); });
}

}  // namespace

VideoOutput::~VideoOutput() {
  fShm.reset();  // its buffers before the window's surface
  if (fPicture != nullptr) SDL_FreeSurface(fPicture);
  if (fTexture != nullptr) SDL_DestroyTexture(fTexture);
  if (fRenderer != nullptr) SDL_DestroyRenderer(fRenderer);
  if (fWindow != nullptr) SDL_DestroyWindow(fWindow);
}

bool VideoOutput::Make(const DesktopOptions& options, unsigned long foreign, WindowWatch* watch,
                       std::string* why) {
  fShowFps = options.showFps;
  fFill = options.fill;
  fSmooth = options.smooth;
  if (foreign != 0) {
    fForeign = true;
    fForeignWindow = foreign;
    fWatch = watch;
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
    fForeignSize.Follow(watch, foreign, fWindow);
  } else if (!MakeOwnWindow(options, why)) {
    return false;
  } else if (!options.windowed) {
    fScreenSize.Follow(watch, fWindow);
  }
  ChooseRenderer();
  // The software renderer named by the user is kept as the probe's is.
  if (SoftwareWanted()) KeepPixelsInTheWindowSystem();
  // Software asked for from the start needs no renderer on Wayland, which
  // would only be GL, nor on X11 where the pictures go through MIT-SHM: a
  // renderer would make SDL's window surface, an image the size of the
  // window that then goes unused.
  bool inShm = SoftwareWanted() && TakeWaylandBuffers();
  fUseSurface = !inShm && SoftwareWanted() && TakeXPictures();
  if (!inShm && !fUseSurface) fRenderer = MakeRenderer(fWindow);
  if (!inShm && !fUseSurface && fRenderer == nullptr) {
    *why = std::string("SDL cannot draw into its window: ") + SDL_GetError();
    return false;
  }
  inShm = inShm || (SoftwareWanted() && TakeWaylandBuffers());
  if (!inShm && !fUseSurface && IsSoftware(fRenderer)) {
    // Where MIT-SHM is missing or the window's pixels do not suit, the
    // window surface is used.
    fUseSurface = TakeXPictures() || TakeWindowSurface();
  }
  // Once the renderer is made: making one may make the window anew.
  if (!fForeign && options.windowed && !options.geometry.placed) CentreOnFirstMonitor(fWindow);
  return true;
}

bool VideoOutput::TakeXPictures() {
  auto pictures = std::make_unique<XShmPictures>();
  std::string unused;
  if (!pictures->Open(fWindow, &unused)) return false;
  fXPictures = std::move(pictures);
  // Nothing of SDL's draws into the window while the pictures last; should
  // the server refuse them, SDL's window surface is made then.
  if (fRenderer != nullptr) SDL_DestroyRenderer(fRenderer);
  fRenderer = nullptr;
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
  if (fShm) ForgetShm();
  if (!fForeign) SDL_HideWindow(fWindow);
}

bool VideoOutput::TakeLoss() {
  if (!fForeign || fLost || !fWatch->TakeLoss(fForeignWindow)) return false;
  fLost = true;
  return true;
}

void VideoOutput::FollowForeignWindow() {
  if (fForeign && !fLost && fForeignSize.Update()) Invalidate();
}

void VideoOutput::FollowScreen() {
  if (!fForeign && fScreenSize.Update()) Invalidate();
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
  // Filtered by the GPU as it scales; nearest, SDL's default, otherwise.
  if (fSmooth) SDL_SetTextureScaleMode(fTexture, SDL_ScaleModeLinear);
  fTextureWidth = mode.width;
  fTextureHeight = mode.height;
  return true;
}

void VideoOutput::ScanOut(const ShownFrame& frame) {
  fScanned = false;
  if (fLost) return;
  if (fShm) {
    ScanOutToShm(frame);
  } else if (fUseSurface) {
    ScanOutToSurface(frame);
  } else {
    ScanOutToTexture(frame);
  }
  if (fScanned) fScannedMode = frame.mode;
}

void VideoOutput::Present(uint64 frames) {
  if (fLost) return;  // drawing into a window that is gone only fails again
  if (fShm) {
    PresentToShm(frames);
  } else if (fUseSurface) {
    PresentToSurface(frames);
  } else {
    PresentWithRenderer(frames);
  }
  fScanned = false;
}

void VideoOutput::ScanOutToTexture(const ShownFrame& frame) {
  // A texture's pixels go to the renderer on the way out of the lock, and
  // a GL renderer's drawable is then made the window's size.
  if (WindowTooLargeToHold() || !FitTexture(frame.mode)) return;
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(fTexture, nullptr, &pixels, &pitch) != 0) return;
  sdl::ScanOut(frame, static_cast<uint32*>(pixels), pitch);
  SDL_UnlockTexture(fTexture);
  fScanned = true;
}

void VideoOutput::FitPlaces(const DisplayMode& mode, int width, int height) {
  if (width != fHeadsWidth || height != fHeadsHeight) {
    fHeads = CoveredHeads(fWindow);
    fHeadsWidth = width;
    fHeadsHeight = height;
  }
  fPlaces.clear();
  fParts.clear();
  std::vector<SDL_Rect> areas = fHeads;
  if (areas.empty()) areas.push_back(SDL_Rect{0, 0, width, height});
  for (const SDL_Rect& area : areas) {
    PicturePart part;
    SDL_Rect place;
    if (fFill) {
      place = FillPlace(mode, area.w, area.h, &part);
    } else {
      place = Fit(mode, area.w, area.h);
      part = PicturePart{place.w, place.h, 0, 0, place.w, place.h};
    }
    place.x += area.x;
    place.y += area.y;
    fPlaces.push_back(place);
    fParts.push_back(part);
  }
  // A window a few pixels across has no room for a picture: it shows black.
  for (const SDL_Rect& place : fPlaces) {
    if (place.w <= 0 || place.h <= 0) {
      fPlaces.clear();
      fParts.clear();
      break;
    }
  }
}

bool VideoOutput::Unscaled(size_t i, const DisplayMode& mode) const {
  const PicturePart& part = fParts[i];
  return part.fullWidth == mode.width && part.fullHeight == mode.height &&
         part.width == mode.width && part.height == mode.height;
}

void VideoOutput::PresentWithRenderer(uint64 frames) {
  // Before the renderer is asked anything: SDL's software renderer takes
  // the window surface to tell its size.
  if (WindowTooLargeToHold()) return;
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(fRenderer, &width, &height);
  if (fScanned) {
    FitPlaces(fScannedMode, width, height);
  } else {
    fPlaces.clear();
  }
  // A picture as large as the window covers all of it; clearing first would
  // cost a third of the scan-out again.
  const SDL_Rect whole{0, 0, width, height};
  if (fPlaces.size() != 1 || !SDL_RectEquals(&fPlaces[0], &whole)) {
    SDL_SetRenderDrawColor(fRenderer, 0, 0, 0, 255);
    SDL_RenderClear(fRenderer);  // the whole window, bars included
  }
  for (size_t i = 0; i < fPlaces.size(); ++i) {
    const SDL_Rect& place = fPlaces[i];
    const PicturePart& part = fParts[i];
    SDL_RenderSetViewport(fRenderer, &place);
    // A picture that fills the place reaches past it: SDL clips it there.
    const SDL_Rect all{-part.x, -part.y, part.fullWidth, part.fullHeight};
    SDL_RenderCopy(fRenderer, fTexture, nullptr, &all);
    // Over the picture, in its coordinates, so that it scales with it: in
    // the corner of the part of it shown.
    if (fShowFps) {
      const float scale = std::min(float(part.fullWidth) / fTextureWidth,
                                   float(part.fullHeight) / fTextureHeight);
      SDL_RenderSetScale(fRenderer, scale, scale);
      const int shown = part.height == part.fullHeight
                            ? fTextureHeight
                            : static_cast<int>(float(part.height) / scale);
      fOverlay.Draw(fRenderer, shown, frames, FpsOverlay::Clock::now());
      SDL_RenderSetScale(fRenderer, 1, 1);
    }
  }
  SDL_RenderSetViewport(fRenderer, nullptr);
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
  auto* corner = static_cast<uint8*>(target->pixels) + static_cast<size_t>(place.y) * target->pitch +
                 static_cast<size_t>(place.x) * 4;
  sdl::ScanOut(frame, reinterpret_cast<uint32*>(corner), target->pitch);
}

void VideoOutput::ScanOutScaled(SDL_Surface* surface, const SDL_Rect& place,
                                const SDL_Rect& shown, bool kept, const ShownFrame& frame,
                                ScaledScanOut* scaler) {
  auto* corner = static_cast<uint8*>(surface->pixels) +
                 static_cast<size_t>(place.y) * surface->pitch + static_cast<size_t>(place.x) * 4;
  const size_t i = static_cast<size_t>(scaler - fScalers.data());
  scaler->Run(frame, reinterpret_cast<uint32*>(corner), surface->pitch, fParts[i], fSmooth, kept,
              &fBands);
  for (const RowBand& band : fBands) {
    fChanged.push_back(SDL_Rect{shown.x, shown.y + band.y, shown.w, band.rows});
  }
}

bool VideoOutput::SameAsSent(int width, int height) const {
  return fSentWhole && width == fSentWidth && height == fSentHeight &&
         SamePlaces(fPlaces, fSentPlaces);
}

void VideoOutput::ScanOutPlaces(const std::vector<SDL_Surface*>& targets,
                                const std::vector<SDL_Rect>& local, bool kept,
                                const ShownFrame& frame) {
  const DisplayMode& mode = frame.mode;
  if (fScalers.size() != fPlaces.size()) fScalers.resize(fPlaces.size());
  fChanged.clear();
  bool inPicture = false;  // the frame is in fPicture, to be stretched
  for (size_t i = 0; i < fPlaces.size(); ++i) {
    const SDL_Rect& place = local[i];
    if (Unscaled(i, mode)) {
      ScanOutInto(targets[i], place, frame);
      fChanged.push_back(fPlaces[i]);
    } else if (!fShowFps) {
      ScanOutScaled(targets[i], place, fPlaces[i], kept, frame, &fScalers[i]);
    } else if (inPicture ||
               (inPicture = ScanOutIntoPicture(mode, targets[i]->format->format, frame))) {
      fChanged.push_back(fPlaces[i]);
    }
  }
}

void VideoOutput::ScanOutToSurface(const ShownFrame& frame) {
  if (fXPictures != nullptr) {
    ScanOutToXPictures(frame);
    return;
  }
  if (WindowTooLargeToHold()) return;
  // Asked anew every time: a resized window has a new one.
  SDL_Surface* surface = SDL_GetWindowSurface(fWindow);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
  FitPlaces(frame.mode, surface->w, surface->h);
  if (fPlaces.empty()) return;
  // The window's pixels still hold the last pictures when they were sent
  // and nothing has happened to the window since: the rows that stayed the
  // same are neither written nor sent again.
  const bool kept = SameAsSent(surface->w, surface->h) && surface->pixels == fKeptPixels;
  if (SDL_LockSurface(surface) != 0) return;
  ScanOutPlaces(std::vector<SDL_Surface*>(fPlaces.size(), surface), fPlaces, kept, frame);
  fKeptPixels = surface->pixels;
  SDL_UnlockSurface(surface);
  fScanned = true;
}

void VideoOutput::ScanOutToXPictures(const ShownFrame& frame) {
  int width = 0, height = 0;
  SDL_GetWindowSize(fWindow, &width, &height);
  if (width <= 0 || height <= 0) return;
  FitPlaces(frame.mode, width, height);
  if (fPlaces.empty()) return;
  std::vector<SDL_Surface*> targets;
  std::vector<SDL_Rect> local;
  if (fXPictures->Fit(fPlaces)) {
    for (size_t i = 0; i < fPlaces.size(); ++i) {
      SDL_Surface* picture = fXPictures->Picture(i);
      if (picture == nullptr) break;
      targets.push_back(picture);
      local.push_back(SDL_Rect{0, 0, fPlaces[i].w, fPlaces[i].h});
    }
  }
  if (targets.size() != fPlaces.size()) {
    DropXPictures();
    ScanOutToSurface(frame);
    return;
  }
  // Each image still holds its last picture once it has been put: images
  // are made anew only for new places, which are sent whole. Comparing the
  // rows costs nothing that shows beside the pass, paced or not.
  ScanOutPlaces(targets, local, SameAsSent(width, height), frame);
  fScannedPlaces = fPlaces;
  fScanned = true;
}

void VideoOutput::DropXPictures() {
  fXPictures.reset();
  fKeptPixels = nullptr;
  Invalidate();
}

bool VideoOutput::ScanOutIntoPicture(const DisplayMode& mode, Uint32 format,
                                     const ShownFrame& frame) {
  SDL_Surface* picture = FitPicture(mode, format);
  if (picture == nullptr || SDL_LockSurface(picture) != 0) return false;
  ScanOutInto(picture, SDL_Rect{0, 0, mode.width, mode.height}, frame);
  SDL_UnlockSurface(picture);
  return true;
}

void VideoOutput::DrawOverlay(const std::vector<SDL_Surface*>& targets,
                              const std::vector<SDL_Rect>& local, uint64 frames) {
  bool drawnInPicture = false;
  for (size_t i = 0; i < local.size(); ++i) {
    const SDL_Rect& place = local[i];
    if (Unscaled(i, fScannedMode)) {
      fOverlay.Draw(targets[i], place, frames, FpsOverlay::Clock::now());
      continue;
    }
    if (!drawnInPicture) {
      DrawOverlayInPicture(frames);
      drawnInPicture = true;
    }
    StretchPicture(i, targets[i], place);
  }
}

void VideoOutput::DrawOverlayInPicture(uint64 frames) {
  // The corner of what the first place shows of the picture: a picture
  // that fills its place may have its own corners cut off.
  SDL_Rect shown{0, 0, fPicture->w, fPicture->h};
  if (fFill && !fParts.empty()) {
    const PicturePart& part = fParts[0];
    const int64 w = fPicture->w, h = fPicture->h;
    shown.x = static_cast<int>((part.x * w + part.fullWidth - 1) / part.fullWidth);
    shown.y = static_cast<int>((part.y * h + part.fullHeight - 1) / part.fullHeight);
    shown.w = static_cast<int>((int64{part.x} + part.width) * w / part.fullWidth) - shown.x;
    shown.h = static_cast<int>((int64{part.y} + part.height) * h / part.fullHeight) - shown.y;
  }
  fOverlay.Draw(fPicture, shown, frames, FpsOverlay::Clock::now());
}

void VideoOutput::StretchPicture(size_t i, SDL_Surface* target, const SDL_Rect& to) {
  if (!fFill && !fSmooth) {
    SDL_Rect place = to;
    SDL_BlitScaled(fPicture, nullptr, target, &place);
    return;
  }
  // The scaler reads the picture as the display's 32-bit mode, whose
  // pixels the window's 32-bit RGB ones are byte for byte.
  ShownFrame picture;
  picture.mode = fScannedMode;
  picture.mode.width = fPicture->w;
  picture.mode.height = fPicture->h;
  picture.mode.bitsPerPixel = 32;
  picture.memory = static_cast<const uint8*>(fPicture->pixels);
  picture.bytes = static_cast<size_t>(fPicture->pitch) * fPicture->h;
  if (fPicture->pitch != picture.mode.BytesPerRow()) return;
  if (fPictureScalers.size() != fPlaces.size()) fPictureScalers.resize(fPlaces.size());
  auto* corner = static_cast<uint8*>(target->pixels) + static_cast<size_t>(to.y) * target->pitch +
                 static_cast<size_t>(to.x) * 4;
  std::vector<RowBand> unused;
  fPictureScalers[i].Run(picture, reinterpret_cast<uint32*>(corner), target->pitch, fParts[i],
                         fSmooth, false, &unused);
}

void VideoOutput::PresentToXPictures(uint64 frames) {
  int width = 0, height = 0;
  SDL_GetWindowSize(fWindow, &width, &height);
  if (width <= 0 || height <= 0) return;
  if (fScanned) FitPlaces(fScannedMode, width, height);
  if (!fScanned || fPlaces.empty() || !SamePlaces(fPlaces, fScannedPlaces)) {
    // All black: bars around no picture at all, whatever comes next.
    fXPictures->Fill({SDL_Rect{0, 0, width, height}}, BlackOf(fWindow));
    fSentWhole = false;
  } else {
    // The bars are drawn once; the pictures are put whole every frame, as
    // the effect changes every row of them.
    if (!SameAsSent(width, height)) fXPictures->Fill(Bars(width, height, fPlaces), BlackOf(fWindow));
    if (fShowFps) {
      std::vector<SDL_Surface*> targets;
      std::vector<SDL_Rect> local;
      for (size_t i = 0; i < fPlaces.size(); ++i) {
        targets.push_back(fXPictures->Picture(i));
        local.push_back(SDL_Rect{0, 0, fPlaces[i].w, fPlaces[i].h});
      }
      DrawOverlay(targets, local, frames);
    }
    fXPictures->Put();
    fSentWhole = true;
    fSentPlaces = fPlaces;
    fSentWidth = width;
    fSentHeight = height;
  }
  // Refused by the server (the window gone, or its memory not to be had):
  // SDL's way from the next frame on, which the window watch tells apart.
  if (fXPictures->Failed()) DropXPictures();
}

void VideoOutput::PresentToSurface(uint64 frames) {
  if (fXPictures != nullptr) {
    PresentToXPictures(frames);
    return;
  }
  if (WindowTooLargeToHold()) return;
  SDL_Surface* surface = SDL_GetWindowSurface(fWindow);
  if (surface == nullptr || surface->w <= 0 || surface->h <= 0) return;
  if (fScanned) FitPlaces(fScannedMode, surface->w, surface->h);
  if (!fScanned || fPlaces.empty()) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    // All black: bars around no picture at all, whatever comes next.
    fSentWhole = false;
    SDL_UpdateWindowSurface(fWindow);
    return;
  }
  // The bars do not change from frame to frame: they are drawn and the
  // window system sent them once, and then what changed of the pictures
  // each frame.
  const bool whole = !SameAsSent(surface->w, surface->h);
  if (whole) FillBars(surface, fPlaces);
  if (fShowFps) DrawOverlay(std::vector<SDL_Surface*>(fPlaces.size(), surface), fPlaces, frames);
  if (whole || SDL_UpdateWindowSurfaceRects(fWindow, fChanged.data(),
                                            static_cast<int>(fChanged.size())) != 0) {
    SDL_UpdateWindowSurface(fWindow);
  }
  fSentWhole = true;
  fSentPlaces = fPlaces;
  fSentWidth = surface->w;
  fSentHeight = surface->h;
}

bool VideoOutput::WindowTooLargeToHold() const {
  int width = 0, height = 0;
  SDL_GetWindowSize(fWindow, &width, &height);
  return TooLargeToHold(width, height);
}

Uint32 VideoOutput::WindowId() const { return fWindow != nullptr ? SDL_GetWindowID(fWindow) : 0; }

int VideoOutput::RefreshRate() const {
  if (const int monitor = MonitorRefresh(fWindow); monitor > 0) return monitor;
  int display = fWindow != nullptr ? SDL_GetWindowDisplayIndex(fWindow) : 0;
  if (display < 0) display = 0;
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
    return kUnknownRefresh;
  return mode.refresh_rate;
}

}  // namespace standin::sdl
