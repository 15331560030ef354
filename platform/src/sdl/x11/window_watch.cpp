#include "sdl/x11/window_watch.h"

#include <cstdlib>
#include <mutex>

#include <X11/Xlib.h>

#include "backend/display_end.h"

namespace standin::sdl {

namespace {

// Guards every watch's state and which watch is running. The error handler
// takes it too, so nothing makes an Xlib call while holding it.
std::mutex gMutex;
// The watch the error handler asks; one a display, on the display's thread.
WindowWatch* gRunning = nullptr;

// Own windows are never let go of, since errors about one may come while
// SDL destroys it; the oldest are forgotten past this many.
constexpr size_t kMostWatched = 64;

}  // namespace

WindowWatch::Watched* WindowWatch::Find(unsigned long window) {
  for (Watched& watched : fWatched) {
    if (watched.window == window) return &watched;
  }
  return nullptr;
}

const WindowWatch::Watched* WindowWatch::Find(unsigned long window) const {
  return const_cast<WindowWatch*>(this)->Find(window);
}

void WindowWatch::EndOnLossWhileStarting(unsigned long window) {
  std::lock_guard<std::mutex> guard(gMutex);
  fStarting = window;
}

bool WindowWatch::Gone(unsigned long window) const {
  std::lock_guard<std::mutex> guard(gMutex);
  const Watched* watched = Find(window);
  return watched != nullptr && watched->gone;
}

bool WindowWatch::TakeLoss(unsigned long window) {
  std::lock_guard<std::mutex> guard(gMutex);
  Watched* watched = Find(window);
  if (watched == nullptr || !watched->gone || watched->told) return false;
  watched->told = true;
  return true;
}

void WindowWatch::TakeFollowed(int* width, int* height, bool* lost) {
  std::lock_guard<std::mutex> guard(gMutex);
  *width = fWidth;
  *height = fHeight;
  *lost = fLost;
  fLost = false;
}

void WindowWatch::Release(unsigned long window) {
  std::lock_guard<std::mutex> guard(gMutex);
  if (Watched* watched = Find(window)) watched->released = true;
}

XErrorMeaning WindowWatch::MeaningOfError(const void* display, unsigned long resource,
                                          bool aboutAWindow, const std::string& refused) {
  std::lock_guard<std::mutex> guard(gMutex);
  WindowWatch* watch = gRunning;
  if (watch == nullptr) return XErrorMeaning::kFault;
  Watched* watched = aboutAWindow ? watch->Find(resource) : nullptr;
  if (display == watch->fServer) {
    // The watch asks only about the windows it watches: one that had gone
    // before it was watched has no DestroyNotify to come.
    if (watched != nullptr && !watched->released) {
      watched->gone = true;
      watch->fAnyGone = true;
    }
    return XErrorMeaning::kWatchedWindow;
  }
  if (watched != nullptr) {
    return watched->window == watch->fStarting ? XErrorMeaning::kStartingWindowGone
                                               : XErrorMeaning::kWatchedWindow;
  }
  // What was made for a window fails with it: a drawing context its making
  // refused, then freed, or a GL context for it.
  if (watch->fAnyGone) return XErrorMeaning::kWatchedWindow;
  if (watch->fWatched.empty()) return XErrorMeaning::kFault;
  if (!watch->fErrorKept) {
    watch->fErrorKept = true;
    watch->fKept = refused;
  }
  return XErrorMeaning::kKept;
}

void WindowWatch::LookIntoKeptError() {
  {
    std::lock_guard<std::mutex> guard(gMutex);
    if (!fErrorKept || fAnyGone) return;
  }
  // A window destroyed before SDL's request failed had its DestroyNotify
  // sent here first.
  Sync();
  std::string kept;
  {
    std::lock_guard<std::mutex> guard(gMutex);
    fErrorKept = false;
    if (fAnyGone) return;
    kept = fKept;
  }
  TellDisplayFault(kept);
}

WindowWatch::~WindowWatch() {
  auto* server = static_cast<Display*>(fServer);
  // Still running while it closes: its own last errors are no fault.
  if (server != nullptr) XCloseDisplay(server);
  std::lock_guard<std::mutex> guard(gMutex);
  fServer = nullptr;
  if (gRunning == this) gRunning = nullptr;
}

bool WindowWatch::Open(const char* display, std::string* why) {
  if (fServer != nullptr) return true;
  Display* server = XOpenDisplay(display);
  if (server == nullptr) {
    *why = std::string("cannot open the X display ") + (display != nullptr ? display : "");
    return false;
  }
  std::lock_guard<std::mutex> guard(gMutex);
  fServer = server;
  gRunning = this;
  return true;
}

unsigned long WindowWatch::Root() const {
  return fServer != nullptr ? DefaultRootWindow(static_cast<Display*>(fServer)) : 0;
}

void WindowWatch::Watch(unsigned long window, bool followed) {
  if (window == 0) return;
  std::string why;
  if (fServer == nullptr && !Open(std::getenv("DISPLAY"), &why)) return;
  {
    std::lock_guard<std::mutex> guard(gMutex);
    if (Watched* watched = Find(window)) {
      *watched = Watched{window, followed, false, false, false};
    } else {
      if (fWatched.size() >= kMostWatched) fWatched.erase(fWatched.begin());
      fWatched.push_back(Watched{window, followed, false, false, false});
    }
    if (followed) {
      fWidth = -1;
      fHeight = -1;
      fLost = false;
    }
  }
  auto* server = static_cast<Display*>(fServer);
  XSelectInput(server, window, StructureNotifyMask | (followed ? ExposureMask : NoEventMask));
  // A window already gone says so now, to the handler.
  Sync();
}

void WindowWatch::Pump() {
  auto* server = static_cast<Display*>(fServer);
  if (server == nullptr) return;
  while (XPending(server) > 0) {
    XEvent event;
    XNextEvent(server, &event);
    Take(&event);
  }
}

void WindowWatch::Sync() {
  if (fServer == nullptr) return;
  XSync(static_cast<Display*>(fServer), False);
  Pump();
}

void WindowWatch::Take(const void* taken) {
  const XEvent& event = *static_cast<const XEvent*>(taken);
  std::lock_guard<std::mutex> guard(gMutex);
  switch (event.type) {
    case DestroyNotify:
      if (Watched* watched = Find(event.xdestroywindow.window)) {
        if (watched->released) break;
        watched->gone = true;
        fAnyGone = true;
      }
      break;
    case ConfigureNotify:
      if (const Watched* watched = Find(event.xconfigure.window); watched && watched->followed) {
        fWidth = event.xconfigure.width;
        fHeight = event.xconfigure.height;
      }
      break;
    case Expose:
      if (const Watched* watched = Find(event.xexpose.window); watched && watched->followed) {
        fLost = true;
      }
      break;
    default:
      break;
  }
}

}  // namespace standin::sdl
