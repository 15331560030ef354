#include "run/options.h"

#include "common/options/help.h"

namespace quorvane {

namespace {

// Options that ask for different displays at once.
std::optional<std::string> Conflict(const Options& options) {
  // --root and --window-id together are no conflict: the window is drawn
  // into, as every hack does (XScreenSaver's preview adds --window-id to
  // the hack's --root).
  const char* into = options.root ? "--root" : options.windowId ? "--window-id" : nullptr;
  if (into != nullptr && options.window) {
    return std::string(into) + " draws into a window of another program and cannot go with --window";
  }
  if (into != nullptr && options.offscreen) {
    return std::string(into) + " draws into a window on the desktop and cannot go with --offscreen";
  }
  if (options.offscreen && options.window) {
    return std::string("--window opens a window on the desktop and cannot go with --offscreen");
  }
  if (options.offscreen && options.fps) {
    return std::string("--fps shows on the desktop display and cannot go with --offscreen");
  }
  if (options.offscreen && options.fill) {
    return std::string("--fill shows on the desktop display and cannot go with --offscreen");
  }
  if (options.offscreen && options.smooth) {
    return std::string("--smooth shows on the desktop display and cannot go with --offscreen");
  }
  if (options.offscreen && options.delay) {
    return std::string("--delay paces the desktop display and cannot go with --offscreen");
  }
  if (options.unpaced && options.delay) {
    return std::string("--delay paces the frames and cannot go with --unpaced");
  }
  return std::nullopt;
}

}  // namespace

std::string TimedRunLengthText() {
  return std::to_string(kTimedRunLength.count()) + " seconds";
}

CommandSyntax RunSyntax(Options* options) {
  return CommandSyntax{
      "",
      {
          Flag("--window", &options->window)
              .Help("show it in an ordinary resizable window instead"),
          Flag("--unpaced", &options->unpaced)
              .Help("draw frames back to back instead of one per refresh\n"
                    "(to measure the raw frame rate)"),
          Flag("--offscreen", &options->offscreen)
              .Help("run on the offscreen display even where there is a desktop;\n"
                    "there the run ends after " + TimedRunLengthText()),
          Whole("--frames", 1, kMaxFrames, &options->frames)
              .Help("N", "render exactly N frames (1 to " + std::to_string(kMaxFrames) +
                             "), then stop as if\nEscape was pressed"),
          Override(kContrast, &options->palpower)
              .Help("X", "the contrast for this run only, " + SettingRange(kContrast) + ",\n" +
                             SettingPrecision(kContrast) + " (the settings panel's steps)"),
          Override(kParticleCount, &options->particles)
              .Help("N", "the number of particles for this run only, " +
                             SettingRange(kParticleCount) +
                             "\n(the settings file is left as it is)"),
          Flag("--fps", &options->fps)
              .Help("show the frame rate and the processor load in a corner")
              .HackBoolean("showfps", "Show frame rate"),
          Flag("--fill", &options->fill)
              .Help("fill the screen (or the window) with the picture, cropped\n"
                    "to its shape and centred, instead of showing all of it\n"
                    "between black bars")
              .HackBoolean("fill", "Fill the screen"),
          Flag("--smooth", &options->smooth)
              .Help("scale the picture with filtering instead of in steps of\n"
                    "whole pixels")
              .HackBoolean("smooth", "Smooth scaling"),
          Whole("--delay", 0, kMaxDelay, &options->delay)
              .Help("US", "at least US microseconds from one frame to the next,\n0 to " +
                              std::to_string(kMaxDelay) +
                              " (0, the default: one frame per refresh)"),
          Flag("--no-sound", &options->noSound).Help("no beep at the end of the run"),
          Flag("--root", &options->root)
              .Help("draw into the root window, or into the window that\n"
                    "XSCREENSAVER_WINDOW names, as an XScreenSaver hack"),
          WindowIdOption("--window-id", &options->windowId)
              .Help("ID", "draw into the X11 window ID (decimal or 0x hexadecimal),\n"
                          "with or without --root"),
          FlagOff("--no-fps", &options->fps)
              .Help("no frame rate in a corner (the default; it undoes an\n"
                    "--fps given before it)"),
          Text("--display", &options->display)
              .Help("NAME", "the X display and screen to show on (:0, :0.1), as\n"
                            "DISPLAY names it, in place of DISPLAY")
              .Under("The options every X program takes, as scripts and XScreenSaver lines\n"
                     "give them:"),
          GeometryOption("--geometry", &options->geometry)
              .Help("G", "the size and place of the --window window: 800x600,\n"
                         "800x600+100+50, +0-0 (from the right and bottom edges);\n"
                         "the whole screen and a hack's window take no geometry"),
          Text("--visual", &options->visual)
              .Help("V", "taken and change nothing: the saver shows in the\n"
                         "screen's own visual and colours, which need no colormap\n"
                         "of its own"),
          Flag("--install", &options->installColormap).SharesHelp(),
          Flag("--mono", &options->mono).SharesHelp(),
      },
      "run", OptionDashes::kOneOrTwo};
}

Command ParseCommandLine(const std::vector<std::string>& args) {
  Command command;
  command.reading = ReadCommandLine(RunSyntax(&command.options), args);
  if (command.reading.outcome != CommandOutcome::kGo) return command;
  if (auto problem = Conflict(command.options)) {
    command.reading = CommandReading{CommandOutcome::kWrong, *problem};
  } else if (command.options.display && command.options.display->empty()) {
    // An empty DISPLAY is no display: taken as given, the run would go on
    // unseen on the offscreen display, saying DISPLAY is not set.
    command.reading =
        CommandReading{CommandOutcome::kWrong, "the display name of --display is empty"};
  }
  return command;
}

// Where each option's help starts: the column of the Commands list's too.
constexpr size_t kHelpColumn = 17;
// The width of the help's paragraphs.
constexpr size_t kProseWidth = 72;

std::string UsageText() {
  Options unused;
  return
      "Usage: quorvane [run] [options]\n"
      "       quorvane record --out FILE [options]   (see quorvane record --help)\n"
      "       quorvane config [--show | --set NAME=VALUE | --reset]\n"
      "       quorvane bench [--seconds S] [--particles N]\n"
      "       quorvane --help | --version\n"
      "\n"
      "Runs the Blur screen saver: a field of glowing particles and sparks,\n"
      "blurred into trails, until Escape is pressed.\n"
      "\n"
      "Commands:\n"
      "  run            run the saver (the default)\n"
      "  record         record the effect on simulated time (GIF, PNG, y4m, mp4,\n"
      "                 webm or raw rgb24 frames), the same bytes every time\n"
      "  config         the saver's settings: a preferences window with its\n"
      "                 panel, or the command line; and the saver put into\n"
      "                 XScreenSaver's list (see quorvane config --help)\n"
      "  bench          time the whole effect unpaced on the offscreen display:\n"
      "                 frames per second and microseconds per frame\n"
      "\n"
      "On a desktop (X11 or Wayland) the saver fills the screen, draws one\n"
      "frame per refresh of the monitor, and beeps at its end. Where there is\n"
      "no desktop it runs on the offscreen display, an in-memory screen.\n"
      "\n"
      "Options of run:\n" +
      OptionList(RunSyntax(&unused), kHelpColumn) +
      Wrapped("Each option of run may be given with one dash too, as XScreenSaver's hacks take "
              "them: " + OneDashLabels(RunSyntax(&unused)) + ".",
              kProseWidth) +
      "\n"
      "As an XScreenSaver hack (\"quorvane -root\" in the \"programs:\" of\n"
      "~/.xscreensaver) the saver draws into the window that XSCREENSAVER_WINDOW\n"
      "names; a run drawn into another program's window makes no sound.\n"
      "SIGTERM, SIGINT and SIGHUP end a run as Escape does.\n"
      "\n"
      "Settings are kept in $XDG_CONFIG_HOME/Quorvane/Blur.settings\n"
      "(~/.config/Quorvane/Blur.settings when XDG_CONFIG_HOME is unset), and\n"
      "the pictures three of the figures draw from in\n"
      "$XDG_CONFIG_HOME/QuorvaneBitmaps. The saver's own lines go to standard\n"
      "output; quorvane's messages go to standard error.\n"
      "\n"
      "Exit status:\n"
      "  0  the run ended normally, by Escape, SIGTERM, SIGINT or SIGHUP (or\n"
      "     --help, --version)\n"
      "  1  the saver could not start or asked to quit, or the X server failed\n"
      "  2  a wrong command line, a window to draw into that is not there, or\n"
      "     the saver add-on could not be loaded\n"
      "  129, 130, 143  stopped by SIGHUP, SIGINT or SIGTERM: before the saver\n"
      "     ran, when the run did not end within 1.5 seconds, or by a second one\n"
      "\n"
      "The manual tells more: man quorvane.\n";
}

}  // namespace quorvane
