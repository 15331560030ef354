// The stand-in's own view of the threads made with spawn_thread, for the host
// (which waits for a saver's threads before it exits) and for the tests, and
// the naming that every thread of the process goes by.
#ifndef QUORVANE_PLATFORM_INCLUDE_STANDIN_THREADS_H
#define QUORVANE_PLATFORM_INCLUDE_STANDIN_THREADS_H

#include <SupportDefs.h>
#include <OS.h>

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

// Names the calling thread for ps -L, top and debuggers; the kernel keeps the
// first 15 bytes. The kits' threads are named by the stand-in; the host names
// its own with this.
void NameCurrentThread(const std::string& name);

}  // namespace standin

#endif  // QUORVANE_PLATFORM_INCLUDE_STANDIN_THREADS_H
