#include "sdl/video_output.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "sdl/renderer_choice.h"
#include "sdl/scan_out.h"
#include "sdl/window_size.h"
#include "sdl/x11/foreign_window.h"
#include "sdl/x11/x_screen.h"

namespace standin::sdl {

namespace {

constexpr const char* kTitle = "Quorvane";
// An ordinary window starts at the emulated display's own size.
constexpr int kWindowedWidth = 640;
constexpr int kWindowedHeight = 480;
constexpr int kUnknownRefresh = 60;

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

bool SameMode(const DisplayMode& a, const DisplayMode& b) {
  return a.space == b.space && a.width == b.width && a.height == b.height;
}

}  // namespace

VideoOutput::~VideoOutput() {
  fSinks.reset();  // what it holds of the window's before the window
  if (fPicture != nullptr) SDL_FreeSurface(fPicture);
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
  } else if (!options.windowed && MakeOwnSurfaces()) {
    // No window of SDL's: the saver's own surfaces cover every output.
    return true;
  } else if (!MakeOwnWindow(options, why)) {
    return false;
  } else if (!options.windowed) {
    fScreenSize.Follow(watch, fWindow);
  }
  ChooseRenderer();
  fSinks = std::make_unique<PictureSinks>();
  PictureSinks::Window window{fWindow, fForeign, fSmooth, fShowFps ? &fOverlay : nullptr};
  if (!fSinks->Make(window, why)) return false;
  // Once the renderer is made: making one may make the window anew.
  if (!fForeign && options.windowed && !options.geometry.placed) CentreOnFirstMonitor(fWindow);
  return true;
}

bool VideoOutput::MakeOwnSurfaces() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "wayland") != 0) return false;
  auto sinks = std::make_unique<PictureSinks>();
  PictureSinks::Window window{nullptr, false, fSmooth, fShowFps ? &fOverlay : nullptr};
  if (!sinks->MakeWithoutWindow(window)) return false;
  fSinks = std::move(sinks);
  return true;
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
  if (fForeign || fWindow == nullptr) return;
  SDL_ShowWindow(fWindow);
  SDL_RaiseWindow(fWindow);
}

void VideoOutput::Hide() {
  if (!fShown) return;
  fShown = false;
  fSinks->Sink().Hide();
  // Whatever the window system kept of it, the next present sends it whole.
  Invalidate();
  fSentMemory.clear();
  if (!fForeign && fWindow != nullptr) SDL_HideWindow(fWindow);
}

bool VideoOutput::WaitsForCompositor() {
  return fShown && !fLost && fSinks->Sink().WaitsForCompositor();
}

bool VideoOutput::TakeLoss() {
  if (!fForeign || fLost || !fWatch->TakeLoss(fForeignWindow)) return false;
  fLost = true;
  return true;
}

void VideoOutput::FollowForeignWindow() {
  if (fForeign && !fLost && fForeignSize.Update()) Invalidate();
}

void VideoOutput::TakeOwnEvents() { fSinks->Sink().TakeEvents(); }

void VideoOutput::FollowScreen() {
  if (!fForeign && fScreenSize.Update()) Invalidate();
}

void VideoOutput::ScanOut(const ShownFrame& frame) {
  fScanned = false;
  if (fLost) return;
  fScanned = ScanOutToSink(frame);
  // Refused for good (the server would not have the memory, or the window
  // has gone): the next way, for this frame already.
  if (!fScanned && fSinks->Sink().Failed()) {
    TakeNextSink();
    fScanned = ScanOutToSink(frame);
  }
  if (fScanned) fScannedMode = frame.mode;
}

void VideoOutput::Present(uint64 frames) {
  if (fLost) return;  // drawing into a window that is gone only fails again
  PresentToSink(frames);
  // Refused by the server (the window gone, or its memory not to be had):
  // the next way from the next frame on, which the window watch tells
  // apart.
  if (fSinks->Sink().Failed()) TakeNextSink();
  fScanned = false;
}

void VideoOutput::TakeNextSink() {
  fSinks->TakeNext();
  Invalidate();
}

bool VideoOutput::ScanOutToSink(const ShownFrame& frame) {
  PictureSink& sink = fSinks->Sink();
  int width = 0, height = 0;
  if (!sink.Size(&width, &height)) return false;
  const DisplayMode& mode = frame.mode;
  if (sink.Scales()) {
    // Scaled as it is shown: the frame as it is, unscaled.
    if (!sink.Surfaces({SDL_Rect{0, 0, mode.width, mode.height}}, &fSurfaces)) return false;
    ScanOutInto(fSurfaces.surfaces[0], fSurfaces.at[0], frame);
    sink.ScannedOut();
    return true;
  }
  FitPlaces(mode, width, height);
  if (fPlaces.empty() || !sink.Surfaces(fPlaces, &fSurfaces)) return false;
  // A sink of more than one buffer holds the pictures in memory of its own,
  // which the window losing what it showed leaves as it was; the other
  // sinks' pictures are as good as what the window was last sent.
  const bool kept = fSurfaces.kept && (sink.Buffers() > 1 || SameAsSent(width, height));
  // Each place's scaler is the one that last drew into the buffer it is
  // in: what it kept is what that buffer holds.
  std::vector<ScaledScanOut*> scalers(fPlaces.size());
  for (size_t i = 0; i < fPlaces.size(); ++i) {
    const size_t buffer =
        static_cast<size_t>(i < fSurfaces.buffers.size() ? fSurfaces.buffers[i] : fSurfaces.buffer);
    if (fScalers.size() <= buffer) fScalers.resize(buffer + 1);
    if (fScalers[buffer].size() != fPlaces.size()) fScalers[buffer].resize(fPlaces.size());
    scalers[i] = &fScalers[buffer][i];
  }
  ScanOutPlaces(fSurfaces.surfaces, fSurfaces.at, kept, frame, scalers);
  sink.ScannedOut();
  fScannedPlaces = fPlaces;
  // The window system shows another buffer than the one drawn into: what
  // it is told is what differs from the frame it shows.
  if (sink.Buffers() > 1) ChangedSinceSent(frame, width, height);
  return true;
}

void VideoOutput::ChangedSinceSent(const ShownFrame& frame, int width, int height) {
  const DisplayMode& mode = frame.mode;
  fChanged.clear();
  const size_t rowBytes = mode.height > 0 ? frame.bytes / static_cast<size_t>(mode.height) : 0;
  const bool sameLayout = fSentWidth == width && fSentHeight == height &&
                          SamePlaces(fSentPlaces, fPlaces) && SameMode(fSentMode, mode) &&
                          fSentMemory.size() == frame.bytes;
  // All of it where the picture shown is laid out otherwise, else the rows
  // that show source rows that changed, fitted or filling, nearest or
  // smooth alike. The overlay over the picture changes it anywhere.
  if (!sameLayout || fShowFps ||
      std::memcmp(fSentColors.data(), frame.colors.data(), sizeof(ColorTable)) != 0) {
    fChanged.push_back(SDL_Rect{0, 0, width, height});
  } else if (rowBytes > 0) {
    std::vector<bool> changed(static_cast<size_t>(mode.height));
    for (int32 y = 0; y < mode.height; ++y) {
      changed[y] = std::memcmp(fSentMemory.data() + y * rowBytes, frame.memory + y * rowBytes,
                               rowBytes) != 0;
    }
    for (size_t i = 0; i < fPlaces.size(); ++i) {
      const SDL_Rect& place = fPlaces[i];
      for (const RowBand& band : RowsShowing(mode.height, fParts[i], fSmooth, changed))
        fChanged.push_back(SDL_Rect{place.x, place.y + band.y, place.w, band.rows});
    }
  }
  fSentMemory.assign(frame.memory, frame.memory + frame.bytes);
  fSentColors = frame.colors;
  fSentMode = mode;
}

void VideoOutput::PresentToSink(uint64 frames) {
  PictureSink& sink = fSinks->Sink();
  ShownPictures shown;
  if (!sink.Size(&shown.width, &shown.height)) return;
  const int width = shown.width, height = shown.height;
  if (fScanned) FitPlaces(fScannedMode, width, height);
  if (!fScanned || fPlaces.empty() ||
      (!sink.Scales() && !SamePlaces(fPlaces, fScannedPlaces))) {
    // All black: bars around no picture at all, whatever comes next.
    shown.bars.push_back(SDL_Rect{0, 0, width, height});
    sink.Present(shown);
    fSentWhole = false;
    fSentMemory.clear();
    return;
  }
  shown.places = fPlaces;
  shown.whole = !SameAsSent(width, height);
  if (shown.whole) shown.bars = Bars(width, height, fPlaces);
  shown.changed = std::move(fChanged);
  fChanged.clear();
  shown.frames = frames;
  for (const PicturePart& part : fParts) {
    shown.pictures.push_back(SDL_Rect{-part.x, -part.y, part.fullWidth, part.fullHeight});
  }
  if (fShowFps && !sink.Scales()) DrawOverlay(fSurfaces.surfaces, fSurfaces.at, frames);
  if (!sink.Present(shown)) {
    fSentWhole = false;
    return;
  }
  fSentWhole = true;
  fSentPlaces = fPlaces;
  fSentWidth = width;
  fSentHeight = height;
}

void VideoOutput::FitPlaces(const DisplayMode& mode, int width, int height) {
  if (fSinks->Sink().Heads(&fHeads)) {
    // The sink's own monitors, each a picture even where there is one.
    fHeadsWidth = width;
    fHeadsHeight = height;
  } else if (width != fHeadsWidth || height != fHeadsHeight) {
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

void VideoOutput::ScanOutScaled(size_t i, SDL_Surface* surface, const SDL_Rect& place,
                                const SDL_Rect& shown, bool kept, const ShownFrame& frame,
                                ScaledScanOut* scaler) {
  auto* corner = static_cast<uint8*>(surface->pixels) +
                 static_cast<size_t>(place.y) * surface->pitch + static_cast<size_t>(place.x) * 4;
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
                                const ShownFrame& frame,
                                const std::vector<ScaledScanOut*>& scalers) {
  const DisplayMode& mode = frame.mode;
  fChanged.clear();
  bool inPicture = false;  // the frame is in fPicture, to be stretched
  for (size_t i = 0; i < fPlaces.size(); ++i) {
    if (targets[i] == nullptr) continue;  // not drawn this time
    const SDL_Rect& place = local[i];
    if (Unscaled(i, mode)) {
      ScanOutInto(targets[i], place, frame);
      fChanged.push_back(fPlaces[i]);
    } else if (!fShowFps) {
      ScanOutScaled(i, targets[i], place, fPlaces[i], kept, frame, scalers[i]);
    } else if (inPicture ||
               (inPicture = ScanOutIntoPicture(mode, targets[i]->format->format, frame))) {
      fChanged.push_back(fPlaces[i]);
    }
  }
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
    if (targets[i] == nullptr) continue;
    const SDL_Rect& place = local[i];
    if (Unscaled(i, fScannedMode)) {
      fOverlay.Draw(targets[i], place, frames, FpsOverlay::Clock::now());
      continue;
    }
    // No picture to be had for the frame (its memory): it shows as it is.
    if (fPicture == nullptr) continue;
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

Uint32 VideoOutput::WindowId() const { return fWindow != nullptr ? SDL_GetWindowID(fWindow) : 0; }

int VideoOutput::RefreshRate() const {
  if (fWindow == nullptr) {
    const int own = fSinks ? fSinks->Sink().RefreshRate() : 0;
    return own > 0 ? own : kUnknownRefresh;
  }
  if (const int monitor = MonitorRefresh(fWindow); monitor > 0) return monitor;
  int display = fWindow != nullptr ? SDL_GetWindowDisplayIndex(fWindow) : 0;
  if (display < 0) display = 0;
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
    return kUnknownRefresh;
  return mode.refresh_rate;
}

}  // namespace standin::sdl
