#include "run/options.h"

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
  if (options.offscreen && options.delay) {
    return std::string("--delay paces the desktop display and cannot go with --offscreen");
  }
  if (options.unpaced && options.delay) {
    return std::string("--delay paces the frames and cannot go with --unpaced");
  }
  return std::nullopt;
}

}  // namespace

Command ParseCommandLine(const std::vector<std::string>& args) {
  Command command;
  Options& options = command.options;
  const CommandSyntax syntax{
      "",
      {
          Flag("--offscreen", &options.offscreen),
          Flag("--window", &options.window),
          Flag("--unpaced", &options.unpaced),
          Whole("--frames", 1, kMaxFrames, &options.frames),
          Flag("--root", &options.root),
          WindowIdOption("--window-id", &options.windowId),
          Flag("--fps", &options.fps),
          Whole("--delay", 0, kMaxDelay, &options.delay),
          Flag("--no-sound", &options.noSound),
          Override(kContrast, &options.palpower),
          Override(kParticleCount, &options.particles),
          FlagOff("--no-fps", &options.fps),
          Text("--display", &options.display),
          GeometryOption("--geometry", &options.geometry),
          Text("--visual", &options.visual),
          Flag("--install", &options.installColormap),
          Flag("--mono", &options.mono),
      },
      "run", OptionDashes::kOneOrTwo};
  command.reading = ReadCommandLine(syntax, args);
  if (command.reading.outcome != CommandOutcome::kGo) return command;
  if (auto problem = Conflict(options)) {
    command.reading = CommandReading{CommandOutcome::kWrong, *problem};
  }
  return command;
}

std::string UsageText() {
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
      "                 webm or raw frames), the same bytes every time\n"
      "  config         the saver's settings: a preferences window with its\n"
      "                 panel, or --show, --set NAME=VALUE and --reset on the\n"
      "                 command line (see quorvane config --help)\n"
      "  bench          time the whole effect unpaced on the offscreen display:\n"
      "                 frames per second and microseconds per frame\n"
      "\n"
      "On a desktop (X11 or Wayland) the saver fills the screen, draws one\n"
      "frame per refresh of the monitor, and beeps at its end (not as a hack,\n"
      "nor with --no-sound). Where there is no desktop it says so\n"
      "and runs on the offscreen display, an in-memory screen; a display that\n"
      "is named but cannot be opened ends the run with status 1.\n"
      "\n"
      "Options of run:\n"
      "  --window       show it in an ordinary resizable window instead\n"
      "  --unpaced      draw frames back to back instead of one per refresh\n"
      "                 (to measure the raw frame rate)\n"
      "  --offscreen    run on the offscreen display even where there is a desktop;\n"
      "                 there the run ends after 5 seconds\n"
      "  --frames N     render exactly N frames (1 to " + std::to_string(kMaxFrames) + "), then stop as if\n"
      "                 Escape was pressed\n"
      "  --palpower X   the contrast for this run only, " + SettingRange(kContrast) + ",\n"
      "                 " + SettingPrecision(kContrast) + " (the settings panel's steps)\n"
      "  --particles N  the number of particles for this run only, " + SettingRange(kParticleCount) + "\n"
      "                 (the settings file is left as it is)\n"
      "  --fps          show the frame rate and the processor load in a corner\n"
      "  --delay US     at least US microseconds from one frame to the next,\n"
      "                 0 to " + std::to_string(kMaxDelay) + " (0, the default: one frame per refresh)\n"
      "  --no-sound     no beep at the end of the run\n"
      "  --root         draw into the root window, or into the window that\n"
      "                 XSCREENSAVER_WINDOW names, as an XScreenSaver hack\n"
      "  --window-id ID draw into the X11 window ID (decimal or 0x hexadecimal),\n"
      "                 with or without --root\n"
      "  --no-fps       no frame rate in a corner (the default; it undoes an\n"
      "                 --fps given before it)\n"
      "The options every X program takes, as scripts and XScreenSaver lines\n"
      "give them:\n"
      "  --display NAME the X display and screen to show on (:0, :0.1), as\n"
      "                 DISPLAY names it, in place of DISPLAY\n"
      "  --geometry G   the size and place of the --window window: 800x600,\n"
      "                 800x600+100+50, +0-0 (from the right and bottom edges);\n"
      "                 the whole screen and a hack's window take no geometry\n"
      "  --visual V, --install, --mono\n"
      "                 taken and change nothing: the saver shows in the\n"
      "                 screen's own visual and colours, which need no colormap\n"
      "                 of its own\n"
      "  -h, --help     show this text and exit\n"
      "  --version      show the version and exit\n"
      "Each option of run may be given with one dash too, as XScreenSaver's\n"
      "hacks take them: -root, -window-id ID, -fps, -delay US, -display NAME.\n"
      "\n"
      "As an XScreenSaver hack: XScreenSaver sets XSCREENSAVER_WINDOW to the\n"
      "window it gives the hack, and the saver draws into it, scaled with its\n"
      "aspect kept, following the window's size as its owner changes it. A\n"
      "window given by --window-id or XSCREENSAVER_WINDOW goes before the root\n"
      "window; a run drawn into any of them makes no sound. Add this line to\n"
      "the \"programs:\" of ~/.xscreensaver:\n"
      "    quorvane -root\n"
      "or install quorvane.xml into /usr/share/xscreensaver/config with\n"
      "quorvane on PATH. SIGTERM, SIGINT (Control-C) and SIGHUP end a run as\n"
      "Escape does, with the saver's lines and exit status 0. Before the saver\n"
      "runs, or when the run has not ended 1.5 seconds later (its window\n"
      "hidden, say), the signal stops the process with status 128 + its\n"
      "number: 143, 130 or 129; so does a second signal, at once.\n"
      "\n"
      "Settings are kept in $XDG_CONFIG_HOME/Quorvane/Blur.settings\n"
      "(~/.config/Quorvane/Blur.settings when XDG_CONFIG_HOME is unset), one\n"
      "field a line: \"name type value\", type float, int32 or int8; lines\n"
      "starting with '#' are comments. The first run writes the defaults there.\n"
      "A damaged file is moved aside to Blur.settings.damaged and the defaults\n"
      "are used.\n"
      "\n"
      "Three of the figures draw from two 256 x 256 8-bit PCX pictures,\n"
      "$XDG_CONFIG_HOME/QuorvaneBitmaps/beos.pcx and beos2.pcx. The shipped\n"
      "pictures are put there when a file is missing, and a file that is there\n"
      "is never replaced: put pictures of your own there (index 0 is the\n"
      "background, any other index a set pixel).\n"
      "\n"
      "The saver's own lines go to standard output; quorvane's messages go to\n"
      "standard error. The manual page quorvane(1) tells more.\n"
      "\n"
      "Exit status:\n"
      "  0  the run ended normally, by Escape, SIGTERM, SIGINT or SIGHUP (or\n"
      "     --help, --version)\n"
      "  1  the saver could not start or asked to quit, or the X server failed\n"
      "  2  a wrong command line, a window to draw into that is not there, or\n"
      "     the saver add-on could not be loaded\n"
      "  129, 130, 143  stopped by SIGHUP, SIGINT or SIGTERM: before the saver\n"
      "     ran, when the run did not end within 1.5 seconds, or by a second one\n";
}

}  // namespace quorvane
