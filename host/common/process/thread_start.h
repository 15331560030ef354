// The host's own threads, started in one way: where the system gives no
// thread (RLIMIT_NPROC reached, no memory for a stack), std::thread throws,
// and uncaught that would abort the process with a core. A run that lacks
// one of its threads cannot go on, so the process says which one in a line
// and ends with status 1, as the kits' threads do (standin::OnThreadRefused).
#ifndef QUORVANE_HOST_COMMON_PROCESS_THREAD_START_H
#define QUORVANE_HOST_COMMON_PROCESS_THREAD_START_H

#include <functional>
#include <string_view>
#include <thread>

namespace quorvane {

// body on a thread of its own, which the caller joins or detaches; `name`
// is the one the body gives the thread, for the line that says it could not
// start.
std::thread StartThread(std::string_view name, std::function<void()> body);

}  // namespace quorvane

#endif  // QUORVANE_HOST_COMMON_PROCESS_THREAD_START_H
