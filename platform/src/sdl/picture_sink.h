// One way of putting a window's pictures on the screen: where the scan-out
// lands and how what it made reaches the window system. The window's
// output (video_output.h) fits the places, scans out into the surfaces a
// sink gives and draws the overlay; the sink only holds the surfaces and
// shows them. The ways are tried in one order when the window is made
// (picture_sinks.h), and a sink that fails is left for the next one there.
// Seen by the window systems' layers, which implement it: SDL's types
// only. Used on the display's thread.
#ifndef QUORVANE_PLATFORM_SRC_SDL_PICTURE_SINK_H
#define QUORVANE_PLATFORM_SRC_SDL_PICTURE_SINK_H

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace standin::sdl {

// The surfaces a scan-out goes into: one a place, each with the place's
// rectangle in it (several places may share one surface).
struct SinkSurfaces {
  std::vector<SDL_Surface*> surfaces;
  std::vector<SDL_Rect> at;
  // They still hold the pictures last scanned out into them, at these
  // places, unless the window has lost them since.
  bool kept = false;
  // Which of the sink's Buffers() they are; for a sink whose places are
  // each in buffers of their own, which one each place's is (`buffer` then
  // goes unread). A place whose surface is null is not drawn this time.
  int buffer = 0;
  std::vector<int> buffers{};
};

// What a present shows.
struct ShownPictures {
  // The window's size, as Size gave it.
  int width = 0;
  int height = 0;
  // Where the pictures are in the window; none: the window all black.
  std::vector<SDL_Rect> places;
  // For each place, the whole picture scaled, in the place's coordinates:
  // larger than the place where the picture fills the window.
  std::vector<SDL_Rect> pictures;
  // The window is sent whole, the black `bars` around the places (or, with
  // no places, all of it) with it; otherwise only `changed`, the parts of
  // the window the scan-out changed, and the bars are as last sent.
  bool whole = true;
  std::vector<SDL_Rect> bars;
  std::vector<SDL_Rect> changed;
  // For a sink that draws the overlay itself: the saver's frames so far.
  uint64_t frames = 0;
};

class PictureSink {
 public:
  virtual ~PictureSink() = default;

  // The size of the window that the places are fitted in, where a picture
  // can be drawn now; false where none can (a window too large to hold,
  // a compositor not yet ready for a frame).
  virtual bool Size(int* width, int* height) = 0;
  // The surfaces to scan out into for `places`, fitted in a window of the
  // size Size gave; false where none can be had now, and for good when
  // Failed says so.
  virtual bool Surfaces(const std::vector<SDL_Rect>& places, SinkSurfaces* surfaces) = 0;
  // The scan-out into the surfaces is over (a locked one is let go).
  virtual void ScannedOut() {}
  // Shows what was scanned out, as `shown` says; false where the window
  // was left black instead, the pictures not shown.
  virtual bool Present(const ShownPictures& shown) = 0;
  // Refused by the window system for good: the next way is taken.
  virtual bool Failed() const { return false; }

  // The sink scales the pictures itself as it shows them (a renderer, on
  // the GPU), and draws the overlay over them: the scan-out goes unscaled
  // into its one surface, which Surfaces gives for a place of the frame's
  // size at 0,0.
  virtual bool Scales() const { return false; }
  // How many pictures it keeps, each in a buffer of its own: with more
  // than one, the window system shows another than the one drawn into.
  virtual int Buffers() const { return 1; }
  // The compositor has not yet asked for the next picture.
  virtual bool WaitsForCompositor() { return false; }
  // The window is hidden: what the window system held of it is let go.
  virtual void Hide() {}

  // For a sink that shows on the window system's monitors itself, where
  // the window (of the size Size gives) is made of them: the part of it
  // that each one is, each to show a picture fitted to it; false where the
  // window's monitors are asked of the window system instead.
  virtual bool Heads(std::vector<SDL_Rect>* /*heads*/) { return false; }
  // The monitors' refresh in Hz, for a sink that knows it; 0 where not.
  virtual int RefreshRate() { return 0; }
  // For a sink with a connection of its own to the window system: takes
  // in what it has said since, as SDL's events are pumped.
  virtual void TakeEvents() {}
};

inline bool SamePlaces(const std::vector<SDL_Rect>& a, const std::vector<SDL_Rect>& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](const SDL_Rect& x, const SDL_Rect& y) { return SDL_RectEquals(&x, &y); });
}

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_PICTURE_SINK_H
