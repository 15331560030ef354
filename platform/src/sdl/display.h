// The desktop display: the platform's windows, screens, keys, alerts and
// beeps on SDL2. SDL's video, event and audio calls all run on one thread of
// the display's own, which pumps the events and scans the emulated display
// out at every retrace; other threads hand it tasks.
#ifndef QUORVANE_PLATFORM_SRC_SDL_DISPLAY_H
#define QUORVANE_PLATFORM_SRC_SDL_DISPLAY_H

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "backend/backend.h"
#include "backend/key_delivery.h"
#include "backend/key_plan.h"
#include "backend/screen_stack.h"
#include "sdl/alert_tone.h"
#include "sdl/retrace_clock.h"
#include "sdl/video_output.h"
#include "sdl/view_windows.h"
#include "sdl/x11/window_watch.h"

namespace standin::sdl {

class SdlDisplay final : public Backend {
 public:
  SdlDisplay();
  ~SdlDisplay() override { Stop(); }

  // Starts the thread and SDL's video on it; false, with the reason in
  // *why, when there is no desktop to show on. A running display stays.
  bool Start(const DesktopOptions& options, std::string* why);
  // Lets a tone finish, closes the window and ends the thread.
  void Stop();
  bool Running() const { return fRunning.load(); }

  void ShowScreen(ScreenClient* client) override { fStack.Show(client); }
  void HideScreen(ScreenClient* client) override { fStack.Hide(client); }
  void ForgetScreen(ScreenClient* client) override { fStack.Forget(client); }
  // Every scan-out reads the table anew.
  void ColorsChanged(ScreenClient* /*client*/) override {}
  void WindowShown(const BWindow* window) override;
  void WindowHidden(const BWindow* window) override;
  void ShowViewWindow(ViewWindowClient* client) override;
  void PresentViewWindow(ViewWindowClient* client, const Canvas& picture) override;
  void HideViewWindow(ViewWindowClient* client) override;
  const TextFace& Face() override;
  graphics_card_hook CardHook(int32 index) override;
  status_t WaitForRetrace(bigtime_t timeout) override;
  void Beep() override;
  int32 RunAlert(const AlertRequest& request) override;
  void PressKeyAtRetrace(int64 retraces, int32 key, int8 byte) override;

 private:
  using Clock = std::chrono::steady_clock;

  // Queues a task for the display's thread; false when none takes them.
  bool Post(std::function<void()> task);
  // Lets the display's thread run out and joins it.
  void EndThread();

  // On the display's thread.
  // Answers "" once SDL and the window are up, else what failed.
  void ThreadMain(DesktopOptions options, std::promise<std::string>* started);
  void Loop();
  void RunTasks(std::deque<std::function<void()>>& tasks);
  void Retrace();
  Clock::duration RefreshPeriod() const;
  // Where the compositor paces the frames (Wayland's frame callbacks), the
  // retrace waits until it asks for the next one: true while it should.
  bool CompositorBehind(Clock::time_point now);
  void UpdateVisibility(Clock::time_point now);
  void PumpEvents();
  void HandleKey(const SDL_KeyboardEvent& event);
  void HandleWindowEvent(const SDL_WindowEvent& event);

  ScreenStack fStack;
  RetraceKeyPlan fPlan;
  KeyDelivery fKeys;
  RetraceClock fClock;
  std::atomic<bool> fRunning{false};
  std::atomic<bool> fUnpaced{false};
  // Retrace waits made: one a frame for the saver, which the overlay counts.
  std::atomic<uint64> fRetraceWaits{0};

  std::mutex fMutex;  // guards the members up to fThread
  std::condition_variable fWake;
  std::deque<std::function<void()>> fTasks;
  std::set<const BWindow*> fWindows;
  bool fTakingTasks = false;
  std::thread fThread;

  // The display's thread's own.
  std::unique_ptr<WindowWatch> fWatch;
  std::unique_ptr<VideoOutput> fVideo;
  AlertTone fTone;
  Clock::duration fPeriod{};
  std::optional<Clock::time_point> fLingerEnd;
  std::optional<Clock::time_point> fBehindSince;
  std::unique_ptr<ViewWindows> fViewWindows;
};

}  // namespace standin::sdl

#endif  // QUORVANE_PLATFORM_SRC_SDL_DISPLAY_H
