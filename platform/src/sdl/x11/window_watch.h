// The windows whose going the desktop display must learn of: the other
// program's window it draws into (or the root window), and its own windows,
// which another program may destroy as well. One X connection of the
// watch's own selects their structure events, and a watched window's
// DestroyNotify there is how its going is learnt, whoever destroyed it; the
// window drawn into has its new sizes and exposures come the same way. X11
// only (elsewhere nothing is watched and nothing goes); used on the
// display's thread, and by the process's X error handler.
#ifndef QUORVANE_PLATFORM_SRC_SDL_X11_WINDOW_WATCH_H
#define QUORVANE_PLATFORM_SRC_SDL_X11_WINDOW_WATCH_H

#include <string>
#include <vector>

#include "sdl/x11/x_error_meaning.h"

namespace standin::sdl {

class WindowWatch {
 public:
  WindowWatch() = default;
  // Closes the connection; the error handler asks it nothing more.
  ~WindowWatch();
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // Opens the connection on the X display named; false, with *why in a few
  // words, when it cannot be. The first Watch opens $DISPLAY otherwise.
  bool Open(const char* display, std::string* why);
  // The root window of the connection's default screen; 0 before Open.
  unsigned long Root() const;

  // From now on `window`'s going is learnt, and errors about it are taken
  // to come of its going, no fault. 0, a window of another window system,
  // is never watched. `followed`: the window drawn into, whose sizes and
  // exposures are kept for TakeFollowed. A window already gone is Gone
  // once this returns.
  void Watch(unsigned long window, bool followed);
  // The process destroys the window itself: its DestroyNotify is no loss.
  // Errors about it are still no fault.
  void Release(unsigned long window);
  // While `window` is being started on (0: none is), an X error about it
  // ends the process at once, from the handler, with the line
  // WentAwayWhileStarting gives: SDL goes on with the answers it asked the
  // server for, and for a window that has gone those were never filled in.
  void EndOnLossWhileStarting(unsigned long window);

  // Takes the events that have come; Sync first waits until the server has
  // sent every one that it made before.
  void Pump();
  void Sync();

  bool Gone(unsigned long window) const;
  // True once, the first time after the watched window has gone.
  bool TakeLoss(unsigned long window);
  // The followed window's size as last heard of (-1 x -1 while none has
  // been), and whether the window system has lost what it showed since
  // last asked.
  void TakeFollowed(int* width, int* height, bool* lost);

  // An X error about something other than a watched window (what was made
  // for a window fails with it) is kept while windows are watched, and
  // looked into here, outside Xlib's handler: once the server has sent all
  // it had to, a watched window has gone, or the error was a fault of the
  // process's own, which it cannot go on from.
  void LookIntoKeptError();

  // For MeaningOfXError, which may make no Xlib call: what an error on the
  // connection `display` about `resource` means to the watch running.
  static XErrorMeaning MeaningOfError(const void* display, unsigned long resource,
                                      bool aboutAWindow, const std::string& refused);

 private:
  struct Watched {
    unsigned long window;
    bool followed;
    bool released;
    bool gone;
    bool told;
  };

  Watched* Find(unsigned long window);
  const Watched* Find(unsigned long window) const;
  // One event of the connection's, an XEvent.
  void Take(const void* event);

  // Set on the display's thread only; the rest is guarded by the handler's
  // lock (see window_watch.cpp).
  void* fServer = nullptr;  // Xlib's Display, kept out of this header
  std::vector<Watched> fWatched;
  bool fAnyGone = false;
  unsigned long fStarting = 0;
  bool fErrorKept = false;
  std::string fKept;
  int fWidth = -1;
  int fHeight = -1;
  bool fLost = false;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_X11_WINDOW_WATCH_H
