/*
 * Gets the thread id from the kernel and shortens names first, because pthread_setname_np rejects
 * longer ones instead of cutting them.
 */
#include "kernel/thread_util.h"

#include <pthread.h>
#include <unistd.h>

namespace standin {

thread_id CurrentThreadId() { return static_cast<thread_id>(gettid()); }

void NameCurrentThread(const std::string& name) {
  constexpr size_t kKernelNameBytes = 15;
  const std::string shortName = name.substr(0, kKernelNameBytes);
  pthread_setname_np(pthread_self(), shortName.c_str());
}

}  // namespace standin
