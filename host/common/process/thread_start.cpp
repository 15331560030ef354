#include "common/process/thread_start.h"

#include <string>
#include <system_error>
#include <utility>

#include "common/process/ending.h"
#include "common/process/report.h"

namespace quorvane {

std::thread StartThread(std::string_view name, std::function<void()> body) {
  try {
    return std::thread(std::move(body));
  } catch (const std::system_error& error) {
    EndWithLine(Because("cannot start the thread '" + std::string(name) + "'",
                        error.code().value()));
  }
}

}  // namespace quorvane
