// What spawn_thread and the loopers' threads both ask of the kernel.
#ifndef QUORVANE_PLATFORM_SRC_KERNEL_THREAD_UTIL_H
#define QUORVANE_PLATFORM_SRC_KERNEL_THREAD_UTIL_H

#include <OS.h>

#include <string>

namespace standin {

// The kernel's id of the calling thread; thread ids of the platform are these,
// so they match what /proc and ps -L show.
thread_id CurrentThreadId();

// Tells the handler OnThreadRefused set that the thread `name` could not be
// started, for the error number `error`.
void TellThreadRefused(const std::string& name, int error);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_KERNEL_THREAD_UTIL_H
