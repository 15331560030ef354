// `quorvane config`: the saver's settings in its preferences window, or on
// the command line with --show, --set and --reset; and the saver put into
// XScreenSaver's list of hacks or taken out of it.
#ifndef QUORVANE_HOST_CONFIG_CONFIG_H
#define QUORVANE_HOST_CONFIG_CONFIG_H

#include <string>
#include <vector>

#include "common/options/command_line.h"

namespace quorvane {

struct ConfigRequest {
  CommandReading reading;
  bool show = false;
  bool reset = false;
  std::vector<std::string> assignments;  // the --set values, in order, each checked
  // The saver put into XScreenSaver's list, or taken out; each goes alone.
  bool addToXScreenSaver = false;
  bool removeFromXScreenSaver = false;
  // Nothing asked of the command line: the preferences window.
  bool WantsWindow() const {
    return !show && !reset && assignments.empty() && !addToXScreenSaver &&
           !removeFromXScreenSaver;
  }
};

// Config's table of options, each row bound to its member of *request.
CommandSyntax ConfigSyntax(ConfigRequest* request);

// args are the words after "config".
ConfigRequest ParseConfigCommand(const std::vector<std::string>& args);

std::string ConfigUsageText();

// Returns the exit status: 0 done, 1 the settings could not be written or
// the window could not open, 2 a wrong command line or value (the file is
// then left as it was).
int RunConfigCommand(const std::vector<std::string>& args);

}  // namespace quorvane

#endif  // QUORVANE_HOST_CONFIG_CONFIG_H
