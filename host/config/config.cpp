#include "config/config.h"

#include <cstdio>

#include "common/options/help.h"
#include "common/process/ending.h"
#include "common/process/report.h"
#include "common/settings/numbers.h"
#include "common/settings/saver_settings.h"
#include "common/settings/settings_file.h"
#include "common/settings/user_settings.h"
#include "config/preferences.h"
#include "config/xscreensaver_list.h"

namespace quorvane {

namespace {

// The stored settings, or false with the reason said.
bool LoadStored(SettingsAccess access, std::string* path, BMessage* stored) {
  const UserSettings settings = LoadUserSettings("", access);
  *path = settings.path;
  *stored = settings.message;
  return !path->empty() && (access != SettingsAccess::kWrites || settings.writable);
}

int RunOnTheCommandLine(const ConfigRequest& request) {
  // A settings file on a disk that does not answer must not keep a signal
  // from ending the command (its watcher is installed in main); the file's
  // writing is never cut short.
  // --show alone only reads: it leaves even a damaged file where it is.
  const bool writes = request.reset || !request.assignments.empty();
  std::string path;
  BMessage stored;
  if (!LoadStored(writes ? SettingsAccess::kWrites : SettingsAccess::kReadOnly, &path,
                  &stored)) {
    return 1;
  }
  if (request.reset) stored = BMessage();
  SaverSettings settings = SettingsFrom(stored);
  // The values were checked with the command line, before anything could be
  // written, so one bad value leaves the file as it was.
  for (const std::string& assignment : request.assignments) {
    std::string error;
    ApplySetting(assignment, &settings, &error);
  }
  if (writes) {
    std::string error;
    const UnbrokenStep writing;
    if (!SaveSettingsFile(path, WithSettings(stored, settings), &error)) {
      Say("cannot save the settings: " + error);
      return 1;
    }
  }
  if (request.show) std::fputs(ShowSettings(settings).c_str(), stdout);
  return 0;
}

// What --set takes: each setting's name, what it is and its range.
std::string SetHelp() {
  std::string help = "change one setting (may be given more than once):";
  for (const SettingFacts* setting : kSettings) {
    std::string field = setting->field;
    field.resize(10, ' ');
    help += "\n  " + field + std::string(setting->about) + ", " + SettingRange(*setting);
    if (setting->decimals > 0) {
      help += ",\n" + std::string(12, ' ') + SettingPrecision(*setting) + " (the panel's steps)";
    }
  }
  return help;
}

}  // namespace

CommandSyntax ConfigSyntax(ConfigRequest* request) {
  return CommandSyntax{
      "config",
      {
          Flag("--show", &request->show)
              .Help("print the settings as a run uses them, one NAME=VALUE\n"
                    "a line; alone, it changes no file"),
          Texts("--set", &request->assignments).Help("NAME=VALUE", SetHelp()),
          Flag("--reset", &request->reset)
              .Help("go back to the defaults (palpower=" + ShortestText(kContrast.fallback) +
                    ", num_p=" + ShortestText(kParticleCount.fallback) + ") first"),
          Flag("--add-to-xscreensaver", &request->addToXScreenSaver)
              .Help("put \"quorvane -root\" at the end of the programs: list\n"
                    "of ~/.xscreensaver (made from XScreenSaver's defaults\n"
                    "when missing; the old file kept as ~/.xscreensaver.bak)"),
          Flag("--remove-from-xscreensaver", &request->removeFromXScreenSaver)
              .Help("take that entry out of the list again (every copy,\n"
                    "enabled or not), and nothing else"),
      }};
}

ConfigRequest ParseConfigCommand(const std::vector<std::string>& args) {
  ConfigRequest request;
  request.reading = ReadCommandLine(ConfigSyntax(&request), args);
  if (request.reading.outcome != CommandOutcome::kGo) return request;
  const bool listed = request.addToXScreenSaver || request.removeFromXScreenSaver;
  const bool settings = request.show || request.reset || !request.assignments.empty();
  if (listed && (settings || (request.addToXScreenSaver && request.removeFromXScreenSaver))) {
    const char* option =
        request.addToXScreenSaver ? "--add-to-xscreensaver" : "--remove-from-xscreensaver";
    request.reading =
        CommandReading{CommandOutcome::kWrong, std::string(option) + " goes alone"};
    return request;
  }
  SaverSettings scratch;
  for (const std::string& assignment : request.assignments) {
    std::string error;
    if (!ApplySetting(assignment, &scratch, &error)) {
      request.reading = CommandReading{CommandOutcome::kWrong, error};
      return request;
    }
  }
  return request;
}

// Where each option's help starts, past the widest name and value.
constexpr size_t kHelpColumn = 21;

std::string ConfigUsageText() {
  ConfigRequest unused;
  return
      "Usage: quorvane config\n"
      "       quorvane config [--reset] [--set NAME=VALUE]... [--show]\n"
      "       quorvane config --add-to-xscreensaver | --remove-from-xscreensaver\n"
      "\n"
      "Without options, opens the saver's preferences window on the desktop:\n"
      "move the sliders, press Test to run the saver with them, and close the\n"
      "window (or press Escape) to keep them for the next run.\n"
      "\n"
      "The same settings from the command line, for scripts and for machines\n"
      "without a desktop, and the saver in XScreenSaver's list of hacks:\n" +
      OptionList(ConfigSyntax(&unused), kHelpColumn) +
      "\n"
      "A value out of range or not a number is refused and nothing is written.\n"
      "The settings file is $XDG_CONFIG_HOME/Quorvane/Blur.settings\n"
      "(~/.config/Quorvane/Blur.settings when XDG_CONFIG_HOME is unset).\n"
      "XScreenSaver's running daemon reads ~/.xscreensaver again when it changes;\n"
      "--add-to-xscreensaver says the saver's number for xscreensaver-command -select.\n"
      "\n"
      "Exit status:\n"
      "  0  done\n"
      "  1  the settings could not be saved, the window could not open, or\n"
      "     ~/.xscreensaver could not be read, understood or written (it is then\n"
      "     left as it was)\n"
      "  2  a wrong command line or value, or the saver add-on could not be loaded\n"
      "\n"
      "The manual tells more: man quorvane.\n";
}

int RunConfigCommand(const std::vector<std::string>& args) {
  const ConfigRequest request = ParseConfigCommand(args);
  if (request.reading.outcome != CommandOutcome::kGo) {
    return AnswerCommandLine(request.reading, "config", ConfigUsageText());
  }
  if (request.WantsWindow()) return RunConfigWindow();
  if (request.addToXScreenSaver) return AddToXScreenSaver();
  if (request.removeFromXScreenSaver) return RemoveFromXScreenSaver();
  return RunOnTheCommandLine(request);
}

}  // namespace quorvane
