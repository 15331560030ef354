// The preferences window's Test: the saver run by this same program, in a
// process of its own, with the settings just saved. The run never outlives
// the preferences, however they end: it is sent SIGTERM, which ends it as
// Escape does, when they do.
#ifndef QUORVANE_HOST_CONFIG_SAVER_PROCESS_H
#define QUORVANE_HOST_CONFIG_SAVER_PROCESS_H

#include <atomic>
#include <memory>
#include <string>

namespace quorvane {

class SaverProcess {
 public:
  // Starts `<this program> run`. False, with *error a line for the user,
  // when it cannot start or the run it started last is still going: the
  // saver's display is one for the whole desktop.
  bool Start(std::string* error);

 private:
  // Shared with the thread that started the run and waits for it, which
  // may outlive this.
  std::shared_ptr<std::atomic<bool>> running_ = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_CONFIG_SAVER_PROCESS_H
