// The command line of quorvane: what to do and with which options.
#ifndef QUORVANE_HOST_RUN_OPTIONS_H
#define QUORVANE_HOST_RUN_OPTIONS_H

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/options/command_line.h"

namespace quorvane {

inline constexpr int32_t kMaxFrames = 2'000'000'000;
// How long a run on the offscreen display lasts without --frames: nobody
// is there to press Escape.
inline constexpr std::chrono::seconds kTimedRunLength{5};
// "5 seconds", as the help and the run's line say it.
std::string TimedRunLengthText();
// The longest --delay, in microseconds: one frame a second. A signal or a
// closed window still ends the run within about one delay (the end comes
// within the grace a signal gives), Escape within two.
inline constexpr int32_t kMaxDelay = 1'000'000;

struct Options {
  // The in-memory display even where there is a desktop to show on.
  bool offscreen = false;
  // On the desktop: an ordinary window instead of the whole screen.
  bool window = false;
  // Frames back to back instead of one per refresh of the monitor.
  bool unpaced = false;
  // Render exactly this many frames and stop; without it the run is timed.
  std::optional<int32_t> frames;
  // As an XScreenSaver hack: into the root window (or the window that
  // XSCREENSAVER_WINDOW names), or into the X11 window with this id, which
  // goes before the root window when both are given.
  bool root = false;
  std::optional<uint32_t> windowId;
  // The frame rate and processor load in a corner of the shown picture.
  bool fps = false;
  // How the picture is shown: covering the whole screen or window, cropped
  // to its shape; scaled with filtering.
  bool fill = false;
  bool smooth = false;
  // At least this many microseconds from one frame to the next; 0 or none
  // is one frame per refresh.
  std::optional<int32_t> delay;
  // No beep at the end of the run. A run drawn into another program's
  // window is silent without it.
  bool noSound = false;
  // The two settings for this run only, in place of the stored ones.
  std::optional<float> palpower;
  std::optional<int32_t> particles;
  // What every X program takes. The X display (and screen) to show on, in
  // place of DISPLAY's.
  std::optional<std::string> display;
  // The size and place of the --window window.
  std::optional<standin::WindowGeometry> geometry;
  // A visual, a colormap of its own, black and white only: the saver shows
  // in the screen's own visual and colours on every display, so these are
  // taken and change nothing.
  std::optional<std::string> visual;
  bool installColormap = false;
  bool mono = false;
};

using Command = ParsedCommand<Options>;

// The run's table of options, each row bound to its member of *options.
CommandSyntax RunSyntax(Options* options);

// args are the words after the program name.
Command ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

}  // namespace quorvane

#endif  // QUORVANE_HOST_RUN_OPTIONS_H
