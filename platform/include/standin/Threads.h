// The stand-in's own view of the threads made with spawn_thread, for the host
// (which waits for a saver's threads before it exits) and for the tests, and
// the naming that every thread of the process goes by.
#ifndef QUORVANE_PLATFORM_INCLUDE_STANDIN_THREADS_H
#define QUORVANE_PLATFORM_INCLUDE_STANDIN_THREADS_H

#include <SupportDefs.h>
#include <OS.h>

#include <functional>
#include <string>
#include <vector>

namespace standin {

struct SpawnedThread {
  thread_id id;
  std::string name;  // as given to spawn_thread
  int32 priority;
  bool resumed;
  bool finished;  // its function has returned
};

// Every thread made with spawn_thread since the process started, oldest first.
std::vector<SpawnedThread> SpawnedThreads();

// Blocks until every resumed thread made with spawn_thread has returned from
// its function. Threads that were never resumed are not waited for.
void WaitForSpawnedThreads();

// Where the system gives no thread for one of the kits' (a looper's, one
// made with spawn_thread: RLIMIT_NPROC reached, no memory for a stack), the
// call fails as the platform's does (B_NO_MEMORY), and a handler, where one
// is set, is told first with a line of a few words fit to follow the
// program's name. A run whose window or saver thread never started would
// wait for it forever, so the host ends the process there.
void OnThreadRefused(std::function<void(const std::string& line)> handler);

// Names the calling thread for ps -L, top and debuggers; the kernel keeps the
// first 15 bytes. The kits' threads are named by the stand-in; the host names
// its own with this.
void NameCurrentThread(const std::string& name);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_INCLUDE_STANDIN_THREADS_H
