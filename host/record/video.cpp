#include "record/video.h"

#include <string_view>

#include "record/program_path.h"

namespace quorvane {

namespace {

const char* Noun(RecordFormat format) { return format == RecordFormat::kMp4 ? "MP4" : "WebM"; }

const char* WithArticle(RecordFormat format) {
  return format == RecordFormat::kMp4 ? "an MP4" : "a WebM";
}

// Each of ffmpeg's lines on a line of its own, indented under ours.
std::string Indented(const std::string& text) {
  std::string lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines += "\n  " + text.substr(start, end - start);
    start = end + 1;
  }
  return lines;
}

// Whether a file starts as a video of the format does: an MP4's first box
// is its file type ("ftyp", after the box's size), a WebM is an EBML
// document. An ffmpeg that ends well but wrote nothing, or something else,
// made no video.
bool StartsAsVideo(RecordFormat format, std::string_view start) {
  if (format == RecordFormat::kMp4) return start.size() >= 8 && start.substr(4, 4) == "ftyp";
  return start.size() >= 4 && start.substr(0, 4) == "\x1a\x45\xdf\xa3";
}

}  // namespace

std::optional<std::string> FindFfmpeg() { return FindProgramOnPath("ffmpeg"); }

std::string FfmpegMissing(const RecordOptions& options) {
  const std::string what = options.out == "-"
                               ? std::string(WithArticle(options.format)) + " to standard output"
                               : "to " + options.out;
  return "recording " + what +
         " needs the ffmpeg program, which is not installed (not found on PATH): install "
         "ffmpeg, or record to a .y4m file and convert that";
}

std::vector<std::string> FfmpegArguments(RecordFormat format) {
  std::vector<std::string> args = {"ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error",
                                   "-f",     "yuv4mpegpipe", "-i",       "pipe:0"};
  if (format == RecordFormat::kMp4) {
    args.insert(args.end(), {"-c:v", "libx264", "-crf", "20", "-movflags", "+faststart"});
  } else {
    // Constant quality; without it VP9 aims at a low bit rate.
    args.insert(args.end(), {"-c:v", "libvpx-vp9", "-crf", "32", "-b:v", "0", "-deadline", "good",
                             "-cpu-used", "4", "-row-mt", "1"});
  }
  // 4:2:0 plays everywhere; the matrix is said, so that no player guesses
  // another; no version or time in the file, so the same frames give the
  // same bytes.
  args.insert(args.end(), {"-pix_fmt", "yuv420p", "-colorspace", "smpte170m", "-fflags",
                           "+bitexact", "-f", format == RecordFormat::kMp4 ? "mp4" : "webm",
                           // The scratch file is there already, and empty.
                           "-y", "file:/proc/self/fd/3"});
  return args;
}

bool VideoEncoder::Start() {
  std::string error;
  video_ = ScratchFile::Make(&error);
  if (video_) {
    program_ = PipedProgram::Start(ffmpeg_, FfmpegArguments(format_), video_->Descriptor(), &error);
  }
  if (!program_) {
    broken_ = true;
    return Fail(error);
  }
  stream_ = std::make_unique<Y4mEncoder>(*program_, fps_);
  return true;
}

std::string VideoEncoder::Failure(const ProgramEnd& end) const {
  const std::string said = Indented(end.said);
  return "ffmpeg " + end.how + " while making the " + Noun(format_) + " video" +
         (said.empty() ? ", and said nothing" : "; it said:" + said);
}

bool VideoEncoder::Stop(const std::string& problem) {
  broken_ = true;
  const ProgramEnd end = program_->Finish();
  return Fail(end.succeeded ? problem : Failure(end));
}

bool VideoEncoder::Begin() {
  if (broken_) return false;
  return program_ != nullptr || Start();
}

bool VideoEncoder::Add(const IndexedFrame& frame) {
  if (broken_) return false;
  if (!program_ && !Start()) return false;
  if (!stream_->Add(frame)) return Stop(stream_->Error());
  return true;
}

bool VideoEncoder::Finish() {
  if (broken_) return false;
  if (!program_) return Fail("no frame to put in the video");
  const ProgramEnd end = program_->Finish();
  broken_ = true;  // whatever follows, ffmpeg is done
  if (!end.succeeded) return Fail(Failure(end));
  std::string error;
  std::string start;
  if (!video_->ReadStart(8, &start, &error)) return Fail(error);
  if (!StartsAsVideo(format_, start)) {
    const std::string said = Indented(end.said);
    const std::string what = start.empty() ? "without writing the " + std::string(Noun(format_)) +
                                                 " video"
                                           : "but what it wrote is no " +
                                                 std::string(Noun(format_)) + " video";
    return Fail("ffmpeg ended with status 0 " + what + (said.empty() ? "" : "; it said:" + said));
  }
  if (!video_->CopyInto(out_, &error)) return Fail(error);
  return true;
}

}  // namespace quorvane
