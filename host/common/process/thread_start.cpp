#include "common/process/thread_start.h"

#include <cstdio>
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
    std::fflush(stdout);
    Say(Because("cannot start the thread '" + std::string(name) + "'", error.code().value()));
    EndNow(1);
  }
}

}  // namespace quorvane
