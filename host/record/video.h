// A video for playing, made by the ffmpeg program: the frames go to it as a
// YUV4MPEG2 stream on a pipe, and it encodes them (MP4: H.264; WebM: VP9) in
// 4:2:0, which every player plays. It writes into an unnamed scratch file of
// this process's own, given to it as a descriptor and named to it as
// /proc/self/fd/3: the user's file name never reaches ffmpeg or a shell, and
// an MP4, which ffmpeg finishes by going back to its start, can be made for
// a pipe or standard output too. Only a video ffmpeg finished is copied into
// the recording's output, which puts it under its name as the other formats.
#ifndef QUORVANE_HOST_RECORD_VIDEO_H
#define QUORVANE_HOST_RECORD_VIDEO_H

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "record/encoder.h"
#include "record/options.h"
#include "record/piped_program.h"
#include "record/scratch_file.h"
#include "record/y4m.h"

namespace quorvane {

// The ffmpeg program on PATH, or nothing.
std::optional<std::string> FindFfmpeg();

// What to say when a recording needs ffmpeg and there is none.
std::string FfmpegMissing(const RecordOptions& options);

// ffmpeg's command line for a video of this format (kMp4 or kWebm).
std::vector<std::string> FfmpegArguments(RecordFormat format);

class VideoEncoder final : public FrameEncoder {
 public:
  // ffmpeg: the program's path. format: kMp4 or kWebm.
  VideoEncoder(ByteSink& out, RecordFormat format, int32_t fps, std::string ffmpeg)
      : out_(out), format_(format), fps_(fps), ffmpeg_(std::move(ffmpeg)) {}

  // Starts ffmpeg.
  bool Begin() override;
  // Starts ffmpeg with the first frame, unless it was begun.
  bool Add(const IndexedFrame& frame) override;
  // Waits for ffmpeg to finish the video, and copies it into out.
  bool Finish() override;

 private:
  bool Start();
  // Ends ffmpeg; false, with what it said when it failed, or else `problem`.
  bool Stop(const std::string& problem);
  std::string Failure(const ProgramEnd& end) const;

  ByteSink& out_;
  const RecordFormat format_;
  const int32_t fps_;
  const std::string ffmpeg_;
  std::unique_ptr<ScratchFile> video_;
  std::unique_ptr<PipedProgram> program_;
  std::unique_ptr<Y4mEncoder> stream_;  // into program_
  bool broken_ = false;
};

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_VIDEO_H
