// The far end of a named pipe, as a program that reads it: on a thread of
// its own, and never left waiting when no writer comes or the pipe is
// replaced by something else.
#ifndef QUORVANE_TESTS_SUPPORT_PIPE_READER_H
#define QUORVANE_TESTS_SUPPORT_PIPE_READER_H

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <thread>

class PipeReader {
 public:
  // Opens the pipe at once, so that a writer's open does not wait for it.
  explicit PipeReader(const std::string& path)
      : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)), thread_([this] { Read(); }) {}
  ~PipeReader() {
    if (thread_.joinable()) Finish();
  }
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  // All that the writers sent, once the last one has closed its end; a
  // reader that never saw one gives up here.
  std::string Finish() {
    stop_.store(true);
    thread_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return bytes_;
  }

 private:
  void Read() {
    bool heardAWriter = false;
    while (fd_ >= 0) {
      pollfd ready{fd_, POLLIN, 0};
      if (poll(&ready, 1, 20) == 0) {
        if (stop_.load() && !heardAWriter) return;
        continue;
      }
      char buffer[1 << 16];
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got > 0) {
        heardAWriter = true;
        bytes_.append(buffer, static_cast<size_t>(got));
      } else if (got == 0 ? heardAWriter || stop_.load() : errno != EAGAIN && errno != EINTR) {
        return;  // the writers are done, or the pipe is gone
      }
    }
  }

  int fd_;
  std::atomic<bool> stop_{false};
  std::string bytes_;
  std::thread thread_;
};

#endif  // QUORVANE_TESTS_SUPPORT_PIPE_READER_H
