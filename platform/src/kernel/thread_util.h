// What spawn_thread and the loopers' threads both ask of the kernel.
#ifndef QUORVANE_PLATFORM_SRC_KERNEL_THREAD_UTIL_H
#define QUORVANE_PLATFORM_SRC_KERNEL_THREAD_UTIL_H

#include <OS.h>

namespace standin {

// The kernel's id of the calling thread; thread ids of the platform are these,
// so they match what /proc and ps -L show.
thread_id CurrentThreadId();

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_KERNEL_THREAD_UTIL_H
