#include "record/record.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include <Message.h>
#include <OS.h>
#include <standin/Backend.h>
#include <standin/Clock.h>
#include <standin/Recording.h>

#include "common/hosting/hosted_run.h"
#include "common/process/escape_key.h"
#include "common/process/report.h"
#include "common/settings/user_settings.h"
#include "record/encoder.h"
#include "record/frame_writer.h"
#include "record/gif_size.h"
#include "record/options.h"
#include "record/output.h"
#include "record/progress.h"
#include "record/video.h"

namespace quorvane {

namespace {

// A full disk or a reader that went away must come back as a failed write
// that can be told, not as a signal that ends the process mid-file.
void TurnWriteSignalsIntoErrors() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, nullptr);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

std::unique_ptr<OutputFile> OpenOutput(const RecordOptions& options, std::string* error) {
  if (options.out == "-") return OutputFile::TakeStandardOutput(error);
  return OutputFile::Create(options.out, error);
}

// The saver ends the process itself on some failures (a mask image without
// its palette, with exit(1); a display it cannot use, with exit(0)). By then
// the output file's own exit handler has removed the unfinished file; the
// user must still hear of it, and a status of 0 would claim a recording.
std::atomic<bool> gUnderway{false};

void EndAnUnfinishedRecording() {
  if (!gUnderway.load()) return;
  Say("the saver ended the process during the recording; nothing was written");
  std::fflush(nullptr);
  _exit(1);
}

// Before the output file is made, so that this handler runs after its own.
void WatchForAnEarlyExit() {
  static const bool registered = std::atexit(EndAnUnfinishedRecording) == 0;
  (void)registered;
}

// Runs the saver as the host would until its effect has ended, with every
// frame it shows going to the writer. Answers how many frames were handed
// over, or -1 when the saver did not run to its end.
int64 RunRecorded(HostedRun& host, std::unique_ptr<BScreenSaver> saver,
                  const RecordOptions& options, FrameWriter& writer, OutputFile& out) {
  RunCompanions companions;
  companions.starting = [&] {
    // Read before the switch, so that the default start is the real clock's.
    const bigtime_t start = options.clockStart ? *options.clockStart : system_time();
    standin::UseSimulatedClock(start);
    standin::offscreen::StartRecording(
        FramePeriod(options.fps),
        [&writer](const standin::offscreen::RecordedFrame& frame) { writer.Take(frame); });
    // Escape lands during the last frame's display wait: exactly N frames.
    PressEscapeAtRetrace(options.frames - 1);
    gUnderway.store(true);
  };
  companions.quitEarly = [&] {
    gUnderway.store(false);
    out.Discard();
  };
  const bool finished = host.Run(std::move(saver), companions);
  gUnderway.store(false);
  const int64 handed = standin::offscreen::StopRecording();
  standin::UseRealClock();
  return finished ? handed : -1;
}

// Makes the recording the options ask for. Returns the exit status: 0 when
// the file is complete, 1 when the recording failed (nothing is left under
// the file's name then), 2 when the add-on could not be loaded.
int RecordEffect(const RecordOptions& options) {
  std::string ffmpeg;
  if (MadeWithFfmpeg(options.format)) {
    std::optional<std::string> found = FindFfmpeg();
    if (!found) {
      Say(FfmpegMissing(options));
      return 1;
    }
    ffmpeg = *found;
  }
  TurnWriteSignalsIntoErrors();
  WatchForAnEarlyExit();
  std::string error;
  // Before the add-on is loaded: it prints its banner then, and with --out -
  // that line must already go to standard error.
  std::unique_ptr<OutputFile> out = OpenOutput(options, &error);
  if (!out) {
    Say(error);
    return 1;
  }
  if (std::optional<std::string> warning = GifSizeWarning(options)) Say(*warning);
  std::unique_ptr<FrameEncoder> encoder = MakeEncoder(options, *out, ffmpeg);

  standin::UseBackend(standin::BackendKind::kOffscreen);
  HostedRun host;
  if (!host.LoadAddon()) return 2;
  BMessage settings =
      OverriddenSettings(LoadUserSettings("; recording with the default settings").message,
                         options.palpower, options.particles);
  std::unique_ptr<BScreenSaver> saver = host.MakeSaver(&settings);
  if (!saver) return 1;

  ProgressLine progress(options.frames, WantProgress(options.quiet));
  FrameWriter writer(*encoder, progress, options.frames, PressEscapeOffscreen);
  const int64 handed = RunRecorded(host, std::move(saver), options, writer, *out);
  if (handed < 0) return 1;  // the driver has said why
  if (writer.Failed()) {
    Say(writer.Error());
    return 1;
  }
  if (handed != options.frames) {
    Say("the saver showed " + std::to_string(handed) + " of the " + std::to_string(options.frames) +
        " frames; nothing was written");
    return 1;
  }
  if (!encoder->Finish()) {
    Say(encoder->Error());
    return 1;
  }
  if (!out->Commit(&error)) {
    Say(error);
    return 1;
  }
  return 0;
}
}  // namespace

int RunRecordCommand(const std::vector<std::string>& args) {
  RecordCommand command = ParseRecordArguments(args);
  if (command.reading.outcome != CommandOutcome::kGo) {
    return AnswerCommandLine(command.reading, "record", RecordUsageText());
  }
  if (command.options.out == "-" && isatty(STDOUT_FILENO) == 1) {
    // Image bytes would only garble the terminal.
    Say("standard output is a terminal: send it to a file or a program, or give --out FILE");
    return 2;
  }
  return RecordEffect(command.options);
}

}  // namespace quorvane
