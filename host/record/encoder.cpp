#include "record/encoder.h"

#include "record/gif.h"
#include "record/png.h"
#include "record/rgb24.h"

namespace quorvane {

std::unique_ptr<FrameEncoder> MakeEncoder(const RecordOptions& options, ByteSink& out) {
  switch (options.format) {
    case RecordFormat::kGif:
      return std::make_unique<GifEncoder>(out, GifDelay(options.fps));
    case RecordFormat::kPng:
      return std::make_unique<PngEncoder>(out, options.pngFrame);
    case RecordFormat::kRgb24:
      break;
  }
  return std::make_unique<Rgb24Encoder>(out);
}

}  // namespace quorvane
