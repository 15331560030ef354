// The window's picture in the compositor's shared memory, on Wayland where
// GL runs on the processor (see wayland_shm_picture.h): the frame scaled
// once, straight into the buffer the compositor takes.
#include <algorithm>
#include <cstring>

#include "sdl/video_output.h"

namespace standin::sdl {

namespace {

bool SamePlaces(const std::vector<SDL_Rect>& a, const std::vector<SDL_Rect>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](const SDL_Rect& x, const SDL_Rect& y) { return SDL_RectEquals(&x, &y); });
}

bool SameMode(const DisplayMode& a, const DisplayMode& b) {
  return a.space == b.space && a.width == b.width && a.height == b.height;
}

// The picture rows at `place` that show a source row marked in `changed`,
// in rectangles of the window, bands of rows at a time.
void AddChangedBands(const SDL_Rect& place, int32 sourceHeight, const std::vector<bool>& changed,
                     std::vector<SDL_Rect>* damage) {
  const std::vector<int32> rows = NearestSources(sourceHeight, place.h);
  int top = -1;
  for (int y = 0; y <= place.h; ++y) {
    const bool marked = y < place.h && changed[static_cast<size_t>(rows[y])];
    if (marked && top < 0) top = y;
    if (!marked && top >= 0) {
      damage->push_back(SDL_Rect{place.x, place.y + top, place.w, y - top});
      top = -1;
    }
  }
}

}  // namespace

bool VideoOutput::TakeWaylandBuffers() {
  if (fForeign) return false;
  fShm = WaylandShmPicture::ForWindow(fWindow);
  if (!fShm) return false;
  // Nothing of SDL's draws into the window from now on.
  if (fRenderer != nullptr) SDL_DestroyRenderer(fRenderer);
  fRenderer = nullptr;
  return true;
}

bool VideoOutput::WaitsForCompositor() {
  return fShm && fShown && !fLost && !fShm->ReadyForFrame();
}

SDL_Surface* VideoOutput::TakeShmBuffer(int* width, int* height, int* number, bool* fresh) {
  // The compositor has not shown the last picture yet, or holds both
  // buffers: a frame drawn now would never be seen.
  if (!fShm->ReadyForFrame()) return nullptr;
  SDL_GetWindowSize(fWindow, width, height);
  return fShm->TakeBuffer(*width, *height, number, fresh);
}

void VideoOutput::ScanOutToShm(const ShownFrame& frame) {
  ShmScanState& scan = fShmScan;
  scan.target = nullptr;
  int width = 0, height = 0;
  int number = 0;
  bool fresh = false;
  SDL_Surface* target = TakeShmBuffer(&width, &height, &number, &fresh);
  if (target == nullptr) return;
  const DisplayMode& mode = frame.mode;
  FitPlaces(mode, width, height);
  std::vector<SDL_Rect>& held = scan.places[number];
  std::vector<ScaledScanOut>& scalers = scan.scalers[number];
  // The bars are drawn once a buffer, when the pictures move (a new
  // buffer's pixels are transparent, not opaque black).
  const bool kept = !fresh && SamePlaces(held, fPlaces);
  if (!kept) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  if (!kept) scalers.clear();
  if (scalers.size() != fPlaces.size()) scalers.resize(fPlaces.size());
  held = fPlaces;
  bool inPicture = false;  // the frame is in fPicture, to be stretched
  for (size_t i = 0; i < fPlaces.size(); ++i) {
    const SDL_Rect& place = fPlaces[i];
    if (Unscaled(i, mode)) {
      ScanOutInto(target, place, frame);
    } else if (!fShowFps) {
      auto* corner = static_cast<uint8*>(target->pixels) +
                     static_cast<size_t>(place.y) * target->pitch +
                     static_cast<size_t>(place.x) * 4;
      scalers[i].Run(frame, reinterpret_cast<uint32*>(corner), target->pitch, fParts[i], fSmooth,
                     kept, &fBands);
    } else if (!inPicture) {
      inPicture = ScanOutIntoPicture(mode, target->format->format, frame);
    }
  }
  // What the compositor is told: all of it where the picture it shows is
  // laid out otherwise, else the rows whose source rows changed.
  scan.damage.clear();
  const size_t rowBytes = mode.height > 0 ? frame.bytes / static_cast<size_t>(mode.height) : 0;
  const bool sameLayout = !scan.sentBlack && scan.sentWidth == width &&
                          scan.sentHeight == height && SamePlaces(scan.sentPlaces, fPlaces) &&
                          SameMode(scan.sentMode, mode) && scan.sentMemory.size() == frame.bytes;
  // A smooth or filling picture's rows are not those of the fitted nearest
  // one that the bands are reckoned for.
  if (!sameLayout || fShowFps || fFill || fSmooth ||
      std::memcmp(scan.sentColors.data(), frame.colors.data(), sizeof(ColorTable)) != 0) {
    scan.damage.push_back(SDL_Rect{0, 0, width, height});
  } else if (rowBytes > 0) {
    std::vector<bool> changed(static_cast<size_t>(mode.height));
    for (int32 y = 0; y < mode.height; ++y) {
      changed[y] = std::memcmp(scan.sentMemory.data() + y * rowBytes, frame.memory + y * rowBytes,
                               rowBytes) != 0;
    }
    for (const SDL_Rect& place : fPlaces) AddChangedBands(place, mode.height, changed, &scan.damage);
  }
  scan.sentMemory.assign(frame.memory, frame.memory + frame.bytes);
  scan.sentColors = frame.colors;
  scan.sentMode = mode;
  scan.sentPlaces = fPlaces;
  scan.sentWidth = width;
  scan.sentHeight = height;
  scan.sentBlack = false;
  scan.target = target;
  fScanned = true;
}

void VideoOutput::PresentToShm(uint64 frames) {
  ShmScanState& scan = fShmScan;
  if (!fScanned) {
    // No frame to show: black, handed over once.
    if (scan.sentBlack) return;
    int width = 0, height = 0;
    int number = 0;
    bool fresh = false;
    SDL_Surface* target = TakeShmBuffer(&width, &height, &number, &fresh);
    if (target == nullptr) return;
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    scan.places[number].clear();
    scan.sentBlack = true;
    fShm->Commit({SDL_Rect{0, 0, width, height}});
    return;
  }
  if (scan.target == nullptr) return;
  SDL_Surface* target = scan.target;
  scan.target = nullptr;
  // Over each picture, in its coordinates, so that it scales with it.
  if (fShowFps) {
    bool drawnInPicture = false;
    for (size_t i = 0; i < fPlaces.size(); ++i) {
      const SDL_Rect& place = fPlaces[i];
      if (Unscaled(i, fScannedMode)) {
        fOverlay.Draw(target, place, frames, FpsOverlay::Clock::now());
        continue;
      }
      if (fPicture == nullptr) continue;
      if (!drawnInPicture) {
        DrawOverlayInPicture(frames);
        drawnInPicture = true;
      }
      StretchPicture(i, target, place);
    }
  }
  fShm->Commit(scan.damage);
}

void VideoOutput::ForgetShm() {
  fShm->Forget();
  // Its buffers are gone: the next picture is laid out anew.
  fShmScan = ShmScanState{};
}

}  // namespace standin::sdl
