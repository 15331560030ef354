// What a display backend does for the platform's windows, screens, alerts
// and sounds. Internal to the stand-in; each backend lives in a folder of its
// own (offscreen/, sdl/) and nothing outside it includes its headers.
#ifndef QUORVANE_PLATFORM_SRC_BACKEND_BACKEND_H
#define QUORVANE_PLATFORM_SRC_BACKEND_BACKEND_H

#include <Alert.h>
#include <GraphicsCard.h>
#include <Window.h>
#include <GraphicsDefs.h>
#include <Message.h>
#include <SupportDefs.h>

#include <standin/Backend.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "backend/canvas.h"
#include "backend/display_mode.h"
#include "backend/text_face.h"

namespace standin {

using ColorTable = std::array<rgb_color, 256>;

// A full-screen window as a backend sees it. The backend may call these from
// any thread; each one keeps the platform's promise of where and when the
// window hears of it.
class ScreenClient {
 public:
  virtual ~ScreenClient() = default;

  virtual const DisplayMode& Mode() const = 0;

  // The window has the display, whose memory starts at `memory`:
  // ScreenConnected(true) follows on the window's thread, and has finished
  // when this returns if `wait` is set.
  virtual void NotifyConnected(void* memory, bool wait) = 0;
  // The window has lost the display: returns once ScreenConnected(false)
  // has finished.
  virtual void NotifyDisconnected() = 0;

  // Hands a message to the window's loop; with `wait`, returns once the
  // window has handled it.
  virtual void Deliver(const BMessage& message, bool wait) = 0;
  // Hands a message to the window's loop and returns at once; `handled`
  // runs on the window's thread right after the window has handled it
  // (never, if the loop ends first).
  virtual void DeliverThen(const BMessage& message, std::function<void()> handled) = 0;

  // The window's lock, which its connection handling and the system's copies
  // into the display memory hold: reading or scribbling on the display
  // memory under it never overlaps either.
  virtual void LockScreen() = 0;
  virtual void UnlockScreen() = 0;

  // The colour table the window has set, and how many SetColorList calls it
  // took.
  virtual ColorTable Colors() const = 0;
  virtual int32 ColorListCalls() const = 0;
};

// A window whose views are drawn, as a backend sees it. Shown on the
// desktop display as a desktop window of its own, of the window's size.
class ViewWindowClient {
 public:
  virtual ~ViewWindowClient() = default;

  virtual std::string Title() const = 0;
  virtual int32 Width() const = 0;
  virtual int32 Height() const = 0;
  // The pointer, a key or the close box (B_QUIT_REQUESTED): the window
  // handles it on its own thread later. Never called once the backend has
  // been told HideViewWindow.
  virtual void Deliver(const BMessage& message) = 0;
  // From any thread but the window's: the window handles the message, and
  // has drawn what that changed, when this returns.
  virtual void HandleNow(const BMessage& message) = 0;
};

// The client of a window whose views are drawn; null for any other window.
// The interface kit answers it, so that a backend's own controls reach a
// window's views without knowing how a window keeps them.
ViewWindowClient* ViewWindowOf(const BWindow* window);

struct AlertRequest {
  std::string title;
  std::string text;
  std::vector<std::string> buttons;
  std::vector<char> shortcuts;  // one per button, 0 for none
  alert_type type;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // The window screen takes the display (the connection follows on its
  // thread), gives it back (the disconnection has finished on return), or
  // is being destroyed (nothing more is told to it).
  virtual void ShowScreen(ScreenClient* client) = 0;
  virtual void HideScreen(ScreenClient* client) = 0;
  virtual void ForgetScreen(ScreenClient* client) = 0;
  // The client's colour table has changed.
  virtual void ColorsChanged(ScreenClient* client) = 0;
  // A window of any kind, full-screen ones included, has been shown, or has
  // been hidden or destroyed: a desktop shows something while one is up.
  virtual void WindowShown(const BWindow* window) = 0;
  virtual void WindowHidden(const BWindow* window) = 0;
  // A window that draws its views is shown, has a new picture (drawn on its
  // thread), or is hidden or going: after HideViewWindow nothing more is
  // told to the client.
  virtual void ShowViewWindow(ViewWindowClient* client) = 0;
  virtual void PresentViewWindow(ViewWindowClient* client, const Canvas& picture) = 0;
  virtual void HideViewWindow(ViewWindowClient* client) = 0;
  // The font the views are drawn in.
  virtual const TextFace& Face() = 0;

  virtual graphics_card_hook CardHook(int32 index) = 0;
  // timeout < 0: no limit.
  virtual status_t WaitForRetrace(bigtime_t timeout) = 0;
  virtual void Beep() = 0;
  // Blocks until a button is chosen; answers its index.
  virtual int32 RunAlert(const AlertRequest& request) = 0;
  // See standin::PressKeyAtRetrace.
  virtual void PressKeyAtRetrace(int64 retraces, int32 key, int8 byte) = 0;
};

// The backend that serves every window, screen, alert and beep now.
Backend& CurrentBackend();

// The two implementations. The SDL one is null until it has been started,
// and where it is not built.
Backend& OffscreenBackend();
Backend* SdlBackend();
// Starts the SDL one (once; later calls answer the one running). Null, with
// the reason in *why, where it is not built or no desktop display answers.
Backend* StartSdlBackend(const DesktopOptions& options, std::string* why);
// Closes its window and its thread; SdlBackend() is null again.
void StopSdlBackend();

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_BACKEND_BACKEND_H
