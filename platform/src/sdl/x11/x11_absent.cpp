// A build without Xlib (libx11-dev and the extensions' packages not found,
// or QUORVANE_WITH_X11 off): the x11 layer's calls give the answers of a
// desktop with no X server to ask. Nothing is watched and nothing goes, no
// window of another program can be drawn into, and the pictures go through
// SDL's own ways.
#include <SDL.h>

#include <cstdlib>

#include "sdl/x11/foreign_window.h"
#include "sdl/x11/full_screen_size.h"
#include "sdl/x11/window_watch.h"
#include "sdl/x11/x_errors.h"
#include "sdl/x11/x_screen.h"
#include "sdl/x11/x_shm_picture.h"
#include "sdl/x11/x_shm_sink.h"

namespace standin::sdl {

void HandleXErrors() {}

// SDL's X11 driver loads Xlib itself: its RandR is still to be kept off.
void KeepSdlOffRandr() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_X11_XRANDR, "0", SDL_HINT_OVERRIDE);
}
unsigned long XWindowOf(SDL_Window*) { return 0; }
std::vector<SDL_Rect> CoveredHeads(SDL_Window*) { return {}; }
void CentreOnFirstMonitor(SDL_Window*) {}
int MonitorRefresh(SDL_Window*) { return 0; }

WindowWatch::~WindowWatch() = default;
bool WindowWatch::Open(const char*, std::string* why) {
  *why = "this build cannot draw into X11 windows (built without libx11-dev)";
  return false;
}
unsigned long WindowWatch::Root() const { return 0; }
void WindowWatch::Watch(unsigned long, bool) {}
void WindowWatch::Release(unsigned long) {}
void WindowWatch::EndOnLossWhileStarting(unsigned long) {}
void WindowWatch::Pump() {}
void WindowWatch::Sync() {}
bool WindowWatch::Gone(unsigned long) const { return false; }
bool WindowWatch::TakeLoss(unsigned long) { return false; }
void WindowWatch::TakeFollowed(int* width, int* height, bool* lost) {
  *width = -1;
  *height = -1;
  *lost = false;
}
void WindowWatch::LookIntoKeptError() {}

unsigned long FindForeignWindow(const DesktopOptions& options, WindowWatch* watch,
                                std::string* why) {
  if (options.foreignWindow == 0 && !options.rootWindow) return 0;
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || name[0] == '\0') {
    *why = "DISPLAY is not set, and the window is an X11 one";
  } else {
    watch->Open(name, why);
  }
  return 0;
}
void EndIfForeignWindowWentAway(WindowWatch*, unsigned long, SDL_Window*) {}
void ForeignWindowSize::Follow(WindowWatch*, unsigned long, SDL_Window*) {}
bool ForeignWindowSize::Update() { return false; }

void FullScreenSize::Follow(WindowWatch*, SDL_Window*) {}
bool FullScreenSize::Update() { return false; }

struct XShmPictures::Connection {};
struct XShmPictures::Image {};
XShmPictures::XShmPictures() = default;
XShmPictures::~XShmPictures() = default;
bool XShmPictures::Open(SDL_Window*, std::string* why) {
  *why = "built without X11";
  return false;
}
bool XShmPictures::Open(const char*, unsigned long, Uint32, std::string* why) {
  *why = "built without X11";
  return false;
}
bool XShmPictures::Fit(const std::vector<SDL_Rect>&) { return false; }
SDL_Surface* XShmPictures::Picture(size_t) { return nullptr; }
void XShmPictures::Put() {}
void XShmPictures::Fill(const std::vector<SDL_Rect>&, Uint32) {}
bool XShmPictures::Failed() const { return true; }
std::unique_ptr<PictureSink> XShmSink::For(SDL_Window*) { return nullptr; }

}  // namespace standin::sdl
