// The stand-in's own controls for the host: which display backend serves the
// platform's windows. Not a header of the platform; the system never includes it.
#ifndef QUORVANE_PLATFORM_INCLUDE_STANDIN_BACKEND_H
#define QUORVANE_PLATFORM_INCLUDE_STANDIN_BACKEND_H

#include <SupportDefs.h>

#include <functional>
#include <string>

namespace standin {

enum class BackendKind { kOffscreen, kSdl };

// An X geometry ("800x600+100-50"): the size, where given, and the place,
// where given, of a window; an offset from the right or bottom edge of the
// screen where fromRight or fromBottom says so.
struct WindowGeometry {
  bool sized = false;
  int32 width = 0;
  int32 height = 0;
  bool placed = false;
  int32 x = 0;
  int32 y = 0;
  bool fromRight = false;
  bool fromBottom = false;
};

// How the desktop display (kSdl) shows the full-screen windows.
struct DesktopOptions {
  // An ordinary resizable window instead of the whole screen, of the size
  // and at the place `geometry` gives (640 x 480, centred, where it gives
  // none).
  bool windowed = false;
  WindowGeometry geometry;
  // Retrace waits return at once instead of at the monitor's refresh.
  bool unpaced = false;
  // Draw into a window that another program owns, by its X11 id (0 for
  // none), or into the X11 root window: how XScreenSaver shows a hack.
  // `windowed` is then not used; the window is never mapped, raised or
  // hidden by the display, and its going away is told to OnDisplayEnded.
  uint32 foreignWindow = 0;
  bool rootWindow = false;
  // The frame rate and the process's processor load, drawn over the shown
  // picture, never into the display memory.
  bool showFps = false;
  // The picture as large as it takes to cover the window, cropped to the
  // window's shape and centred, instead of all of it between black bars;
  // and scaled with filtering instead of in whole-pixel steps. Only how the
  // window shows the display memory changes, never what it holds.
  bool fill = false;
  bool smooth = false;
  // Windows of views are shown too (the preferences). On a Wayland desktop
  // that leaves the windows' frames to their programs, SDL draws them with
  // libdecor, whose plugin brings cairo, pango and fontconfig and threads of
  // their own: only a run with a window that has a frame loads it.
  bool viewWindows = false;
};

// Whether the environment names a desktop display, DISPLAY or
// WAYLAND_DISPLAY set and not empty: the displays kSdl opens.
bool DesktopNamed();

// Chooses the backend for every window, screen, alert and beep that follows.
// Call it before the first window is made; the default is kOffscreen. kSdl
// opens the desktop display: where none can be had (none built in, neither
// DISPLAY nor WAYLAND_DISPLAY set, or SDL's video does not start) the
// offscreen one stays, the answer is false, and *why says what was missing,
// in a few words fit for the end of a sentence.
bool UseBackend(BackendKind kind, const DesktopOptions& options = DesktopOptions(),
                std::string* why = nullptr);
BackendKind CurrentBackendKind();

// Closes the desktop display, its window and its thread, once a tone that
// is playing has finished; the offscreen display serves from then on. For
// the end of a run, after every window has gone.
void CloseBackend();

// How the desktop display came to an end without a key being pressed: the
// user closed its window, or the other program's window it drew into has
// gone. What that means for the run is the host's to say.
enum class DisplayEnd { kWindowClosed, kForeignWindowGone };

// The host's handler for those ends, told on the desktop display's thread;
// an empty one for none. It replaces the one before, and once this returns
// the old one is not running and is never told again; so the handler must
// not call this itself. An end that came while no handler was set is told
// to the next one at once, on the caller's thread, unless the display has
// been closed in between.
void OnDisplayEnded(std::function<void(DisplayEnd)> handler);

// Trouble on the desktop display that is the host's to put into words. Each
// is told as a line of a few words, fit to follow the program's name.
//
// A fault the display cannot go on from: the X server lost, a request of
// its own refused, the window it was starting to draw into gone. Told on
// the thread that met it, often from inside Xlib, which itself ends the
// process once its handler returns; so the handler ends the process, with
// the host's words and status, and never returns. Where none is set, or it
// returns, the process aborts. Set it before UseBackend(kSdl).
void OnDisplayFault(std::function<void(const std::string& line)> handler);
// Something the display does without, the run going on (no font for the
// views' text). Told on the thread that met it, a window's as likely as
// the display's own; unsaid where none is set.
void OnDisplayWarning(std::function<void(const std::string& line)> handler);

// Plans one key-down (B_KEY_DOWN with "key" and "byte") on the current
// backend: it is handled by the window screen that holds the display once
// `retraces` more retrace waits have been made after this call, before the
// last of them returns. With 0 it is handled before the first connection of
// the next window screen that is shown (or at once, by the one shown now).
// One plan at a time; a new one replaces the old.
void PressKeyAtRetrace(int64 retraces, int32 key, int8 byte);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_INCLUDE_STANDIN_BACKEND_H
