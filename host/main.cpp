// quorvane: the screen-saver host program.
//
// How a run flows (`quorvane [run]`; record and bench make the same hosted
// run on the offscreen display, config shows a window of its own).
//
// Threads, by the names `ps -L` shows:
//   quorvane      main: the command line, the display, the settings and the
//                 add-on, then the application's message loop
//                 (BApplication::Run) until the saver has ended.
//   signal watch  takes SIGTERM, SIGINT and SIGHUP, which every other thread
//                 holds back (ProcessEnding, made before any other thread).
//   sdl display   on the desktop only: SDL's window and events, the X
//                 window watch, and the retrace: once a refresh it scans the
//                 display memory out and presents it. Offscreen, nothing
//                 runs on its own; a retrace is the drawing thread's wait.
//   w>Quorvane    the message loop of the host's window (HostWindow), which
//                 the saver is handed a view of and quits in its first Draw.
//   saver driver  starts the saver and calls its Draw (DriveSaver), then
//                 waits for the saver's threads to end.
//   Blur          the saver's own thread, spawned in Draw: the effect.
//   w>Fullscreen  the message loop of the effect's full-screen window
//                 (NWindowScreen): the display's connection and the keys.
//   escape timer  offscreen without --frames: Escape after the run's length.
//   ending        made by the watcher to end the process after a signal.
//
// From the command line to the first frame: main picks the command and makes
// ProcessEnding; RunSaverCommand reads the options from the run's table.
// RunSaver: ChooseDisplay, where standin::UseBackend starts the sdl display
// thread, which answers once SDL is open and its window made (shown, black,
// while any of the kits' windows is), or takes the offscreen display, or says
// in one line why the run cannot be shown and returns. HostedRun makes the
// application; LoadUserSettings, LoadAddon (dlopen: the add-on's list prints
// its banner), MakeSaver with this run's overrides, and a fresh settings file
// written with the stored ones. HostedRun::Run: Escape set to answer a closed
// display (OnDisplayEnded) and a signal (EscapeOnSignal), the shipped mask
// images put in place, the run's end planned (RunCompanions::starting:
// PlanTheEnd), the host window shown, the saver driver started, and main
// enters the application's loop. The driver calls StartSaver and then Draw
// for frame 0, in which the saver quits the host window and spawns Blur; the
// driver's loop sees the window gone and waits. Blur: drw_Init makes the full-screen
// window, which the platform gives the display (ScreenConnected, on
// w>Fullscreen); each frame is drawn into the back buffer, and drw_Flip waits
// for a retrace (WaitForRetrace: the sdl display thread's tick, or at once
// offscreen) and copies it into the display memory that the next retrace
// shows.
//
// From Escape to the exit status: a key typed comes to the sdl display thread,
// which hands it to the window that holds the display (w>Fullscreen: znkbHook
// sets the key table). The host presses Escape the same way
// (PressEscapeAtRetrace): the watcher at a signal, OnDisplayEnded for a window
// closed or another program's window gone, PlanTheEnd's plan for --frames N at
// a retrace wait counted ahead; the escape timer types it offscreen. Blur
// reads it at its next frame (znkbd_On), shows that frame, beeps, prints the
// credit and FPS lines, gives the display back (drw_ShutDown) and ends. The
// driver's wait returns (WaitForSpawnedThreads); it deletes the saver and
// posts B_QUIT_REQUESTED; main's loop returns, HostedRun::Run joins the
// driver, and RunSaver returns 0 (1 when the saver could not start); the
// add-on is unloaded, the desktop display closed (DisplayCloser: the window
// goes, the beep is heard out), and main returns the status once standard
// output has taken everything (FinishOutput). A signal that no Escape answers
// (before HostedRun::Run or after it), or a run still going kSignalGrace after
// one, ends the process with 128 + its number once a file being written is
// done (the ending thread, EndNow); a second signal ends it at once. A fault
// of the display (an X error, a lost server) or a thread the kits could not
// start ends it from any thread with one line and status 1 (EndWithLine).

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include <standin/Backend.h>
#include <standin/Threads.h>

#include "bench/bench.h"
#include "common/process/ending.h"
#include "common/process/report.h"
#include "common/process/standard_output.h"
#include "common/process/standard_streams.h"
#include "config/config.h"
#include "record/record.h"
#include "run/run.h"

namespace {

// Whatever the saver printed must really have reached standard output before
// the status says all went well.
int FinishOutput(int status) {
  if (const int failure = quorvane::FinishStandardOutput()) {
    quorvane::Say(quorvane::Because("cannot write to standard output", failure));
    return status == 0 ? 1 : status;
  }
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  quorvane::OpenClosedStandardStreams();
  quorvane::WatchStandardOutput();
  // The desktop display's faults that it cannot go on from end the program
  // in one line of its own and status 1, not in Xlib's report of several; so
  // does a thread of the kits' that the system would not start, which the
  // run would otherwise wait for forever.
  standin::OnDisplayFault(quorvane::EndWithLine);
  standin::OnThreadRefused(quorvane::EndWithLine);
  standin::OnDisplayWarning([](const std::string& line) { quorvane::Say(line); });
  using quorvane::AskedToEnd;
  struct Subcommand {
    std::string_view name;
    int (*run)(const std::vector<std::string>& args);
    // A command that shows something Escape ends answers a signal with it;
    // one that shows nothing ends as any program does.
    AskedToEnd asked;
  };
  constexpr Subcommand kSubcommands[] = {
      {"record", quorvane::RunRecordCommand, AskedToEnd::kByItsDefault},
      {"config", quorvane::RunConfigCommand, AskedToEnd::kByEscape},
      {"bench", quorvane::RunBenchCommand, AskedToEnd::kByItsDefault},
  };
  constexpr Subcommand kRun{"", quorvane::RunSaverCommand, AskedToEnd::kByEscape};
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const Subcommand* chosen = &kRun;
  for (const Subcommand& subcommand : kSubcommands) {
    if (!args.empty() && args.front() == subcommand.name) chosen = &subcommand;
  }
  if (chosen != &kRun) args.erase(args.begin());
  // Before the first thread, so that none of them takes the signals.
  const quorvane::ProcessEnding ending(chosen->asked);
  return FinishOutput(chosen->run(args));
}
