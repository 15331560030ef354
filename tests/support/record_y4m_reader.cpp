#include "support/record_y4m_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

uint8_t Clamped(double value) {
  return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

bool ReadFields(Y4mStream* stream) {
  std::istringstream words(stream->header);
  std::string word;
  if (!(words >> word) || word != "YUV4MPEG2") return false;
  while (words >> word) {
    if (word[0] == 'X') {
      stream->fields[word] = "";
    } else {
      stream->fields[word.substr(0, 1)] = word.substr(1);
    }
  }
  stream->width = std::atoi(stream->fields["W"].c_str());
  stream->height = std::atoi(stream->fields["H"].c_str());
  return stream->width > 0 && stream->height > 0;
}

}  // namespace

Y4mStream ReadY4m(const std::string& bytes) {
  Y4mStream stream;
  const size_t end = bytes.find('\n');
  if (end == std::string::npos) {
    stream.error = "no header line";
    return stream;
  }
  stream.header = bytes.substr(0, end);
  if (!ReadFields(&stream)) {
    stream.error = "not a YUV4MPEG2 header with a size: " + stream.header;
    return stream;
  }
  if (stream.fields["C"] != "444") {
    stream.error = "colour format C" + stream.fields["C"] + " is not read here";
    return stream;
  }
  const size_t frameBytes = 3 * size_t(stream.width) * size_t(stream.height);
  size_t at = end + 1;
  while (at < bytes.size()) {
    const size_t lineEnd = bytes.find('\n', at);
    if (lineEnd == std::string::npos || bytes.compare(at, 5, "FRAME") != 0) {
      stream.error = "frame " + std::to_string(stream.frames.size()) + " has no FRAME line";
      return stream;
    }
    at = lineEnd + 1;
    if (bytes.size() - at < frameBytes) {
      stream.error = "frame " + std::to_string(stream.frames.size()) + " is cut short";
      return stream;
    }
    stream.frames.push_back(bytes.substr(at, frameBytes));
    at += frameBytes;
  }
  return stream;
}

std::string Y4mFrameToRgb(const Y4mStream& stream, size_t frame) {
  const std::string& planes = stream.frames.at(frame);
  const size_t pixels = size_t(stream.width) * size_t(stream.height);
  std::string rgb(3 * pixels, '\0');
  for (size_t i = 0; i < pixels; ++i) {
    const double y = (uint8_t(planes[i]) - 16) * 255.0 / 219.0;
    const double cb = (uint8_t(planes[pixels + i]) - 128) * 255.0 / 224.0;
    const double cr = (uint8_t(planes[2 * pixels + i]) - 128) * 255.0 / 224.0;
    // BT.601: Kr = 0.299, Kb = 0.114.
    rgb[3 * i] = char(Clamped(y + 1.402 * cr));
    rgb[3 * i + 1] = char(Clamped(y - 0.344136 * cb - 0.714136 * cr));
    rgb[3 * i + 2] = char(Clamped(y + 1.772 * cb));
  }
  return rgb;
}

int LargestDifference(const std::string& a, const std::string& b) {
  int largest = 0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
    largest = std::max(largest, std::abs(int(uint8_t(a[i])) - int(uint8_t(b[i]))));
  }
  return largest;
}
