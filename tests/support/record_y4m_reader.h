// Reads a YUV4MPEG2 stream back, for the tests to hold it against the frames
// that were shown, and turns its BT.601 limited-range colours back to RGB.
#ifndef QUORVANE_TESTS_SUPPORT_RECORD_Y4M_READER_H
#define QUORVANE_TESTS_SUPPORT_RECORD_Y4M_READER_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct Y4mStream {
  std::string error;   // empty when it could be read
  std::string header;  // the first line, without its end
  // The header's fields by their letter ('W', 'H', 'F', 'I', 'A', 'C'),
  // each with the rest of its word; the X fields by their whole word.
  std::map<std::string, std::string> fields;
  int width = 0;
  int height = 0;
  // Each frame's three planes, Y then Cb then Cr, width * height each.
  std::vector<std::string> frames;
};

// Reads 4:4:4 streams only; anything else is an error.
Y4mStream ReadY4m(const std::string& bytes);

// One frame's pixels back in RGB, 3 bytes each, as rgb24 has them.
std::string Y4mFrameToRgb(const Y4mStream& stream, size_t frame);

// The largest difference between two bytes at the same place in a and b.
int LargestDifference(const std::string& a, const std::string& b);

#endif  // QUORVANE_TESTS_SUPPORT_RECORD_Y4M_READER_H
