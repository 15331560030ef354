#include "common/files/temporary_name.h"

#include <fcntl.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace quorvane {

namespace {

constexpr int kEndingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM};
constexpr size_t kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];
constexpr size_t kRandomLetters = 8;
constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

sigset_t EndingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kEndingSignals) sigaddset(&set, signal);
  return set;
}

// A guarded name. A signal handler reads the slots, so they hold plain
// characters and a lock-free state set last.
enum SlotState { kFree, kFilling, kGuarded };
constexpr int kSlots = 4;
constexpr size_t kNameBytes = 16;
struct Slot {
  std::atomic<int> state{kFree};
  int folder = -1;
  char name[kNameBytes] = {};
};
static_assert(std::atomic<int>::is_always_lock_free);
Slot gSlots[kSlots];

// The handlers are in place while any slot is guarded; the mutex keeps two
// threads from putting them in or taking them out at once.
std::mutex gHandlersMutex;
int gGuarded = 0;
struct sigaction gPrevious[kSignalCount];
bool gReplaced[kSignalCount];

void RemoveGuardedNames() {
  for (Slot& slot : gSlots) {
    if (slot.state.load() == kGuarded) unlinkat(slot.folder, slot.name, 0);
  }
}

void RemoveGuardedNamesAndDie(int signal) {
  RemoveGuardedNames();
  // Die of the signal as if it had not been caught, so the caller sees it.
  struct sigaction plain {};
  plain.sa_handler = SIG_DFL;
  sigaction(signal, &plain, nullptr);
  raise(signal);
}

// Only where a signal would end the process: one the program takes or
// ignores ends it, if at all, by exit().
void PutInHandlers() {
  struct sigaction ours {};
  ours.sa_handler = RemoveGuardedNamesAndDie;
  sigemptyset(&ours.sa_mask);
  for (size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction now {};
    sigaction(kEndingSignals[i], nullptr, &now);
    gReplaced[i] = (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_DFL;
    if (gReplaced[i]) sigaction(kEndingSignals[i], &ours, &gPrevious[i]);
  }
}

void TakeOutHandlers() {
  for (size_t i = 0; i < kSignalCount; ++i) {
    struct sigaction now {};
    sigaction(kEndingSignals[i], nullptr, &now);
    // Unless the program has put in one of its own since.
    if (gReplaced[i] && now.sa_handler == RemoveGuardedNamesAndDie) {
      sigaction(kEndingSignals[i], &gPrevious[i], nullptr);
    }
    gReplaced[i] = false;
  }
}

uint64_t Mixed(uint64_t value) {
  value ^= value >> 33;
  value *= 0xff51afd7ed558ccdULL;
  value ^= value >> 33;
  return value;
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  const sigset_t set = EndingSignals();
  pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

std::string TemporaryName() {
  static std::atomic<uint64_t> counter{0};
  unsigned char bytes[kRandomLetters];
  if (getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    // Without the system's randomness, the time, the process and a count
    // still differ from one call to the next.
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    uint64_t seed = Mixed(static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(getpid()) << 32) ^
                          (counter.fetch_add(1) * 0x9e3779b97f4a7c15ULL));
    std::memcpy(bytes, &seed, sizeof bytes);
  }
  std::string name = ".";
  for (unsigned char byte : bytes) name += kLetters[byte % (sizeof kLetters - 1)];
  return name;
}

TemporaryNameGuard::TemporaryNameGuard(int folder, const std::string& name) {
  if (name.size() >= kNameBytes) return;
  for (int i = 0; i < kSlots && slot_ < 0; ++i) {
    int expected = kFree;
    if (!gSlots[i].state.compare_exchange_strong(expected, kFilling)) continue;
    gSlots[i].folder = folder;
    std::memcpy(gSlots[i].name, name.c_str(), name.size() + 1);
    gSlots[i].state.store(kGuarded);
    slot_ = i;
  }
  if (slot_ < 0) return;
  static const bool registered = std::atexit(RemoveGuardedNames) == 0;
  (void)registered;
  std::lock_guard<std::mutex> lock(gHandlersMutex);
  if (gGuarded++ == 0) PutInHandlers();
}

TemporaryNameGuard::~TemporaryNameGuard() {
  if (slot_ < 0) return;
  gSlots[slot_].state.store(kFree);
  std::lock_guard<std::mutex> lock(gHandlersMutex);
  if (--gGuarded == 0) TakeOutHandlers();
}

}  // namespace quorvane
