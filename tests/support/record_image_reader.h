// Reads recorded GIF and PNG files back with giflib and libpng, for the
// tests to compare them with what was shown.
#ifndef QUORVANE_TESTS_SUPPORT_RECORD_IMAGE_READER_H
#define QUORVANE_TESTS_SUPPORT_RECORD_IMAGE_READER_H

#include <cstdint>
#include <string>
#include <vector>

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> indices;  // width * height, rows top first
  std::vector<uint8_t> palette;  // red, green, blue for each entry
  // GIF: whether the frame has a table of its own, and its delay in 1/100 s.
  bool localTable = false;
  int delay = -1;
  // PNG: the header's bit depth and colour type.
  int bitDepth = 0;
  int colorType = -1;
};

struct DecodedGif {
  std::string error;  // empty when it could be read
  std::vector<DecodedImage> frames;
  bool loopsForever = false;  // a NETSCAPE2.0 block with a loop count of 0
};

DecodedGif ReadGif(const std::string& bytes);

// error is empty when it could be read.
DecodedImage ReadPng(const std::string& bytes, std::string* error);

// The pixels seen through the palette: 3 bytes each, as rgb24 has them.
std::string ToRgb(const DecodedImage& image);

#endif  // QUORVANE_TESTS_SUPPORT_RECORD_IMAGE_READER_H
