#include "support/output_desktop.h"

#include <filesystem>
#include <sstream>

namespace desktop_test {

std::ostream& operator<<(std::ostream& out, const OutputState& output) {
  return out << output.name << " " << output.width << "x" << output.height << "+" << output.x << "+"
             << output.y << " scale " << output.scale;
}

std::vector<SessionProcess> ProcessesOfTheSession(const std::string& runtime) {
  std::vector<SessionProcess> found;
  if (runtime.empty()) return found;
  const std::string mark = "XDG_RUNTIME_DIR=" + runtime;
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
    const std::string pid = entry.path().filename();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string environ = ReadFile("/proc/" + pid + "/environ");
    std::istringstream variables(environ);
    bool ours = false;
    for (std::string variable; std::getline(variables, variable, '\0');) {
      if (variable == mark) {
        ours = true;
        break;
      }
    }
    if (!ours) continue;
    // A zombie is over; its parent has only not reaped it yet.
    const std::string stat = ReadFile("/proc/" + pid + "/stat");
    const size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') continue;
    std::string name = ReadFile("/proc/" + pid + "/comm");
    if (!name.empty() && name.back() == '\n') name.pop_back();
    found.push_back({static_cast<pid_t>(std::stol(pid)), name});
  }
  return found;
}

bool ReadPpm(const std::string& data, Screenshot* shot) {
  // "P6", width, height, maximum, one blank, then the pixels.
  std::istringstream header(data);
  std::string magic;
  int maximum = 0;
  header >> magic >> shot->width >> shot->height >> maximum;
  if (!header || magic != "P6" || maximum != 255 || shot->width <= 0 || shot->height <= 0)
    return false;
  const size_t start = static_cast<size_t>(header.tellg()) + 1;
  const size_t bytes = static_cast<size_t>(shot->width) * shot->height * 3;
  if (data.size() < start + bytes) return false;
  shot->rgb.assign(data.begin() + start, data.begin() + start + bytes);
  return true;
}

}  // namespace desktop_test
