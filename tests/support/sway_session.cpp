#include "support/sway_session.h"

#include <dirent.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>
#include <thread>

namespace desktop_test {

namespace {

// The uid a process runs as, -1 where it is gone.
long UidOf(const std::string& pid) {
  std::ifstream status("/proc/" + pid + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Uid:", 0) == 0) return std::atol(line.c_str() + 4);
  }
  return -1;
}

// An account that no password entry names and no process runs as, so that
// whatever the session's user may signal is the session's own: tests run
// side by side by ctest each get theirs.
UnprivilegedUser AccountOfItsOwn() {
  if (geteuid() != 0) return TheUnprivilegedUser();
  uid_t uid = 48000 + static_cast<uid_t>(getpid() % 8000);
  for (;; ++uid) {
    if (getpwuid(uid) != nullptr) continue;
    bool used = false;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
      const std::string pid = entry.path().filename();
      if (pid.find_first_not_of("0123456789") == std::string::npos &&
          UidOf(pid) == static_cast<long>(uid)) {
        used = true;
        break;
      }
    }
    if (!used) break;
  }
  return UnprivilegedUser{UserIds{uid, static_cast<gid_t>(uid)}, true};
}

std::string Hex(uint32_t colour) {
  std::ostringstream text;
  text << '#' << std::hex << std::setw(6) << std::setfill('0') << (colour & 0xffffff);
  return text.str();
}

int WidthOf(const std::string& size) { return std::atoi(size.c_str()); }

}  // namespace

SwaySession::SwaySession(Options options) : options_(std::move(options)) {
  for (const char* tool : {"sway", "swaymsg", "grim", "wtype"}) {
    if (FindTool(tool).empty()) {
      missing_ = true;
      problem_ = std::string(tool) + " is not installed (Debian's " +
                 (std::string(tool) == "swaymsg" ? "sway" : tool) + ")";
      return;
    }
  }
  user_ = AccountOfItsOwn();
  // A runtime folder as logind makes one: the user's own, mode 0700.
  std::string pattern = (std::filesystem::temp_directory_path() / "quorvane-sway-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr || home_.path().empty()) {
    problem_ = "no runtime folder or home for sway";
    return;
  }
  runtime_ = pattern;
  if (user_.other && (chown(runtime_.c_str(), user_.ids.uid, user_.ids.gid) != 0 ||
                      chown(home_.path().c_str(), user_.ids.uid, user_.ids.gid) != 0)) {
    problem_ = "cannot give the runtime folder to user " + std::to_string(user_.ids.uid);
    return;
  }
  chmod(home_.path().c_str(), 0755);
  WriteTextFile(home_ / "sway.config", Config());

  std::map<std::string, std::string> env{
      {"HOME", home_.path()},
      {"XDG_RUNTIME_DIR", runtime_},
      {"XDG_CONFIG_HOME", home_ / ".config"},
      {"WLR_BACKENDS", "headless"},
      {"WLR_RENDERER", "pixman"},
      {"WLR_LIBINPUT_NO_DEVICES", "1"},
      {"WLR_HEADLESS_OUTPUTS", std::to_string(options_.outputs.size())},
      // Nothing of whoever runs the tests: not their X display, Wayland
      // desktop or session bus.
      {"DISPLAY", kUnset},
      {"WAYLAND_DISPLAY", kUnset},
      {"SWAYSOCK", kUnset},
      {"I3SOCK", kUnset},
      {"DBUS_SESSION_BUS_ADDRESS", kUnset}};
  // SIGTERM if the test process goes first: sway then ends its bar and
  // background and removes its sockets.
  sway_ = std::make_unique<Process>(
      std::vector<std::string>{FindTool("sway"), "--config", home_ / "sway.config"}, env,
      home_ / "sway.out", home_ / "sway.err", User(), SIGTERM);
  if (!sway_->Started()) {
    problem_ = "sway did not start: " + sway_->Problem();
    return;
  }
  running_ = WaitUntilReady();
}

std::string SwaySession::Config() const {
  std::ostringstream config;
  int x = 0;
  const std::string background = " bg " + Hex(options_.background) + " solid_color";
  for (size_t i = 0; i < options_.outputs.size(); ++i) {
    config << "output HEADLESS-" << i + 1 << " mode " << options_.outputs[i] << " position " << x
           << " 0" << background << "\n";
    x += WidthOf(options_.outputs[i]);
  }
  // The outputs added later: the next few names, each right of the last.
  for (size_t i = options_.outputs.size(); i < options_.outputs.size() + 4; ++i) {
    config << "output HEADLESS-" << i + 1 << " mode " << options_.added << " position " << x << " 0"
           << background << "\n";
    x += WidthOf(options_.added);
  }
  if (options_.bar) {
    const std::string colour = Hex(options_.barColour);
    config << "bar {\n  position top\n  tray_output none\n  status_command none\n"
           << "  colors {\n    background " << colour << "\n    statusline " << colour
           << "\n  }\n}\n";
  }
  return config.str();
}

bool SwaySession::WaitUntilReady() {
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    if (sway_->Wait(std::chrono::milliseconds(0)) != Process::kStillRunning) {
      problem_ = "sway ended at its start: " + ReadFile(home_ / "sway.err");
      return false;
    }
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(runtime_, ignored)) {
      const std::string name = entry.path().filename();
      if (name.rfind("wayland-", 0) == 0 && name.find(".lock") == std::string::npos) socket_ = name;
      if (name.rfind("sway-ipc.", 0) == 0) ipc_ = entry.path();
    }
    if (!socket_.empty() && !ipc_.empty() && Outputs().size() == options_.outputs.size()) {
      // The user at the first output, where a new window goes: sway 1.10
      // starts with the focus on another than 1.7 does.
      if (PointAt(Outputs().front().name)) return true;
      problem_ = "sway did not take the focus to its first output";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  problem_ = "sway did not start with its " + std::to_string(options_.outputs.size()) +
             " outputs: " + ReadFile(home_ / "sway.err");
  return false;
}

SwaySession::~SwaySession() {
  if (sway_ && running_) Command({"exit"});
  if (sway_ && sway_->Wait(std::chrono::seconds(10)) == Process::kStillRunning) {
    sway_->Signal(SIGKILL);
    sway_->Wait(std::chrono::seconds(10));
  }
  sway_.reset();
  // Whatever the session started that outlived it (a client reparented to
  // init): nothing must stay running.
  for (const SessionProcess& left : ProcessesOfTheSession(runtime_)) kill(left.pid, SIGKILL);
  if (!runtime_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtime_, ignored);
  }
}

std::map<std::string, std::string> SwaySession::ClientEnv() const {
  return {{"DISPLAY", ""},    {"WAYLAND_DISPLAY", socket_}, {"XDG_RUNTIME_DIR", runtime_},
          {"SWAYSOCK", ipc_}, {"HOME", home_.path()},       {"DBUS_SESSION_BUS_ADDRESS", kUnset}};
}

ToolResult SwaySession::Run(std::vector<std::string> argv,
                            const std::map<std::string, std::string>& env) const {
  ToolResult result;
  const std::string tool = FindTool(argv[0]);
  if (tool.empty()) return result;
  argv[0] = tool;
  std::map<std::string, std::string> all = ClientEnv();
  for (const auto& [name, value] : env) all[name] = value;
  const std::string outPath = ScratchFile("quorvane-sway-tool");
  {
    Process process(argv, all, outPath, "", User());
    result.status = process.Wait(std::chrono::seconds(30));
  }
  result.out = ReadFile(outPath);
  std::remove(outPath.c_str());
  return result;
}

std::vector<OutputState> SwaySession::Outputs() const {
  std::vector<OutputState> outputs;
  const ToolResult told = Run({"swaymsg", "-p", "-t", "get_outputs"});
  if (told.status != 0) return outputs;
  static const std::regex name("^Output ([^ ]+)");
  static const std::regex mode("^  Current mode: ([0-9]+)x([0-9]+)");
  static const std::regex position("^  Position: (-?[0-9]+),(-?[0-9]+)");
  static const std::regex scale("^  Scale factor: ([0-9.]+)");
  std::istringstream lines(told.out);
  std::smatch match;
  for (std::string line; std::getline(lines, line);) {
    if (std::regex_search(line, match, name)) {
      outputs.push_back({match[1].str()});
    } else if (outputs.empty()) {
      continue;
    } else if (std::regex_search(line, match, mode)) {
      outputs.back().width = std::stoi(match[1].str());
      outputs.back().height = std::stoi(match[2].str());
    } else if (std::regex_search(line, match, position)) {
      outputs.back().x = std::stoi(match[1].str());
      outputs.back().y = std::stoi(match[2].str());
    } else if (std::regex_search(line, match, scale)) {
      outputs.back().scale = std::stod(match[1].str());
    }
  }
  // In the order of their names, HEADLESS-1 first: sway lists them in an
  // order of its own, which changed between releases (1.7 and 1.10).
  std::sort(outputs.begin(), outputs.end(),
            [](const OutputState& a, const OutputState& b) { return a.name < b.name; });
  return outputs;
}

bool SwaySession::Screenshot(const std::string& output, desktop_test::Screenshot* shot) const {
  const ToolResult taken = Run({"grim", "-t", "ppm", "-o", output, "-"});
  return taken.status == 0 && ReadPpm(taken.out, shot);
}

bool SwaySession::Command(const std::vector<std::string>& words) const {
  std::vector<std::string> argv{"swaymsg", "--"};
  argv.insert(argv.end(), words.begin(), words.end());
  return Run(argv).status == 0;
}

std::string SwaySession::AddOutput() {
  const size_t before = Outputs().size();
  if (!Command({"create_output"})) return "";
  const std::string name =
      "HEADLESS-" + std::to_string(options_.outputs.size() + static_cast<size_t>(++added_));
  const auto deadline = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < deadline) {
    const std::vector<OutputState> now = Outputs();
    if (now.size() > before) {
      for (const OutputState& output : now) {
        if (output.name == name) return name;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return "";
}

bool SwaySession::PointAt(const std::string& output) const {
  for (const OutputState& state : Outputs()) {
    if (state.name != output) continue;
    return Command({"focus", "output", output}) &&
           Command({"seat", "-", "cursor", "set", std::to_string(state.x + state.width / 2),
                    std::to_string(state.y + state.height / 2)});
  }
  return false;
}

bool SwaySession::PressKey(const std::string& key) const {
  // A virtual keyboard is new to the compositor and its clients each time:
  // its keymap reaches the client before the key does, and the key is held
  // as long as a person holds it.
  return Run({"wtype", "-s", "300", "-P", key, "-s", "100", "-p", key, "-s", "300"}).status == 0;
}

}  // namespace desktop_test
