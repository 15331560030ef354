#include "common/process/report.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace quorvane {

void Say(std::string_view line) {
  // One write per message, so lines from different threads never interleave.
  std::string text = "quorvane: ";
  text.append(line);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

std::string Because(const std::string& what, int code) { return what + ": " + std::strerror(code); }

}  // namespace quorvane
