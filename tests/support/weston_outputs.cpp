#include "support/weston_outputs.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iomanip>
#include <regex>
#include <sstream>
#include <thread>

namespace desktop_test {

namespace {

// "0xffRRGGBB", as weston.ini takes a colour.
std::string Argb(uint32_t colour) {
  std::ostringstream text;
  text << "0xff" << std::hex << std::setw(6) << std::setfill('0') << (colour & 0xffffff);
  return text.str();
}

std::string XvfbSize(const std::vector<std::string>& outputs) {
  int width = 0, height = 0;
  for (const std::string& output : outputs) {
    width += std::atoi(output.c_str());
    height = std::max(height, std::atoi(output.c_str() + output.find('x') + 1));
  }
  return std::to_string(width) + "x" + std::to_string(height);
}

// weston's output windows on the X display: name (X1, X2...), window id
// and where it lies.
struct OutputWindow {
  OutputState state;
  std::string id;
};
std::vector<OutputWindow> OutputWindows(const std::string& display) {
  std::vector<OutputWindow> windows;
  const ToolResult tree = RunTool(display, {"xwininfo", "-root", "-children"});
  static const std::regex line(
      "(0x[0-9a-f]+) \"Weston Compositor - ([^\"]+)\".* "
      "([0-9]+)x([0-9]+)\\+(-?[0-9]+)\\+(-?[0-9]+)");
  std::istringstream lines(tree.out);
  std::smatch match;
  for (std::string text; std::getline(lines, text);) {
    if (!std::regex_search(text, match, line)) continue;
    OutputWindow window;
    window.id = match[1].str();
    window.state.name = match[2].str();
    window.state.width = std::stoi(match[3].str());
    window.state.height = std::stoi(match[4].str());
    window.state.x = std::stoi(match[5].str());
    window.state.y = std::stoi(match[6].str());
    windows.push_back(window);
  }
  std::sort(windows.begin(), windows.end(), [](const OutputWindow& a, const OutputWindow& b) {
    return a.state.name < b.state.name;
  });
  return windows;
}

}  // namespace

WestonOutputs::WestonOutputs(Options options)
    : options_(std::move(options)), user_{UserIds{geteuid(), getegid()}, false} {
  const std::string weston = FindTool("weston");
  if (weston.empty()) {
    missing_ = true;
    problem_ = "weston is not installed (Debian's weston)";
    return;
  }
  {
    std::smatch version;
    const std::string said = RunTool("", {"weston", "--version"}).out;
    if (std::regex_search(said, version, std::regex("weston ([0-9]+)")))
      major_ = std::stoi(version[1].str());
  }
  xvfb_ = std::make_unique<Xvfb>(XvfbSize(options_.outputs));
  if (!xvfb_->Running()) {
    missing_ = xvfb_->Missing();
    problem_ = xvfb_->Problem();
    return;
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-wl-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr || folder_.path().empty()) {
    problem_ = "no runtime folder for weston";
    return;
  }
  runtime_ = pattern;  // mkdtemp makes it 0700, as Wayland wants it
  std::ostringstream ini;
  ini << "[shell]\nbackground-color=" << Argb(options_.background)
      << "\npanel-color=" << Argb(options_.panel) << "\npanel-position=top\n";
  for (size_t i = 0; i < options_.outputs.size(); ++i) {
    ini << "[output]\nname=X" << i + 1 << "\nmode=" << options_.outputs[i] << "\n";
  }
  WriteTextFile(folder_ / "weston.ini", ini.str());
  weston_ = std::make_unique<Process>(
      std::vector<std::string>{weston, "--config=" + (folder_ / "weston.ini"),
                               "--backend=x11-backend.so", "--use-pixman", "--idle-time=0",
                               "--output-count=" + std::to_string(options_.outputs.size()),
                               "--socket=" + kSocket},
      std::map<std::string, std::string>{
          {"DISPLAY", xvfb_->Display()}, {"XDG_RUNTIME_DIR", runtime_}, {"WAYLAND_DISPLAY", ""}},
      "", folder_ / "weston.err", nullptr, SIGTERM);
  // Each output's window, once there, is put right of the last: the Xvfb
  // has no window manager, and weston opens them all at its corner.
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  const std::string socket = runtime_ + "/" + kSocket;
  while (Clock::now() < deadline &&
         weston_->Wait(std::chrono::milliseconds(0)) == Process::kStillRunning) {
    const std::vector<OutputWindow> windows = OutputWindows(xvfb_->Display());
    if (access(socket.c_str(), F_OK) == 0 && windows.size() == options_.outputs.size()) {
      int x = 0;
      for (const OutputWindow& window : windows) {
        RunTool(xvfb_->Display(), {"xdotool", "windowmove", window.id, std::to_string(x), "0"});
        x += window.state.width;
      }
      running_ = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (!running_)
    problem_ = "weston did not start with its outputs: " + ReadFile(folder_ / "weston.err");
}

WestonOutputs::~WestonOutputs() {
  if (weston_) {
    weston_->Signal(SIGTERM);
    if (weston_->Wait(std::chrono::seconds(10)) == Process::kStillRunning) weston_->Signal(SIGKILL);
    weston_.reset();
  }
  if (!runtime_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
  }
}

std::map<std::string, std::string> WestonOutputs::ClientEnv() const {
  return {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", kSocket}, {"XDG_RUNTIME_DIR", runtime_}};
}

std::vector<OutputState> WestonOutputs::Outputs() const {
  std::vector<OutputState> outputs;
  for (const OutputWindow& window : OutputWindows(xvfb_->Display()))
    outputs.push_back(window.state);
  return outputs;
}

bool WestonOutputs::Screenshot(const std::string& output, desktop_test::Screenshot* shot) const {
  for (const OutputState& state : Outputs()) {
    if (state.name != output) continue;
    desktop_test::Screenshot root;
    if (!TakeScreenshot(xvfb_->Display(), &root) || state.x + state.width > root.width ||
        state.y + state.height > root.height)
      return false;
    shot->width = state.width;
    shot->height = state.height;
    shot->rgb.clear();
    for (int y = state.y; y < state.y + state.height; ++y) {
      const auto row = root.rgb.begin() + (static_cast<size_t>(y) * root.width + state.x) * 3;
      shot->rgb.insert(shot->rgb.end(), row, row + static_cast<size_t>(state.width) * 3);
    }
    return true;
  }
  return false;
}

bool WestonOutputs::PointAt(const std::string& output) const {
  for (const OutputState& state : Outputs()) {
    if (state.name != output) continue;
    return RunTool(xvfb_->Display(),
                   {"xdotool", "mousemove", std::to_string(state.x + state.width / 2),
                    std::to_string(state.y + state.height / 2)})
               .status == 0;
  }
  return false;
}

bool WestonOutputs::PressKey(const std::string& key) const {
  desktop_test::PressKey(xvfb_->Display(), key);
  return true;
}

}  // namespace desktop_test
