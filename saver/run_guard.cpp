/*
 * One atomic exchange decides which caller gets the run.
 */
#include "run_guard.h"

#include <atomic>

namespace {

std::atomic<bool> run_claimed{false};

}  // namespace

bool ClaimRun() { return !run_claimed.exchange(true); }

void ReleaseRun() { run_claimed.store(false); }
