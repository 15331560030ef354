// How big an animated GIF of the effect grows, said before a long one starts.
// A GIF keeps every frame whole, and the blur's trails leave its compression
// little to reuse: recordings of the effect measured 100 to 175 KB a frame
// once the scene has filled, so 150 KB a frame is the estimate.
#ifndef QUORVANE_HOST_RECORD_GIF_SIZE_H
#define QUORVANE_HOST_RECORD_GIF_SIZE_H

#include <cstdint>
#include <optional>
#include <string>

#include "record/options.h"

namespace quorvane {

inline constexpr int64_t kGifBytesPerFrame = 150'000;
// A GIF expected to be larger than this is warned of.
inline constexpr int64_t kLargeGifBytes = 100'000'000;

// The warning for a GIF of options.frames frames, when it is to be large.
std::optional<std::string> GifSizeWarning(const RecordOptions& options);

}  // namespace quorvane

#endif  // QUORVANE_HOST_RECORD_GIF_SIZE_H
