// The desktop window that shows the emulated display: one SDL window for
// every platform window, full screen on the desktop's own mode (or an
// ordinary resizable window), black around the scaled display. Used on the
// backend's thread only.
#ifndef STANDIN_SDL_VIDEO_OUTPUT_H
#define STANDIN_SDL_VIDEO_OUTPUT_H

#include <SDL.h>

#include <string>

#include "../screen_stack.h"

namespace standin::sdl {

class VideoOutput {
 public:
  VideoOutput() = default;
  ~VideoOutput();
  VideoOutput(const VideoOutput&) = delete;
  VideoOutput& operator=(const VideoOutput&) = delete;

  // Makes the window, hidden for now; false with SDL's reason in *why.
  bool Make(bool windowed, std::string* why);

  void Show();
  void Hide();
  bool Shown() const { return fShown; }

  // One scan-out: the frame scaled to fit with its aspect kept, or black
  // when there is none.
  void Present(const ShownFrame* frame);

  SDL_Window* Window() const { return fWindow; }
  Uint32 WindowId() const;
  // The refresh of the monitor the window is on, in Hz; 60 where unknown.
  int RefreshRate() const;

 private:
  bool FitTexture(const DisplayMode& mode);

  SDL_Window* fWindow = nullptr;
  SDL_Renderer* fRenderer = nullptr;
  SDL_Texture* fTexture = nullptr;
  int fTextureWidth = 0;
  int fTextureHeight = 0;
  bool fShown = false;
};

}  // namespace standin::sdl

#endif
