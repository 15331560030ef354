#include "record/gif_size.h"

namespace quorvane {

namespace {

std::string Size(int64_t bytes) {
  constexpr int64_t kMegabyte = 1'000'000;
  constexpr int64_t kGigabyte = 1'000'000'000;
  if (bytes >= 10 * kGigabyte) return std::to_string((bytes + kGigabyte / 2) / kGigabyte) + " GB";
  return std::to_string((bytes + kMegabyte / 2) / kMegabyte) + " MB";
}

}  // namespace

std::optional<std::string> GifSizeWarning(const RecordOptions& options) {
  if (options.format != RecordFormat::kGif) return std::nullopt;
  const int64_t expected = int64_t{options.frames} * kGifBytesPerFrame;
  if (expected <= kLargeGifBytes) return std::nullopt;
  return "this GIF will be about " + Size(expected) + " (" + std::to_string(options.frames) +
         " frames of about " + std::to_string(kGifBytesPerFrame / 1000) +
         " KB each); an .mp4 or .webm video of it (made with ffmpeg) is some 30 times "
         "smaller";
}

}  // namespace quorvane
