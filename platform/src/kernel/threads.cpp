// spawn_thread and resume_thread on std::thread, and the record of every
// spawned thread that standin::SpawnedThreads shows.
#include <OS.h>

#include <standin/Threads.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "kernel/thread_util.h"

namespace {

struct ThreadRecord {
  standin::SpawnedThread info;
  thread_func func;
  void* data;
};

class ThreadRegistry {
 public:
  thread_id Spawn(thread_func func, const char* name, int32 priority, void* data);
  status_t Resume(thread_id id);
  std::vector<standin::SpawnedThread> Snapshot();
  void WaitForResumed();

 private:
  void Body(std::shared_ptr<ThreadRecord> record);
  ThreadRecord* Newest(thread_id id);

  std::mutex fMutex;
  std::condition_variable fChanged;
  std::vector<std::shared_ptr<ThreadRecord>> fRecords;
};

// Never destroyed: spawned threads may still run while the process exits.
ThreadRegistry& Registry() {
  static ThreadRegistry* registry = new ThreadRegistry;
  return *registry;
}

void ThreadRegistry::Body(std::shared_ptr<ThreadRecord> record) {
  standin::NameCurrentThread(record->info.name);
  {
    std::unique_lock<std::mutex> guard(fMutex);
    record->info.id = standin::CurrentThreadId();
    fChanged.notify_all();
    fChanged.wait(guard, [&] { return record->info.resumed; });
  }
  record->func(record->data);
  std::lock_guard<std::mutex> guard(fMutex);
  record->info.finished = true;
  fChanged.notify_all();
}

thread_id ThreadRegistry::Spawn(thread_func func, const char* name, int32 priority,
                                void* data) {
  if (func == NULL) return B_BAD_VALUE;
  auto record = std::make_shared<ThreadRecord>();
  record->info = {B_ERROR, name != NULL ? name : "", priority, false, false};
  record->func = func;
  record->data = data;
  try {
    std::thread(&ThreadRegistry::Body, this, record).detach();
  } catch (const std::system_error& error) {
    standin::TellThreadRefused(record->info.name, error.code().value());
    return B_NO_MEMORY;
  }
  // The id is the kernel's, known once the thread has started; it then waits
  // for resume_thread before it runs the function.
  std::unique_lock<std::mutex> guard(fMutex);
  fChanged.wait(guard, [&] { return record->info.id >= 0; });
  fRecords.push_back(record);
  return record->info.id;
}

ThreadRecord* ThreadRegistry::Newest(thread_id id) {
  // Kernel ids come back after a thread has ended; the newest record is the
  // thread that has the id now.
  for (auto it = fRecords.rbegin(); it != fRecords.rend(); ++it) {
    if ((*it)->info.id == id) return it->get();
  }
  return nullptr;
}

status_t ThreadRegistry::Resume(thread_id id) {
  std::lock_guard<std::mutex> guard(fMutex);
  ThreadRecord* record = Newest(id);
  if (record == nullptr) return B_BAD_THREAD_ID;
  if (record->info.resumed) return B_BAD_THREAD_STATE;
  record->info.resumed = true;
  fChanged.notify_all();
  return B_OK;
}

std::vector<standin::SpawnedThread> ThreadRegistry::Snapshot() {
  std::lock_guard<std::mutex> guard(fMutex);
  std::vector<standin::SpawnedThread> threads;
  threads.reserve(fRecords.size());
  for (const auto& record : fRecords) threads.push_back(record->info);
  return threads;
}

void ThreadRegistry::WaitForResumed() {
  // A spawned thread that waits would otherwise wait for itself.
  const thread_id self = standin::CurrentThreadId();
  std::unique_lock<std::mutex> guard(fMutex);
  fChanged.wait(guard, [&] {
    for (const auto& record : fRecords) {
      const standin::SpawnedThread& info = record->info;
      if (info.resumed && !info.finished && info.id != self) return false;
    }
    return true;
  });
}

}  // namespace

thread_id spawn_thread(thread_func func, const char* name, int32 priority, void* data) {
  return Registry().Spawn(func, name, priority, data);
}

status_t resume_thread(thread_id thread) { return Registry().Resume(thread); }

namespace standin {

std::vector<SpawnedThread> SpawnedThreads() { return Registry().Snapshot(); }

void WaitForSpawnedThreads() { Registry().WaitForResumed(); }

}  // namespace standin
