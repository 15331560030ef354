#include <standin/Threads.h>

#include <cstring>
#include <mutex>
#include <utility>

#include "kernel/thread_util.h"

namespace standin {

namespace {

using LineHandler = std::function<void(const std::string& line)>;

std::mutex& HandlerMutex() {
  static std::mutex mutex;
  return mutex;
}

LineHandler& Handler() {
  static LineHandler handler;
  return handler;
}

}  // namespace

void OnThreadRefused(std::function<void(const std::string& line)> handler) {
  std::lock_guard<std::mutex> guard(HandlerMutex());
  Handler() = std::move(handler);
}

void TellThreadRefused(const std::string& name, int error) {
  LineHandler handler;
  {
    std::lock_guard<std::mutex> guard(HandlerMutex());
    handler = Handler();
  }
  if (handler) handler("cannot start the thread '" + name + "': " + std::strerror(error));
}

}  // namespace standin
