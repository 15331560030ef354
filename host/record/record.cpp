#include "record/record.h"

#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include <Message.h>
#include <OS.h>
#include <standin/Backend.h>
#include <standin/Clock.h>
#include <standin/Recording.h>

#include "common/files/output_file.h"
#include "common/hosting/escape_key.h"
#include "common/hosting/hosted_run.h"
#include "common/process/ending.h"
#include "common/process/report.h"
#include "common/settings/user_settings.h"
#include "record/encoder.h"
#include "record/frame_writer.h"
#include "record/gif.h"
#include "record/gif_size.h"
#include "record/options.h"
#include "record/png.h"
#include "record/progress.h"
#include "record/rgb24.h"
#include "record/video.h"
#include "record/y4m.h"

namespace quorvane {

namespace {

// A new recording may be read by others, as any file the user makes.
constexpr mode_t kNewFilePermissions = 0666;

// Where the recording's bytes go: a file that appears under its name only
// once it is complete, or the process's standard output.
std::unique_ptr<OutputFile> OpenOutput(const RecordOptions& options, std::string* error) {
  if (options.out == "-") return OutputFile::OnStandardOutput(error);
  OutputRules rules;
  rules.newPermissions = kNewFilePermissions;
  rules.standardOutputByName = true;
  return OutputFile::Open(options.out, rules, error);
}

// The encoders' view of the output file.
class OutputSink final : public ByteSink {
 public:
  explicit OutputSink(OutputFile& file) : file_(file) {}
  bool Write(const void* data, size_t size) override { return file_.Write(data, size); }
  const std::string& Error() const override { return file_.Error(); }

 private:
  OutputFile& file_;
};

// Runs the saver as the host would until its effect has ended, with every
// frame it shows going to the writer. Answers how many frames were handed
// over, or -1 when the saver did not run to its end.
int64 RunRecorded(HostedRun& host, std::unique_ptr<BScreenSaver> saver,
                  const RecordOptions& options, FrameWriter& writer) {
  // The saver ends the process itself on some failures; the user must still
  // hear of it, and nothing of the recording is left.
  std::optional<ExitIsAFailure> underway;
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
    underway.emplace("the saver ended the process during the recording; nothing was written");
  };
  const bool finished = host.Run(std::move(saver), companions);
  underway.reset();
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
  MakeWriteSignalsErrors();
  std::string error;
  // Before the add-on is loaded: it prints its banner then, and with --out -
  // that line must already go to standard error.
  std::unique_ptr<OutputFile> out = OpenOutput(options, &error);
  if (!out) {
    Say(error);
    return 1;
  }
  if (std::optional<std::string> warning = GifSizeWarning(options)) Say(*warning);
  OutputSink sink(*out);
  std::unique_ptr<FrameEncoder> encoder = MakeEncoder(options, sink, ffmpeg);
  // Here, not at the first frame: that comes on the drawing thread, which
  // ends before the video is finished, and ffmpeg dies with the thread that
  // started it.
  if (!encoder->Begin()) {
    Say(encoder->Error());
    return 1;
  }

  standin::UseBackend(standin::BackendKind::kOffscreen);
  HostedRun host;
  if (!host.LoadAddon()) return 2;
  // A recording never changes the settings file: a damaged one is read as
  // the defaults and left where it is, as config --show leaves it.
  BMessage settings = OverriddenSettings(
      LoadUserSettings("; recording with the default settings", SettingsAccess::kReadOnly)
          .message,
      options.palpower, options.particles);
  std::unique_ptr<BScreenSaver> saver = host.MakeSaver(&settings);
  if (!saver) return 1;

  ProgressLine progress(options.frames, WantProgress(options.quiet));
  FrameWriter writer(*encoder, progress, options.frames, PressEscapeOffscreen);
  const int64 handed = RunRecorded(host, std::move(saver), options, writer);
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
  if (!out->Commit()) {
    Say(out->Error());
    return 1;
  }
  return 0;
}
}  // namespace

std::unique_ptr<FrameEncoder> MakeEncoder(const RecordOptions& options, ByteSink& out,
                                          const std::string& ffmpeg) {
  switch (options.format) {
    case RecordFormat::kGif:
      return std::make_unique<GifEncoder>(out, GifDelay(options.fps));
    case RecordFormat::kPng:
      return std::make_unique<PngEncoder>(out, options.pngFrame);
    case RecordFormat::kY4m:
      return std::make_unique<Y4mEncoder>(out, options.fps);
    case RecordFormat::kMp4:
    case RecordFormat::kWebm:
      return std::make_unique<VideoEncoder>(out, options.format, options.fps, ffmpeg);
    case RecordFormat::kRgb24:
      break;
  }
  return std::make_unique<Rgb24Encoder>(out);
}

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
