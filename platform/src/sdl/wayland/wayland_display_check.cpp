#include "sdl/wayland/wayland_display_check.h"

#include <SDL.h>
#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sdl/wayland/wayland_loss.h"

namespace standin::sdl {

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for a compositor under load, short enough that a session
// whose compositor hangs hears of it.
constexpr std::chrono::seconds kAnswerWithin{5};

struct Answer {
  bool compositor = false;
  bool shm = false;
  bool seat = false;
  bool done = false;
};

void OnGlobal(void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface,
              uint32_t /*version*/) {
  auto* answer = static_cast<Answer*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) answer->compositor = true;
  if (std::strcmp(interface, wl_shm_interface.name) == 0) answer->shm = true;
  if (std::strcmp(interface, wl_seat_interface.name) == 0) answer->seat = true;
}

void OnGlobalRemove(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

void OnDone(void* data, wl_callback* /*callback*/, uint32_t /*serial*/) {
  static_cast<Answer*>(data)->done = true;
}

const wl_callback_listener kDoneListener{OnDone};

// What libwayland says while the check runs (a socket it cannot find, a
// message it cannot read) is kept for the check's one line, not written.
std::string& LibraryLine() {
  static std::string line;
  return line;
}

void KeepLine(const char* format, va_list args) {
  char line[512];
  std::vsnprintf(line, sizeof line, format, args);
  std::string kept = line;
  while (!kept.empty() && (kept.back() == '\n' || kept.back() == ' ' || kept.back() == '.'))
    kept.pop_back();
  if (kept.rfind("error: ", 0) == 0) kept.erase(0, 7);
  LibraryLine() = kept;
}

// libwayland's own way with its messages, for the rest of the run.
void WriteLine(const char* format, va_list args) { std::vfprintf(stderr, format, args); }

class QuietLibrary {
 public:
  QuietLibrary() {
    LibraryLine().clear();
    wl_log_set_handler_client(KeepLine);
  }
  ~QuietLibrary() { wl_log_set_handler_client(WriteLine); }
  QuietLibrary(const QuietLibrary&) = delete;
  QuietLibrary& operator=(const QuietLibrary&) = delete;
};

std::string Said(const std::string& line) {
  return LibraryLine().empty() ? line : line + " (" + LibraryLine() + ")";
}

// Where libwayland looks for the display's socket.
std::string SocketPath(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  return std::string(runtime != nullptr ? runtime : "$XDG_RUNTIME_DIR") + "/" + name;
}

// The registry's globals and the answer to a sync, each read with the time
// left; false where none came in time, or the connection failed, with *why.
bool RoundTrip(wl_display* display, Answer* answer, const std::string& name, std::string* why) {
  const Clock::time_point deadline = Clock::now() + kAnswerWithin;
  for (;;) {
    // What was read is taken first; a failed connection takes nothing more.
    if (wl_display_dispatch_pending(display) < 0) break;
    if (answer->done) return true;
    if (wl_display_prepare_read(display) != 0) continue;
    const bool unsent = wl_display_flush(display) < 0 && errno == EAGAIN;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      wl_display_cancel_read(display);
      *why = "the Wayland display " + name + " does not answer (nothing within " +
             std::to_string(kAnswerWithin.count()) + " seconds)";
      return false;
    }
    pollfd ready{wl_display_get_fd(display), static_cast<short>(POLLIN | (unsent ? POLLOUT : 0)), 0};
    const int polled = poll(&ready, 1, static_cast<int>(left));
    if (polled > 0 && (ready.revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      if (wl_display_read_events(display) < 0) break;
    } else {
      // Only room to send, the time up (told at the top) or a signal.
      wl_display_cancel_read(display);
    }
  }
  const int error = wl_display_get_error(display);
  if (error == EPIPE || error == ECONNRESET) {
    *why = "the Wayland display " + name + " closed the connection without answering";
  } else if (error == EPROTO || error == EFAULT || error == EOVERFLOW || error == EINVAL ||
             error == EAGAIN) {
    // What libwayland makes of bytes that are no message of the protocol;
    // 1.23 (Debian 13) leaves EAGAIN for an event the object does not have.
    *why = Said("the Wayland display " + name + " answers with what is not Wayland");
  } else {
    *why = Said("the Wayland display " + name + " failed: " + std::strerror(error));
  }
  return false;
}

}  // namespace

bool WaylandDisplayAnswers(std::string* why) {
  const char* handed = std::getenv("WAYLAND_SOCKET");
  if (handed != nullptr && handed[0] != '\0') return true;
  // Named as the environment gives it, as a display that cannot be opened
  // is named in the start's other failures.
  const char* given = std::getenv("WAYLAND_DISPLAY");
  const std::string name =
      given != nullptr ? std::string("WAYLAND_DISPLAY=") + given : WaylandDisplayName();
  const QuietLibrary quiet;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    const int error = errno;
    *why = LibraryLine().empty() ? "cannot connect to the Wayland display " + name + " (" +
                                       SocketPath(WaylandDisplayName()) + "): " +
                                       std::strerror(error)
                                 : "cannot connect to the Wayland display " + name + ": " +
                                       LibraryLine();
    return false;
  }
  Answer answer;
  wl_registry* registry = wl_display_get_registry(display);
  wl_callback* done = wl_display_sync(display);
  bool answered = registry != nullptr && done != nullptr;
  if (answered) {
    wl_registry_add_listener(registry, &kRegistryListener, &answer);
    wl_callback_add_listener(done, &kDoneListener, &answer);
    answered = RoundTrip(display, &answer, name, why);
  } else {
    *why = "cannot ask the Wayland display " + name + " for its globals";
  }
  if (done != nullptr) wl_callback_destroy(done);
  if (registry != nullptr) wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return false;
  // SDL before 2.30 keeps its input in what a seat's announcement makes,
  // and reaches into it whether one came or not.
  SDL_version running;
  SDL_GetVersion(&running);
  const bool needsSeat = SDL_VERSIONNUM(running.major, running.minor, running.patch) <
                         SDL_VERSIONNUM(2, 30, 0);
  const char* missing = !answer.compositor          ? "wl_compositor"
                        : !answer.shm               ? "wl_shm"
                        : needsSeat && !answer.seat ? "wl_seat"
                                                    : nullptr;
  if (missing == nullptr) return true;
  char version[32];
  std::snprintf(version, sizeof version, "%d.%d.%d", running.major, running.minor, running.patch);
  *why = "the Wayland display " + name + " offers no " + missing + ", which SDL " + version +
         " cannot start without";
  return false;
}

}  // namespace standin::sdl
