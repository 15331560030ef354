#include "common/files/install_tree.h"

#include <filesystem>
#include <system_error>

namespace quorvane {

std::string ProgramPath(std::string* reason) {
  std::error_code code;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
  if (code) {
    *reason = code.message();
    return {};
  }
  return self.string();
}

std::string ProgramPrefix(std::string* error) {
  std::string reason;
  const std::filesystem::path self = ProgramPath(&reason);
  if (self.empty()) {
    *error = "cannot find the program's own path (/proc/self/exe): " + reason;
    return {};
  }
  return (self.parent_path() / "..").lexically_normal().string();
}

}  // namespace quorvane
