#include "run/run.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <Message.h>
#include <standin/Backend.h>
#include <standin/Pacing.h>
#include <standin/Sound.h>

#include "common/hosting/display_closer.h"
#include "common/hosting/escape_key.h"
#include "common/hosting/hosted_run.h"
#include "common/process/ending.h"
#include "common/process/report.h"
#include "common/settings/numbers.h"
#include "common/settings/saver_settings.h"
#include "common/settings/settings_file.h"
#include "common/settings/user_settings.h"
#include "run/options.h"

namespace quorvane {

namespace {

// A run with a fresh settings file leaves the saver's defaults there for
// the user to edit: the stored settings as the saver reads them, which is
// what its SaveState would give, never this run's overrides.
void SaveFirstSettings(const UserSettings& settings) {
  if (settings.path.empty() || settings.fileThere) return;
  const BMessage state = WithSettings(BMessage(), SettingsFrom(settings.message));
  std::string error;
  const UnbrokenStep writing;
  if (SaveSettingsFile(settings.path, state, &error)) {
    Say("created the settings file " + settings.path);
  } else {
    Say("cannot save the settings: " + error);
  }
}

// Where the run is shown: on the desktop when there is one and the user did
// not ask for the offscreen display; inside another program's window when
// the run is a hack.
struct DisplayChoice {
  bool desktop = false;
  std::string whyNot;  // when the user wanted the desktop and there is none
  std::string failed;  // when the run cannot be shown where it was asked to be
  int status = 2;      // the exit status that goes with failed
};

// The window a hack draws into: the one named on the command line, else the
// one XScreenSaver names, else the root window with --root. An ordinary
// window or the offscreen display, asked for by name, go before the
// environment.
std::optional<std::string> ChooseHackWindow(const Options& options,
                                            standin::DesktopOptions* desktop) {
  if (options.windowId) {
    desktop->foreignWindow = *options.windowId;
    return std::nullopt;
  }
  const char* given = std::getenv("XSCREENSAVER_WINDOW");
  if (given != nullptr && given[0] != '\0' && !options.window && !options.offscreen) {
    std::optional<uint32_t> id = WindowId(given);
    if (!id) {
      return "invalid window id '" + std::string(given) +
             "' in XSCREENSAVER_WINDOW: give an X11 window id such as 0x2a00007";
    }
    desktop->foreignWindow = *id;
    return std::nullopt;
  }
  desktop->rootWindow = options.root;
  return std::nullopt;
}

DisplayChoice ChooseDisplay(const Options& options) {
  DisplayChoice choice;
  // Named on the command line, the display is DISPLAY for the whole run, as
  // for every X program: for SDL, and for what the run starts.
  if (options.display) setenv("DISPLAY", options.display->c_str(), 1);
  standin::DesktopOptions desktop;
  if (auto problem = ChooseHackWindow(options, &desktop)) {
    choice.failed = *problem;
    return choice;
  }
  if (options.offscreen) {
    standin::UseBackend(standin::BackendKind::kOffscreen);
    return choice;
  }
  desktop.windowed = options.window;
  if (options.geometry) desktop.geometry = *options.geometry;
  desktop.unpaced = options.unpaced;
  desktop.showFps = options.fps;
  desktop.fill = options.fill;
  desktop.smooth = options.smooth;
  choice.desktop = standin::UseBackend(standin::BackendKind::kSdl, desktop, &choice.whyNot);
  if (choice.desktop) return choice;
  if (choice.whyNot.empty()) choice.whyNot = "no desktop display answers";
  // A hack has nowhere else to draw: another screen would be no use to the
  // program that gave it the window.
  if (desktop.foreignWindow != 0 || desktop.rootWindow) {
    choice.failed = "cannot draw into the window asked for: " + choice.whyNot;
  } else if (standin::DesktopNamed()) {
    // A desktop named is one a script expects to be used: one that cannot
    // be opened is a failure, not a reason to run somewhere else.
    choice.failed = choice.whyNot + "; --offscreen runs the saver without a desktop";
    choice.status = 1;
  }
  return choice;
}

// Sets going what ends a run that the user does not end: Escape after the
// frames asked for, or after a few seconds on the offscreen display.
void PlanTheEnd(const Options& options, const DisplayChoice& display,
                std::optional<EscapeTimer>* timer) {
  std::string where;
  if (!display.whyNot.empty()) {
    where = "no desktop display to show the saver on (" + display.whyNot + "); ";
  }
  if (options.frames) {
    // Escape lands during the last frame's display wait, so exactly N frames
    // are rendered.
    PressEscapeAtRetrace(*options.frames - 1);
    if (!where.empty()) Say(where + "running on the offscreen display");
    return;
  }
  // On the desktop the run lasts until the user presses Escape.
  if (display.desktop) return;
  Say(where + "running on the offscreen display for " + TimedRunLengthText());
  timer->emplace(kTimedRunLength);
}

// A run drawn into a window that another program gave it is a hack, which
// makes no sound: the daemon ends it each time the user comes back, and the
// effect's beep at its end is meant for a run ended at a terminal.
bool Silent(const Options& options) {
  if (options.noSound) return true;
  standin::DesktopOptions hack;
  ChooseHackWindow(options, &hack);
  return hack.foreignWindow != 0 || hack.rootWindow;
}

// Returns the program's exit status: 0 when the run ended normally, 1 when
// the saver could not start, 2 when the add-on could not be loaded. If the
// saver itself asks the application to quit, the process ends here with 1.
int RunSaver(const Options& options) {
  // The signals are watched from main on, before the first thread and
  // before the display starts and the settings are read, either of which
  // can hang on a server or a disk that does not answer.
  standin::SilenceBeeps(Silent(options));
  standin::SetLeastFrameGap(options.delay.value_or(0));
  const DisplayChoice display = ChooseDisplay(options);
  DisplayCloser closer;
  if (!display.failed.empty()) {
    Say(display.failed);
    return display.status;
  }
  HostedRun host;

  UserSettings settings = LoadUserSettings("; using the default settings");
  if (!host.LoadAddon()) return 2;
  BMessage forThisRun = OverriddenSettings(settings.message, options.palpower, options.particles);
  std::unique_ptr<BScreenSaver> saver = host.MakeSaver(&forThisRun);
  if (!saver) return 1;
  SaveFirstSettings(settings);

  std::optional<EscapeTimer> timer;
  RunCompanions companions;
  companions.starting = [&] { PlanTheEnd(options, display, &timer); };
  const bool finished = host.Run(std::move(saver), companions);
  timer.reset();
  return finished ? 0 : 1;
}
}  // namespace

int RunSaverCommand(const std::vector<std::string>& args) {
  const Command command = ParseCommandLine(args);
  if (command.reading.outcome != CommandOutcome::kGo) {
    return AnswerCommandLine(command.reading, "", UsageText());
  }
  return RunSaver(command.options);
}

}  // namespace quorvane
