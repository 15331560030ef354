#include "sdl/x_errors.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#ifdef QUORVANE_WITH_X11
#include <X11/Xlib.h>
#endif

#include "backend/display_end.h"

namespace standin::sdl {

std::string WentAwayWhileStarting(unsigned long window) {
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", window);
  return std::string("the window ") + id + " went away while starting";
}

void EndOnXTrouble(const std::string& line) { TellDisplayFault(line); }

#ifdef QUORVANE_WITH_X11

namespace {

// A window whose errors mean it has gone: the other program's window drawn
// into, or one of the process's own that others may still destroy.
struct Watch {
  unsigned long window;
  bool gone;
  bool told;
};
// Own windows are never let go of; the oldest are forgotten past this many.
constexpr size_t kMostWatched = 64;

// Guards the watches. The handler takes it too, and makes no Xlib call
// while it holds it.
std::mutex gMutex;
std::vector<Watch> gWatches;
// $DISPLAY when the last watch began: where the windows are asked after.
std::string gDisplayName;
bool gAnyGone = false;
// The window being started on, whose going cannot wait to be asked after.
unsigned long gStarting = 0;

// The connection that asks whether a window is there, and the server's no.
std::atomic<Display*> gProbe{nullptr};
std::atomic<bool> gProbeRefused{false};

// The first error that may have come of a watched window's going, kept for
// LookIntoKeptError.
bool gErrorKept = false;
std::string gKept;

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

std::string Refused(Display* display, const XErrorEvent& error) {
  char text[160] = "";
  XGetErrorText(display, error.error_code, text, sizeof text);
  char line[256];
  std::snprintf(line, sizeof line, "the X server refused a request (%s, request %d.%d)", text,
                error.request_code, error.minor_code);
  return line;
}

Watch* Find(unsigned long window) {
  for (Watch& watch : gWatches) {
    if (watch.window == window) return &watch;
  }
  return nullptr;
}

// Xlib's handler may make no requests on the connection it is called for,
// so nothing here asks the server anything.
int OnError(Display* display, XErrorEvent* error) {
  if (display == gProbe.load()) {
    gProbeRefused = true;
    return 0;
  }
  const std::string refused = Refused(display, *error);
  std::lock_guard<std::mutex> guard(gMutex);
  const bool aboutAWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (Watch* watch = aboutAWindow ? Find(error->resourceid) : nullptr) {
    watch->gone = true;
    gAnyGone = true;
    if (watch->window == gStarting) EndOnXTrouble(WentAwayWhileStarting(gStarting));
    return 0;
  }
  // What was made for a window fails with it: a drawing context its making
  // refused, then freed, or a GL context for it.
  if (gAnyGone) return 0;
  if (gWatches.empty()) EndOnXTrouble(refused);
  if (!gErrorKept) {
    gErrorKept = true;
    gKept = refused;
  }
  return 0;
}

int OnLostServer(Display* display) {
  EndOnXTrouble(std::string("lost the connection to the X display ") + DisplayString(display));
}

enum class Presence { kThere, kGone, kNoAnswer };

Presence Ask(const char* name, unsigned long* window) {
  Display* probe = XOpenDisplay(name);
  if (probe == nullptr) return Presence::kNoAnswer;
  if (*window == 0) *window = DefaultRootWindow(probe);
  gProbeRefused = false;
  gProbe = probe;
  XWindowAttributes attributes;
  const Status known = XGetWindowAttributes(probe, *window, &attributes);
  XSync(probe, False);
  gProbe = nullptr;
  XCloseDisplay(probe);
  return known != 0 && !gProbeRefused ? Presence::kThere : Presence::kGone;
}

}  // namespace

void HandleXErrors() {
  XSetErrorHandler(OnError);
  XSetIOErrorHandler(OnLostServer);
}

void WatchForLoss(unsigned long window) {
  if (window == 0) return;
  const char* name = std::getenv("DISPLAY");
  std::lock_guard<std::mutex> guard(gMutex);
  gDisplayName = name != nullptr ? name : "";
  if (Watch* watch = Find(window)) {
    *watch = Watch{window, false, false};
    return;
  }
  if (gWatches.size() >= kMostWatched) gWatches.erase(gWatches.begin());
  gWatches.push_back(Watch{window, false, false});
}

void EndOnLossWhileStarting(unsigned long window) {
  std::lock_guard<std::mutex> guard(gMutex);
  gStarting = window;
}

void LookIntoKeptError() {
  std::vector<unsigned long> windows;
  std::string kept, name;
  {
    std::lock_guard<std::mutex> guard(gMutex);
    if (!gErrorKept || gAnyGone) return;
    for (const Watch& watch : gWatches) windows.push_back(watch.window);
    kept = gKept;
    name = gDisplayName;
  }
  // Asked without the lock: the probe's own errors come to the handler.
  std::vector<unsigned long> gone;
  for (unsigned long window : windows) {
    if (Ask(name.c_str(), &window) == Presence::kGone) gone.push_back(window);
  }
  if (gone.empty()) EndOnXTrouble(kept);
  std::lock_guard<std::mutex> guard(gMutex);
  for (unsigned long window : gone) {
    if (Watch* watch = Find(window)) watch->gone = true;
  }
  gAnyGone = true;
  gErrorKept = false;
}

bool WindowGone(unsigned long window) {
  LookIntoKeptError();
  std::lock_guard<std::mutex> guard(gMutex);
  const Watch* watch = Find(window);
  return watch != nullptr && watch->gone;
}

bool TakeWindowLoss(unsigned long window) {
  LookIntoKeptError();
  std::lock_guard<std::mutex> guard(gMutex);
  Watch* watch = Find(window);
  if (watch == nullptr || !watch->gone || watch->told) return false;
  watch->told = true;
  return true;
}

unsigned long WindowOnDisplay(const char* display, unsigned long window, std::string* why) {
  switch (Ask(display, &window)) {
    case Presence::kThere:
      return window;
    case Presence::kGone:
      *why = "there is no window " + Hex(window) + " on the X display " + display;
      return 0;
    case Presence::kNoAnswer:
      break;
  }
  *why = std::string("cannot open the X display ") + display;
  return 0;
}

#else

void HandleXErrors() {}

void EndOnLossWhileStarting(unsigned long /*window*/) {}

void WatchForLoss(unsigned long /*window*/) {}

void LookIntoKeptError() {}

bool WindowGone(unsigned long /*window*/) { return false; }

bool TakeWindowLoss(unsigned long /*window*/) { return false; }

unsigned long WindowOnDisplay(const char* /*display*/, unsigned long /*window*/,
                              std::string* why) {
  *why = "this build cannot draw into X11 windows (built without libx11-dev)";
  return 0;
}

#endif

}  // namespace standin::sdl
