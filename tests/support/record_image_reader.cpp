#include "support/record_image_reader.h"

#include <gif_lib.h>
#include <png.h>

#include <cstring>

namespace {

struct Reading {
  const std::string* bytes;
  size_t at = 0;
};

int ReadGifBytes(GifFileType* gif, GifByteType* into, int size) {
  auto* reading = static_cast<Reading*>(gif->UserData);
  const size_t left = reading->bytes->size() - reading->at;
  const size_t n = std::min(left, static_cast<size_t>(size));
  std::memcpy(into, reading->bytes->data() + reading->at, n);
  reading->at += n;
  return static_cast<int>(n);
}

bool IsLoopForever(const SavedImage& first) {
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = first.ExtensionBlocks[i];
    const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && data.ByteCount == 3 &&
        data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0) {
      return true;
    }
  }
  return false;
}

void ReadPngBytes(png_structp png, png_bytep into, png_size_t size) {
  auto* reading = static_cast<Reading*>(png_get_io_ptr(png));
  if (reading->bytes->size() - reading->at < size) png_error(png, "the file ends early");
  std::memcpy(into, reading->bytes->data() + reading->at, size);
  reading->at += size;
}

}  // namespace

DecodedGif ReadGif(const std::string& bytes) {
  DecodedGif result;
  Reading reading{&bytes};
  int code = 0;
  GifFileType* gif = DGifOpen(&reading, ReadGifBytes, &code);
  if (gif == nullptr) {
    result.error = GifErrorString(code);
    return result;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    result.error = GifErrorString(gif->Error);
    DGifCloseFile(gif, nullptr);
    return result;
  }
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& saved = gif->SavedImages[i];
    DecodedImage frame;
    frame.width = saved.ImageDesc.Width;
    frame.height = saved.ImageDesc.Height;
    frame.indices.assign(saved.RasterBits, saved.RasterBits + size_t(frame.width) * frame.height);
    frame.localTable = saved.ImageDesc.ColorMap != nullptr;
    const ColorMapObject* map = frame.localTable ? saved.ImageDesc.ColorMap : gif->SColorMap;
    for (int c = 0; map != nullptr && c < map->ColorCount; ++c) {
      frame.palette.insert(frame.palette.end(),
                           {map->Colors[c].Red, map->Colors[c].Green, map->Colors[c].Blue});
    }
    GraphicsControlBlock control;
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) frame.delay = control.DelayTime;
    result.frames.push_back(std::move(frame));
  }
  result.loopsForever = gif->ImageCount > 0 && IsLoopForever(gif->SavedImages[0]);
  DGifCloseFile(gif, nullptr);
  return result;
}

DecodedImage ReadPng(const std::string& bytes, std::string* error) {
  DecodedImage image;
  Reading reading{&bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    *error = "libpng could not read the file";
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
  }
  png_set_read_fn(png, &reading, ReadPngBytes);
  png_read_info(png, info);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.bitDepth = png_get_bit_depth(png, info);
  image.colorType = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int entries = 0;
  if (png_get_PLTE(png, info, &palette, &entries) != 0) {
    for (int c = 0; c < entries; ++c) {
      image.palette.insert(image.palette.end(),
                           {palette[c].red, palette[c].green, palette[c].blue});
    }
  }
  image.indices.resize(png_get_rowbytes(png, info) * image.height);
  for (int y = 0; y < image.height; ++y) {
    rows.push_back(image.indices.data() + png_get_rowbytes(png, info) * y);
  }
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  error->clear();
  return image;
}

std::string ToRgb(const DecodedImage& image) {
  std::string rgb;
  rgb.reserve(image.indices.size() * 3);
  for (uint8_t index : image.indices) {
    const size_t at = size_t(index) * 3;
    if (at + 2 >= image.palette.size()) return "index " + std::to_string(index) + " has no colour";
    rgb.append(reinterpret_cast<const char*>(&image.palette[at]), 3);
  }
  return rgb;
}
