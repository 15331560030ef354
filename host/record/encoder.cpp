#include "record/encoder.h"

#include "record/gif.h"
#include "record/png.h"
#include "record/rgb24.h"
#include "record/video.h"
#include "record/y4m.h"

namespace quorvane {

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

}  // namespace quorvane
