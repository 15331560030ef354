/*
 * Picks one frame out of the stream and encodes it with libpng as a palette image. Add counts the
 * frames and does the work for the wanted one, building the whole PNG in memory before the sink
 * gets a byte; Finish then tells whether that happened.
 */
#include "record/png.h"

#include <png.h>

#include <cstring>
#include <vector>

namespace quorvane {

namespace {

constexpr int kColors = 256;

}  // namespace

bool PngEncoder::Add(const IndexedFrame& frame) {
  // With wanted_ at 2, the calls that see 0 and 1 return here and the third one encodes.
  if (seen_++ != wanted_) return true;

  // libpng's simplified interface reports through the image, not by a
  // long jump through this code.
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(frame.width);
  image.height = static_cast<png_uint_32>(frame.height);
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = kColors;
  uint8_t colormap[kColors * 3];
  for (int i = 0; i < kColors; ++i) {
    colormap[3 * i] = frame.colors[i].red;
    colormap[3 * i + 1] = frame.colors[i].green;
    colormap[3 * i + 2] = frame.colors[i].blue;
  }
  png_alloc_size_t size = 0;
  // This first pass only measures the size; the row stride equals the width because each pixel is
  // one index byte.
  if (!png_image_write_get_memory_size(image, size, 0, frame.pixels, frame.width, colormap)) {
    std::string why = image.message;
    png_image_free(&image);
    return Fail("cannot encode the PNG: " + why);
  }
  std::vector<uint8_t> bytes(size);
  if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, frame.pixels, frame.width,
                                 colormap)) {
    std::string why = image.message;
    png_image_free(&image);
    return Fail("cannot encode the PNG: " + why);
  }
  if (!out_.Write(bytes.data(), size)) return Fail(out_.Error());
  written_ = true;
  return true;
}

bool PngEncoder::Finish() {
  if (written_) return true;
  // An earlier failure keeps its own message.
  if (!Error().empty()) return false;
  return Fail("frame " + std::to_string(wanted_) + " was never shown, so there is no PNG of it");
}

}  // namespace quorvane
