// The desktop window that shows the emulated display: one SDL window for
// every platform window, full screen on the desktop's own mode (or an
// ordinary resizable window, or a window of another program's), black
// around the scaled display. A window that covers several monitors shows
// the display on each, fitted to that monitor. Used on the backend's thread
// only.
#ifndef QUORVANE_PLATFORM_SRC_SDL_VIDEO_OUTPUT_H
#define QUORVANE_PLATFORM_SRC_SDL_VIDEO_OUTPUT_H

#include <SDL.h>

#include <standin/Backend.h>

#include <memory>
#include <string>
#include <vector>

#include "backend/screen_stack.h"
#include "sdl/fps_overlay.h"
#include "sdl/picture_sink.h"
#include "sdl/picture_sinks.h"
#include "sdl/scaled_scan_out.h"
#include "sdl/x11/foreign_window.h"
#include "sdl/x11/full_screen_size.h"
#include "sdl/x11/window_watch.h"

namespace standin::sdl {

class VideoOutput {
 public:
  VideoOutput() = default;
  ~VideoOutput();
  VideoOutput(const VideoOutput&) = delete;
  VideoOutput& operator=(const VideoOutput&) = delete;

  // Makes the window, hidden for now, or takes the X11 window `foreign`
  // when it is not 0, which `watch` watches; false with SDL's reason in
  // *why.
  bool Make(const DesktopOptions& options, unsigned long foreign, WindowWatch* watch,
            std::string* why);

  // Another program's window is its owner's to map and unmap: for it these
  // only start and stop the drawing.
  void Show();
  void Hide();
  bool Shown() const { return fShown; }
  bool Foreign() const { return fForeign; }

  // One retrace in two steps. ScanOut takes the frame into the window's
  // picture, scaled to fit with its aspect kept; it runs while the display
  // memory is held, so it does nothing else. Present then shows that picture,
  // or black when none was taken since the last present; with the overlay,
  // `frames` is how many frames the saver has made so far.
  void ScanOut(const ShownFrame& frame);
  void Present(uint64 frames);

  // The compositor has not yet asked for the next picture of the window
  // shown (on Wayland, where the picture is in its shared memory).
  bool WaitsForCompositor();

  // True once when the foreign window has gone; nothing is drawn after.
  bool TakeLoss();
  // A foreign window's owner may resize it at any time: SDL hears of its
  // new size with the events it pumps next, and the picture is fitted to
  // it, bars and all. Call it once the watch has taken its events, before
  // SDL's are pumped.
  void FollowForeignWindow();
  // A full-screen window of its own is kept the size of its screen as that
  // changes; called as FollowForeignWindow is.
  void FollowScreen();
  // What the window system said on a connection of the way's own (the
  // saver's own surfaces on Wayland), its keys among SDL's events; called
  // before SDL's are pumped.
  void TakeOwnEvents();
  // The window system has lost what the window showed, or its size has
  // changed: the next present sends all of it again, bars included.
  void Invalidate() { fSentWhole = false; }

  SDL_Window* Window() const { return fWindow; }
  Uint32 WindowId() const;
  // The refresh of the monitor the window is on, in Hz; 60 where unknown.
  int RefreshRate() const;

 private:
  bool MakeOwnWindow(const DesktopOptions& options, std::string* why);
  // A full screen on Wayland: the saver's own surfaces on every output, and
  // no window; false where the desktop is not Wayland's or they cannot be
  // had there.
  bool MakeOwnSurfaces();
  // The scan-out into the sink's surfaces; false where none was made.
  bool ScanOutToSink(const ShownFrame& frame);
  void PresentToSink(uint64 frames);
  // The way taken has failed: the next one, the window sent whole again.
  void TakeNextSink();
  // For a sink whose window system shows another buffer than the one drawn
  // into: into fChanged, the parts of the window that differ from the frame
  // it was last sent, which is then this one.
  void ChangedSinceSent(const ShownFrame& frame, int width, int height);
  // Where a window of width x height shows pictures of `mode`, into
  // fPlaces: one fitted to each monitor it covers whole, else one fitted to
  // the window; none when one of them has no room. The monitors are asked
  // for when the window's size changes.
  void FitPlaces(const DisplayMode& mode, int width, int height);
  // Whether the window system was last sent a window of this size whole,
  // with the pictures at fPlaces.
  bool SameAsSent(int width, int height) const;
  // The scan-out of the frame into each of `targets`, picture i's place's
  // pixels, at `local[i]` in it (`kept`: the last pictures there are still
  // shown), with `scalers`, one a place, and the parts of the window it
  // changed added to fChanged.
  void ScanOutPlaces(const std::vector<SDL_Surface*>& targets,
                     const std::vector<SDL_Rect>& local, bool kept, const ShownFrame& frame,
                     const std::vector<ScaledScanOut*>& scalers);
  // The overlay over each picture, in its coordinates, so that it scales
  // with it: targets and local as for ScanOutPlaces.
  void DrawOverlay(const std::vector<SDL_Surface*>& targets, const std::vector<SDL_Rect>& local,
                   uint64 frames);
  // Picture i's place shows the whole scan-out unscaled.
  bool Unscaled(size_t i, const DisplayMode& mode) const;
  // fPicture, its overlay drawn, scaled onto picture i's place at `to` in
  // `target`.
  void StretchPicture(size_t i, SDL_Surface* target, const SDL_Rect& to);
  // The overlay over fPicture, in the corner of the part of it that the
  // places show.
  void DrawOverlayInPicture(uint64 frames);
  // The scan-out scaled by `scaler` into the locked surface at `place` for
  // picture i (`kept`: its last picture there is still shown), with the
  // parts of the window it changed (the picture is at `shown` there) added
  // to fChanged.
  void ScanOutScaled(size_t i, SDL_Surface* surface, const SDL_Rect& place, const SDL_Rect& shown,
                     bool kept, const ShownFrame& frame, ScaledScanOut* scaler);
  // The scan-out into the locked `target` at `place`, unscaled.
  static void ScanOutInto(SDL_Surface* target, const SDL_Rect& place, const ShownFrame& frame);
  // The scan-out unscaled into fPicture, to be stretched once the overlay is
  // drawn on it; false when there is no picture.
  bool ScanOutIntoPicture(const DisplayMode& mode, Uint32 format, const ShownFrame& frame);
  SDL_Surface* FitPicture(const DisplayMode& mode, Uint32 format);

  SDL_Window* fWindow = nullptr;
  // The ways of showing the pictures, and the one taken.
  std::unique_ptr<PictureSinks> fSinks;
  // With the overlay, a picture to be scaled is scanned out into fPicture
  // first and stretched onto the window.
  SDL_Surface* fPicture = nullptr;
  // What the last scan-out went into, and the places it was made for.
  SinkSurfaces fSurfaces;
  std::vector<SDL_Rect> fScannedPlaces;
  // The monitors the window covers whole, in its coordinates, as asked at
  // fHeadsWidth x fHeadsHeight; none when it covers fewer than two.
  std::vector<SDL_Rect> fHeads;
  int fHeadsWidth = -1;
  int fHeadsHeight = -1;
  // Where the pictures go in the window, for each one the part of the
  // scaled picture shown there (all of it, unless it fills the window), and
  // the scalers that last made them, one a place for each of the sink's
  // buffers.
  std::vector<SDL_Rect> fPlaces;
  std::vector<PicturePart> fParts;
  std::vector<std::vector<ScaledScanOut>> fScalers;
  // What the window system was last sent whole: black bars around pictures
  // at fSentPlaces, on a surface of fSentWidth x fSentHeight. Until that
  // changes only the pictures' rectangles are sent.
  bool fSentWhole = false;
  std::vector<SDL_Rect> fSentPlaces;
  int fSentWidth = 0;
  int fSentHeight = 0;
  // The frame last sent, for a sink of more than one buffer; none after
  // black or a hide.
  std::vector<uint8> fSentMemory;
  ColorTable fSentColors{};
  DisplayMode fSentMode{};
  // The rows the last scaled scan-out wrote, and the parts of the window
  // the last scan-out changed.
  std::vector<RowBand> fBands;
  std::vector<SDL_Rect> fChanged;
  bool fShown = false;
  bool fForeign = false;
  unsigned long fForeignWindow = 0;
  WindowWatch* fWatch = nullptr;
  ForeignWindowSize fForeignSize;
  FullScreenSize fScreenSize;
  bool fLost = false;
  bool fShowFps = false;
  bool fFill = false;
  bool fSmooth = false;
  FpsOverlay fOverlay;
  // With the overlay, fPicture scaled onto each place where it fills the
  // window or is smooth.
  std::vector<ScaledScanOut> fPictureScalers;
  // What the last scan-out took, until it is presented: nothing, or a
  // picture of fScannedMode's size (in fPicture when it is to be scaled).
  bool fScanned = false;
  DisplayMode fScannedMode{};
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_VIDEO_OUTPUT_H
