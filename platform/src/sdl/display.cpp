#include "sdl/display.h"

#include <standin/Threads.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "backend/display_end.h"
#include "backend/frame_gap.h"
#include "sdl/message_box.h"
#include "sdl/wayland/wayland_display_check.h"
#include "sdl/x11/foreign_window.h"
#include "sdl/x11/x_errors.h"
#include "sdl/x11/x_screen.h"

namespace standin::sdl {

namespace {

// The driver's blit (7) and engine sync (10): there, never meant to be called.
void DriverHook() {}
constexpr int32 kBlitHook = 7;
constexpr int32 kSyncHook = 10;

// How long the desktop window stays up, black, once no window is shown: a
// host's window hands over to a full-screen one with a short gap, and the
// desktop must not flash through it.
constexpr std::chrono::milliseconds kLinger{1000};

// How often a retrace that waits for the compositor to ask for a frame
// looks again.
constexpr std::chrono::milliseconds kCompositorPoll{1};

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0';
}

// "DISPLAY=:0", or both variables where both are set, for messages.
std::string DisplayNames() {
  std::string names;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    if (!IsSet(name)) continue;
    if (!names.empty()) names += " ";
    names += std::string(name) + "=" + std::getenv(name);
  }
  return names;
}

// What SDL keeps for a thread it did not make (the thread's error message
// above all) stays until that thread calls SDL_TLSCleanup(): SDL's own
// threads call it as they end, and SDL 2.32 keeps it past SDL_Quit() too,
// where 2.26 did not, so a thread of ours that calls SDL_Init and SDL_Quit
// and ends leaves it behind. So each thread of ours that calls into SDL ends
// with the call (there since SDL 2.0.16, in 2.26 as in 2.32).
class SdlThreadData {
 public:
  SdlThreadData() = default;
  ~SdlThreadData() { SDL_TLSCleanup(); }
  SdlThreadData(const SdlThreadData&) = delete;
  SdlThreadData& operator=(const SdlThreadData&) = delete;
};

// Whether SDL takes `driver`, a name of SDL_VIDEODRIVER's list, for its
// Wayland driver: SDL takes the first of its drivers whose name begins with
// it, in any case.
bool NamesWayland(const std::string& driver) {
  const std::string wayland = "wayland";
  return !driver.empty() && driver.size() <= wayland.size() &&
         SDL_strncasecmp(wayland.c_str(), driver.c_str(), driver.size()) == 0;
}

// Starts SDL's video on the first of `drivers` (as SDL_VIDEODRIVER lists
// them) that opens, one at a time as SDL itself goes through them, but
// with the Wayland display asked first (wayland_display_check.h): SDL is
// never given one that does not answer as a compositor. False where none
// opens, with *why; an empty list is SDL's own choice, as SDL has it.
bool StartVideo(const std::string& drivers, std::string* why) {
  std::vector<std::string> names;
  for (size_t start = 0; start <= drivers.size();) {
    const size_t end = std::min(drivers.find(',', start), drivers.size());
    if (end > start) names.push_back(drivers.substr(start, end - start));
    start = end + 1;
  }
  if (names.empty()) {
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    *why = "SDL cannot open the desktop display " + DisplayNames() + ": " + SDL_GetError();
    return false;
  }
  std::string refused, unanswered;
  for (const std::string& name : names) {
    if (NamesWayland(name) && !WaylandDisplayAnswers(&unanswered)) continue;
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, name.c_str(), SDL_HINT_OVERRIDE);
    if (SDL_Init(SDL_INIT_VIDEO) == 0) return true;
    refused += (refused.empty() ? "" : "; ") + std::string(SDL_GetError());
  }
  if (refused.empty()) {
    *why = unanswered;
  } else {
    *why = "SDL cannot open the desktop display " + DisplayNames() + ": " + refused;
    if (!unanswered.empty()) *why += ", and " + unanswered;
  }
  return false;
}

}  // namespace

SdlDisplay::SdlDisplay()
    : fStack([this](ScreenClient* client) {
        fKeys.HandOver(client);
        fPlan.BeforeConnection(client);
      }),
      fPlan(fStack),
      fKeys(fStack) {}

bool SdlDisplay::Start(const DesktopOptions& options, std::string* why) {
  fUnpaced = options.unpaced;
  if (fRunning) return true;
  if (!DesktopNamed()) {
    *why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
  std::promise<std::string> started;
  std::future<std::string> answer = started.get_future();
  fClock.Restart();
  {
    std::lock_guard<std::mutex> guard(fMutex);
    fTakingTasks = true;
    try {
      fThread = std::thread(&SdlDisplay::ThreadMain, this, options, &started);
    } catch (const std::system_error& error) {
      // Told as the kits' threads are: the desktop is there, and this
      // process has no thread to show on it with.
      TellDisplayFault(std::string("cannot start the thread 'sdl display': ") +
                       std::strerror(error.code().value()));
    }
  }
  *why = answer.get();
  if (!why->empty()) {
    EndThread();
    fClock.Stop();
    return false;
  }
  fRunning = true;
  return true;
}

void SdlDisplay::EndThread() {
  std::thread ending;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    fTakingTasks = false;
    ending = std::move(fThread);
    fWake.notify_all();
  }
  if (ending.joinable()) ending.join();
}

void SdlDisplay::Stop() {
  if (!fRunning) return;
  // Nobody new comes in, and whoever waits for a retrace is let go.
  fRunning = false;
  fClock.Stop();
  EndThread();
  std::lock_guard<std::mutex> guard(fMutex);
  fWindows.clear();
}

bool SdlDisplay::Post(std::function<void()> task) {
  std::lock_guard<std::mutex> guard(fMutex);
  if (!fTakingTasks) return false;
  fTasks.push_back(std::move(task));
  fWake.notify_all();
  return true;
}

void SdlDisplay::WindowShown(const BWindow* window) {
  std::lock_guard<std::mutex> guard(fMutex);
  fWindows.insert(window);
}

void SdlDisplay::WindowHidden(const BWindow* window) {
  std::lock_guard<std::mutex> guard(fMutex);
  fWindows.erase(window);
}

graphics_card_hook SdlDisplay::CardHook(int32 index) {
  return index == kBlitHook || index == kSyncHook ? &DriverHook : nullptr;
}

status_t SdlDisplay::WaitForRetrace(bigtime_t timeout) {
  if (!fRunning) return B_ERROR;
  if (!fUnpaced && !fClock.WaitNext(timeout, LeastFrameGap())) return B_ERROR;
  fRetraceWaits.fetch_add(1, std::memory_order_relaxed);
  fKeys.FrameWaited();
  fPlan.Retrace();
  return B_OK;
}

void SdlDisplay::PressKeyAtRetrace(int64 retraces, int32 key, int8 byte) {
  fPlan.Plan(retraces, key, byte);
  // A key pressed now has been handled: the frame that sees it need not sit
  // out the rest of a long gap (the host's Escape on a signal ends the run
  // within one gap, not two).
  if (retraces == 0) fClock.CutGap();
}

void SdlDisplay::Beep() {
  Post([this] { fTone.Play(); });
}

int32 SdlDisplay::RunAlert(const AlertRequest& request) {
  std::promise<int32> pressed;
  std::future<int32> answer = pressed.get_future();
  const bool posted = Post([this, &request, &pressed] {
    pressed.set_value(RunMessageBox(request, fVideo->Shown() ? fVideo->Window() : nullptr));
  });
  if (posted) return answer.get();
  // With the display's thread gone there is no desktop to ask; a box of its
  // own still shows on it, from this thread, which is no thread of SDL's.
  const SdlThreadData ownData;
  return RunMessageBox(request, nullptr);
}

void SdlDisplay::ThreadMain(DesktopOptions options, std::promise<std::string>* started) {
  NameCurrentThread("sdl display");
  const SdlThreadData ownData;  // freed last, after SDL_Quit, on every way out
  // The default actions of SIGINT and SIGTERM stay: a user's Control-C ends
  // the process as it would without SDL.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // This program is the screen saver: SDL's default of keeping the screen
  // saver off while a window is shown (an idle inhibitor on Wayland, a
  // suspended X screen saver, an inhibit over D-Bus) would keep the user's
  // idle daemon from seeing the user come back, and from locking later.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // Before SDL's video, which puts back at its end the handler it found.
  HandleXErrors();
  fWatch = std::make_unique<WindowWatch>();
  std::string why;
  const unsigned long foreign = FindForeignWindow(options, fWatch.get(), &why);
  if (!why.empty()) {
    fWatch.reset();
    started->set_value(why);
    return;
  }
  // The user's choice of SDL's drivers; else only the desktop's own window
  // systems: where they fail, SDL would go on to drivers that show nothing
  // anywhere.
  std::string drivers;
  if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen != nullptr) {
    drivers = chosen;
  } else if (foreign != 0) {
    drivers = "x11";
  } else {
    if (IsSet("DISPLAY")) drivers = "x11";
    if (IsSet("WAYLAND_DISPLAY")) drivers += drivers.empty() ? "wayland" : ",wayland";
  }
  // The screen $DISPLAY names, whole, and never a mode of SDL's choosing.
  KeepSdlOffRandr();
  // A full screen has no frame to draw (the user's SDL_VIDEO_WAYLAND_ALLOW_LIBDECOR
  // wins over this).
  if (!options.windowed && !options.viewWindows)
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
  std::string failed;
  if (!StartVideo(drivers, &failed)) {
    SDL_Quit();  // the hints set above are freed only here, started or not
    fWatch.reset();
    started->set_value(failed);
    return;
  }
  HandleXErrors();  // in place of SDL's own
  fVideo = std::make_unique<VideoOutput>();
  const bool made = fVideo->Make(options, foreign, fWatch.get(), &why);
  if (foreign != 0) EndIfForeignWindowWentAway(fWatch.get(), foreign, fVideo->Window());
  if (!made) {
    fVideo.reset();
    SDL_Quit();
    fWatch.reset();
    started->set_value(why);
    return;
  }
  SDL_ShowCursor(SDL_DISABLE);
  started->set_value("");

  fViewWindows = std::make_unique<ViewWindows>(fWatch.get());
  Loop();

  fViewWindows.reset();
  fTone.Close();
  fVideo.reset();
  SDL_Quit();
  // The errors of SDL's last requests may be the window's going, or not.
  fWatch->LookIntoKeptError();
  fWatch.reset();
}

void SdlDisplay::RunTasks(std::deque<std::function<void()>>& tasks) {
  while (!tasks.empty()) {
    std::function<void()> task = std::move(tasks.front());
    tasks.pop_front();
    task();
  }
}

void SdlDisplay::Loop() {
  fPeriod = RefreshPeriod();
  Clock::time_point next = Clock::now() + fPeriod;
  for (;;) {
    std::deque<std::function<void()>> tasks;
    {
      std::unique_lock<std::mutex> guard(fMutex);
      fWake.wait_until(guard, next, [this] { return !fTakingTasks || !fTasks.empty(); });
      if (!fTakingTasks) break;
      tasks.swap(fTasks);
    }
    RunTasks(tasks);
    const Clock::time_point now = Clock::now();
    fWatch->Pump();
    fVideo->FollowForeignWindow();
    fVideo->FollowScreen();
    PumpEvents();
    UpdateVisibility(now);
    if (now < next) continue;  // woken early, for a task or a window
    if (CompositorBehind(now)) {
      next = now + kCompositorPoll;
      continue;
    }
    Retrace();
    // Keep in step with the refresh; after a long stall start afresh rather
    // than rush through the retraces missed.
    next += fPeriod;
    if (Clock::now() > next + fPeriod) next = Clock::now() + fPeriod;
  }
  // Whoever still waits for a task's answer is let go.
  std::deque<std::function<void()>> left;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    left.swap(fTasks);
  }
  RunTasks(left);
}

bool SdlDisplay::CompositorBehind(Clock::time_point now) {
  if (!fVideo->WaitsForCompositor()) {
    fBehindSince.reset();
    return false;
  }
  // A compositor that asks for no frame at all (the window covered, say)
  // holds the retrace back by one period at the most.
  if (!fBehindSince) fBehindSince = now;
  if (now - *fBehindSince < fPeriod) return true;
  fBehindSince.reset();
  return false;
}

SdlDisplay::Clock::duration SdlDisplay::RefreshPeriod() const {
  return std::chrono::microseconds(1'000'000 / fVideo->RefreshRate());
}

void SdlDisplay::Retrace() {
  const bool visible = fVideo->Shown();
  // Straight from the display memory: a flip waits for the scan-out rather
  // than the scan-out working from a copy of it.
  if (visible) fStack.WithShown([this](const ShownFrame& frame) { fVideo->ScanOut(frame); });
  // The retrace begins once the frame is taken: what a waiter copies in now
  // is what the next scan-out shows. Ticking before the present keeps the
  // retraces evenly spaced even where the present waits for the monitor.
  fClock.Tick();
  if (visible) fVideo->Present(fRetraceWaits.load());
}

void SdlDisplay::UpdateVisibility(Clock::time_point now) {
  bool wanted;
  {
    std::lock_guard<std::mutex> guard(fMutex);
    wanted = !fWindows.empty();
  }
  if (wanted) {
    fLingerEnd.reset();
    fVideo->Show();
    return;
  }
  if (!fVideo->Shown()) return;
  if (!fLingerEnd) fLingerEnd = now + kLinger;
  if (now >= *fLingerEnd) {
    fLingerEnd.reset();
    fVideo->Hide();
  }
}

}  // namespace standin::sdl
