#include "backend/display_end.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <utility>

namespace standin {

namespace {

// Never destroyed, like the display: its thread may still tell an end while
// the process exits.

// Held while the handler runs, so that a host that takes its handler away
// knows it is not running any more.
std::mutex& Guard() {
  static auto* guard = new std::mutex;
  return *guard;
}

std::function<void(DisplayEnd)>& Handler() {
  static auto* handler = new std::function<void(DisplayEnd)>;
  return *handler;
}

// An end that came before the host was listening: a foreign window can go
// while the host is still loading the saver, and the run must still end.
std::optional<DisplayEnd>& Kept() {
  static auto* kept = new std::optional<DisplayEnd>;
  return *kept;
}

// The fault and warning handlers, each told outside the lock: a fault may
// come on any thread, even while the other handler runs.
using LineHandler = std::function<void(const std::string&)>;

std::mutex& LineGuard() {
  static auto* guard = new std::mutex;
  return *guard;
}

LineHandler& FaultHandler() {
  static auto* handler = new LineHandler;
  return *handler;
}

LineHandler& WarningHandler() {
  static auto* handler = new LineHandler;
  return *handler;
}

LineHandler Copy(const LineHandler& handler) {
  std::lock_guard<std::mutex> lock(LineGuard());
  return handler;
}

void Replace(LineHandler& handler, LineHandler replacement) {
  std::lock_guard<std::mutex> lock(LineGuard());
  handler = std::move(replacement);
}

}  // namespace

void OnDisplayFault(std::function<void(const std::string& line)> handler) {
  Replace(FaultHandler(), std::move(handler));
}

void OnDisplayWarning(std::function<void(const std::string& line)> handler) {
  Replace(WarningHandler(), std::move(handler));
}

void TellDisplayFault(const std::string& line) {
  if (const LineHandler handler = Copy(FaultHandler())) handler(line);
  // Nobody ended the process, and the display cannot go on.
  std::abort();
}

void TellDisplayWarning(const std::string& line) {
  if (const LineHandler handler = Copy(WarningHandler())) handler(line);
}

void OnDisplayEnded(std::function<void(DisplayEnd)> handler) {
  std::lock_guard<std::mutex> lock(Guard());
  Handler() = std::move(handler);
  if (!Handler() || !Kept()) return;
  const DisplayEnd end = *Kept();
  Kept().reset();
  Handler()(end);
}

void TellDisplayEnded(DisplayEnd end) {
  std::lock_guard<std::mutex> lock(Guard());
  if (Handler()) {
    Handler()(end);
  } else {
    Kept() = end;
  }
}

void ForgetDisplayEnd() {
  std::lock_guard<std::mutex> lock(Guard());
  Kept().reset();
}

}  // namespace standin
