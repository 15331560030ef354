// The --fps overlay: frames per second and the process's processor load,
// in small pixel-font text in the lower left corner of the shown picture,
// drawn over the scan-out (with the renderer, or into the surface the
// picture is scanned out to), so that the display memory never holds it. Used on the display's thread.
#ifndef QUORVANE_PLATFORM_SRC_SDL_FPS_OVERLAY_H
#define QUORVANE_PLATFORM_SRC_SDL_FPS_OVERLAY_H

#include <SDL.h>

#include <SupportDefs.h>

#include <chrono>
#include <string>
#include <vector>

namespace standin::sdl {

class FpsOverlay {
 public:
  using Clock = std::chrono::steady_clock;

  // frames: how many frames the saver has made so far, in all; the rate is
  // what it made over about the last second. The renderer's coordinates are
  // the picture's own, pictureHeight rows high.
  void Draw(SDL_Renderer* renderer, int pictureHeight, uint64 frames, Clock::time_point now);
  // The same, into a surface that holds the picture unscaled with its top
  // left corner at `picture`'s.
  void Draw(SDL_Surface* surface, const SDL_Rect& picture, uint64 frames, Clock::time_point now);

  // The two lines as they are shown, for a given rate and load.
  static std::vector<std::string> Lines(double framesPerSecond, double loadPercent);

 private:
  void Sample(uint64 frames, Clock::time_point now);
  // Samples, lays the text out in fRects and answers the box behind it.
  SDL_Rect Layout(int x, int y, int pictureHeight, uint64 frames, Clock::time_point now);

  bool fSampled = false;
  Clock::time_point fSampleTime{};
  uint64 fSampleFrames = 0;
  int64 fSampleCpu = 0;  // microseconds of processor time, all threads
  std::vector<std::string> fLines;
  std::vector<SDL_Rect> fRects;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_FPS_OVERLAY_H
