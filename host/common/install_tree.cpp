/*
 * Follows the kernel's link to the running program and goes up from its folder:
 * /opt/q/bin/quorvane gives "/opt/q/", trailing slash included.
 */
#include "common/install_tree.h"

#include <filesystem>
#include <system_error>

namespace quorvane {

std::string ProgramPrefix(std::string* error) {
  std::error_code code;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", code);
  if (code) {
    *error = "cannot find the program's own path (/proc/self/exe): " + code.message();
    return {};
  }
  return (self.parent_path() / "..").lexically_normal().string();
}

}  // namespace quorvane
