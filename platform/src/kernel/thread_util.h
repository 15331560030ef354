// Small helpers shared by spawn_thread and the loopers' threads.
#ifndef QUORVANE_PLATFORM_SRC_KERNEL_THREAD_UTIL_H
#define QUORVANE_PLATFORM_SRC_KERNEL_THREAD_UTIL_H

#include <OS.h>

#include <string>

namespace standin {

// The kernel's id of the calling thread; thread ids of the platform are these,
// so they match what /proc and ps -L show.
thread_id CurrentThreadId();

// Names the calling thread for ps -L and debuggers; the kernel keeps 15 bytes.
void NameCurrentThread(const std::string& name);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_SRC_KERNEL_THREAD_UTIL_H
