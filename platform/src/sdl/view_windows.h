// The desktop windows of the platform windows that draw their views: one
// SDL window each, of the window's size, that shows the latest picture and
// hands the pointer, the keys and the close box to its window; one that
// another program destroys, as the window watch learns, is closed for its
// window the same way. Used on the desktop display's thread only.
#ifndef QUORVANE_PLATFORM_SRC_SDL_VIEW_WINDOWS_H
#define QUORVANE_PLATFORM_SRC_SDL_VIEW_WINDOWS_H

#include <SDL.h>

#include <vector>

#include "backend/backend.h"
#include "sdl/x11/window_watch.h"

namespace standin::sdl {

class ViewWindows {
 public:
  explicit ViewWindows(WindowWatch* watch) : fWatch(watch) {}
  ~ViewWindows();
  ViewWindows(const ViewWindows&) = delete;
  ViewWindows& operator=(const ViewWindows&) = delete;

  void Open(ViewWindowClient* client);
  void Close(ViewWindowClient* client);
  // pixels: 0xRRGGBB, width x height.
  void Present(ViewWindowClient* client, std::vector<uint32> pixels, int width, int height);

  // True when the event was for one of these windows, which has then had it.
  bool Handle(const SDL_Event& event);
  // Closes for its platform window, once, each window that someone else
  // has destroyed since the watch last took its events.
  void TellLosses();

 private:
  struct Shown {
    ViewWindowClient* client = nullptr;
    SDL_Window* window = nullptr;
    std::vector<uint32> pixels;
    int width = 0;
    int height = 0;
    unsigned long xWindow = 0;  // its X11 id, 0 on other window systems
    bool gone = false;          // destroyed by someone else
  };

  Shown* Find(ViewWindowClient* client);
  Shown* FindWindow(Uint32 windowId);
  void Blit(Shown& shown);
  void HandleMouse(Shown& shown, uint32 what, int x, int y, Uint32 buttons);
  void HandleKey(Shown& shown, const SDL_KeyboardEvent& key);
  // A window someone else has destroyed is closed for its platform window,
  // once, as by its close box.
  void TellGone(Shown& shown);
  // SDL has made the window anew in its place: the old X window's going is
  // no loss, and the new one is watched instead.
  void FollowRemaking(Shown& shown);
  // The window is SDL's to destroy now: its going is no loss.
  void Destroy(Shown& shown);

  WindowWatch* const fWatch;
  std::vector<Shown> fShown;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_VIEW_WINDOWS_H
